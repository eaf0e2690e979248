#pragma once

// A view page: an ordered list of view elements drawn one after the other on one canvas, the first
// at the bottom, the last on top. The page's window is the editor of its elements: its grid shows
// one row per element, and its menus create, edit, copy, delete, duplicate, import and export
// elements and carry the page settings (scaling mode, dimensions, comments switch, password).

#include "integral_quantities/int_quant_list.h"
#include "layers/layer_stack_drop_targets.h"
#include "materials/material_drop_targets.h"
#include "objects/generic_list.h"
#include "spectra/spectrum_drop_targets.h"
#include "views/generic_view.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class view_owner;

// The filter of the view item files' dialogs.
inline constexpr const char* view_items_filter = "View items|*.vwi|All files|*.*";

// Where "Import items" puts the imported elements.
enum class view_import_position { bottom, top, above_selected, below_selected };

class parameter_view;

class TView_list : public Tgeneric_list, public view_page_drop_target, public integral_quantity_page_target,
                   public spectrum_view_page_drop_target, public view_list_stack_drop_target {
    Q_OBJECT

public:
    // Caption "Views", mode 0, 297 x 210, no password, no comments; the grid's eight columns.
    explicit TView_list(QWidget* owner = nullptr);
    ~TView_list() override;

    // The owner main window; every element the page creates gets it.
    QWidget* the_boss = nullptr;
    // 0 stretched, 1 stretched with preserved aspect ratio, 2 absolute coordinates.
    int32_t scaling_mode = 0;
    float x_size = 297.0f;
    float y_size = 210.0f;
    float aspect_ratio = 297.0f / 210.0f;
    // The caption as it came from the configuration.
    QString original_name;
    // Empty: the page is not protected.
    QString password;
    uint8_t draw_with_comments = 0;
    // The file the open and save dialogs of view items name (default extension "vwi").
    QString items_file_name;

    // Menu items of the page.
    window_part<QAction> Exportitems1{parts_builder()};
    window_part<QAction> Importitems_bottom{parts_builder()};
    window_part<QAction> Importitems_top{parts_builder()};
    window_part<QAction> Importitems_above{parts_builder()};
    window_part<QAction> Importitems_below{parts_builder()};
    // The File menu's "&Options": Password1 and Mode1.
    window_part<QMenu> Options1{parts_builder()};
    window_part<QAction> Password1{parts_builder()};
    window_part<QAction> Mode1{parts_builder()};
    window_part<QAction> Paste1{parts_builder()};
    window_part<QAction> Copy1{parts_builder()};
    window_part<QAction> Export1{parts_builder()};
    window_part<QAction> Automation1{parts_builder()};
    window_part<QAction> Source1{parts_builder()};
    window_part<QAction> Snaptogrids1{parts_builder()};
    window_part<QAction> Comment1{parts_builder()};

    // The element at the index, null outside the list.
    generic_view* element(int32_t index) const;
    // The element of the grid's current row, null without one.
    generic_view* selected_element() const;

    // ---- Creating elements ----
    // Creates an element of the type and appends it: its the_boss and wiring are set. A name the
    // factory cannot create is refused with "View controller warning: Object of type ... could
    // not be created!" and gives null.
    generic_view* create_element(const QString& new_type);
    void new_item(const QString& new_type) override;
    // create_element, named "New object", then its editor.
    void add_object(const QString& new_type);
    // The element of the type chosen in the window; a new parameter view is then bound (and a
    // slider or bar edited).
    void New_buttonClick() override;

    // ---- Streams ----
    // The list stream (written with 7 grid columns), the width of column 7 from 2.34, the page
    // dimensions from 2.85, the comments switch from 3.36, the password from 4.88. A read that
    // fails leaves the page as it was and raises.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Reads one element: its type name, an element of that type appended, its stream. An unknown
    // type is refused (the factory's warning) and raises, naming the type.
    void load_action(int32_t index, QIODevice& stream) override;
    qint64 least_item_bytes() const override;

    // ---- View item files ----
    // Generation, int16 count, the elements. False (and a message) when the file cannot be
    // written.
    bool export_items(const QString& file_name);
    // Reads a view item file and puts its elements at the position, in file order. A file of a
    // younger generation, an unknown element type or a damaged file leaves the page unchanged; the
    // result is then false.
    bool import_items(const QString& file_name, view_import_position position);
    // The duplication transfer file: generation, int32 count 1, the element.
    bool export_item(int32_t item_index, const QString& file_name);
    bool append_items(const QString& file_name);
    // A copy of the current row's element appended through a transfer file, which is deleted.
    void duplicate_item() override;

    // ---- The grid ----
    // "Name", "Left", "Top", "Width", "Height", "Source", "Type".
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    // The element's accept_value; data_changed when accepted.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    // The current row's element's edit.
    void edit_item() override;

    // ---- Run time ----
    // Every element in list order, with its comment while draw_with_comments is set. The caller
    // has set the pixel factors for the canvas.
    void draw(drawing_target& canvas);
    void compute_data_before_draw();
    void update_pointers();
    void update_int_quant_pointers();
    // Whether an integral-quantity element of the page shows a pane temperature.
    bool view_contains_temperature_object();
    void autoscale_fields();
    // The topmost element whose frame holds the pixel (the last that answers selected); -1 for none.
    int32_t element_under(int32_t x, int32_t y) const;
    // Every element after a grid element snaps to the nearest grid element before it.
    void snap_to_grids();
    // ---- Operations at a point: only the topmost element under the pixel acts ----
    void edit_object_at(int32_t x, int32_t y);
    void paste_object_at(int32_t x, int32_t y);
    // The element's click, then (unless the display is blocked) the engine recomputes while it is
    // not fitting and shows the name of a clicked chart element.
    void object_click(int32_t x, int32_t y, bool mouse_move_flag);
    // The engine's cursor label: emptied, then a field view's cursor text.
    void cursor(int32_t x, int32_t y);
    // The element under the start point moves (or moves the edge of its sector).
    void shift_object(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector);
    void size_object(int32_t x, int32_t y, int32_t ye);
    void stop_touch_action(int32_t x, int32_t y);

    // ---- Operations by element name ----
    // "view object command, <element>, <action>, <values>": every element of the name (letter
    // case aside) performs the action (compared exactly).
    void process_object_command(const QString& the_command);
    // The first element of the name (letter case aside) executes the command; never reported as
    // taken, so every page and list is offered it.
    bool object_command(const QString& the_object, const QString& the_command, list_operation = {}) override;
    // Every label and lines element of exactly that name takes the text.
    void set_label(const QString& name, const QString& text);
    // The labels of that name, from the last: their text edited in the tablet window or the input
    // box; true when one was confirmed, the_text then holds the new text. The labels keep theirs.
    bool edit_label(const QString& name, const QString& caption, const QString& explanation, QString& the_text);
    // The text of the last label of that name; empty for none.
    QString get_label(const QString& name) const;
    void set_glazing_string(const QString& object_name, const QString& composition_string);
    void show_bitmap(const QString& name);
    void hide_bitmap(const QString& name);
    void set_keep_aspect_ratio(const QString& the_object, bool the_value);
    // The last picture element of the name (letter case aside) pastes the clipboard.
    void paste(const QString& name);
    void paste_from_stream(const QString& name, QIODevice& the_stream);
    void copy(const QString& name);
    void import_image(const QString& object_name, const QString& file_name);
    void clear_image(const QString& object_name);
    void rescale(const QString& name, int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move);
    // 1 automatic scaling, 2 the plot parameters, 3 restored plot parameters of the last chart of
    // that name.
    void modify_selected_field(const QString& name, int32_t action);
    void execute_script_by_name(const QString& the_script);

    // ---- Whole page ----
    // An element of the type at the pixel position, bound to the source.
    void create_view_element(const QString& new_type, generic_keldo_object* source, int32_t x, int32_t y);
    // The engine shows the name of the last field view.
    void select_first_field();
    // The last active grid becomes the engine's active element.
    void find_first_active_grid();
    // The next active grid after the given element takes the focus, wrapping round to the first.
    void find_next_active_grid(generic_view* active_view_object);
    void export_scripts(QStringList& sl);
    // The lines of every script of the name (compared without regard to case).
    QStringList script_lines(const QString& name);
    // The caption from the word table, then every element's translate.
    void translate_page();
    void update_positions();
    void repair();

    // Every element is asked; true only when all agree.
    bool delete_ok(generic_keldo_object* the_object) override;
    void process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step) override;
    void broadcast(const QString& message) override;

    // ---- Commands of the window ----
    void export_items_click();
    void import_items_click(view_import_position position);
    // "Password protection": the new password (empty removes it); Cancel keeps it.
    void edit_password();
    // True when the answer equals the password.
    bool verify_password();
    // The mode dialog, repeated until both dimensions are numbers other than 0.
    void edit_mode();
    void edit_comment();
    // "View automation settings": the four position formulas of the current element.
    void edit_automation();
    // "Source": the selected parameter view is bound to the parameter chosen in the fit-parameter
    // selector; other elements, and pages without the engine main window as owner, stay as they
    // are.
    void parameter_binding();
    // The selector on the element; true when a parameter was chosen and bound.
    bool bind_parameter_view(parameter_view& element);
    void update_click();
    void copy_action();
    void paste_action();
    void export_action();
    void paste_clipboard_to_object(int32_t object_index);

    // ---- As a drop target of the lists: materials, spectra, layer stacks, studies, quantities,
    // optical functions and final numbers ----
    // The set_..._of_last calls bind the last element when it is a parameter view (false
    // otherwise); the numbers are those of the parameter_view binding operations.
    int32_t element_at(int32_t x, int32_t y) override;
    bool set_field_view_source(int32_t element, generic_keldo_object& material) override;
    bool set_df_parameter_of_last(int32_t material_position, int32_t parameter) override;
    bool set_suscept_parameter_of_last(int32_t material_position, int32_t term_position, int32_t parameter) override;
    bool set_layer_parameter_of_last(int32_t layer_number, int32_t parameter) override;
    bool set_spectrum_parameter_of_last(int32_t spectrum_position, int32_t parameter) override;
    bool set_special_computation_of_last(int32_t position) override;
    bool set_integral_quantity_of_last(generic_keldo_object& quantity) override;
    bool set_value_item_of_last(int32_t position) override;
    void new_layer_stack_view(Tlayer_controller& stack) override;
    void repaint_view_grid() override { repaint_grid(); }

