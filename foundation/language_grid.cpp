/*
 * Connects a Qt table view to the language editor form. The model stores only its dimensions and
 * asks the form for texts, colours and secrecy whenever the view or delegate needs them, so the
 * form has to call set_size after its table changes. Edits go back through setData, a new current
 * cell through currentChanged, and drags through the form's drag_text, which a mouse press fills
 * and a drop writes.
 */
#include "foundation/language_grid.h"

#include "foundation/language_editor_form.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
namespace language_grid_unit {

constexpr int text_indent = 2;

bool is_fixed(const QModelIndex& index)
{
    return index.row() == 0 || index.column() == 0;
}

}  // namespace language_grid_unit
}  // namespace

language_grid_model::language_grid_model(Tlanguage_editor_form& form) : form_(form) {}

int language_grid_model::rowCount(const QModelIndex& parent) const
{
    // A table is flat: Qt asks with a valid parent for the children of a cell, and there are none.
    return parent.isValid() ? 0 : rows_;
}

int language_grid_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant language_grid_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (row == 0)
            return column == 0 ? QString() : form_.column_name(column);
        return column == 0 ? form_.row_name(row) : form_.cell_shown(row, column);
    case Qt::EditRole:
        // The real text, not the bullets of DisplayRole, so that an editor opened on a secret cell
        // starts from the entry itself.
        return form_.cell_name(row, column);
    case Qt::BackgroundRole:
        return QColor::fromRgb(form_.cell_color(row, column));
    case secret_role:
        return form_.secret_column(column - 1);
    default:
        return {};
    }
}

bool language_grid_model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // No dataChanged is emitted here; the form stores the text and its refresh_display calls
    // set_size, which does that.
    form_.store_cell_text(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags language_grid_model::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    if (language_grid_unit::is_fixed(index))
        return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    return form_.secret_column(index.column() - 1) ? flags : flags | Qt::ItemIsDragEnabled;
}

void language_grid_model::set_size(int rows, int columns)
{
    // Keeping the size avoids a reset, so the current cell and selection survive. currentChanged
    // depends on this: it leads to set_size through the form and would otherwise lose the cell
    // just chosen.
    if (rows == rows_ && columns == columns_) {
        if (rows_ > 0 && columns_ > 0)
            emit dataChanged(this->index(0, 0), this->index(rows_ - 1, columns_ - 1));
        return;
    }
    beginResetModel();
    rows_ = rows;
    columns_ = columns;
    endResetModel();
}

void language_grid_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    using language_grid_unit::text_indent;
    const QRect cell = option.rect;
    const QRect text_rect = cell.adjusted(text_indent, 0, 0, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    painter->save();
    painter->setFont(option.font);
    if (language_grid_unit::is_fixed(index)) {
        painter->fillRect(cell, option.palette.button());
        painter->setPen(option.palette.buttonText().color());
        painter->drawText(text_rect, alignment, text);
    } else {
        const QColor colour = index.data(Qt::BackgroundRole).value<QColor>();
        const bool selected = option.state & QStyle::State_Selected;
        // Inverts the colour and masks out the alpha bits: 0xAAAAAA becomes 0x555555, white
        // becomes black.
        painter->fillRect(cell, selected ? QColor::fromRgb(~colour.rgb() & 0xFFFFFF) : colour);
        painter->setPen(selected ? colour : option.palette.text().color());
        painter->drawText(text_rect, alignment, text);
    }
    // The grid lines of the fixed cells, which the view leaves to the delegate.
    painter->setPen(option.palette.mid().color());
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

QWidget* language_grid_delegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The editor is a line edit for text values; one of another type is returned unchanged.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.data(language_grid_model::secret_role).toBool())
        line->setEchoMode(QLineEdit::Password);
    return editor;
}

language_grid::language_grid(Tlanguage_editor_form& form) : form_(form), model_(form), delegate_(this)
{
    // Model and delegate are members of the grid; setModel and setItemDelegate do not take
    // ownership.
    setModel(&model_);
    setItemDelegate(&delegate_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(row_height);
    verticalHeader()->setMinimumSectionSize(row_height);
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setWordWrap(false);
}

void language_grid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press beside the cells counts as cell 0, 0. The text is kept in the form until the base
    // class begins a drag from this press.
    form_.pick_up(index.isValid() ? index.row() : 0, index.isValid() ? index.column() : 0);
    QTableView::mousePressEvent(event);
}

void language_grid::startDrag(Qt::DropActions)
{
    // Qt deletes the drag object, and the drag owns its data. Only copying is offered, so the
    // source entry stays.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(form_.drag_text);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void language_grid::dragEnterEvent(QDragEnterEvent* event)
{
    // The base class would refuse the plain text that startDrag sends, as it is not among the
    // model's own data types.
    event->acceptProposedAction();
}

void language_grid::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void language_grid::dropEvent(QDropEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The base class is not called, so the model takes no part in the drop; -1 lets the form
    // ignore one beside the cells.
    form_.drop_on(index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1);
    event->acceptProposedAction();
}

void language_grid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        form_.select_cell(current.row(), current.column());
}
