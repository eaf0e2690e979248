#pragma once

// The engine's special computations ("Special computations"): made by type name, stored as a
// 31-byte type name followed by each item's stream, recomputed at the end of every full
// recomputation (those with automatic update), and reached by object commands and requests.

#include "fitting/generic_special_computation.h"
#include "fitting/plain_item_list.h"
#include "objects/nv_generic_list.h"

#include <QString>

#include <cstdint>

// The format of a dragged row of the list (its grid row as text), for the windows that accept it.
inline constexpr const char* special_computation_drag_format = "application/x-keldo-special-computation";

class nv_special_computations_list : public plain_item_list<generic_special_computation, nv_generic_list> {
public:
    explicit nv_special_computations_list(const QString& name);

    // The engine main window; set by the engine after creating the list.
    engine_main_window_service* the_boss = nullptr;

    // The factory: the kind of exactly that type name, owned by the_boss, appended. An unknown name
    // gives "View controller warning: Object of type <name> could not be created!" and adds nothing.
    void new_item(const QString& type_name) override;
    // The 31-byte type name, then the item's stream.
    void store_action(int32_t index, QIODevice& stream) override;
    // Reads the type name and makes the item, which reads its stream. A type no kind answers to
    // stops the read (raises, naming the item's position): the item's stream has no length.
    void load_action(int32_t index, QIODevice& stream) override;

    // Items with automatic update recompute, in list order.
    void update_data() override;
    // Every item recomputes, in list order.
    void explicit_update_data();
    // Offered to the items in order until one accepts.
    bool object_command(const QString& object, const QString& command, list_operation = {}) override;
    // The first item named exactly so (letter case counts) answers with its evaluate_request.
    bool evaluate_string(const QString& object, const QString& argument, float& number) override;

    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    void edit_item() override;
    // The item of the window's current row, through its item file in a private temporary file
    // (deleted afterwards), into a new item of its kind at the end of the list.
    void duplicate_item() override;
    // "to workbook" and "to ASCII file" of the window, for the current row's item.
    void export_current_to_workbook();
    void export_current_to_file();
    // The end of a drag of the current row: on the engine's view image a special computation view
    // at the drop point; on a view page's grid a new one, bound to the row's item ("New object of
    // type Integral quantity view not found!" on the header row).
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

protected:
    Tv_generic_keldo_object* create_view() override;
    // Refused, with a message, while a parameter study runs or a view element shows the item.
    bool may_delete(int32_t index) override;

private:
    generic_special_computation* current_item();
};

// The window of the list: the type box without "Generic special computation", and "Export".
class Tv_special_computations_list : public Tv_generic_list {
    Q_OBJECT

public:
    Tv_special_computations_list();
    // "Update": every item recomputes (explicit_update_data), then the drawing.
    void Update1Click() override;

    QAction* toworkbook1;
    QAction* toASCIIfile1;
};