protected:
    void after_list_read(bool appending) override;
    // The list stream holds the widths of the first seven columns; the eighth follows the
    // elements, with the page's dimensions, comments switch and password.
    int32_t stored_columns() const override;
    void read_behind_list_section(QIODevice& stream) override;

private:
    // The engine main window owning the page, or null.
    view_owner* engine_owner() const;
    // The last element when it is a parameter view; null otherwise.
    parameter_view* last_parameter_view() const;
    // Index of the last element of the name matching the test; -1 for none.
    int32_t last_named(const QString& name, Qt::CaseSensitivity sensitivity,
                       const std::function<bool(generic_view*)>& test) const;
    // Runs the action on every element of the name that passes the test.
    void for_each_named(const QString& name, Qt::CaseSensitivity sensitivity,
                        const std::function<bool(generic_view*)>& test,
                        const std::function<void(generic_view*)>& action);
    // The blocks a page stream holds behind its elements, as a stream without them leaves them.
    struct page_blocks {
        std::optional<int32_t> column_7_width;
        int32_t scaling_mode = 0;
        float x_size = 297.0f;
        float y_size = 210.0f;
        uint8_t draw_with_comments = 0;
        QString password;
    };
    void take_page_blocks(const page_blocks& read);
    // An element of the type for this page, made and wired as create_element does, but not in
    // the page; null after the warning when the factory cannot make it.
    std::unique_ptr<generic_view> made_element(const QString& new_type);
    using element_list = std::vector<std::unique_ptr<generic_view>>;
    // Reads count elements outside the page; none (after a message) when it fails.
    std::optional<element_list> read_elements(QIODevice& stream, int32_t count);
    // Puts the elements into the page, starting at the index.
    void insert_elements(element_list elements, int32_t at);
    void build_page_menus();
};
