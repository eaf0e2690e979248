#include "test_support/layout_check.h"

#include "foundation/grid_column_fit.h"
#include "foundation/plot/drawn_graph.h"
#include "foundation/plot/painted_picture.h"
#include "test_support/menu_crawl.h"
#include "test_support/placed_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QLogValueAxis>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QValueAxis>
#include <QXYSeries>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#ifndef TOVRA_TEST_SUPPORT_DIRECTORY
#error "TOVRA_TEST_SUPPORT_DIRECTORY names the folder of the allowance files"
#endif

namespace {

// The window of the graphs drawn into pictures.
const QString any_window = QStringLiteral("(any window)");

// Overlaps thinner than this, and texts less than this taller than their control, are borders
// touching, not controls on each other or cut texts.
constexpr int least_overlap = 3;
// Item-view rows looked at per view: those shown first, enough for every column's values.
constexpr int most_rows = 60;
// The smallest screen the programs are used on: every window fits it.
constexpr QSize small_screen(1280, 800);
// The room an edit box leaves between its frame and its text on either side.
constexpr int edit_text_margin = 2;
// Significant digits a displayed measured value never needs: a number with as many is a double
// written out whole.
constexpr int most_carried_digits = 14;

// A number that rounds to zero written with a minus sign ("-0", "-0.00"), alone or inside a text.
bool negative_zero(const QString& text)
{
    static const QRegularExpression minus_zero(QStringLiteral("(?<![\\w.])-0(?:\\.0+)?(?![\\d.])"));
    return minus_zero.match(text).hasMatch();
}

QString quoted(const QString& text)
{
    const QString line = text.simplified();
    return u'"' + (line.size() > 40 ? line.left(37) + QStringLiteral("...") : line) + u'"';
}

QString window_key(const QWidget& window)
{
    const QString name = QString::fromLatin1(window.metaObject()->className());
    return name.startsWith(u'Q') ? name + u' ' + quoted(window.windowTitle()) : name;
}

QString step_name(const QWidget& widget)
{
    const QString own = widget.objectName();
    if (!own.isEmpty() && !own.startsWith(QStringLiteral("qt_")))
        return own;
    if (const auto* header = qobject_cast<const QHeaderView*>(&widget))
        return header->orientation() == Qt::Horizontal ? QStringLiteral("horizontal header")
                                                       : QStringLiteral("vertical header");
    const QString name = QString::fromLatin1(widget.metaObject()->className());
    // A button is known by its caption, where it has one.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
        return name + u' ' + quoted(without_mnemonic(button->text()));
    const QWidget* parent = widget.parentWidget();
    if (!parent)
        return name;
    int index = 0;
    int same = 0;
    for (const QObject* sibling : parent->children()) {
        if (sibling == &widget)
            index = same;
        if (sibling->isWidgetType() && QString::fromLatin1(sibling->metaObject()->className()) == name)
            ++same;
    }
    return same > 1 ? QStringLiteral("%1[%2]").arg(name).arg(index) : name;
}

QString place(const QWidget& widget, const QWidget& root)
{
    QStringList steps;
    for (const QWidget* w = &widget; w && w != &root; w = w->parentWidget())
        steps.prepend(step_name(*w));
    return steps.isEmpty() ? QStringLiteral("(window)") : steps.join(u'/');
}

// A window by its key, a part of a window (an embedded object window) by the window's key and its own
// name.
QString root_key(const QWidget& root)
{
    return root.isWindow() ? window_key(root) : window_key(*root.window()) + QStringLiteral(" > ") + step_name(root);
}

QString room(int needed, int has)
{
    return QStringLiteral("needs %1 px, has %2").arg(needed).arg(has);
}

// The part of the widget its ancestors show, in its own coordinates; a scroll area's viewport lets
// its content scroll into view, so the clipping ends there.
QRect unclipped_part(const QWidget& widget)
{
    QRect part = widget.rect();
    QPoint offset;
    const QWidget* child = &widget;
    for (const QWidget* parent = widget.parentWidget(); parent && !child->isWindow(); parent = parent->parentWidget()) {
        offset += child->pos();
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
            area && area->viewport() == parent)
            break;
        part &= parent->rect().translated(-offset);
        child = parent;
    }
    return part;
}

void chart_series(QChartView& view, const QWidget& root, std::vector<layout_finding>& found);

class layout_inspector {
public:
    layout_inspector(QWidget& root, std::vector<layout_finding>& found)
        : root_(root), window_(root_key(root)), found_(found)
    {
    }

    void inspect(QWidget& widget)
    {
        if (&widget == &root_ && widget.isWindow())
            window_size(widget);
        if (auto* bar = qobject_cast<QMenuBar*>(&widget))
            menu_bar(*bar);
        else if (auto* tabs = qobject_cast<QTabBar*>(&widget))
            tab_bar(*tabs);
        else if (auto* header = qobject_cast<QHeaderView*>(&widget))
            header_sections(*header);
        else if (auto* label = qobject_cast<QLabel*>(&widget))
            label_text(*label);
        else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
            button_text(*button);
        else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
            edit_text(*edit);
        if (auto* view = qobject_cast<QAbstractItemView*>(&widget))
            cells(*view);
        if (auto* table = qobject_cast<QTableView*>(&widget))
            grid_across(*table);
        if (auto* chart = qobject_cast<QChartView*>(&widget))
            chart_series(*chart, root_, found_);
        if (!skips_children(widget))
            siblings(widget);
        for (QObject* child : widget.children())
            if (auto* below = qobject_cast<QWidget*>(child); below && !below->isWindow() && below->isVisible())
                inspect(*below);
    }

private:
    void add(const QWidget& widget, const QString& suffix, const QString& kind, const QString& detail)
    {
        found_.push_back({window_, place(widget, root_) + suffix, kind, detail});
    }

