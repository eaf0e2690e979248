/*
 * Shows a generic_list as a table in an object form's window and turns menu, button and mouse
 * actions into calls on that list. The list holds the state; the table model fetches texts,
 * colours and editability from it on demand and remembers only the size it last announced. After
 * an action the handlers call set_grid, which brings size, widths, current cell and type selection
 * from the list back to the controls. While it does so, syncing_ keeps the signal handlers from
 * writing these changes into the list. The controls are made in a window step of the form, so a
 * list can be attached before they exist.
 */
#include "objects/list_window.h"

#include "foundation/colours_and_text.h"
#include "foundation/grid_column_fit.h"
#include "foundation/modal_dialog.h"
#include "foundation/sprachen.h"
#include "foundation/standard_icons.h"
#include "objects/generic_list.h"
#include "objects/object_form.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <vector>

// Named, not anonymous: the list window keeps a pointer to its delegate.
namespace list_window_unit {

// Paints a data cell in its colour with its text two pixels right of the left edge; a selected
// cell inverted: the inverse colour behind the text written in the cell's colour.
class list_cell_delegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The cell whose editor is open; invalid while none is.
    QModelIndex edited_cell() const { return editor_ ? QModelIndex(edited_) : QModelIndex(); }

    // Notes the editor and its cell so that set_grid can leave that cell out of its refresh. The
    // override is const in Qt, which is why both fields are mutable.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        edited_ = index;
        return editor;
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Only the editor being tracked is forgotten: when an earlier editor is destroyed after a
        // newer one was opened, the newer one stays known.
        if (editor == editor_)
            editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The model's background role carries the list's colour for the cell. A fill of (255, 255,
        // 200), for example, becomes (0, 0, 55) behind the text when selected, and the text takes
        // the fill colour.
        const QColor fill = index.data(Qt::BackgroundRole).value<QColor>();
        const QRect text_area = option.rect.adjusted(2, 0, 0, 0);
        // The painter is shared with the cells drawn next, so the font and pen set here must be
        // undone by restore.
        painter->save();
        painter->setFont(option.font);
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, QColor(255 - fill.red(), 255 - fill.green(), 255 - fill.blue()));
            painter->setPen(fill);
        } else {
            painter->fillRect(option.rect, fill);
            painter->setPen(Qt::black);
        }
        painter->drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    // Becomes null by itself when the editor is deleted, so edited_cell does not report a cell
    // whose editor is gone.
    mutable QPointer<QWidget> editor_;
    // Persistent, so it follows the cell through row changes of the model and turns invalid when
    // the model is reset.
    mutable QPersistentModelIndex edited_;
};

// Height of a data row in pixels; the header row is made two pixels higher, 19.
constexpr int row_height = 17;

static QAction* named_action(QAction* action, const char* name)
{
    action->setObjectName(QLatin1String(name));
    return action;
}

}  // namespace list_window_unit


// ---- list_table_model ----

list_table_model::list_table_model(QObject* parent) : QAbstractTableModel(parent) {}

// Switches the table to another list without owning it; null leaves an empty table that calls no
// list.
void list_table_model::show_list(generic_list* list)
{
    reset(list);
}

// Tells the view that the list's contents may have changed. A reset would close an open editor and
// drop the selection, so it is used only when the size differs from the one last announced or the
// table is empty. The kept cell is left out of the change signals because the view would refill
// its editor from the list and lose what the user has typed.
void list_table_model::reload(const QModelIndex& kept)
{
    if (rowCount() != shown_rows_ || columnCount() != shown_columns_ || shown_rows_ == 0 || shown_columns_ == 0) {
        reset(list_);
        return;
    }
    const auto changed = [this](int top, int left, int bottom, int right) {
        // Empty ranges are dropped here, which lets the calls below ignore the edges. In a table
        // of 5 rows and 3 columns with (0, 1) kept, the range above ends at row -1 and is skipped;
        // rows 1 to 4 and the cells (0, 0) and (0, 2) are announced.
        if (top <= bottom && left <= right)
            emit dataChanged(index(top, left), index(bottom, right));
    };
    const int last_row = shown_rows_ - 1;
    const int last_column = shown_columns_ - 1;
    if (!kept.isValid()) {
        changed(0, 0, last_row, last_column);
    } else {
        // The rows above and below the kept cell, then the cells left and right of it.
        changed(0, 0, kept.row() - 1, last_column);
        changed(kept.row() + 1, 0, last_row, last_column);
        changed(kept.row(), 0, kept.row(), kept.column() - 1);
        changed(kept.row(), kept.column() + 1, kept.row(), last_column);
    }
    emit headerDataChanged(Qt::Horizontal, 0, shown_columns_ - 1);
    emit headerDataChanged(Qt::Vertical, 0, shown_rows_ - 1);
}

