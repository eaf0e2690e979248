/*
 * Keeps the columns of a table view wide enough for their captions and measured cells, while a
 * width the user dragged takes precedence. Changes of the model, scrolling, resizing, showing and
 * font changes only start a timer, whose end runs one fit for all of them. Measuring only widens a
 * column; its fitted width starts over when the list of captions changes. User widths are stored
 * by caption rather than by index, so they survive such a change.
 */
#include "foundation/grid_column_fit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

grid_column_fit::grid_column_fit(QTableView* view, int start_width)
    : QObject(view), view_(view), start_width_(start_width)
{
    due_.setSingleShot(true);
    // With an interval of 0 the timer fires once control is back in the event loop. Filling a grid
    // with 1000 rows one by one thus costs one measurement, not 1000.
    due_.setInterval(0);
    // A hidden view is measured as it is shown (its viewport's Show asks again): a window builds
    // and fills many grids before it shows one.
    connect(&due_, &QTimer::timeout, this, [this] {
        if (view_->isVisible())
            fit_now();
    });
    const auto schedule = [this] { due_.start(); };
    QHeaderView* header = view->horizontalHeader();
    header->setResizeContentsPrecision(measured_rows);
    // The signals come from the model the view has at this moment, so the view must be given its
    // model before this object is created.
    if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, schedule);
        connect(model, &QAbstractItemModel::rowsInserted, this, schedule);
        connect(model, &QAbstractItemModel::columnsInserted, this, schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, schedule);
        connect(model, &QAbstractItemModel::headerDataChanged, this, schedule);
    }
    // The cell measure begins at the visible rows and is limited by the precision set above, so
    // scrolling brings rows into view that were not measured yet.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, schedule);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int new_size) { section_resized(column, new_size); });
    // Kept so that eventFilter can tell the sources apart by address without asking the view.
    header_ = header;
    header_viewport_ = header->viewport();
    view->viewport()->installEventFilter(this);
    header->installEventFilter(this);
    header_viewport_->installEventFilter(this);
    schedule();
}

namespace {

int caption_section_size(const QTableView& view, int column)
{
    const QHeaderView* header = view.horizontalHeader();
    return header->isHidden() ? 0 : header->sectionSizeHint(column);
}

int cells_width(const QTableView& view, int column)
{
    // QTableView hides the measure of its cells (as the delegate draws them, grid line included)
    // behind its base class's public one.
    return static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column);
}

}  // namespace

int grid_column_fit::needed_width(const QTableView& view, int column)
{
    return std::max(caption_section_size(view, column), cells_width(view, column));
}

int grid_column_fit::caption_width(int column)
{
    if (view_->horizontalHeader()->isHidden())
        return 0;
    // -1 marks a caption not measured yet. The vector is sized in fit, so the column must be one
    // that fit has seen.
    int& width = caption_widths_[size_t(column)];
    if (width < 0)
        width = caption_section_size(*view_, column);
    return width;
}

QString grid_column_fit::key(int column) const
{
    // Columns with the same caption share one user width; a column without caption is known by its
    // index, such as "#3".
    const QString caption = view_->model()->headerData(column, Qt::Horizontal).toString();
    return caption.isEmpty() ? QStringLiteral("#%1").arg(column) : caption;
}

bool grid_column_fit::user_sized(int column) const
{
    return view_->model() && user_widths_.contains(key(column));
}

void grid_column_fit::fit_now()
{
    fit(true);
}

