#pragma once

// The typed object list of both object models: an ordered list of owned objects (of either model)
// shown as a table with one row per item, which creates its items from type texts, stores them as
// a count followed by each item's type text and stream, and edits, deletes, moves and colours
// them. Engine lists derive from Tgeneric_list or nv_generic_list and replace the item kinds, the
// table texts and the actions they need.
//
// The logic lives once in generic_list; generic_list_impl<Root> joins it to one of the two object
// roots. The table is shown by a list_window (list_window.h): the list's own form in the older
// model, the view Tv_generic_list of the newer one.

#include "objects/generic_keldo_object.h"
#include "objects/list_window.h"
#include "objects/nv_generic_keldo_object.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QTreeWidgetItem;
class report_window_service;

// Marks the list's own object_command and process_command. They are operations of the list,
// separate from the base object's operations of the same names: a call through the base object
// type reaches the base object's operation, a call through a list type the list's.
struct list_operation {};

// An item kind: the type text that names it, and how an item of it is made for a list.
struct list_item_kind {
    QString type_text;
    std::function<std::unique_ptr<generic_keldo_object>(generic_keldo_object& list)> create;
};

// The name every new item gets.
inline const QString new_item_name = QStringLiteral("Dummy name");

// An item kind of class Item (either model) owned by the list: an older-model item has the list
// as owner when the list is of that model too and forwards view requests to a newer-model list
// otherwise; a newer-model item has the list as owner. The item is named new_item_name.
template <class Item>
list_item_kind make_item_kind(const QString& type_text)
{
    return {type_text, [](generic_keldo_object& list) -> std::unique_ptr<generic_keldo_object> {
                if constexpr (Item::old_model) {
                    auto* form_owner = dynamic_cast<Tgeneric_keldo_object*>(&list);
                    auto item = std::make_unique<Item>(form_owner);
                    if (!form_owner)
                        item->owner_object = dynamic_cast<nv_generic_keldo_object*>(&list);
                    item->change_name(new_item_name);
                    return item;
                } else {
                    auto item = std::make_unique<Item>(new_item_name);
                    item->owner = &list;
                    return item;
                }
            }};
}

// Shows an object of either model: the older model's form, the newer model's view.
void show_object(generic_keldo_object& object);
// Renames an object of either model, its view's caption and its tree node.
void rename_object(generic_keldo_object& object, const QString& new_name);

// What both list models share. Rows and columns of the table count from 1; row 0 is the header
// row and column 0 the row-number column, so row r shows item r - 1.
class generic_list {
public:
    // The older model's table starts with the column widths of its form (20, 117, 281), the newer
    // model's with those of the list (30, 100, 100).
    explicit generic_list(bool old_model);
    virtual ~generic_list();
    generic_list(const generic_list&) = delete;
    generic_list& operator=(const generic_list&) = delete;

    // The items in order, owned by the list.
    std::vector<std::unique_ptr<generic_keldo_object>> the_list;
    // Rows of the table including the header row: normally the item count + 1, never below 2.
    int32_t row_count = 2;
    // Columns of the table including the row-number column; every list kind fixes it (with
    // set_columns) when it is made.
    int32_t col_count = 3;
    // The current cell.
    int32_t grid_row = 1;
    int32_t grid_col = 1;
    // One width per column, column 0 first.
    std::vector<int32_t> col_widths;
    // The entry last chosen in the window's type selection.
    int32_t last_type_selection_item = 0;
    // The kinds new_item creates; descendant lists replace them with their own.
    std::vector<list_item_kind> item_kinds;
    // The entries of the window's type selection.
    QStringList type_selection_texts;

    int32_t count() const { return int32_t(the_list.size()); }
    // The items the list owns: those of the_list, or a plain list's own.
    virtual int32_t item_count() const { return count(); }
    // The item at the index; null outside the list.
    generic_keldo_object* item(int32_t index) const;
    // Gives the table one column per width (the row-number column first).
    void set_columns(std::vector<int32_t> widths);

    // ---- The table ----
    // 1 "Name", 2 "Type", others empty.
    virtual QString column_name(int32_t column);
    // The row number right-aligned in three characters; empty beyond row_count.
    virtual QString row_name(int32_t row);
    // For rows with an item: column 1 its name, column 2 its type text; empty otherwise.
    virtual QString cell_name(int32_t row, int32_t column);
    // The cell's tooltip; none in the base.
    virtual QString cell_hint(int32_t, int32_t) { return QString(); }
    // The item's list colour; the button face for rows without an item.
    virtual color_ref cell_color(int32_t row, int32_t column);
    // Sets the list colour of the item of the row.
    virtual void save_color(color_ref colour, int32_t row);
    // A finished cell edit: column 1 of a row with an item renames the item.
    virtual void gridSetEditText(int32_t column, int32_t row, const QString& text);
    // Whether the grid offers the cell for editing: the name column of rows with an item.
    virtual bool cell_editable(int32_t row, int32_t column) const;