// The list pointer must change between the begin and end calls, so that the view drops its indexes
// first and asks for sizes only afterwards. The sizes noted here are what reload compares with.
void list_table_model::reset(generic_list* list)
{
    beginResetModel();
    list_ = list;
    shown_rows_ = rowCount();
    shown_columns_ = columnCount();
    endResetModel();
}

// The list counts its header row, the model does not: a row_count of 4 gives 3 rows. An empty list
// with a row_count of 2 still shows one blank row. Cells have no children, hence 0 for a valid
// parent.
int list_table_model::rowCount(const QModelIndex& parent) const
{
    return list_ && !parent.isValid() ? std::max(list_->row_count - 1, 0) : 0;
}

int list_table_model::columnCount(const QModelIndex& parent) const
{
    return list_ && !parent.isValid() ? std::max(list_->col_count - 1, 0) : 0;
}

QVariant list_table_model::data(const QModelIndex& index, int role) const
{
    if (!list_ || !index.isValid())
        return QVariant();
    // Model indexes count from 0 and list cells from 1, so index (0, 0) is list cell (1, 1); this
    // shift recurs wherever grid and list meet.
    const int32_t row = index.row() + 1;
    const int32_t column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return list_->cell_name(row, column);
    case Qt::BackgroundRole:
        return to_qcolor(color_to_rgb(list_->cell_color(row, column)));
    case Qt::ToolTipRole: {
        const QString hint = list_->cell_hint(row, column);
        // An invalid value stands for "no tooltip" when the list has no hint.
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    default:
        return QVariant();
    }
}

QVariant list_table_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!list_)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return QVariant();
    return orientation == Qt::Horizontal ? list_->column_name(section + 1) : list_->row_name(section + 1);
}

Qt::ItemFlags list_table_model::flags(const QModelIndex& index) const
{
    if (!list_ || !index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The list is asked at each call, so a row that gains or loses its item changes its
    // editability without further notice.
    return list_->cell_editable(index.row() + 1, index.column() + 1) ? shown | Qt::ItemIsEditable : shown;
}

bool list_table_model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!list_ || !index.isValid() || role != Qt::EditRole)
        return false;
    // Here the list takes the column before the row, unlike cell_name and cell_color. The signal
    // that follows makes the view read the cell again, so it shows the text the list holds after
    // the edit.
    list_->gridSetEditText(index.column() + 1, index.row() + 1, value.toString());
    emit dataChanged(index, index);
    return true;
}

// ---- list_window ----

// Takes the grid's right-button presses to the window parts.
class list_window::events final : public QObject {
public:
    explicit events(list_window& parts) : parts_(parts) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The grid is checked for null before its viewport is compared; other events pass through
        // untouched.
        if (event->type() != QEvent::MouseButtonPress || !parts_.grid || watched != parts_.grid->viewport())
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::RightButton)
            return false;
        const QModelIndex cell = parts_.grid->indexAt(press->position().toPoint());
        if (cell.isValid())
            parts_.gridMouseDown(cell.row() + 1, cell.column() + 1, press->button());
        // A right press is swallowed even beside the cells, so the grid does not act on it itself.
        return true;
    }

private:
    list_window& parts_;
};

list_window::list_window() = default;

