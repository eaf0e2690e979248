/*
 * Connects a sql_dataset to the widgets that show it. The model turns the query's rows into table
 * cells and passes its signals on; grid, field editor and navigator hold the model, so another
 * query can be put behind them without reconnecting. The query's current row is the one shared
 * position: a click in the grid or a navigator button moves it, and its signal makes the grid and
 * the editors follow. Editors post a change as soon as editing ends.
 */
#include "engine/config_db_grid.h"

#include "foundation/grid_column_fit.h"
#include "foundation/user_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

sql_dataset_model::sql_dataset_model(QObject* parent) : QAbstractTableModel(parent) {}

void sql_dataset_model::set_dataset(sql_dataset* dataset)
{
    if (dataset_ == dataset)
        return;
    beginResetModel();
    // Without this the former query would go on resetting the model and moving the views.
    if (dataset_)
        dataset_->disconnect(this);
    dataset_ = dataset;
    if (dataset_) {
        // The query signals after its rows have changed, so both halves of the reset are sent
        // together and the views read everything anew.
        connect(dataset_, &sql_dataset::rows_replaced, this, [this] {
            beginResetModel();
            endResetModel();
        });
        connect(dataset_, &sql_dataset::current_row_changed, this, &sql_dataset_model::current_row_changed);
    }
    endResetModel();
    // Sent after the reset has ended, when the views can already look up the row in the new query.
    emit current_row_changed(dataset_ ? dataset_->row() : -1);
}

// An empty list does not hide the columns: shown_fields then falls back to all fields of the
// query.
void sql_dataset_model::set_columns(const QStringList& fields)
{
    beginResetModel();
    columns_ = fields;
    endResetModel();
}

void sql_dataset_model::set_title(const QString& field, const QString& title)
{
    // Stored in lower case, as headerData looks it up, so the title applies however the query
    // spells the field.
    titles_.insert(field.toLower(), title);
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

QStringList sql_dataset_model::shown_fields() const
{
    if (!columns_.isEmpty())
        return columns_;
    return dataset_ ? dataset_->field_names() : QStringList();
}

// Outside the shown columns the name is empty; no field matches it, so data returns nothing for
// such a cell.
QString sql_dataset_model::field_of_column(int column) const
{
    const QStringList fields = shown_fields();
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

// A table has no child rows, so a valid parent, which would be a cell, has none.
int sql_dataset_model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !dataset_ ? 0 : dataset_->record_count();
}

int sql_dataset_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_fields().size());
}

QVariant sql_dataset_model::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !dataset_ || index.row() >= dataset_->record_count())
        return QVariant();
    const QSqlRecord& record = dataset_->record(index.row());
    // A column set with set_columns that the query does not select stays blank and is no error.
    const int field = record.indexOf(field_of_column(index.column()));
    if (field < 0)
        return QVariant();
    const QVariant value = record.value(field);
    if (value.typeId() == QMetaType::QByteArray)
        return value.isNull() ? QString() : QStringLiteral("(BLOB)");
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString format = display_formats_.value(record.fieldName(field).toLower());
    bool number = false;
    const double x = value.toDouble(&number);
    // A display format applies only to values that read as numbers; null is excluded so that it is
    // not shown as a zero.
    if (format.isEmpty() || !number || value.isNull())
        return value.toString();
    // Counts the 0 and # signs after the point: 0.00 gives two decimals, so 3.14159 shows as 3.14.
    // In 0.00E+00 the count stops at the E and 1234.5 shows as 1.23E+03. A format without a point
    // gives no decimals.
    const qsizetype point = format.indexOf(u'.');
    int decimals = 0;
    for (qsizetype i = point + 1; point >= 0 && i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++decimals;
    return QString::number(x, format.contains(u'E', Qt::CaseInsensitive) ? 'E' : 'f', decimals);
}

void sql_dataset_model::set_display_format(const QString& field, const QString& format)
{
    display_formats_.insert(field.toLower(), format);
    // Without rows or columns there is no valid index to report and no cell to redraw.
    if (columnCount() > 0 && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The chosen columns stay; a full reset is used because headers and cells change together.
void sql_dataset_model::clear_titles_and_formats()
{
    beginResetModel();
    titles_.clear();
    display_formats_.clear();
    endResetModel();
}

QVariant sql_dataset_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString field = field_of_column(section);
    return titles_.value(field.toLower(), field);
}

config_db_grid::config_db_grid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

// The source may be null, which leaves the grid empty and without a column fit. Column widths have
// to be set after this call, since the fit that keeps them is made anew for each source.
void config_db_grid::set_source(sql_dataset_model* source)
{
    if (source_)
        source_->disconnect(this);
    source_ = source;
    setModel(source);
    delete column_fit_;
    column_fit_ = nullptr;
    if (!source)
        return;
    column_fit_ = new grid_column_fit(this);
    connect(source, &sql_dataset_model::current_row_changed, this, &config_db_grid::follow_current_row);
    // setModel has given the view a new selection model, so this connection must come after it.
    // Comparing the rows ends the loop in which a click moves the query and the query's signal
    // moves the selection.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (source_ && source_->dataset() && current.isValid() && current.row() != source_->dataset()->row())
            source_->dataset()->move_to(current.row());
    });
    // The query may have been opened before the grid was connected, so its present row is fetched
    // once by hand.
    follow_current_row(source->dataset() ? source->dataset()->row() : -1);
}

