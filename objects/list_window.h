#pragma once

// The window parts of a typed object list: the grid that shows the list's table, the buttons and
// the type selection behind the window's tool buttons, and the list's menu items. The older model's
// list form and the newer model's list view both carry them (list_window is a base of both) and
// build them into the object window they are: the grid fills the client area, the items join the
// menu bar and its File menu. They are built with the rest of the object window, when it is first
// shown or a part of it is first used.

#include <QAbstractTableModel>
#include <QObject>
#include <QPoint>
#include <QString>

#include "objects/window_part.h"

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

class list_window : public window_builder {
public:
    list_window();
    virtual ~list_window();
    list_window(const list_window&) = delete;
    list_window& operator=(const list_window&) = delete;

    window_part<QTableView> grid{*this};
    // Hints "Create new object", "Selection of object type", "Edit selected object", "Delete
    // selected object", "Move selected object up", "Move selected object down".
    window_part<QToolButton> New_button{*this};
    window_part<QComboBox> Type_selection{*this};
    window_part<QToolButton> edit_button{*this};
    window_part<QToolButton> delete_button{*this};
    window_part<QToolButton> speedbutton2{*this};
    window_part<QToolButton> speedbutton3{*this};
    // Menu items "New", "Edit", "Duplicate" (hidden in the form), "Color", "Delete".
    window_part<QAction> New2{*this};
    window_part<QAction> Edit1{*this};
    window_part<QAction> Duplicate1{*this};
    window_part<QAction> Color1{*this};
    window_part<QAction> Delete1{*this};
    // "Delete all" (Deleteall_menu_item in the form, Deleteall1 in the view).
    window_part<QAction> delete_all_item{*this};
    // In the File menu: a separator (trenner1, N5) and "Append objects from file" (Appendobjects,
    // Appendobjectsfromfile1).
    window_part<QAction> file_separator{*this};
    window_part<QAction> append_item{*this};
    // The form's "Page setup ..." in the File menu and its hidden "test" item; none in the view.
    window_part<QAction> Pagesetup1{*this};
    window_part<QAction> test___1{*this};

    // Builds the object window the parts belong to.
    void ensure_window_built() final;

    // Shows the list (null: nothing) and brings the grid up to date.
    void attach(generic_list* list);
    generic_list* shown_list() const { return list_; }

    // The list into the grid, once the grid is built: its rows and columns, the column widths (each
    // widened to its caption and values, a width the user set kept), the current cell (its row
    // clamped to the rows there are) and the type selection.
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
    // The parts go into the object window when it is built; the form hides its print buttons.
    void build_list_window(object_form& form, list_window_kind kind);

private:
    class events;

    void build_menus(object_form& form, list_window_kind kind);
    void build_tools(object_form& form, list_window_kind kind);
    void build_grid(QWidget& window, list_window_kind kind);
    // The item kinds of the list into the type selection.
    void fill_type_selection();

    generic_list* list_ = nullptr;
    // Set when the grid is built.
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