    // A control whose text needs more than the part of it shown.
    void text_room(const QWidget& widget, const QString& text, QSize needed, QSize has)
    {
        const QRect shown = unclipped_part(widget);
        has = has.boundedTo(QSize(has.width() - (widget.width() - shown.width()),
                                  has.height() - (widget.height() - shown.height())));
        if (needed.width() > has.width())
            add(widget, {}, QStringLiteral("cut text"), quoted(text) + u' ' + room(needed.width(), has.width()));
        else if (needed.height() > has.height() + least_overlap)
            add(widget, {}, QStringLiteral("cut text"),
                quoted(text) + QStringLiteral(" height ") + room(needed.height(), has.height()));
    }

    void label_text(QLabel& label)
    {
        if (label.text().trimmed().isEmpty() || label.hasScaledContents())
            return;
        QSize needed = label.sizeHint();
        if (label.wordWrap())
            needed = QSize(std::min(needed.width(), label.width()), label.heightForWidth(label.width()));
        text_room(label, label.text(), needed, label.size());
    }

    void button_text(QAbstractButton& button)
    {
        const QString text = without_mnemonic(button.text());
        if (text.isEmpty())
            return;
        if (auto* tool = qobject_cast<QToolButton*>(&button)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                return;
            text_room(button, text, tool->sizeHint(), tool->size());
            return;
        }
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        int beside = 0;
        if (qobject_cast<QCheckBox*>(&button) || qobject_cast<QRadioButton*>(&button)) {
            contents = qobject_cast<QCheckBox*>(&button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            option.rect = button.rect();
        } else if (auto* push = qobject_cast<QPushButton*>(&button)) {
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            if (push->isDefault() || push->autoDefault())
                option.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->menu())
                beside += button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
        } else {
            return;
        }
        if (!button.icon().isNull())
            beside += button.iconSize().width() + 4;
        const QRect area = button.style()->subElementRect(contents, &option, &button);
        const QRect text_box = button.fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::TextShowMnemonic, button.text());
        text_room(button, text, QSize(text_box.width() + beside, text_box.height()), area.size());
    }

    // An edit box scrolls a text wider than its room: the user sees a part that may read as a
    // different value ("000" of "5000").
    void edit_text(QLineEdit& edit)
    {
        const QString text = edit.displayText();
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.rect = edit.rect();
        option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
        const QMargins margins = edit.textMargins();
        const QRect shown = unclipped_part(edit);
        const int has = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() -
                        margins.left() - margins.right() - 2 * edit_text_margin - (edit.width() - shown.width());
        const int needed = edit.fontMetrics().horizontalAdvance(text);
        if (needed > has)
            add(edit, {}, QStringLiteral("cut edit"), quoted(text) + u' ' + room(needed, has));
    }

    // A window that does not fit a small screen: one it cannot shrink to, or a dialog opening larger.
    void window_size(QWidget& window)
    {
        QSize least = window.minimumSize();
        if (const QLayout* layout = window.layout())
            least = least.expandedTo(layout->totalMinimumSize());
        const auto beyond = [](QSize size) {
            return size.width() > small_screen.width() || size.height() > small_screen.height();
        };
        const QString screen = QStringLiteral(", the screen %1 x %2").arg(small_screen.width()).arg(small_screen.height());
        if (beyond(least))
            add(window, {}, QStringLiteral("larger than screen"),
                QStringLiteral("shrinks to %1 x %2 at least").arg(least.width()).arg(least.height()) + screen);
        else if (qobject_cast<QDialog*>(&window) && beyond(window.size()))
            add(window, {}, QStringLiteral("larger than screen"),
                QStringLiteral("opens at %1 x %2").arg(window.width()).arg(window.height()) + screen);
    }

    void tab_bar(QTabBar& bar)
    {
        const bool vertical = bar.shape() == QTabBar::RoundedWest || bar.shape() == QTabBar::RoundedEast ||
                              bar.shape() == QTabBar::TriangularWest || bar.shape() == QTabBar::TriangularEast;
        const int padding = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i))
                continue;
            const QString text = without_mnemonic(bar.tabText(i));
            int needed = bar.fontMetrics().horizontalAdvance(text) + padding;
            if (!bar.tabIcon(i).isNull())
                needed += bar.iconSize().width() + 4;
            for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (const QWidget* button = bar.tabButton(i, side))
                    needed += button->width() + 4;
            const int has = vertical ? bar.tabRect(i).height() : bar.tabRect(i).width();
            if (needed > has)
                add(bar, QStringLiteral(" tab ") + quoted(text), QStringLiteral("cut tab"), room(needed, has));
        }
    }

    void header_sections(QHeaderView& header)
    {
        const QAbstractItemModel* model = header.model();
        if (!model)
            return;
        const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        const bool horizontal = header.orientation() == Qt::Horizontal;
        const int count = horizontal ? model->columnCount(header.rootIndex()) : model->rowCount(header.rootIndex());
        for (int i = 0; i < count && i < (horizontal ? count : most_rows); ++i) {
            if (header.isSectionHidden(i) || header.sectionSize(i) == 0)
                continue;
            const QString text = model->headerData(i, header.orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QFont font = header.font();
            if (const QVariant own = model->headerData(i, header.orientation(), Qt::FontRole); own.isValid())
                font = own.value<QFont>();
            const QRect box = QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, text);
            int needed = box.width() + margin;
            if (horizontal && header.isSortIndicatorShown() && header.sortIndicatorSection() == i)
                needed += header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) + margin / 2;
            // Columns are named by their captions, the rows' header as a whole (its first cut text).
            const QString where = horizontal ? QStringLiteral(" section ") + quoted(text) : QString();
            const QString detail = horizontal ? QString() : quoted(text) + u' ';
            const int has = horizontal ? header.sectionSize(i) : header.width();
            const int has_height = horizontal ? header.height() : header.sectionSize(i);
            if (needed > has)
                add(header, where, QStringLiteral("cut header"), detail + room(needed, has));
            else if (box.height() > has_height)
                add(header, where, QStringLiteral("cut header"), detail + QStringLiteral("height ") + room(box.height(), has_height));
            else
                continue;
            if (!horizontal)
                return;
        }
    }

    // A grid scrolled sideways hides its first columns (the user reads "ce" for "Halfspace"); a grid
    // narrower than its columns, while the lists beside it hold more room than their texts need,
    // could show every column whole.
    void grid_across(QTableView& view)
    {
        const QHeaderView* columns = view.horizontalHeader();
        if (columns->offset() > 0)
            add(view, {}, QStringLiteral("scrolled grid"),
                QStringLiteral("its first %1 px of columns scrolled out of sight").arg(columns->offset()));
        const int needed = columns->length();
        const int has = view.viewport()->width();
        if (needed <= has || !view.parentWidget())
            return;
        int spare = 0;
        for (QObject* child : view.parentWidget()->children()) {
            auto* beside = qobject_cast<QAbstractItemView*>(child);
            if (!beside || beside == &view || !beside->isVisible() || !beside->model() ||
                beside->model()->columnCount(beside->rootIndex()) != 1 ||
                beside->geometry().bottom() < view.geometry().top() || beside->geometry().top() > view.geometry().bottom())
                continue;
            // A list needs its shown texts whole beside a scroll bar.
            const int least = static_cast<const QAbstractItemView&>(*beside).sizeHintForColumn(0) +
                              2 * beside->frameWidth() +
                              beside->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, beside);
            spare += std::max(beside->width() - least, 0);
        }
        if (spare > 0 && has + spare >= needed)
            add(view, {}, QStringLiteral("squeezed grid"),
                QStringLiteral("shows %1 of the %2 px of its columns, the lists beside it could give up %3 px")
                    .arg(has)
                    .arg(needed)
                    .arg(spare));
    }

    // Every display text of the rows shown first against the room its delegate draws it in.
    void cells(QAbstractItemView& view)
    {
        const QAbstractItemModel* model = view.model();
        if (!model)
            return;
        const QHeaderView* columns_header = nullptr;
        if (const auto* table = qobject_cast<QTableView*>(&view))
            columns_header = table->horizontalHeader();
        else if (const auto* tree_view = qobject_cast<QTreeView*>(&view))
            columns_header = tree_view->header();
        const auto* tree = qobject_cast<const QTreeView*>(&view);
        QSet<int> reported_columns;
        QSet<int> raw_columns;
        QSet<int> minus_zero_columns;
        const QRect viewport = view.viewport()->rect();
        int rows = 0;
        for (QModelIndex first = view.indexAt(QPoint(1, 1)).siblingAtColumn(0); first.isValid() && rows < most_rows;
             first = tree ? tree->indexBelow(first) : first.sibling(first.row() + 1, 0), ++rows) {
            const QRect row_rect = view.visualRect(first);
            if (row_rect.isValid() && row_rect.top() > viewport.bottom())
                break;
            for (int column = 0; column < model->columnCount(first.parent()); ++column) {
                if (reported_columns.contains(column) || (columns_header && columns_header->isSectionHidden(column)))
                    continue;
                const QModelIndex index = first.siblingAtColumn(column);
                if (!index.isValid() || view.indexWidget(index))
                    continue;
                const QString text = model->data(index, Qt::DisplayRole).toString();
                const QRect rect = view.visualRect(index);
                if (text.isEmpty() || rect.width() <= 0)
                    continue;
                const QString caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
                const QString where =
                    QStringLiteral(" column ") + (caption.isEmpty() ? QString::number(column) : quoted(caption));
                if (const QString cut = cell_cut(view, index, text, rect); !cut.isEmpty()) {
                    reported_columns.insert(column);
                    add(view, where, QStringLiteral("elided cell"), quoted(text) + u' ' + cut);
                }
                if (!raw_columns.contains(column) && raw_number(text)) {
                    raw_columns.insert(column);
                    add(view, where, QStringLiteral("raw number"),
                        quoted(text) + QStringLiteral(" carries more digits than a measured value has"));
                }
                if (!minus_zero_columns.contains(column) && negative_zero(text)) {
                    minus_zero_columns.insert(column);
                    add(view, where, QStringLiteral("negative zero"), quoted(text) + QStringLiteral(" reads as below zero"));
                }
            }
        }
    }

    // A number written with every digit of the double it is held in ("10.5124340057373"), where a
    // column's format gives the digits its values carry: the digits from the first non-zero one to
    // the last non-zero one are counted.
    static bool raw_number(const QString& text)
    {
        static const QRegularExpression number(QStringLiteral("^\\s*-?(\\d*)\\.(\\d+)\\s*$"));
        const QRegularExpressionMatch match = number.match(text);
        if (!match.hasMatch())
            return false;
        QString digits = match.captured(1) + match.captured(2);
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        while (digits.endsWith(u'0'))
            digits.chop(1);
        return digits.size() >= most_carried_digits;
    }

    static QString cell_cut(QAbstractItemView& view, const QModelIndex& index, const QString& text, const QRect& rect)
    {
        QAbstractItemDelegate* delegate = view.itemDelegateForIndex(index);
        if (!delegate)
            return {};
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.widget = &view;
        option.font = view.font();
        option.rect = rect;
        option.textElideMode = view.textElideMode();
        option.decorationSize = view.iconSize().isValid()
                                    ? view.iconSize()
                                    : QSize(view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view),
                                            view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view));
        const QSize needed = delegate->sizeHint(option, index);
        if (needed.width() <= rect.width())
            return {};
        // A wrapping view breaks a text with spaces into lines; only a word longer than the cell or
        // lines taller than the row are cut then.
        bool wraps = false;
        if (const auto* table = qobject_cast<const QTableView*>(&view))
            wraps = table->wordWrap();
        else if (const auto* tree = qobject_cast<const QTreeView*>(&view))
            wraps = tree->wordWrap();
        if (wraps && text.contains(u' ')) {
            QFont font = option.font;
            if (const QVariant own = index.data(Qt::FontRole); own.isValid())
                font = own.value<QFont>();
            const QFontMetrics metrics(font);
            const int text_room = rect.width() - (needed.width() - metrics.horizontalAdvance(text));
            const QRect lines = metrics.boundingRect(QRect(0, 0, std::max(text_room, 1), 10000), Qt::TextWordWrap, text);
            if (lines.width() <= text_room && lines.height() <= rect.height())
                return {};
        }
        return room(needed.width(), rect.width());
    }

    void menu_bar(QMenuBar& bar)
    {
        for (const QToolButton* extension : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (extension->isVisible())
                add(bar, {}, QStringLiteral("folded menu bar"), QStringLiteral("menus hidden behind the extension"));
    }

    // Children placed by Qt over each other on purpose.
    static bool skips_children(const QWidget& widget)
    {
        return qobject_cast<const QAbstractScrollArea*>(&widget) || qobject_cast<const QStackedWidget*>(&widget) ||
               qobject_cast<const QTabBar*>(&widget) || qobject_cast<const QToolBar*>(widget.parentWidget()) ||
               qobject_cast<const QStackedLayout*>(widget.layout()) ||
               qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    }

    // The controls a layout puts into one cell overlap by intent.
    static bool shared_cell(const QWidget& parent, const QWidget& a, const QWidget& b)
    {
        const auto* grid = qobject_cast<const QGridLayout*>(parent.layout());
        if (!grid)
            return false;
        const int ia = grid->indexOf(&a);
        const int ib = grid->indexOf(&b);
        if (ia < 0 || ib < 0)
            return false;
        int ra, ca, rsa, csa, rb, cb, rsb, csb;
        grid->getItemPosition(ia, &ra, &ca, &rsa, &csa);
        grid->getItemPosition(ib, &rb, &cb, &rsb, &csb);
        return ra < rb + rsb && rb < ra + rsa && ca < cb + csb && cb < ca + csa;
    }

    static bool framework_part(const QWidget& widget)
    {
        const QString name = QString::fromLatin1(widget.metaObject()->className());
        return widget.objectName().startsWith(QStringLiteral("qt_")) || name.startsWith(QStringLiteral("QToolBar")) ||
               name == QStringLiteral("QRubberBand") || name == QStringLiteral("QSizeGrip") ||
               name == QStringLiteral("QFocusFrame");
    }

    void siblings(QWidget& parent)
    {
        std::vector<QWidget*> shown;
        for (QObject* child : parent.children())
            if (auto* widget = qobject_cast<QWidget*>(child);
                widget && !widget->isWindow() && widget->isVisible() && !widget->size().isEmpty() && !framework_part(*widget))
                shown.push_back(widget);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown[i]->geometry() & shown[j]->geometry();
                if (both.width() < least_overlap || both.height() < least_overlap ||
                    shared_cell(parent, *shown[i], *shown[j]))
                    continue;
                found_.push_back({window_, place(*shown[i], root_) + QStringLiteral(" & ") + step_name(*shown[j]),
                                  QStringLiteral("overlap"),
                                  QStringLiteral("%1x%2 px in common").arg(both.width()).arg(both.height())});
            }
    }

    QWidget& root_;
    QString window_;
    std::vector<layout_finding>& found_;
};