// Destroying receiver_ first ends the connections made with it as context, whose lambdas hold this
// object's address, and removes the viewport's event filter. After that the model lets go of the
// list, so that a late paint of the grid does not reach it.
list_window::~list_window()
{
    // The grid outlives the parts by a little while its window is destroyed.
    receiver_.reset();
    if (model_)
        model_->show_list(nullptr);
}

void list_window::build_list_window(object_form& form, list_window_kind kind)
{
    form_ = &form;
    // The step holds this object's address and runs when the form builds its window. Its order
    // matters: receiver_ is the context of the connections made by the builders, and set_grid
    // needs the model from build_grid and the type selection from build_tools. A list attached
    // earlier is shown here.
    form.add_window_step([this, kind] {
        receiver_ = std::make_unique<events>(*this);
        build_menus(*form_, kind);
        build_tools(*form_, kind);
        build_grid(form_->form_widget(), kind);
        model_->show_list(list_);
        set_grid();
    });
}

void list_window::ensure_window_built()
{
    if (form_)
        form_->ensure_window_built();
}

// Fills the menus for either kind of window. Both kinds share the same action fields but differ in
// object names and in the order of the top-level entries, and only the form kind gets a page setup
// entry.
void list_window::build_menus(object_form& form, list_window_kind kind)
{
    using list_window_unit::named_action;
    const bool old_form = kind == list_window_kind::form;
    file_separator = named_action(form.File1->addSeparator(), old_form ? "trenner1" : "N5");
    append_item = named_action(form.File1->addAction(QStringLiteral("Append objects from file")),
                               old_form ? "Appendobjects" : "Appendobjectsfromfile1");
    if (old_form)
        Pagesetup1 = named_action(form.File1->addAction(QStringLiteral("Page setup ...")), "Pagesetup1");

    const auto top_level = [&form](const QString& caption, const char* name) {
        return named_action(form.MainMenu1->addAction(caption), name);
    };
    New2 = top_level(QStringLiteral("New"), "New2");
    Edit1 = top_level(QStringLiteral("Edit"), "Edit1");
    if (old_form) {
        Duplicate1 = top_level(QStringLiteral("Duplicate"), "Duplicate1");
        // Hidden in the form kind but connected below all the same, so making the action visible
        // is enough to offer it.
        Duplicate1->setVisible(false);
        Color1 = top_level(QStringLiteral("Color"), "Color1");
        Delete1 = top_level(QStringLiteral("Delete"), "Delete1");
        delete_all_item = top_level(QStringLiteral("Delete all"), "Deleteall_menu_item");
        test___1 = top_level(QStringLiteral("test"), "test___1");
        test___1->setVisible(false);
    } else {
        Delete1 = top_level(QStringLiteral("Delete"), "Delete1");
        delete_all_item = top_level(QStringLiteral("Delete all"), "Deleteall1");
        Color1 = top_level(QStringLiteral("Color"), "Color1");
        Duplicate1 = top_level(QStringLiteral("Duplicate"), "Duplicate1");
    }

    // The lambdas capture this, so they are bound to receiver_ and end with it, even if the
    // actions live longer.
    QObject* context = receiver_.get();
    QObject::connect(append_item, &QAction::triggered, context, [this] { append_objects_click(); });
    QObject::connect(New2, &QAction::triggered, context, [this] { New_buttonClick(); });
    QObject::connect(Edit1, &QAction::triggered, context, [this] { edit_buttonClick(); });
    QObject::connect(Duplicate1, &QAction::triggered, context, [this] { Duplicate1Click(); });
    QObject::connect(Color1, &QAction::triggered, context, [this] { Color1Click(); });
    QObject::connect(Delete1, &QAction::triggered, context, [this] { delete_buttonClick(); });
    QObject::connect(delete_all_item, &QAction::triggered, context, [this] { delete_all_click(); });
}