    // ---- Items ----
    // Creates an item of the kind the type text names and places it before the item of the current
    // row, or after the last when the current row holds none. An unknown text is reported and
    // nothing is created.
    virtual void new_item(const QString& type_text);
    virtual void duplicate_item() {}
    // Shows the item of the current row.
    virtual void edit_item();
    // Deletes the item of the current row when it may go (items_may_go), and keeps the current row
    // in the table.
    virtual void delete_item();
    virtual void delete_item_no_question();
    virtual void delete_last_item_no_question();
    virtual QString item_name(int32_t) { return QString(); }
    // Frees every item, last first; the current cell becomes (1, 1). Asks nobody: the user's routes
    // take delete_all.
    virtual void clear();
    // "Delete all": every item freed when every one may go; false, with nothing freed, otherwise.
    virtual bool delete_all();

    // ---- The one way a user's action frees items ----
    // Whether the action ("Delete", "Delete all", a file opened into the list, a script word) may
    // free the items at the indexes now. Every holder is asked before anything goes: the running
    // works that hold the list or an item, then for each item item_may_go; the items asked about
    // do not hold one another (a mixture and its constituents go together). The first that refuses
    // has told the user why; nothing is freed then.
    bool items_may_go(const std::vector<int32_t>& indexes, const QString& action);
    // The same for every item.
    bool every_item_may_go(const QString& action);
    // Takes the items from first up to end out of the list without freeing them (out of a scratch
    // list that read them, for replace_items_by).
    std::vector<std::unique_ptr<generic_keldo_object>> take_out_items(int32_t first, int32_t end);
    // Puts the items (taken out of a scratch list of the same kinds) in place of the items from
    // first up to end, which are freed; the items put in belong to this list from then on. Asks
    // nobody: the caller has asked the holders of the items that go (items_may_go).
    void replace_items_by(int32_t first, int32_t end, std::vector<std::unique_ptr<generic_keldo_object>> coming);
    // A new item of the kind the type text names, outside the list until placed, linked to what
    // the list's items use (equip_item); null when no kind has that text.
    std::unique_ptr<generic_keldo_object> make_item(const QString& type_text);
    // Makes the object's row the current one when the object is an item.
    void select_object(const generic_keldo_object* object);
    // Moves the item of the current row one place up or down; the current row follows it.
    void move_selected_item_up();
    void move_selected_item_down();

    // ---- Streams and files ----
    // Reads one item: its type text, an item of that kind made with new_item and appended, then the
    // item's own stream. Raises when no item could be made: the item's stream has no length by
    // which it could be skipped.
    virtual void load_action(int32_t index, QIODevice& stream);
    // Writes one item: its 31-byte type text, then its own stream.
    virtual void store_action(int32_t index, QIODevice& stream);
    // The fewest bytes one stored item takes (its type text and the shortest stream of its kinds):
    // a stored count that the bytes left cannot hold fails the read before any item is made.
    virtual qint64 least_item_bytes() const;
    // Reads a list stream and appends its items after the present ones; the list takes the stored
    // list's name, geometry and other base fields. A failed read leaves the list as it was and
    // raises.
    virtual void append_objects(QIODevice& stream);
    // Appends the items of the list file named by the list's file (an object file). A file of a
    // younger generation and a file that cannot be read are reported; the list then stays as it
    // was and the result is false.
    virtual bool append_action();
    // "Append objects from file": the file is chosen, appended, and the list redrawn.
    void append_objects_from_file();

    // ---- Hooks of descendant lists ----
    virtual bool object_exists(const QString&) { return false; }
    virtual generic_keldo_object* object_by_name(const QString&) { return nullptr; }
    virtual bool evaluate_string(const QString& object, const QString& argument, float& number);
    virtual void fl_backup_values() {}
    virtual void fl_random_values() {}
    virtual void fl_restore_values() {}
    virtual void fl_give_info(QString&) {}
    virtual bool object_command(const QString&, const QString&, list_operation = {}) { return false; }
    virtual bool process_command(const QString&, list_operation = {}) { return false; }
    virtual bool export_data_to_clipboard(const QString&) { return false; }

    // ---- The list as a table for view elements ----
    virtual int32_t list_view_no_rows() { return count(); }
    virtual int32_t list_view_no_columns() { return col_count - 1; }
    virtual QString list_view_header(int32_t column) { return column_name(column); }
    virtual QString list_view_content(int32_t row, int32_t column) { return cell_name(row, column); }
    virtual float list_view_column_offset_fraction(int32_t column);
    virtual float list_view_column_width_fraction(int32_t column);
    virtual int32_t list_view_column_alignment(int32_t) { return 0; }
    // save_object_data_to_workbook for every item index.
    virtual void object_data_to_workbook();
    virtual void save_object_data_to_workbook(int32_t) {}

    // The list as an object of its model.
    virtual generic_keldo_object& list_object() = 0;
    // The window showing the table while there is one.
    virtual list_window* window_parts() const { return nullptr; }

protected:
    // Whether the item at the index may go by the action: no running work holds it and the model
    // agrees (can_this_object_be_deleted; deletion_refused_text otherwise).
    virtual bool item_may_go(int32_t index, const QString& action);
    // What the user reads when the model keeps an item without a holder saying why.
    virtual QString deletion_refused_text() const { return QStringLiteral("Object could not be deleted!"); }
    // Whether the list as a whole lets items go now, having said why not; true in the base.
    virtual bool list_lets_items_go() { return true; }

