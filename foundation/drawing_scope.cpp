#include "foundation/drawing_scope.h"

#include "foundation/message_board.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <map>

namespace {
namespace drawing_scope_unit {

// The texts a source's draws raised; a source destroyed and another made at its address starts afresh.
struct source_reports {
    QPointer<const QObject> alive;
    QStringList earlier;  // by its previous draw
    QStringList current;  // by its draw now running (a widget painted without a scope: by all its paints)
};

struct drawing_state {
    int depth = 0;
    // The source of the draw running, when one of its scopes named one.
    const QObject* source = nullptr;
    // By source; the null source stands for the anonymous draw running.
    std::map<const QObject*, source_reports> reports;
};

drawing_state& state()
{
    static drawing_state the_state;
    return the_state;
}

source_reports& reports_of(const QObject* source)
{
    source_reports& reports = state().reports[source];
    if (source && reports.alive.isNull())
        reports = {source, {}, {}};
    return reports;
}

// A new draw of a named source: what its last draw raised becomes what the one before raised.
// Sources gone and sources that remember nothing are forgotten.
void start_draw(const QObject* source)
{
    source_reports& reports = reports_of(source);
    reports.earlier = std::move(reports.current);
    reports.current.clear();
    std::erase_if(state().reports, [](const auto& entry) {
        return (entry.first && entry.second.alive.isNull()) ||
               (entry.second.earlier.isEmpty() && entry.second.current.isEmpty());
    });
}

QWidget* widget_in_paint_event()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets)
        if (widget->testAttribute(Qt::WA_WState_InPaintEvent))
            return widget;
    return nullptr;
}

}  // namespace drawing_scope_unit
}  // namespace

drawing_scope::drawing_scope(const QObject* source) : starts_draw_(false)
{
    using namespace drawing_scope_unit;
    drawing_state& drawing = state();
    if (source && !drawing.source) {
        starts_draw_ = true;
        drawing.source = source;
        start_draw(source);
    } else if (!source && drawing.depth == 0) {
        drawing.reports.erase(nullptr);
    }
    ++drawing.depth;
}

drawing_scope::~drawing_scope()
{
    drawing_scope_unit::drawing_state& drawing = drawing_scope_unit::state();
    --drawing.depth;
    if (starts_draw_)
        drawing.source = nullptr;
}

bool drawing_in_progress()
{
    return drawing_scope_unit::state().depth > 0 || drawing_scope_unit::widget_in_paint_event();
}

void report_from_drawing(const QString& text)
{
    using namespace drawing_scope_unit;
    const drawing_state& drawing = state();
    source_reports& reports = reports_of(drawing.source ? drawing.source : widget_in_paint_event());
    if (reports.current.contains(text))
        return;
    reports.current << text;
    if (reports.earlier.contains(text))
        return;
    if (message_board)
        message_board_message(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void report_window_not_opened(const QString& caption)
{
    report_from_drawing(QStringLiteral("\"%1\" was not opened while drawing").arg(caption));
}
