#pragma once

// The complex spectrum field: a real and an imaginary part, both singles, for each of no_points
// grid points from min to max in the field's spectral unit. Every optical material descends from
// it; other objects read a material at a wavenumber (1/cm) through interpol (on the grid) or
// calculate_explicitly (the exact model value, which materials with a model override).
//
// The file formats are complex_field_files.h, the two graphs and their navigation
// complex_field_view.h; the field applies them to its data.

#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/complex_field_files.h"
#include "objects/fields/complex_field_view.h"
#include "objects/fields/equidistant_grid.h"
#include "objects/fields/generic_field.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class report_window_service;

// What both complex field models share. Field is Tgeneric_field or nv_generic_field.
template <class Field>
class generic_complex_field_impl : public Field {
public:
    template <class... Args>
        requires std::is_constructible_v<Field, Args...>
    explicit generic_complex_field_impl(Args&&... args) : Field(std::forward<Args>(args)...)
    {
        initialize();
    }

    // Positions of the first and the last grid point in the field's unit.
    float min = 0.0f;
    float max = 1.0f;
    // Both always hold no_points values.
    std::vector<float> real_data;
    std::vector<float> imag_data;
    xy_plotparameter_object plotpara_real;
    xy_plotparameter_object plotpara_real_bu;
    xy_plotparameter_object plotpara_imag;
    xy_plotparameter_object plotpara_imag_bu;
    // Column widths and decimals of the text exports.
    int32_t x_size = 10;
    int32_t x_decimals = 5;
    int32_t real_size = 10;
    int32_t real_decimals = 5;
    int32_t imag_size = 10;
    int32_t imag_decimals = 5;

    // ---- Values ----
    equidistant_grid grid() const { return {min, max, this->no_points}; }
    // Position of grid point i in the field's unit, and its values (no range check).
    virtual float xval(int32_t i) const { return grid().x(i); }
    virtual float real_val(int32_t i) const { return real_data[static_cast<size_t>(i)]; }
    virtual float imag_val(int32_t i) const { return imag_data[static_cast<size_t>(i)]; }
    // The wavenumber (1/cm) of grid point i: its position converted with 8065 for eV and 0.02998
    // for THz, so that the way back through x_from_wavenumber is not exact for those units.
    float wavenumber_from_point(int32_t i) override;
    // The value at a wavenumber (1/cm), interpolated linearly on the grid after one virtual
    // x_from_wavenumber; less than one step below min extrapolates along the first interval,
    // further below gives the first values, at or beyond the last point the last values. Nothing
    // is allocated or changed: materials are read through it once per wavenumber.
    virtual void interpol(float wavenumber_in, float& real_part, float& imag_part) const;
    // interpol at every wavenumber of a spectrum into the two arrays (as long as the wavenumbers);
    // a kind that replaces interpol replaces this too.
    virtual void interpol_spectrum(std::span<const float> wavenumbers, std::span<float> real_part,
                                   std::span<float> imag_part) const;
    // The value at exactly the wavenumber x_user (1/cm): interpol here; materials with a model
    // compute it.
    virtual void calculate_explicitly(float x_user, float& real_part, float& imag_part) const;