void grid_column_fit::fit(bool measure)
{
    // This call does the pending work. If it does not measure because the view is hidden, the Show
    // event starts the timer again.
    due_.stop();
    const QAbstractItemModel* model = view_->model();
    if (!model)
        return;
    const int columns = model->columnCount();
    QStringList captions;
    for (int column = 0; column < columns; ++column)
        captions << key(column);
    if (captions != captions_) {
        captions_ = captions;
        caption_widths_.assign(size_t(columns), -1);
        fitted_.assign(size_t(columns), start_width_);
        // With three start widths and five columns, the first three columns take theirs and the
        // other two keep start_width_. Surplus widths are ignored.
        std::copy_n(start_widths_.begin(), std::min(start_widths_.size(), fitted_.size()), fitted_.begin());
    }
    for (int column = 0; column < columns; ++column) {
        if (view_->isColumnHidden(column))
            continue;
        const auto user = user_widths_.constFind(captions.at(column));
        if (user != user_widths_.constEnd()) {
            set_width(column, *user);
            continue;
        }
        int& fitted = fitted_[size_t(column)];
        // Including the old value keeps columns from shrinking while the user scrolls: with 80
        // fitted, a caption of 60 and cells of 95 the column gets 95, and keeps it when later
        // cells need only 70.
        if (measure)
            fitted = std::max({fitted, caption_width(column), cells_width(*view_, column)});
        set_width(column, fitted);
    }
    if (measure)
        fit_row_numbers();
}

void grid_column_fit::fit_row_numbers()
{
    // A header the view sizes itself already shows its numbers whole.
    QHeaderView* rows = view_->verticalHeader();
    if (rows->isHidden() || rows->maximumWidth() >= rows->sizeHint().width())
        return;
    rows->setFixedWidth(rows->sizeHint().width());
}

void grid_column_fit::set_start_widths(std::vector<int> widths)
{
    start_widths_ = std::move(widths);
    // Makes the captions differ in fit, which then drops the earlier growth and applies the new
    // start widths. User widths stay.
    captions_.clear();
    // Measuring the cells lays out their texts, which costs more than filling the grid: a hidden
    // view takes its start widths now and grows to its texts as it is shown.
    fit(view_->isVisible());
}

void grid_column_fit::set_fitted_width(int column, int width)
{
    // Brings captions_ and fitted_ in line with the current columns first; the range check and the
    // look-ups below rely on that.
    fit_now();
    if (column < 0 || column >= int(fitted_.size()))
        return;
    // Otherwise the next fit would bring the user's width back.
    user_widths_.remove(captions_.at(column));
    fitted_[size_t(column)] = std::max(width, needed_width(*view_, column));
    set_width(column, fitted_[size_t(column)]);
}

void grid_column_fit::keep_width(int column, int width)
{
    if (!view_->model() || column < 0 || column >= view_->model()->columnCount())
        return;
    // Stored like a dragged width, so later fits use it as it is, even where the texts need more.
    user_widths_.insert(key(column), width);
    set_width(column, width);
}

void grid_column_fit::set_width(int column, int width)
{
    if (view_->columnWidth(column) == width)
        return;
    // setColumnWidth emits sectionResized before it returns; the flag keeps section_resized from
    // recording the program's own change as the user's.
    applying_ = true;
    view_->setColumnWidth(column, width);
    applying_ = false;
}

void grid_column_fit::section_resized(int column, int new_size)
{
    // Only a border dragged (or double-clicked) in the header is the user's width.
    if (applying_ || !dragging_ || !view_->model())
        return;
    user_widths_.insert(key(column), new_size);
}

bool grid_column_fit::eventFilter(QObject* watched, QEvent* event)
{
    // Also called while the view is being destroyed: nothing of the view is touched here.
    if (watched == header_) {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            // A new font or style makes the remembered caption widths stale, so they are measured
            // again at the next fit.
            std::fill(caption_widths_.begin(), caption_widths_.end(), -1);
            due_.start();
        }
    } else if (watched == header_viewport_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click sends this event in place of its second press, so it has to set the flag
        // as well.
        case QEvent::MouseButtonDblClick: dragging_ = true; break;
        case QEvent::MouseButtonRelease: dragging_ = false; break;
        default: break;
        }
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        due_.start();
    }
    // The events are only observed; returning false lets the view and its header handle them as
    // usual.
    return false;
}
