/*
 * Shows a table of texts in an editable grid, where a row's place in its group decides what a cell
 * displays. The grid asks grid_model, which stores no text or colour itself and forwards to the
 * dialog's virtual cell_name and cell_color, so a derived dialog changes the display by overriding
 * them. Edits travel the other way, through setData into my_text. The group counts are read back
 * from those texts, with the first empty cell as the end mark. Rows, columns and colour indices
 * count from 0, while group numbers passed to or returned by methods count from 1.
 */
#include "frontend/dialog_prototype.h"

#include "foundation/grid_column_fit.h"
#include "foundation/modal_dialog.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace dialog_prototype_detail {

grid_model::grid_model(Tdialog_prototype& dialog, int rows, int columns)
    : dialog_(dialog), rows_(rows), columns_(columns)
{
}

int grid_model::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent cell answers 0, as Qt expects of flat models.
    return parent.isValid() ? 0 : rows_;
}

int grid_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant grid_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return dialog_.cell_name(index.row(), index.column());
    // The editor opens with the stored text, not with what cell_name displays, so a label from
    // item_names is not copied into my_text by editing.
    case Qt::EditRole: return dialog_.text_at(index.row(), index.column());
    case Qt::BackgroundRole: return to_qcolor(dialog_.cell_color(index.row(), index.column()));
    default: return {};
    }
}

bool grid_model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    dialog_.set_text(index.row(), index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags grid_model::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant grid_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? dialog_.column_name(section) : dialog_.row_name(section);
}

void grid_model::set_row_count(int rows)
{
    // The count must change between the begin and end calls, or attached views keep stale indexes.
    // A reset also clears the view's current cell, after which cursor_group answers 1.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

void grid_model::set_column_count(int columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

void grid_model::repaint()
{
    // With no rows or columns there is no last cell to name. Unlike a reset, this signal leaves
    // the current cell where it is.
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

}  // namespace dialog_prototype_detail

Tdialog_prototype::Tdialog_prototype(QWidget* owner) : TOKBottomDlg(owner)
{
    setWindowTitle(QStringLiteral("History settings"));
    for (int i = 0; i < group_colors; ++i) {
        // The default greys darken by 10 per group: 245 for the first, 155 for the tenth.
        const auto grey = uint8_t(255 - 10 * (i + 1));
        group_color[size_t(i)] = rgb_color(grey, grey, grey);
    }
    for (int i = 1; i <= 3; ++i)
        item_names[size_t(i)] = QStringLiteral("Item %1").arg(i);

    Panel1 = new QWidget(Bevel1);
    color_button = new QPushButton(QStringLiteral("Select group color"), Panel1);
    auto* top = new QHBoxLayout(Panel1);
    top->addWidget(color_button);
    top->addStretch();
    Grid = new QTableView(Bevel1);
    model_ = new dialog_prototype_detail::grid_model(*this, 20, 20);
    // A view does not take ownership of its model, so the dialog becomes the parent and deletes
    // it.
    model_->setParent(this);
    Grid->setModel(model_);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setDefaultSectionSize(100);
    Grid->verticalHeader()->setDefaultSectionSize(20);
    new grid_column_fit(Grid, 100);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    auto* layout = new QVBoxLayout(Bevel1);
    layout->addWidget(Panel1);
    layout->addWidget(Grid);
    connect(color_button, &QPushButton::clicked, this, &Tdialog_prototype::color_buttonClick);
    resize(800, 500);
}

Tdialog_prototype::~Tdialog_prototype() = default;

QString Tdialog_prototype::text_at(int row, int column) const
{
    if (row < 0 || row >= text_rows || column < 0 || column >= text_columns)
        return {};
    return my_text[size_t(row)][size_t(column)];
}

void Tdialog_prototype::set_text(int row, int column, const QString& text)
{
    if (row < 0 || row >= text_rows || column < 0 || column >= text_columns)
        return;
    my_text[size_t(row)][size_t(column)] = text;
}

// With group_rows 4, row 4 is a header: it shows its own text in column 0 and nothing from column
// 2 on. Row 5 leaves column 0 blank, shows item_names[1] in column 1 and its stored texts after
// that. The group_rows check also keeps the remainder from dividing by zero.
QString Tdialog_prototype::cell_name(int row, int column) const
{
    if (group_rows <= 0 || row < 0)
        return {};
    const bool header = row % group_rows == 0;
    if (column == 0)
        return header ? text_at(row, 0) : QString();
    if (column == 1) {
        const int item = row % group_rows;
        return item < item_count ? item_names[size_t(item)] : QString();
    }
    return header ? QString() : text_at(row, column);
}

color_ref Tdialog_prototype::cell_color(int row, int) const
{
    // With group_rows 4, row 9 falls in group index 2. Rows from 40 on lie past the tenth colour
    // and turn white, as do all rows when group_rows is not positive.
    const int group = group_rows > 0 && row >= 0 ? row / group_rows : -1;
    return group >= 0 && group < group_colors ? group_color[size_t(group)] : rgb_color(255, 255, 255);
}

QString Tdialog_prototype::column_name(int column) const
{
    return QStringLiteral("Column ") + QString::number(column);
}

QString Tdialog_prototype::row_name(int row) const
{
    return QStringLiteral("Row ") + QString::number(row);
}

int32_t Tdialog_prototype::no_channels(int32_t group) const
{
    // Counts along the first row below the header: group 2 with group_rows 4 reads row 5. An empty
    // cell ends the count, so texts to the right of a gap are not counted.
    const int row = (group - 1) * group_rows + 1;
    int32_t count = 0;
    for (int column = 2; column < text_columns && !text_at(row, column).isEmpty(); ++column)
        ++count;
    return count;
}

int32_t Tdialog_prototype::no_groups() const
{
    int32_t count = 0;
    // Ends at the first header without a name, and at the latest past the table, where text_at
    // answers empty: with group_rows 4 that is row 132, after 33 groups. Without the group_rows
    // check, a value of 0 would read row 0 forever.
    while (group_rows > 0 && !text_at(count * group_rows, 0).isEmpty())
        ++count;
    return count;
}

int32_t Tdialog_prototype::cursor_group() const
{
    // With no current cell the row is -1, which is raised to 0 and so gives group 1.
    const int row = std::max(Grid->currentIndex().row(), 0);
    return group_rows > 0 ? row / group_rows + 1 : 1;
}

// Changes how many rows the grid shows; my_text keeps its size, so shrinking the grid loses no
// text.
void Tdialog_prototype::set_grid_rows(int rows)
{
    model_->set_row_count(rows);
}

void Tdialog_prototype::set_grid_columns(int columns)
{
    model_->set_column_count(columns);
}

int Tdialog_prototype::grid_rows() const
{
    return model_->rowCount();
}

void Tdialog_prototype::color_buttonClick()
{
    const int group = cursor_group() - 1;
    // Groups past the tenth have no colour entry, so no colour dialog opens for them.
    if (group >= 0 && group < group_colors) {
        QColorDialog dialog(to_qcolor(group_color[size_t(group)]), this);
        if (run_modal(dialog) == QDialog::Accepted) {
            const QColor chosen = dialog.currentColor();
            group_color[size_t(group)] = rgb_color(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
        }
    }
    model_->repaint();
}
