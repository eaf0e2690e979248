#pragma once

// The coating line of the current product: its objects in the order of the product's
// "objects.txt" (deposition devices "DD...", measuring heads "VN..." and "MK..."), its own outline,
// speed and pane spacing. For the rest of the system it is the dictionary of the product's
// parameters, numbered from 0 over the deposition devices in line order, and the way to a
// measuring head by name.

#include "coating_line/base_object.h"
#include "coating_line/deposition_device.h"
#include "coating_line/varnel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class coating_line : public base_object {
public:
    coating_line();

    // One entry per line of "objects.txt": the line and its object, none for an unknown kind.
    std::vector<std::pair<QString, std::unique_ptr<base_object>>> the_objects;
    float speed = 0.01f;
    float distance_between_panes = 0.2f;

    // Picture, the objects of the product (a product without "objects.txt" gets a message and an
    // empty line) with the measurement folders of its heads, and the line's own settings.
    void initialize(const QString& product_name) override;
    // The line's name, every object's lines, "Total number of parameters: " + n, an empty line.
    void give_info(QStringList& lines) override;
    // Every object's update_status in line order.
    void update_status(const QString& product_name) override;
    // The corresponding drawing of every object in line order.
    virtual void draw_objects(drawing_target& canvas);
    virtual void zoom_draw_objects(drawing_target& canvas);
    virtual void draw_objects_2(drawing_target& canvas);
    virtual void zoom_draw_objects_2(drawing_target& canvas);
    // Every object hit at (x, y), in line order, opens its edit dialog; without one, the line's own
    // rectangle opens the line's. False when nothing was hit.
    bool mouse_down_processed(int32_t x, int32_t y, drawing_target& canvas);

    void clear_objects();
    void save_deposition_devices();
    // The deposition devices in line order, the k-th (from 0) in the block of ten rows at
    // row + 10 k.
    void write_to_workbook(const QString& sheet, int32_t row, int32_t col) override;
    void read_from_workbook(const QString& sheet, int32_t row, int32_t col) override;

    // ---- Parameters ----
    int32_t no_parameters() const;
    // None outside 0 .. no_parameters() - 1.
    a_parameter* parameter(int32_t index) const;
    QString parameter_name(int32_t index) const;
    float parameter_value_optical(int32_t index) const;
    float parameter_value_target(int32_t index) const;
    // Without regard to case.
    a_parameter* parameter_by_name(const QString& name) const;
    // "quality_number" in any case, or a parameter of exactly that name.
    bool is_parameter(const QString& name) const;
    // Exact names; 0 when there is none.
    float parameter_value_target_by_name(const QString& name) const;
    float parameter_value_max_by_name(const QString& name) const;
    float parameter_value_min_by_name(const QString& name) const;
    // The display colour of a value: red for an unknown name, white for 0, then by color_scheme.
    color_ref parameter_color(const QString& name, float value) const;
    // The same for a parameter looked up once (red for none).
    color_ref parameter_color(const a_parameter* p, float value) const;
    // 1, 2 or 3 when exactly that temporary target set is filled on some device; else 0.
    int32_t temporary_target_selection_proposal() const;
    // Every head gets the line's parameter names and "Quality_number" as statistics parameters.
    void initialize_statistics();

    // ---- Measuring heads by exact name (nothing, false, 0, empty or none when none matches) ----
    varnel* head(const QString& vn) const;
    std::vector<varnel*> heads() const;
    void set_remote_path(const QString& vn);
    void delete_remote_path(const QString& vn);
    void set_default_extension(const QString& vn);
    void set_ring_buffer_size(const QString& vn);
    void set_maximum_number_of_positions(const QString& vn);
    bool is_new_pane(const QString& vn, const QString& pane) const;
    void reset_statistics(const QString& vn);
    int32_t no_statistics_parameters(const QString& vn) const;
    int32_t max_no_positions(const QString& vn) const;
    bool finalize_statistics_check(const QString& vn) const;
    bool finalize_statistics(const QString& vn);
    QString current_pane_id(const QString& vn) const;
    QString statistics_parameter_name(const QString& vn, int32_t index) const;
    float statistics_parameter_min(const QString& vn, int32_t index) const;
    float statistics_parameter_max(const QString& vn, int32_t index) const;
    float statistics_parameter_average(const QString& vn, int32_t index) const;
    float statistics_parameter_stddev(const QString& vn, int32_t index) const;
    void update_statistics(const QString& vn, const QString& parameter_name, const QString& value_text);
    void display_spectrum_by_name(const QString& vn, const QString& spectrum, int32_t display_mode,
                                  drawing_target& canvas);
    QString get_cursor_text_spectrum_by_name(const QString& vn, const QString& spectrum, int32_t display_mode,
                                             int32_t c_mode, int32_t& x, int32_t& y);
    void edit_graphics_by_name(const QString& vn, const QString& spectrum);
    void edit_option_by_name(const QString& vn, const QString& spectrum);
    void save_graphics_by_name(const QString& vn, const QString& spectrum);
    xy_plotparameter_object* get_graphics_by_name(const QString& vn, const QString& spectrum) const;
    QString get_reference_filename(const QString& vn, const QString& spectrum) const;
    QString get_correction_filename(const QString& vn, const QString& spectrum) const;
    void load_reference_file(const QString& vn, const QString& spectrum);
    void load_correction_file(const QString& vn, const QString& spectrum);
    void delete_reference_file(const QString& vn, const QString& spectrum);
    void delete_correction_file(const QString& vn, const QString& spectrum);

    // ---- Heads by name without regard to case ----
    // The results file of the last such head; empty when none.
    QString get_results_file(const QString& vn, const QString& pane, const QString& x, const QString& y,
                             const QString& z) const;
    // load_spectra of every such head.
    void load_measured_data(const QString& vn, const QString& pane, const QString& x, const QString& y,
                            const QString& z, const QString& prediction_vn, const QString& prediction_x,
                            const QString& prediction_y, const QString& prediction_z);

    // ---- All heads ----
    void activate_ring_buffers();
    void clean_folders();
    void re_run_pane(const QString& pane_id);
    void fill_vn_list(QStringList& list) const;

    // ---- Spectra numbered from 1 over all heads in line order ----
    int32_t no_spectra() const;
    void display_spectrum(int32_t index, drawing_target& canvas);
    QString get_cursor_text_spectrum_by_index(int32_t index, int32_t display_mode, int32_t c_mode, int32_t& x,
                                              int32_t& y);
    void edit_graphics(int32_t index);

private:
    std::vector<deposition_device*> deposition_devices() const;
    // The parameter with exactly that name, or none.
    a_parameter* parameter_by_exact_name(const QString& name) const;
    // The head holding spectrum `index` of the line and the index within it; none outside.
    std::pair<varnel*, int32_t> head_of_spectrum(int32_t index) const;
    void create_head_folders(const varnel& head, const QString& product_name) const;
    template <class Draw>
    void draw_each(Draw draw);
};