    // Links an item just made to what the list's items use of the model; nothing in the base.
    virtual void equip_item(generic_keldo_object&) {}
    // Places a new item as new_item does; for descendants that make their items themselves.
    void insert_item(std::unique_ptr<generic_keldo_object> new_one);

    // The base section of the list's own model.
    virtual void load_base_section(QIODevice& stream) = 0;
    // The file the list appends from; choose_append_file lets the user choose it (false when
    // cancelled).
    virtual QString list_file() const = 0;
    virtual bool choose_append_file() = 0;
    // Runs after a list stream was read (appended tells which).
    virtual void after_list_read(bool) {}

    // The column widths, from generation 2.13 on: the first stored_columns of them.
    void store_column_widths(QIODevice& stream);
    // Reads the column widths of a stream of generation 2.13 or later; they are taken when take is
    // set, in the older model only those below 500.
    void read_column_widths(QIODevice& stream, bool take);
    // How many column widths the list stream holds; all of them in the base.
    virtual int32_t stored_columns() const { return col_count; }
    // Reads what a descendant stores behind the list section when a stream replaces the items. It
    // runs inside the read, so that a failure here leaves the list as it was, too: it changes the
    // object only after its last read.
    virtual void read_behind_list_section(QIODevice&) {}
    // The list section behind the base section: column widths, count, items.
    void store_list_section(QIODevice& stream);
    // Reads a whole list stream (base section, list section), replacing the items or appending to
    // them. When the read fails the list keeps its items and base fields, and the error is raised.
    void read_list_stream(QIODevice& stream, bool appending);
    // True when every item agrees to the object's deletion; items asked to go with it (by the same
    // items_may_go) are not asked.
    bool items_agree_to_deletion(generic_keldo_object* the_object) const;
    // The list's workbook sheet; the older model puts the table one row higher.
    void report_table(report_window_service* window, uint8_t level);
    // Rebuilds the children of the list's tree node from the items, keeping its expanded state.
    void rebuild_tree_children();
    // Frees every item, last first, without touching the table or the tree.
    void free_items();

    // The window shows the list anew (the table changed) or repaints it.
    void table_changed();
    void repaint_table();

private:
    void remove_item(int32_t index);
    // Makes the list the owner of an item made for another list.
    void adopt(generic_keldo_object& item);
    void after_items_changed();
    void swap_items(int32_t a, int32_t b);
    void read_list_section(QIODevice& stream, bool appending);

    bool old_model_;
    // The items items_may_go is asking about: they do not hold one another.
    std::vector<const generic_keldo_object*> going_together_;
    // Set while a list stream is read: the tree and the window are brought up to date at its end.
    bool reading_stream_ = false;
};

// Joins the list to one of the two object roots (Tgeneric_keldo_object or nv_generic_keldo_object).
template <class Root>
class generic_list_impl : public Root, public generic_list {
public:
    template <class... Args>
        requires std::is_constructible_v<Root, Args...>
    explicit generic_list_impl(Args&&... args) : Root(std::forward<Args>(args)...), generic_list(Root::old_model)
    {
    }
    ~generic_list_impl() override { free_items(); }

    using generic_list::object_command;
    using generic_list::process_command;

    generic_keldo_object& list_object() override { return *this; }

    // The base section, then the list section.
    void store_config(QIODevice& stream) override
    {
        Root::store_config(stream);
        store_list_section(stream);
    }
    void load_config(QIODevice& stream) override { read_list_stream(stream, false); }
    // True only when every item agrees; an empty list agrees.
    bool delete_ok(generic_keldo_object* the_object) override { return items_agree_to_deletion(the_object); }
    // A file opened into the list frees every item.
    bool may_be_replaced(const QString& action) override { return every_item_may_go(action); }
    void write_report(report_window_service* window, uint8_t level) override { report_table(window, level); }
    void update_lists() override { repaint_table(); }
    // The list's node, then one child per item.
    void create_treeview_item(QTreeWidgetItem* parent) override
    {
        Root::create_treeview_item(parent);
        rebuild_tree_children();
    }
    void update_my_tree_node() override
    {
        Root::update_my_tree_node();
        rebuild_tree_children();
    }

protected:
    void load_base_section(QIODevice& stream) override { Root::load_config(stream); }
};

extern template class generic_list_impl<Tgeneric_keldo_object>;
extern template class generic_list_impl<nv_generic_keldo_object>;

// The older model: the list is its own window, the grid filling it.
class Tgeneric_list : public generic_list_impl<Tgeneric_keldo_object>, public list_window {
    Q_OBJECT

public:
    explicit Tgeneric_list(QWidget* owner = nullptr);

    list_window* window_parts() const override;
    // The form's painting, then the grid's.
    void dopaint() override;
    // The window's menu captions, then the list's, then those of every older-model item.
    void translate_controls() override;

protected:
    QString list_file() const override { return OpenDialog1.file_name; }
    bool choose_append_file() override;
};