void config_db_grid::set_column_width(int column, int width)
{
    if (column_fit_)
        column_fit_->keep_width(column, width);
}

void config_db_grid::follow_current_row(int row)
{
    if (row < 0 || !source_ || row >= source_->rowCount())
        return;
    // Keeps the column the user was in; without a current cell the column is -1 and is raised to
    // 0.
    if (currentIndex().row() != row)
        setCurrentIndex(source_->index(row, std::max(0, currentIndex().column())));
}

void config_db_grid::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    press_position_ = event->position().toPoint();
    QTableView::mousePressEvent(event);
}

void config_db_grid::mouseMoveEvent(QMouseEvent* event)
{
    // The distance adds both directions: with a start distance of 10, a move of 6 across and 5
    // down counts as 11 and begins the drag. Below it the table handles the move as usual.
    const int distance = drag_at_once_ ? 1 : QApplication::startDragDistance();
    if (!pressed_ || (event->position().toPoint() - press_position_).manhattanLength() < distance) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec, which returns only when the drag is over; the button's release may then
    // not reach this grid, and a later move would start another drag.
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(objectName());
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
    const QPoint at = QCursor::pos();
    // The widget is null when the pointer is outside the program's windows, so receivers must
    // check it.
    emit row_dropped(QApplication::widgetAt(at), at);
}

void config_db_grid::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    QTableView::mouseReleaseEvent(event);
}

config_db_field_edit::config_db_field_edit(sql_dataset_model& source, const QString& field, QWidget* parent)
    : QLineEdit(parent), source_(&source), field_(field)
{
    connect(&source, &sql_dataset_model::current_row_changed, this, &config_db_field_edit::show_field);
    // A reset also covers rows that were replaced under an unchanged row number.
    connect(&source, &QAbstractItemModel::modelReset, this, &config_db_field_edit::show_field);
    connect(this, &QLineEdit::editingFinished, this, &config_db_field_edit::post_change);
}

void config_db_field_edit::show_field()
{
    sql_dataset* query = source_ ? source_->dataset() : nullptr;
    setText(query ? query->text(field_) : QString());
    // Text that came from the query must not count as typed, or post_change would send it back.
    setModified(false);
}

void config_db_field_edit::post_change()
{
    sql_dataset* query = source_ ? source_->dataset() : nullptr;
    // editingFinished comes on Return and again when the focus leaves; the modified mark lets only
    // a real change through.
    if (!isModified() || !query || query->row() < 0)
        return;
    // Cleared first, because the message box below takes the focus and may trigger editingFinished
    // again.
    setModified(false);
    if (!query->edit() || !query->set_field(field_, text()) || !query->post()) {
        // cancel comes before show_field so that the stored value, not the refused one, is shown
        // again; the reason survives both calls.
        query->cancel();
        show_field();
        show_message(query->last_error());
    }
}

config_db_navigator::config_db_navigator(sql_dataset_model& source, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    const auto button = [&](const char* text, const char* tip, auto action) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromLatin1(tip));
        // The query is looked up at each click, so one set later is used at once, and a closed
        // query ignores the buttons. The model is held by reference and must outlive the
        // navigator.
        connect(b, &QToolButton::clicked, this, [&source, action] {
            if (sql_dataset* query = source.dataset(); query && query->is_open())
                action(*query);
        });
        row->addWidget(b);
    };
    // The moving buttons go through move_to, so a pending change is posted before the row is left,
    // while Refresh drops it.
    button("|<", "First record", [](sql_dataset& query) { query.first(); });
    button("<", "Prior record", [](sql_dataset& query) { query.prior(); });
    button(">", "Next record", [](sql_dataset& query) { query.next(); });
    button(">|", "Last record", [](sql_dataset& query) { query.last(); });
    button("\u21bb", "Refresh data", [](sql_dataset& query) { query.refresh(); });
    row->addStretch(1);
}