void list_window::build_tools(object_form& form, list_window_kind kind)
{
    if (kind == list_window_kind::form) {
        form.printerbutton->hide();
        form.printersetupbutton->hide();
    }
    const auto speed_button = [&form](const char* name, const QString& hint, QStyle::StandardPixmap glyph) {
        QToolButton* button = form.add_speed_button(hint, standard_icon(glyph));
        button->setObjectName(QLatin1String(name));
        return button;
    };
    New_button = speed_button("New_button", QStringLiteral("Create new object"), QStyle::SP_FileIcon);
    Type_selection = new QComboBox(form.Panel2);
    Type_selection->setObjectName(QStringLiteral("Type_selection"));
    Type_selection->setToolTip(QStringLiteral("Selection of object type"));
    Type_selection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Type_selection->setMinimumWidth(145);
    form.add_tool_bar_control(Type_selection);
    edit_button = speed_button("edit_button", QStringLiteral("Edit selected object"), QStyle::SP_FileDialogDetailedView);
    delete_button = speed_button("delete_button", QStringLiteral("Delete selected object"), QStyle::SP_TrashIcon);
    speedbutton2 = speed_button("speedbutton2", QStringLiteral("Move selected object up"), QStyle::SP_ArrowUp);
    speedbutton3 = speed_button("speedbutton3", QStringLiteral("Move selected object down"), QStyle::SP_ArrowDown);

    QObject* context = receiver_.get();
    QObject::connect(New_button, &QToolButton::clicked, context, [this] { New_buttonClick(); });
    QObject::connect(edit_button, &QToolButton::clicked, context, [this] { edit_buttonClick(); });
    QObject::connect(delete_button, &QToolButton::clicked, context, [this] { delete_buttonClick(); });
    QObject::connect(speedbutton2, &QToolButton::clicked, context, [this] { speedbutton2Click(); });
    QObject::connect(speedbutton3, &QToolButton::clicked, context, [this] { speedbutton3Click(); });
    QObject::connect(Type_selection, &QComboBox::currentIndexChanged, context, [this](int index) {
        // Refilling the box emits changes of its own: clear gives -1, and adding entries to the
        // empty box selects 0. Without the two checks a remembered choice of 3 would be lost
        // before fill_type_selection could restore it.
        if (!syncing_ && index >= 0 && shown_list())
            shown_list()->last_type_selection_item = index;
    });
}

// Creates the table view with its model and delegate, which have the grid as parent and go with
// it, and connects cell and width changes back to the list.
void list_window::build_grid(QWidget& window, list_window_kind kind)
{
    grid = new QTableView(&window);
    grid->setObjectName(QStringLiteral("grid"));
    model_ = new list_table_model(grid);
    grid->setModel(model_);
    cells_ = new list_window_unit::list_cell_delegate(grid);
    grid->setItemDelegate(cells_);
    column_fit_ = new grid_column_fit(grid);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click is not among the edit triggers, as it opens the colour choice in the form
    // kind.
    grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setShowGrid(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(list_window_unit::row_height);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setFixedHeight(list_window_unit::row_height + 2);
    grid->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: silver; }"));
    if (kind == list_window_kind::form) {
        QFont font = grid->font();
        font.setFamily(QStringLiteral("Times New Roman"));
        grid->setFont(font);
    }
    grid->viewport()->installEventFilter(receiver_.get());
    // The window keeps its menu bar, tool bar and status panel outside its contents rectangle.
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);

    QObject* context = receiver_.get();
    // Connected after setModel, because that call gives the view a new selection model; a
    // connection made before it would stay with the old one.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, context,
                     [this](const QModelIndex& current) {
                         if (!syncing_ && current.isValid() && shown_list()) {
                             shown_list()->grid_row = current.row() + 1;
                             shown_list()->grid_col = current.column() + 1;
                         }
                     });
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, context,
                     [this](int column, int, int width) {
                         // The list keeps the widths the user drags; fitted ones follow the values shown.
                         generic_list* list = shown_list();
                         // Header section c is list column c + 1, since column 0 is the row-number
                         // column: dragging section 1 sets col_widths[2]. The size check covers a
                         // list with fewer widths than columns.
                         if (!syncing_ && list && column_fit_->user_sized(column) &&
                             size_t(column) + 1 < list->col_widths.size())
                             list->col_widths[size_t(column) + 1] = width;
                     });
    if (kind == list_window_kind::form)
        QObject::connect(grid, &QTableView::doubleClicked, context, [this] { Color1Click(); });
}

