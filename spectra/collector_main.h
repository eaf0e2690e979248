#pragma once

// The collector: a window that files many spectra against a parameter (spectra from files, the
// workbook, the clipboard, scan files, or dragged in from the engine) and draws them as overlaid
// curves with a legend, as a 3-D surface over the spectral and the parameter axis, or as a gray
// map. It answers the value at any (wavenumber, parameter) by interpolation between neighbouring
// spectra, which interpolated material tables build on.
//
// Its own y field serves twice: range and unit are the collector grid onto which every spectrum is
// resampled for drawing and export, and its values take an import before it is filed as a new
// spectrum object. The plots live in collector_plots.cpp, the workbook blocks in
// collector_workbook.cpp.

#include "foundation/plot/bare_plot.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "materials/collector_services.h"
#include "objects/y_field.h"
#include "spectra/collector_list.h"

#include <QAction>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QToolButton;
class TSpectrum_simulation;
class Tgeneric_complex_field;
class nv_generic_complex_field;
class report_window_service;

struct vector_3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Frame modes of the collector's own drawings; 30 and below are the plot renderer's.
inline constexpr int16_t crosshatch_frame_mode = 31;
inline constexpr int16_t grid_frame_mode = 32;
inline constexpr int16_t gray_scale_frame_mode = 33;

// Where a workbook block lies relative to its origin cell (R, C).
enum class workbook_block_layout {
    // x down column C, spectrum j in column C + j.
    downwards,
    // x along row R, spectrum j in row R + j.
    left_to_right,
};

class Tcollector_main : public Ty_field, public collector_service {
    Q_OBJECT

public:
    explicit Tcollector_main(QWidget* owner = nullptr);
    ~Tcollector_main() override;

    // Owned; a window of its own with the collector as owner.
    Tcollector_list* list;
    legend_plotparameter parameter;
    int32_t legend_pen = 1;
    axis_object p_axis;
    int32_t points_y = 0;
    int32_t phi_i = -45;
    int32_t f_mode_bu = 1;
    vector_3 beobachter;
    vector_3 e_norm;
    vector_3 e_phi;
    vector_3 e_z;
    float abstand = 5.0f;
    float hmin = 0.0f;
    float hmax = 0.0f;
    float bmin = 0.0f;
    float bmax = 0.0f;
    bool read_data_from_workbook = false;
    bool read_data_from_batch_control = false;
    bool update_data_after_parameter_variation = false;
    // Stored and shown; nothing else reads it.
    bool update_data_after_parameter_fluctuation = false;
    QString worksheet;
    QString cell_origin;
    // Stored; nothing else reads it.
    QString cell_origin_parameters;
    int32_t backup_np = 0;
    float backup_min = 0.0f;
    float backup_max = 0.0f;
    spec_unit_type backup_spectral_unit = spec_unit_type::nanometer;

    // ---- Menus ----
    window_part<QAction> Read_from_workbook1{parts_builder()};
    window_part<QAction> Read_from_batch_control1{parts_builder()};
    window_part<QAction> Update_after_variation1{parts_builder()};
    window_part<QAction> Update_after_fluctuation1{parts_builder()};
    window_part<QAction> Read_from_worksheet1{parts_builder()};
    window_part<QAction> Read_from_cell1{parts_builder()};
    window_part<QAction> Use_control_characters1{parts_builder()};
    window_part<QAction> Show_list1{parts_builder()};
    window_part<QAction> Autocolor1{parts_builder()};
    window_part<QAction> Clear_list1{parts_builder()};
    window_part<QAction> New_and_import1{parts_builder()};
    window_part<QAction> from_scan_file1{parts_builder()};
    window_part<QAction> Edit_legend1{parts_builder()};
    window_part<QAction> Import_block_downwards1{parts_builder()};
    window_part<QAction> Import_p_block_downwards1{parts_builder()};
    window_part<QAction> Import_block_left_to_right1{parts_builder()};
    window_part<QAction> Import_p_block_left_to_right1{parts_builder()};
    window_part<QAction> Export_p_block_downwards1{parts_builder()};
    window_part<QAction> Export_p_block_left_to_right1{parts_builder()};
    // The view buttons: Up, Down, Right, Left, Forw., Backw., then the 2-D, grid, crosshatch and
    // gray-scale pictures.
    std::vector<QToolButton*> view_buttons;

    // ---- Spectra ----
    int32_t count() const override { return list->no_spectra(); }
    // A new object (in front of the list's selected row) holding the collector's y field: name
    // "no name", the file, parameter 0; pens cycle 1 to 8 with the count.
    Tspectrum_object* copy_to_new_object(const QString& file);
    // The same named nickname.
    Tspectrum_object* copy_to_new_object_4(const QString& file, const QString& nickname);
    // Filed at the number par reads as and named name; a par that is no number becomes the name,
    // at parameter 0. The file name is name.
    Tspectrum_object* copy_to_new_object_3(const QString& name, const QString& par);
    // Replaces points, unit, range and values of an existing object; name, parameter, pen and line
    // type stay.
    void copy_to_selected_object(int32_t index, const QString& file);
    // Data-less objects that the engine fills by name: simulated and measured (pens 1, 2), for an
    // ellipsometry spectrum psi and delta each (delta in line type 3).
    void add_external_spectrum(TSpectrum_simulation& spectrum);
    void add_external_nv_generic_complex_field(nv_generic_complex_field& field);
    void add_external_tgeneric_complex_field(Tgeneric_complex_field& field);
    void add_external_nv_dielectric_function_n_only(nv_dielectric_function& source, const QString& name,
                                                    float parameter) override;
    void add_external_nv_dielectric_function_k_only(nv_dielectric_function& source, const QString& name,
                                                    float parameter) override;
    float get_interpolated_value(float wavenumber, float parameter) override;
    void sort() override;
    void clearlist() override;