    // ---- Range ----
    // Grid ends, number of points and unit; the values are relabelled, not resampled.
    void set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit) override;
    // Resizes both parts when the count changes: values keep their index, new ones are 0.
    void change_no_points(int32_t new_points) override;
    // Names the x axis of the real graph after the unit, unless automatic titles are off.
    virtual void set_spectrum_axis();
    // The "Spectral range" dialog. Mode 1 edits only the unit, mode 2 the unit and the count, any
    // other mode everything. False after Cancel or for wrong entries ("Error in dialog
    // parameters"); the test values carry the entries read (not in mode 1).
    virtual bool plain_range_dialog(int32_t mode, float& test_min, float& test_max, int32_t& test_np,
                                    spec_unit_type& test_unit);
    // The dialog applied: the unit, in mode 0 also the grid ends and the count; then the axis name.
    bool do_range_dialog(int32_t mode) override;

    // f gets the real ("name(real part)") or imaginary part ("name(imaginary part)") on np points
    // from minimum to maximum in the_unit when the name is this field's (trimmed, any letter case);
    // true whenever the name matches, whatever the argument.
    bool fill_field(const QString& field_name, int32_t np, float minimum, float maximum, spec_unit_type the_unit,
                    std::vector<float>& f) override;

    // ---- Files ----
    // Whether the last import_standard, import_standard_q, import_table, import_customer_format_1
    // or workbook import took data (what a failed read left is the reader's).
    bool last_read_ok = false;
    // The standard format: equidistant, or with x values resampled onto as many points as lines.
    virtual void import_standard(const QString& file);
    // The standard format with x values, resampled onto the finest interval.
    virtual void import_standard_q(const QString& file);
    // A table of x, real and imaginary part after lines_to_be_skipped lines; the grid follows from
    // the data (new_no_points has no effect).
    virtual void import_table(const QString& file, int32_t new_no_points, int32_t lines_to_be_skipped);
    // Customer format 1: the number of lines, then v, real and imaginary part, v becoming the
    // wavelength 1E3 / v x 2 pi in nm (new_no_points has no effect).
    virtual void import_customer_format_1(const QString& file, int32_t new_no_points);
    // The exports write complete files only, replacing the destination in one step; each returns
    // whether the file was written.
    // "Export parameters" dialog, then the standard format.
    virtual bool export_standard(const QString& file);
    virtual bool export_nanocalc(const QString& file);
    // The table with the header "<unit> eps_real  eps_imag".
    virtual bool export_table_no_dialog(const QString& file, int32_t nd_x, int32_t nd_re, int32_t nd_im);
    // "Table export" dialog, then the table of x and the two parts; the comment stays.
    virtual bool export_table(const QString& file);
    // "Table export" dialog, then the table of x, n and k.
    virtual bool export_table_x_n_k(const QString& file);
    // "Table export" dialog, then export_ddscat_no_dialog with the stored decimals.
    virtual bool export_ddscat(const QString& file);
    virtual bool export_ddscat_no_dialog(const QString& file, int32_t nd_x, int32_t nd_re, int32_t nd_im);
    // SPC files of the real and the imaginary parts; a value of magnitude 32768 or more is refused
    // with a message and nothing is written.
    virtual bool export_re_spc(const QString& file);
    virtual bool export_im_spc(const QString& file);
    // x, real and imaginary part into the three columns from the selected cell of report_window on.
    virtual void export_workbook();

    // ---- Graphs ----
    // The plot-parameter dialog for the real (imaginary) graph until it is confirmed with valid
    // values or cancelled; then the backup takes the parameters, and unless direct_plot_on_paint
    // the field redraws.
    virtual void edit_plotpara_real();
    virtual void edit_plotpara_imag();
    void edit_plotparameters() override;
    void restore_graphics_parameters() override;
    // Both graphs: the real parts, then the imaginary parts with what their frame mode takes over.
    void do_plot(drawing_target& canvas) override;
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // Automatic scaling, then each axis of the real graph set to scale percent of its range
    // around the point move percent of the range above its minimum; no redraw afterwards.
    void rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    void pan(int32_t horizontal, int32_t vertical) override;
    void key_zoom() override;
    void key_dezoom() override;
    // With Ctrl (or the tablet's Ctrl): inside the real graph zoom in (out) about the point;
    // outside it edit the real graph's parameters (toggle direct_plot_on_paint).
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    // "x,y" of the page point (fractions from the left and the top) in the real graph, else in the
    // imaginary graph, else empty.
    QString cursor_position(float x, float y) override;
    float reasonable_field_width() override;
    float reasonable_field_height() override;

    // ---- Commands of both windows ----
    // The import dialog: a standard file (then the unit dialog) or a table; then a redraw.
    virtual void import_command();
    // The export dialog with the formats of the window.
    void export_command();
    // Shows the workbook window report_window with a sizeable border.
    void open_workbook_command();
    // Sets paint_mode to 10 and redraws.
    void redraw();

    // ---- Stream ----
    // The field section, then min, max, the values (real and imaginary part per point), both plot
    // parameter sections, the six sizes and decimals and an end byte; no generation gate.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The block of the 16-bit generation's files: a 31-byte type name, the window's four 16-bit
    // numbers, the point count, two 256-byte texts, the range, the points, the real and the
    // imaginary plot parameters (each also its backup); the unit is the real plot's x-axis unit.
    // Nothing of it is taken before the count is known to fit the stream (stream_read_error).
    void load_legacy_block(QIODevice& stream);

protected:
    int64_t stored_bytes_per_point() const override { return 8; }
    // The three workbook columns from the window's selected cell down to the first empty x cell,
    // resampled; false when there were fewer than three rows ("Warning: not enough data points!").
    bool read_workbook_columns(report_window_service& window);
    complex_field_values values() const;

private:
    void initialize();
    // The standard format read, with x values on every line when the first two numbers are equal.
    void read_standard(const QString& file, bool always_x_values);
    // Applies at least two points read at scattered x: ordered, resampled onto count points (0: the
    // finest interval, or the count as it is when that interval is zero) from the smallest to the
    // largest x.
    void resample_points(std::vector<complex_point>& points, int32_t count);
    bool write_file(const QString& file, const QByteArray& contents);
    bool write_spc(const QString& file, const std::vector<float>& values);
    bool run_export_dialog(bool table);
    // The message of a standard import: the caption of a box with the name (older model), or
    // the name followed by the text (newer model).
    void report_standard_problem(const QString& text, bool separated);
};

extern template class generic_complex_field_impl<Tgeneric_field>;
extern template class generic_complex_field_impl<nv_generic_field>;

// The older model: the complex field window, with the menus "Import", "Export" and "Workbook" and
// the real and imaginary plot parameters and automatic scaling at the end of "Graphics".
class Tgeneric_complex_field : public generic_complex_field_impl<Tgeneric_field> {
    Q_OBJECT

public:
    explicit Tgeneric_complex_field(QWidget* owner = nullptr);

    complex_field_menus menus;

    // Reads the three workbook columns of the window; cells that are no number read as 0.
    virtual void import_workbook(report_window_service* window);
    void translate_controls() override;

private:
    void build_complex_field_menus();
};

// The newer model, shown in a Tv_generic_complex_field.
class nv_generic_complex_field : public generic_complex_field_impl<nv_generic_field> {
public:
    explicit nv_generic_complex_field(const QString& name);

    // Reads the three workbook columns of report_window; rows whose cells are not all numbers are
    // left out.
    virtual void import_workbook();
    // import_workbook, then the unit dialog and a redraw.
    void import_from_workbook();
    // Shows the view at the stored geometry, with no control holding the focus.
    void show() override;

protected:
    Tv_generic_keldo_object* create_view() override;
};