// Before the window is built there is no model, so the list is only noted and set_grid returns at
// once; the window step shows it later.
void list_window::attach(generic_list* list)
{
    list_ = list;
    if (model_)
        model_->show_list(list);
    set_grid();
}

void list_window::set_grid()
{
    generic_list* list = shown_list();
    if (!list || !model_)
        return;
    // Set for the whole refresh: resets, the new current cell and the refilled type selection emit
    // the same signals as user actions, and their handlers would overwrite the list's values.
    syncing_ = true;
    model_->reload(cells_->edited_cell());
    const auto width = [list](int32_t column) {
        // A missing or negative width counts as 0, so a short width list is read without leaving
        // its bounds.
        return size_t(column) < list->col_widths.size() ? std::max(list->col_widths[size_t(column)], 0) : 0;
    };
    grid->verticalHeader()->setFixedWidth(width(0));
    // Brings the current cell into the table: a grid_row of 7 with a row_count of 5 gives row 4.
    // The inner max keeps the upper limit at 1 or more, as std::clamp needs a range that is not
    // reversed. The list's own grid_row stays 7 here; store_cell takes over the shown row.
    const int32_t row = std::clamp(list->grid_row, 1, std::max(list->row_count - 1, 1));
    const int32_t column = std::clamp(list->grid_col, 1, std::max(list->col_count - 1, 1));
    grid->setCurrentIndex(model_->index(row - 1, column - 1));
    fill_type_selection();
    syncing_ = false;
    // The fitted widths reach the list through the header's resizing.
    std::vector<int> widths;
    // The row-number width has gone to the vertical header, so the widths start at column 1: from
    // 20, 117, 281 the sections 0 and 1 get 117 and 281.
    for (int32_t column = 1; column < list->col_count; ++column)
        widths.push_back(width(column));
    column_fit_->set_start_widths(std::move(widths));
}

// Relies on set_grid, which has checked the list for null and set syncing_ before the box changes.
void list_window::fill_type_selection()
{
    generic_list* list = shown_list();
    QStringList shown;
    for (int i = 0; i < Type_selection->count(); ++i)
        shown << Type_selection->itemText(i);
    // The box is rebuilt only when its texts differ, so an ordinary refresh leaves it undisturbed.
    if (shown != list->type_selection_texts) {
        Type_selection->clear();
        Type_selection->addItems(list->type_selection_texts);
    }
    // A remembered choice beyond the present entries is ignored, and the box keeps the entry it
    // shows.
    if (list->last_type_selection_item >= 0 && list->last_type_selection_item < Type_selection->count())
        Type_selection->setCurrentIndex(list->last_type_selection_item);
}

// Copies the grid's current cell into the list ahead of an action on the current row. The change
// handler skips cells set during a refresh, so after set_grid has clamped the row the two can
// differ until this runs. Without a grid or a current cell the list keeps its values.
void list_window::store_cell()
{
    generic_list* list = shown_list();
    const QModelIndex current = grid ? grid->currentIndex() : QModelIndex();
    if (!list || !current.isValid())
        return;
    list->grid_row = current.row() + 1;
    list->grid_col = current.column() + 1;
}

void list_window::save_grid_settings()
{
    generic_list* list = shown_list();
    // An unbuilt grid holds nothing the list does not.
    if (!list || !model_)
        return;
    store_cell();
    // Gives the list exactly one width per column, new ones 0, so that the loop below stays within
    // the vector.
    list->col_widths.resize(size_t(std::max(list->col_count, 0)), 0);
    for (int32_t column = 1; column < list->col_count; ++column)
        if (column_fit_->user_sized(column - 1))
            list->col_widths[size_t(column)] = grid->horizontalHeader()->sectionSize(column - 1);
    if (Type_selection->currentIndex() >= 0)
        list->last_type_selection_item = Type_selection->currentIndex();
}