// The axis range of a chart series in one direction; false for an axis kind without one.
bool axis_range(const QChart& chart, QAbstractSeries& series, Qt::Orientation direction, double& low, double& high)
{
    const QList<QAbstractAxis*> axes = chart.axes(direction, &series);
    if (axes.isEmpty())
        return false;
    if (const auto* values = qobject_cast<const QValueAxis*>(axes.front())) {
        low = values->min();
        high = values->max();
    } else if (const auto* logarithmic = qobject_cast<const QLogValueAxis*>(axes.front())) {
        low = logarithmic->min();
        high = logarithmic->max();
    } else if (const auto* times = qobject_cast<const QDateTimeAxis*>(axes.front())) {
        low = double(times->min().toMSecsSinceEpoch());
        high = double(times->max().toMSecsSinceEpoch());
    } else {
        return false;
    }
    return true;
}

// The chart's series with points of which none lies inside its axes.
void chart_series(QChartView& view, const QWidget& root, std::vector<layout_finding>& found)
{
    QChart* chart = view.chart();
    if (!chart)
        return;
    for (QAbstractSeries* series : chart->series()) {
        auto* xy = qobject_cast<QXYSeries*>(series);
        double x_low, x_high, y_low, y_high;
        if (!xy || !xy->isVisible() || !axis_range(*chart, *series, Qt::Horizontal, x_low, x_high) ||
            !axis_range(*chart, *series, Qt::Vertical, y_low, y_high))
            continue;
        int points = 0;
        int inside = 0;
        for (const QPointF& point : xy->points()) {
            if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
                continue;
            ++points;
            if (point.x() >= x_low && point.x() <= x_high && point.y() >= y_low && point.y() <= y_high)
                ++inside;
        }
        if (points > 0 && inside == 0)
            found.push_back({root_key(root), place(view, root) + QStringLiteral(" series ") + quoted(xy->name()),
                             QStringLiteral("plot outside"),
                             QStringLiteral("all %1 points outside x %2..%3, y %4..%5")
                                 .arg(points)
                                 .arg(x_low)
                                 .arg(x_high)
                                 .arg(y_low)
                                 .arg(y_high)});
    }
}

