#pragma once

// The engine main window's list of view pages ("Views"). The selected grid row names the page the
// main window draws; the list forwards drawing, mouse and command calls to that page, hands
// name-addressed and broadcast calls to every page, guards protected pages by their password,
// stores all pages with the configuration and builds a page of all spectra or of all optical
// constants.

#include "objects/generic_list.h"
#include "views/view_list.h"

#include <QPageLayout>
#include <QString>

#include <cstdint>
#include <functional>

class Tviews_list : public Tgeneric_list {
    Q_OBJECT

public:
    // Two grid columns (20 and 234 pixels); the type selection is hidden.
    explicit Tviews_list(QWidget* owner = nullptr);

    // The owner main window; every page gets it as its the_boss.
    QWidget* the_boss = nullptr;
    window_part<QAction> Actions1{parts_builder()};
    window_part<QAction> Createviewofspectra1{parts_builder()};
    window_part<QAction> Createviewofopticalconstants1{parts_builder()};

    TView_list* page(int32_t index) const;
    // The page of the selected grid row; null without one.
    TView_list* selected_page() const;

    // ---- List management ----
    // A page whatever the type name, before the selected page or last.
    void new_item(const QString& new_type) override;
    // The selected page's window.
    void edit_item() override;
    bool object_exists(const QString& name) override;
    // "&Update": the list's own update, then the main window redraws the selected page.
    void Update1Click() override;

    // ---- On the selected page ----
    void draw(drawing_target& canvas);
    void compute_data_before_draw();
    void edit_object_at(int32_t x, int32_t y);
    void paste_object_at(int32_t x, int32_t y);
    void object_click(int32_t x, int32_t y, bool mouse_move_flag);
    void cursor(int32_t x, int32_t y);
    void shift_object(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector);
    void size_object(int32_t x, int32_t y, int32_t ye);
    void stop_touch_action(int32_t x, int32_t y);
    void create_view_element(const QString& new_type, generic_keldo_object* source, int32_t x, int32_t y);
    void process_object_command(const QString& the_command);
    void rescale(const QString& name, int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move);
    void modify_selected_field(const QString& name, int32_t action);
    void select_first_field();
    void find_first_active_grid();
    void find_next_active_grid(generic_view* active_view_object);
    void snap_to_grids();
    void repair();
    void autoscale_fields();
    void add_view_object(const QString& new_type);
    // 0 without a selection.
    int32_t scaling_mode() const;
    // 1 without a selection.
    float aspect_ratio() const;
    // The selected page's caption; empty without one.
    QString current_view() const;
    // Landscape for an aspect ratio above 1, else portrait.
    void set_printer_orientation(QPageLayout& layout) const;

    // ---- On every page, in list order ----
    void broadcast(const QString& message) override;
    void process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step) override;
    void translate();
    void update_positions();
    void update_pointers();
    void update_int_quant_pointers();
    // The selected page's test; false without a selection.
    bool view_contains_temperature_object();
    void execute_script_by_name(const QString& the_script);
    void export_scripts(QStringList& sl);
    // The lines of every script of the name (compared without regard to case), page after page.
    QStringList script_lines(const QString& name);
    void set_label(const QString& name, const QString& text);
    void set_glazing_string(const QString& object_name, const QString& composition_string);
    void show_bitmap(const QString& name);
    void hide_bitmap(const QString& name);
    void set_keep_aspect_ratio(const QString& the_object, bool the_value);
    void paste(const QString& name);
    void paste_from_stream(const QString& name, QIODevice& the_stream);
    void import_image(const QString& object_name, const QString& file_name);
    void clear_image(const QString& object_name);

    // ---- Answers across pages ----
    // The first page whose label edit is confirmed; its text then goes into every page.
    bool edit_label(const QString& name, const QString& caption, const QString& explanation);
    // The text of the first page (in list order) with a non-empty one.
    QString get_label(const QString& name) const;
    // Every page is offered the command; false.
    bool object_command(const QString& the_object, const QString& the_command, list_operation = {}) override;
    bool delete_ok(generic_keldo_object* the_object) override;

    // ---- Page selection ----
    // True for an unprotected page, else the page's password prompt.
    bool ok_to_show_view(int32_t the_view_index);
    // The last page of that caption (letter case aside), when ok_to_show_view lets it.
    void select_view(const QString& name);

    // ---- Automatic pages ----
    // "Spectrum view": one field view per spectrum of the engine, first in the list.
    void create_view_of_spectra();
    // "Optical constant view": one field view per material other than vacuum.
    void create_view_of_optical_constants();

private:
    void for_each_page(const std::function<void(TView_list&)>& action) const;
    void on_selected(const std::function<void(TView_list&)>& action) const;
    void create_automatic_view(const QString& caption, const QString& background,
                               const std::vector<generic_keldo_object*>& objects);
};