// Draws the present cells anew without telling the model. It does not compare sizes, so a change
// in the number of rows or columns needs set_grid instead.
void list_window::repaint_grid()
{
    if (!model_)
        return;
    // The list's texts changed without the model saying so: the columns fit them before the draw.
    // A hidden grid is fitted as it is shown.
    if (grid->isVisible())
        column_fit_->fit_now();
    grid->viewport()->update();
}

void list_window::translate_list_controls()
{
    if (!translations || !form_)
        return;
    struct caption {
        const char* key;
        QAction* item;
        const char* default_text;
    };
    // The key looked up can differ from the fallback caption: "New object" is the key for the
    // entry that reads "New" by default.
    const caption captions[] = {
        {"Append objects from file", append_item, "Append objects from file"},
        {"Export using old file format", form_->exportusingoldfileformat1, "Export using old file format"},
        {"Page setup", Pagesetup1, "Page setup"},
        {"New object", New2, "New"},
        {"Edit", Edit1, "Edit"},
        {"Delete", Delete1, "Delete"},
        {"Delete all", delete_all_item, "Delete all"},
        {"Color", Color1, "Color"},
    };
    for (const caption& entry : captions)
        if (entry.item)
            entry.item->setText(translations->translation(QLatin1String(entry.key), language,
                                                          QLatin1String(entry.default_text)));
}

void list_window::New_buttonClick()
{
    if (generic_list* list = shown_list())
        list->new_item(Type_selection->currentText());
    set_grid();
}

void list_window::edit_buttonClick()
{
    // edit_item works on the list's current row, so the row marked in the grid is stored first.
    store_cell();
    if (generic_list* list = shown_list())
        list->edit_item();
    set_grid();
}

void list_window::delete_buttonClick()
{
    store_cell();
    if (generic_list* list = shown_list())
        list->delete_item();
    set_grid();
}

void list_window::delete_all_click()
{
    if (generic_list* list = shown_list())
        list->delete_all();
    set_grid();
}

void list_window::Duplicate1Click()
{
    if (generic_list* list = shown_list())
        list->duplicate_item();
    set_grid();
}

void list_window::Color1Click()
{
    generic_list* list = shown_list();
    if (!list)
        return;
    // Stored first because both the preset and the row to be coloured come from the list's current
    // cell.
    store_cell();
    const color_ref preset = list->cell_color(list->grid_row, list->grid_col);
    QColorDialog chooser(to_qcolor(color_to_rgb(preset)), grid->window());
    // Starts as the present colour, so a cancelled dialog saves the colour the cell already had.
    color_ref chosen = preset;
    if (run_modal(chooser) == QDialog::Accepted) {
        const QColor colour = chooser.currentColor();
        chosen = rgb_color(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()));
    }
    list->save_color(chosen, list->grid_row);
    set_grid();
}

void list_window::speedbutton2Click()
{
    store_cell();
    if (generic_list* list = shown_list())
        list->move_selected_item_up();
    set_grid();
}

void list_window::speedbutton3Click()
{
    store_cell();
    if (generic_list* list = shown_list())
        list->move_selected_item_down();
    set_grid();
}

void list_window::append_objects_click()
{
    if (generic_list* list = shown_list())
        list->append_objects_from_file();
    set_grid();
}

// Edits the item under a right click. Row and column count as in the list, so row 3, column 2 is
// model index (2, 1). It is called from the viewport's filter, when the grid and its model exist.
void list_window::gridMouseDown(int32_t row, int32_t column, Qt::MouseButton button)
{
    generic_list* list = shown_list();
    if (button != Qt::RightButton || !list || row < 1)
        return;
    // The clicked cell must become current before store_cell, or the item of the previously marked
    // row would be edited.
    grid->setCurrentIndex(model_->index(row - 1, column - 1));
    store_cell();
    list->edit_item();
    set_grid();
}