// Texts closer than this side by side run together; taller overlaps than this are texts on texts.
constexpr double least_text_gap = 2.0;
// The smallest text height a user reads on a painted page: a font of the least readable cell
// (least_readable_text_cell, 7 px) measures a little less from its ascent to its descent.
constexpr double least_text_height = 6.5;

QString pixels(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(std::lround(r.left()))
        .arg(std::lround(r.top()))
        .arg(std::lround(r.width()))
        .arg(std::lround(r.height()));
}

// A text of a painted picture: where it lies, the height of its letters' cell (across its reading
// direction, which for a turned text is the width of its bounds), the core its letters cover and
// its place in the drawing.
struct painted_text : placed_text {
    double height = 0;
    // The bounds without the blanks at either end, a pixel less at each end along the text and a
    // quarter of the cell less on each side across it: a line into this crosses the letters.
    QRectF core;
    size_t order = 0;
};

// The core of a text whose bounds are known: blanks at its ends measured in its font.
QRectF letters_core(const recorded_primitive& entry, const QRectF& bounds)
{
    const QString& text = entry.text;
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    qsizetype end = text.size();
    while (end > first && text[end - 1].isSpace())
        --end;
    const double lead = first > 0 ? text_size(entry.font, text.left(first)).width() + 1 : 1;
    const double trail = end < text.size() ? text_size(entry.font, text.mid(end)).width() + 1 : 1;
    const double across = (entry.font.escapement % 1800 + 1800) % 1800 == 900 ? bounds.width() / 4 : bounds.height() / 4;
    switch ((entry.font.escapement % 3600 + 3600) % 3600) {
    case 900: return bounds.adjusted(across, trail, -across, -lead);  // reading upwards: its start at the bottom
    case 2700: return bounds.adjusted(across, lead, -across, -trail);
    default: return bounds.adjusted(lead, across, -trail, -across);
    }
}

