#pragma once

// The window parts of a typed object list: the grid that shows the list's table, the buttons and
// the type selection behind the window's tool buttons, and the list's menu items. The older model's
// list form and the newer model's list view both carry them (list_window is a base of both) and
// build them into the object window they are: the grid fills the client area, the items join the
// menu bar and its File menu.

#include <QAbstractTableModel>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QObject;
class QTableView;
class QToolButton;
class QWidget;
class generic_list;
class grid_column_fit;
class object_form;
namespace list_window_unit {
class list_cell_delegate;
}

// The list's table as the grid shows it: grid row r and column c (from 1) are model row r - 1 and
// column c - 1; the header row and the row-number column are the headers.
class list_table_model final : public QAbstractTableModel {
public:
    explicit list_table_model(QObject* parent);

    // The list shown; null shows nothing.
    void show_list(generic_list* list);
    generic_list* shown_list() const { return list_; }
    // The list's table changed as a whole. A table of the same rows and columns is refreshed in
    // place, all but the kept cell (the one being edited, if any), so that its open editor stays
    // with what was typed; another shape resets the model, after which the view releases its
    // editors with deleteLater.
    void reload(const QModelIndex& kept = QModelIndex());

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display and edit: cell_name; background: cell_color; tooltip: cell_hint.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The cells the list offers for editing (cell_editable) are editable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A finished edit goes to the list's gridSetEditText.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    generic_list* list_ = nullptr;
    // The rows and columns the view was last told of.
    int shown_rows_ = 0;
    int shown_columns_ = 0;
    void reset(generic_list* list);
};

enum class list_window_kind {
    // The older model's list form.
    form,
    // The newer model's list view.
    view,
};

class list_window {
public:
    list_window();
    virtual ~list_window();
    list_window(const list_window&) = delete;
    list_window& operator=(const list_window&) = delete;

    QTableView* grid = nullptr;
    // Hints "Create new object", "Selection of object type", "Edit selected object", "Delete
    // selected object", "Move selected object up", "Move selected object down".
    QToolButton* New_button = nullptr;
    QComboBox* Type_selection = nullptr;
    QToolButton* edit_button = nullptr;
    QToolButton* delete_button = nullptr;
    QToolButton* speedbutton2 = nullptr;
    QToolButton* speedbutton3 = nullptr;
    // Menu items "New", "Edit", "Duplicate" (hidden in the form), "Color", "Delete".
    QAction* New2 = nullptr;
    QAction* Edit1 = nullptr;
    QAction* Duplicate1 = nullptr;
    QAction* Color1 = nullptr;
    QAction* Delete1 = nullptr;
    // "Delete all" (Deleteall_menu_item in the form, Deleteall1 in the view).
    QAction* delete_all_item = nullptr;
    // In the File menu: a separator (trenner1, N5) and "Append objects from file" (Appendobjects,
    // Appendobjectsfromfile1).
    QAction* file_separator = nullptr;
    QAction* append_item = nullptr;
    // The form's "Page setup ..." in the File menu and its hidden "test" item; none in the view.
    QAction* Pagesetup1 = nullptr;
    QAction* test___1 = nullptr;

    // Shows the list (null: nothing) and brings the grid up to date.
    void attach(generic_list* list);
    generic_list* shown_list() const;

    // The list into the grid: its rows and columns, the column widths (each widened to its caption
    // and values, a width the user set kept), the current cell (its row clamped to the rows there
    // are) and the type selection.
    virtual void set_grid();
    // The grid's current cell into the list.
    void store_cell();
    // The grid's current cell, the widths the user gave columns and the type selection into the list.
    void save_grid_settings();
    // Draws the grid again, its columns fitted to the texts first.
    void repaint_grid();
    // The captions of the list's menu items (and the window's export item) from the word table, when
    // the table exists.
    void translate_list_controls();

    // ---- Commands ----
    // New button and "New": an item of the selected type.
    virtual void New_buttonClick();
    // Edit button and "Edit": the current row's item is shown.
    void edit_buttonClick();
    // Delete button and "Delete": the current row's item is deleted when the model agrees.
    void delete_buttonClick();
    // "Delete all": every item, when every one may go (the list's delete_all).
    void delete_all_click();
    void Duplicate1Click();
    // "Color": a colour dialog preset with the current cell's colour; its colour (the preset when
    // cancelled) becomes the list colour of the current row's item.
    void Color1Click();
    void speedbutton2Click();
    void speedbutton3Click();
    // "Append objects from file".
    void append_objects_click();
    // A right-button press on a data row makes the cell current and shows the row's item.
    virtual void gridMouseDown(int32_t row, int32_t column, Qt::MouseButton button);

protected:
    // Builds the parts into the object window; the form hides its print buttons.
    void build_list_window(object_form& form, list_window_kind kind);

private:
    class events;

    void build_menus(object_form& form, list_window_kind kind);
    void build_tools(object_form& form, list_window_kind kind);
    void build_grid(QWidget& window, list_window_kind kind);
    // The item kinds of the list into the type selection.
    void fill_type_selection();

    list_table_model* model_ = nullptr;
    // The grid's cells: their painting and their editor.
    list_window_unit::list_cell_delegate* cells_ = nullptr;
    grid_column_fit* column_fit_ = nullptr;
    object_form* form_ = nullptr;
    // The context of the parts' connections and event filters; they end with it.
    std::unique_ptr<QObject> receiver_;
    // Set while the grid is brought up to date: its signals then do not reach the list.
    bool syncing_ = false;
};