    // ---- Imports ----
    // One spectrum file in an import format (the import dialog's filter numbers) into the y field:
    // 0, or -1 after "Error occured during reading file !".
    int32_t read_spectrum(const QString& file, int32_t format);
    // "New and import": every chosen file that reads becomes a new object; the grid comes back.
    void new_and_import();
    // The list's "Import": the selected object's data from one chosen file; the grid keeps it.
    void import_into_selected();
    // "from clipboard": a new object "from clipboard" when the clipboard holds a spectrum.
    void import_from_clipboard();
    // "from scan file": one object per position and spectrum of the scan.
    bool import_scan_file(const QString& file);
    void save_grid();
    void restore_grid();

    // ---- Update and options ----
    // Re-reads from the workbook or the batch window when asked to, then the base update.
    void Update1Click() override;
    void parameter_variation_finished_action();
    // Re-reads the block at cell_origin of worksheet; false (with its message) when either is
    // missing.
    bool read_from_workbook();
    void toggle_read_from_workbook();
    void toggle_read_from_batch_control();
    void toggle_control_characters();
    void set_option_checks();

    // ---- Formula and range ----
    // The formula applied to every value of every spectrum (X its position in the spectrum's unit,
    // Y the old value).
    void recalc() override;
    // The base's range, then the x axis follows and the plot is redrawn.
    void set_range(float minimum, float maximum, int32_t points, spec_unit_type unit) override;
    void change_name(const QString& new_name) override { Ty_field::change_name(new_name); }
    void show_collector() override { show(); }
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;

    // ---- Drawing (collector_plots.cpp) ----
    // The 2-D plot below frame mode 31; above it the 3-D or gray map when every spectrum holds data.
    void do_plot(drawing_target& canvas) override;
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // The "3D plot parameters" dialog until accepted or cancelled.
    void edit_plotparameters() override;
    // The "Legend parameters" dialog: all six integers or "Error in dialog parameters".
    void edit_legend_parameters();
    // Value of spectrum iy at point ix of the collector grid; the order is reversed when the
    // parameter axis's tick spacing is negative.
    virtual float f(int32_t ix, int32_t iy);
    float y_value(int32_t iy) const;
    // The viewing frame and the projected extent of the unit cube.
    void find_scale();
    // A cube point projected: h vertical, b horizontal.
    void project(float x, float y, float z, float& h, float& b) const;
    // The view buttons.
    void view_up();
    void view_down();
    void view_right();
    void view_left();
    void view_forward();
    void view_backward();
    void view_2d();
    void view_3d(int16_t frame_mode);

    // ---- Workbook blocks (collector_workbook.cpp) ----
    // Reads spectrum j of a block on a sheet into the y field; false (nothing changed) with a
    // warning for fewer than 3 values or repeated x values.
    virtual bool import_workbook_from_col(const QString& sheet, int32_t first_row, int32_t first_col, int32_t j,
                                          int32_t row_offset);
    virtual bool import_workbook_from_row(const QString& sheet, int32_t first_row, int32_t first_col, int32_t j,
                                          int32_t col_offset);
    // The block at (row, col) of the sheet, with or without the parameter header, each spectrum a
    // new object; the "_ p1 p2" forms sort by parameter and set legend mode 2 (downwards) or 1.
    void import_block(const QString& sheet, int32_t row, int32_t col, workbook_block_layout layout,
                      bool with_parameters);
    // The menu's forms at the selection of the active sheet.
    void import_block_at_selection(workbook_block_layout layout, bool with_parameters);
    // One x-y spectrum at the selection as a new object "Workbook".
    void import_xy_from_workbook(workbook_block_layout layout);
    void export_workbook();
    void export_workbook_row();
    void export_workbook_using_spectrumnames();
    void open_workbook();

    // ---- collector_service and streams ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The list window closes with the collector.
    void closeEvent(QCloseEvent* event) override;

private:
    Tspectrum_object* new_object_from_y_field(const QString& name, const QString& file, float parameter);
    Tspectrum_object* add_data_less(const QString& name, int16_t pen, int16_t line_type);
    void add_external_nv_dielectric_function(nv_dielectric_function& source, const QString& name, float parameter,
                                             bool refractive_index);
    void build_collector_menus();
    void plot_2d(drawing_target& canvas, xy_plotparameter_object& plot_para);
    void plot_3d(drawing_target& canvas, xy_plotparameter_object& plot_para);
    void plot_gray(drawing_target& canvas, xy_plotparameter_object& plot_para);
    void export_block(bool names_in_header);
    bool import_workbook_spectrum(const QString& sheet, int32_t first_row, int32_t first_col, int32_t j,
                                  int32_t offset, workbook_block_layout layout);
};

// Registers make_collector for the materials: each call makes a hidden collector without owner.
void register_collector_service();