// The non-blank texts of a painted picture, turned ones included.
std::vector<painted_text> painted_texts(const recording_drawing_target& drawing)
{
    std::vector<painted_text> found;
    for (size_t i = 0; i < drawing.log.size(); ++i) {
        const recorded_primitive& entry = drawing.log[i];
        QRectF bounds;
        if (entry.what != recorded_primitive::kind::text || entry.text.trimmed().isEmpty() || !text_bounds(entry, bounds))
            continue;
        const bool turned = (entry.font.escapement % 1800 + 1800) % 1800 == 900;
        found.push_back(
            {{entry.text.trimmed(), bounds}, turned ? bounds.width() : bounds.height(), letters_core(entry, bounds), i});
    }
    return found;
}

// A piece in another font (a letter of the symbol font, a raised part) drawn where the text before
// it ended continues that text: the two read as one.
bool continues(const recording_drawing_target& drawing, const painted_text& before, const painted_text& piece)
{
    const logical_font& a = drawing.log[before.order].font;
    const logical_font& b = drawing.log[piece.order].font;
    return (a.face_name != b.face_name || a.height != b.height) &&
           std::abs(piece.bounds.left() - before.bounds.right()) <= 1.0;
}

// Whether the segment from a to b runs into the rectangle.
bool segment_into(QPointF a, QPointF b, const QRectF& r)
{
    if (r.isEmpty())
        return false;
    if (r.contains(a) || r.contains(b))
        return true;
    const QLineF segment(a, b);
    const QLineF edges[] = {{r.topLeft(), r.topRight()},
                            {r.topRight(), r.bottomRight()},
                            {r.bottomRight(), r.bottomLeft()},
                            {r.bottomLeft(), r.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges),
                       [&](const QLineF& edge) { return segment.intersects(edge, nullptr) == QLineF::BoundedIntersection; });
}

// The lightness contrast a text needs against what it stands on, on the scale of the perceptual
// contrast model for screen text (about 106 for black on white, 0 for equal colours; sign dropped):
// below it, as for black on a mid grey, a text of the pages' sizes reads only with effort.
constexpr double least_lightness_contrast = 45.0;

