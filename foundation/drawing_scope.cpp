#include "foundation/drawing_scope.h"

#include "foundation/message_board.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <map>
#include <vector>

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

// The widgets whose paint event is being delivered, seen by an application event filter as each
// paint event arrives; those whose paint has ended are dropped when the list is read. Asking costs
// nothing per widget of the application, however often a computation's messages ask.
class paint_watch final : public QObject {
public:
    // The watch of the running application, made and installed on the first call on its thread.
    // A paint already running then is found once by looking at every widget.
    static paint_watch* of_application()
    {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!application || QThread::currentThread() != application->thread())
            return nullptr;
        static QPointer<paint_watch> watch;
        if (!watch) {
            watch = new paint_watch(application);
            application->installEventFilter(watch);
            const QWidgetList widgets = QApplication::allWidgets();
            for (QWidget* widget : widgets)
                if (widget->testAttribute(Qt::WA_WState_InPaintEvent))
                    watch->painting_.emplace_back(widget);
        }
        return watch;
    }

    // The outermost widget whose paint event runs.
    QWidget* painted()
    {
        drop_finished();
        return painting_.empty() ? nullptr : painting_.front().data();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            drop_finished();
            painting_.emplace_back(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    explicit paint_watch(QObject* application) : QObject(application) {}
    void drop_finished()
    {
        std::erase_if(painting_, [](const QPointer<QWidget>& widget) {
            return !widget || !widget->testAttribute(Qt::WA_WState_InPaintEvent);
        });
    }
    std::vector<QPointer<QWidget>> painting_;
};

QWidget* widget_in_paint_event()
{
    paint_watch* watch = paint_watch::of_application();
    return watch ? watch->painted() : nullptr;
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