// The screen luminance of a colour, dark colours lifted towards the flare a screen shows.
double screen_luminance(color_ref colour)
{
    const auto channel = [](uint32_t value) { return std::pow(value / 255.0, 2.4); };
    const double y =
        0.2126729 * channel(colour & 0xFF) + 0.7151522 * channel(colour >> 8 & 0xFF) + 0.0721750 * channel(colour >> 16 & 0xFF);
    return y < 0.022 ? y + std::pow(0.022 - y, 1.414) : y;
}

double lightness_contrast(color_ref text, color_ref ground)
{
    const double t = screen_luminance(text);
    const double g = screen_luminance(ground);
    // Dark letters on a light ground and light letters on a dark one weigh differently.
    const double s = g > t ? (std::pow(g, 0.56) - std::pow(t, 0.57)) * 1.14 : (std::pow(g, 0.65) - std::pow(t, 0.62)) * 1.14;
    if (std::abs(s) < 0.1)
        return 0;
    return (std::abs(s) - 0.027) * 100;
}

// What a text stands on: the colour (none where a picture was drawn there) and the first entry of
// the drawing not hidden under it.
struct text_ground {
    std::optional<color_ref> colour;
    size_t shown_from = 0;
};

// Its own opaque ground, else the last filled rectangle or picture drawn before it under the middle
// of its letters, else the white of a cleared picture.
text_ground ground_of(const recording_drawing_target& drawing, const painted_text& text)
{
    using kind = recorded_primitive::kind;
    const recorded_primitive& entry = drawing.log[text.order];
    if (!entry.background_transparent)
        return {entry.background_color, text.order};
    const QPointF middle = text.core.center();
    for (size_t i = text.order; i-- > 0;) {
        const recorded_primitive& under = drawing.log[i];
        const QRectF box = QRectF(under.points.boundingRect()).adjusted(0, 0, 1, 1);
        if (!box.contains(middle))
            continue;
        if (under.what == kind::picture)
            return {std::nullopt, i};
        if (under.what == kind::rectangle && !under.brush.hollow)
            return {under.brush.color, i};
    }
    return {rgb_color(255, 255, 255), 0};
}

// The first line or curve segment of the drawing from shown_from on (those before lie under the
// text's ground) that runs through the letters of the text, as "x1,y1 x2,y2"; empty when none does.
QString line_through(const recording_drawing_target& drawing, const painted_text& text, size_t shown_from)
{
    using kind = recorded_primitive::kind;
    for (size_t i = shown_from; i < drawing.log.size(); ++i) {
        const recorded_primitive& entry = drawing.log[i];
        if ((entry.what != kind::line && entry.what != kind::polyline) || entry.pen.style == ps_null)
            continue;
        for (qsizetype k = 1; k < entry.points.size(); ++k) {
            const QPoint a = entry.points[k - 1];
            const QPoint b = entry.points[k];
            if (segment_into(a, b, text.core))
                return QStringLiteral("%1,%2 %3,%4").arg(a.x()).arg(a.y()).arg(b.x()).arg(b.y());
        }
    }
    return {};
}

// The symbols and marks a text can be hidden under: arrows and other polygons, pictures, ellipses
// and filled rectangles; a filled rectangle as wide and as high as a text is the area the text
// stands on, not a mark.
std::vector<QRectF> painted_symbols(const recording_drawing_target& drawing)
{
    std::vector<QRectF> found;
    for (const recorded_primitive& entry : drawing.log) {
        using kind = recorded_primitive::kind;
        if (entry.what == kind::polygon || entry.what == kind::ellipse || entry.what == kind::picture ||
            (entry.what == kind::rectangle && !entry.brush.hollow))
            found.push_back(QRectF(entry.points.boundingRect()));
    }
    return found;
}

// A plot area is a filled rectangle at least this large; a mark of data on it is a filled
// rectangle or ellipse at most mark_width wide lying inside it (arrows, polygons, are controls).
constexpr QSize least_plot_area(100, 50);
constexpr double mark_width = 10;
// Marks of data within less than this share of a plot area's width leave the rest of it empty.
constexpr double least_data_share = 0.1;
constexpr int least_marks_to_spread = 3;

// The plot areas of a painted picture (those holding no other) whose marks of data, three or more,
// lie together in a sliver of the width, with the sliver's extent.
std::vector<std::pair<QRectF, QRectF>> squeezed_data(const recording_drawing_target& drawing)
{
    using kind = recorded_primitive::kind;
    std::vector<QRectF> areas;
    std::vector<QRectF> marks;
    for (const recorded_primitive& entry : drawing.log) {
        const bool filled = entry.what == kind::ellipse || (entry.what == kind::rectangle && !entry.brush.hollow);
        if (!filled)
            continue;
        const QRectF box(entry.points.boundingRect());
        if (entry.what == kind::rectangle && box.width() >= least_plot_area.width() &&
            box.height() >= least_plot_area.height())
            areas.push_back(box);
        else if (box.width() <= mark_width)
            marks.push_back(box);
    }
    std::vector<std::pair<QRectF, QRectF>> found;
    for (const QRectF& area : areas) {
        // A page's background holding plot areas is no plot area itself.
        if (std::any_of(areas.begin(), areas.end(),
                        [&](const QRectF& inner) { return inner != area && area.contains(inner); }))
            continue;
        QRectF sliver;
        int count = 0;
        for (const QRectF& mark : marks)
            if (area.contains(mark)) {
                sliver = count++ == 0 ? mark : sliver.united(mark);
            }
        if (count >= least_marks_to_spread && sliver.width() < least_data_share * area.width())
            found.push_back({area, sliver});
    }
    return found;
}

}  // namespace

std::vector<layout_finding> check_painted(const recording_drawing_target& drawing, QSize picture, const QString& window,
                                          const QString& path)
{
    std::vector<layout_finding> found;
    const auto add = [&](const QString& texts, const QString& kind, const QString& detail) {
        found.push_back({window, path + QStringLiteral(" text ") + texts, kind, detail});
    };
    const QRectF page = QRectF(QPointF(0, 0), QSizeF(picture)).adjusted(-1, -1, 1, 1);
    const std::vector<painted_text> texts = painted_texts(drawing);
    for (const painted_text& text : texts) {
        if (!page.contains(text.bounds))
            add(quoted(text.text), QStringLiteral("text outside"),
                pixels(text.bounds) +
                    QStringLiteral(" in a picture of %1x%2").arg(picture.width()).arg(picture.height()));
        if (text.height < least_text_height)
            add(quoted(text.text), QStringLiteral("text too small"),
                QStringLiteral("%1 px high").arg(text.height, 0, 'f', 1));
        if (negative_zero(text.text))
            add(quoted(text.text), QStringLiteral("negative zero"), QStringLiteral("a value rounded to zero with a minus sign"));
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (j == i + 1 && continues(drawing, texts[i], texts[j]))
                continue;
            const QRectF both = texts[i].bounds.adjusted(-least_text_gap / 2, -least_text_gap / 2, least_text_gap / 2,
                                                         least_text_gap / 2) &
                texts[j].bounds.adjusted(-least_text_gap / 2, -least_text_gap / 2, least_text_gap / 2,
                                         least_text_gap / 2);
            if (both.width() > 0 && both.height() >= least_overlap + least_text_gap)
                add(quoted(texts[i].text) + QStringLiteral(" / ") + quoted(texts[j].text),
                    QStringLiteral("texts together"),
                    pixels(texts[i].bounds) + QStringLiteral(" / ") + pixels(texts[j].bounds));
        }
    for (const QRectF& symbol : painted_symbols(drawing))
        for (const painted_text& text : texts) {
            const QRectF both = symbol & text.bounds;
            const bool area = symbol.width() >= text.bounds.width() && symbol.height() >= text.bounds.height();
            if (!area && both.width() >= least_text_gap && both.height() >= least_text_gap)
                add(quoted(text.text), QStringLiteral("symbol on text"),
                    pixels(symbol) + QStringLiteral(" over ") + pixels(text.bounds));
        }
    for (const painted_text& text : texts) {
        const text_ground ground = ground_of(drawing, text);
        const color_ref colour = drawing.log[text.order].text_color;
        if (ground.colour && lightness_contrast(colour, *ground.colour) < least_lightness_contrast)
            add(quoted(text.text), QStringLiteral("text without contrast"),
                QStringLiteral("colour %1 on %2: contrast %3 at ")
                        .arg(to_qcolor(colour).name(), to_qcolor(*ground.colour).name())
                        .arg(lightness_contrast(colour, *ground.colour), 0, 'f', 0) +
                    pixels(text.bounds));
        if (const QString line = line_through(drawing, text, ground.shown_from); !line.isEmpty())
            add(quoted(text.text), QStringLiteral("line through text"),
                QStringLiteral("line ") + line + QStringLiteral(" through ") + pixels(text.bounds));
    }
    for (const auto& [area, sliver] : squeezed_data(drawing))
        found.push_back({window, path + QStringLiteral(" plot area ") + pixels(area), QStringLiteral("data squeezed"),
                         QStringLiteral("its marks lie within %1 of its %2 px").arg(pixels(sliver)).arg(area.width())});
    return found;
}

QStringList painted_faults(const recording_drawing_target& drawing, QSize picture)
{
    QStringList lines;
    for (const layout_finding& finding : check_painted(drawing, picture, QString(), QString()))
        lines << finding.kind + QStringLiteral(": ") + finding.path.mid(QStringLiteral(" text ").size()) +
                QStringLiteral(" (") + finding.detail + u')';
    return lines;
}

namespace {

QRegularExpression wildcard(const QString& pattern)
{
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

bool matches(const QString& pattern, const QString& text)
{
    return pattern == text || (pattern.contains(u'*') && wildcard(pattern).match(text).hasMatch());
}

}  // namespace

QString layout_finding::line() const
{
    return window + u'\t' + path + u'\t' + kind;
}

std::vector<layout_finding> check_layout(QWidget& shown)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<layout_finding> found;
    if (shown.isVisible())
        layout_inspector(shown, found).inspect(shown);
    return found;
}

QStringList layout_faults(QWidget& shown)
{
    QStringList lines;
    for (const layout_finding& finding : check_layout(shown))
        lines << finding.path + QStringLiteral(": ") + finding.kind + QStringLiteral(" (") + finding.detail + u')';
    return lines;
}

QStringList layout_faults_at(QWidget& window, QSize size)
{
    window.show();
    window.resize(size);
    // A tool row that hides or shows a control asks for one more pass.
    for (int pass = 0; pass < 3; ++pass)
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QString at = QStringLiteral("%1 x %2: ").arg(window.width()).arg(window.height());
    QStringList faults;
    for (const QString& fault : layout_faults(window))
        faults << at + fault;
    return faults;
}

std::vector<layout_allowance> read_layout_allowances(const QString& file_name, QStringList& problems)
{
    std::vector<layout_allowance> allowances;
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problems << QStringLiteral("cannot read ") + file_name;
        return allowances;
    }
    QTextStream in(&file);
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 4 || fields[3].trimmed().isEmpty())
            problems << QStringLiteral("%1:%2: not four tab-separated fields with a reason").arg(file_name).arg(number);
        else
            allowances.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return allowances;
}

QString layout_allowances_file(const QString& program)
{
    return QStringLiteral(TOVRA_TEST_SUPPORT_DIRECTORY "/layout_allowances_%1.txt").arg(program);
}

layout_record::layout_record(const QString& allowance_file)
    : allowances_(read_layout_allowances(allowance_file, problems_))
{
    graph_drawn = [this](const drawn_graph& graph) { graphs_since_look_[graph.title] = graph; };
    picture_painting = [this](const QWidget& shown_in, QSize size) -> drawing_target* {
        painted_picture& painted = painted_[&shown_in];
        painted.shown_in = const_cast<QWidget*>(&shown_in);
        painted.size = size;
        painted.drawing = std::make_unique<recording_drawing_target>();
        return painted.drawing.get();
    };
}

layout_record::~layout_record()
{
    graph_drawn = nullptr;
    picture_painting = nullptr;
}

void layout_record::look_at(QWidget& shown)
{
    const QString window = root_key(shown);
    ++windows_[window];
    // What a user first sees: the window after the work it queued on being shown (columns fitted
    // to their values, for one) has run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A timer's tick in that turn (results taken in) may have added rows whose fit is queued behind
    // it: the fits due run before the grids are measured, as they do before the user sees them.
    for (grid_column_fit* fit : shown.findChildren<grid_column_fit*>())
        if (fit->fit_due())
            fit->fit_now();
    std::vector<layout_finding> found = check_layout(shown);
    // Which window drew a graph into its picture is not known, nor whether a timer drew it before
    // the look or after: graphs go by their titles alone.
    for (const drawn_graph& graph : std::as_const(graphs_since_look_))
        if (graph.points > 0 && graph.inside == 0)
            found.push_back({any_window, QStringLiteral("graph ") + quoted(graph.title), QStringLiteral("plot outside"),
                             QStringLiteral("all %1 points outside the axes, drawn before a look at %2")
                                 .arg(graph.points)
                                 .arg(window)});
    graphs_since_look_.clear();
    for (auto it = painted_.begin(); it != painted_.end();) {
        const painted_picture& painted = it->second;
        if (!painted.shown_in) {
            it = painted_.erase(it);
            continue;
        }
        if (painted.shown_in->isVisible() && (painted.shown_in == &shown || shown.isAncestorOf(painted.shown_in)))
            for (layout_finding& finding : check_painted(*painted.drawing, painted.size, window,
                                                         place(*painted.shown_in, shown) + QStringLiteral(" picture")))
                found.push_back(std::move(finding));
        ++it;
    }
    for (layout_finding& finding : found)
        findings_.insert(finding.line(), std::move(finding));
}

const layout_allowance* layout_record::allowance_for(const layout_finding& finding) const
{
    for (const layout_allowance& allowed : allowances_)
        if (matches(allowed.window, finding.window) && matches(allowed.path, finding.path) &&
            matches(allowed.kind, finding.kind))
            return &allowed;
    return nullptr;
}

QStringList layout_record::unallowed() const
{
    QStringList lines;
    for (const layout_finding& finding : findings_)
        if (!allowance_for(finding))
            lines << finding.line() + QStringLiteral("\t(") + finding.detail + u')';
    return lines;
}

QString layout_record::table() const
{
    QString text = QStringLiteral("layout check: %1 windows looked at: %2\n")
                       .arg(windows_.size())
                       .arg(windows_.keys().join(QStringLiteral(", ")));
    for (const layout_finding& finding : findings_) {
        const layout_allowance* allowed = allowance_for(finding);
        text += finding.line() + u'\t' + finding.detail + QStringLiteral("\t-> ") +
                (allowed ? allowed->reason : QStringLiteral("NOT ALLOWED")) + u'\n';
    }
    // Allowances a crawl did not need: the file is shared by several crawls, so these are a hint
    // for keeping it short, not a fault.
    for (const layout_allowance& allowed : allowances_)
        if (std::none_of(findings_.begin(), findings_.end(),
                         [&](const layout_finding& finding) { return allowance_for(finding) == &allowed; }))
            text += QStringLiteral("layout allowance not needed here: ") + allowed.window + u'\t' + allowed.path +
                    u'\t' + allowed.kind + u'\n';
    return text;
}

void layout_record::look_at_every_page(QWidget& window)
{
    look_at(window);
    QList<QPointer<QTabWidget>> shown;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        if (tabs->isVisible())
            shown << tabs;
    for (const QPointer<QTabWidget>& tabs : shown) {
        if (!tabs || !tabs->isVisible())
            continue;
        const int before = tabs->currentIndex();
        for (int i = 0; i < tabs->count() && tabs; ++i)
            if (i != before && tabs->isTabEnabled(i) && tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                look_at(window);
            }
        if (tabs)
            tabs->setCurrentIndex(before);
    }
}

std::function<void(QWidget&)> layout_record::probe()
{
    return [this](QWidget& shown) { look_at(shown); };
}

void layout_record::expect_all_allowed() const
{
    std::fprintf(stdout, "%s", qPrintable(table()));
    std::fflush(stdout);
    for (const QString& problem : problems_)
        ADD_FAILURE() << qPrintable(problem);
    for (const QString& finding : unallowed())
        ADD_FAILURE() << "layout finding not in the allowance file: " << qPrintable(finding);
}
