#pragma once

// The equidistant spectrum: no_points real values on an equidistant grid from min to max in the
// field's spectral unit. Every other part of the system reads a spectrum through interpol, which
// takes a wavenumber in 1/cm. Processing (smoothing, interval statistics, peaks, integral, value
// operations), the colour of the spectrum, its graph with scaling, panning and zooming, and the
// spectrum window and view live here as well; the numerical work is done by equidistant_grid.h,
// spectrum_processing.h and spectrum_colour.h, the navigation by complex_field_view.h.

#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/fields/equidistant_grid.h"
#include "objects/fields/generic_field.h"
#include "objects/fields/spectrum_colour.h"
#include "objects/fields/spectrum_menus.h"
#include "objects/fields/spectrum_processing.h"
#include "objects/fields/wavenumber_positions.h"
#include "objects/formats/spectrum_file_dialogs.h"
#include "objects/object_file.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QPlainTextEdit;

// What both spectrum models share. Field is Tgeneric_field or nv_generic_field.
template <class Field>
class generic_y_field_impl : public Field {
public:
    template <class... Args>
        requires std::is_constructible_v<Field, Args...>
    explicit generic_y_field_impl(Args&&... args) : Field(std::forward<Args>(args)...)
    {
        initialize();
    }

    // Positions of the first and the last grid point in the field's unit.
    float min = 1000.0f;
    float max = 5000.0f;
    std::vector<float> y_data;
    xy_plotparameter_object plotpara;
    xy_plotparameter_object plotpara_bu;
    // Column widths and decimals of the text exports.
    int16_t x_size = 10;
    int16_t x_decimals = 5;
    int16_t y_size = 10;
    int16_t y_decimals = 5;
    // Sample name, chemist name and sample form of the last OPUS import.
    QString SNM_comment;
    QString CNM_comment;
    QString SFM_comment;
    QString wvase32_spectrum_type;
    float wvase32_search_angle = -1.0f;
    float wvase32_file_angle = 0.0f;
    bool wvase32_angle_detected = false;
    QString last_import_file;
    QString last_export_file;
    bool skip_range_dialog_after_import = false;

    // ---- Values and positions ----
    equidistant_grid grid() const { return {min, max, this->no_points}; }
    // Position of grid point i in the field's unit (no range check).
    virtual float xval(int32_t i) const { return grid().x(i); }
    // The grid point closest to x (ties to even), within the grid.
    virtual int32_t closest_point(float x) const { return grid().closest_point(x); }
    // y_data[i] (no range check).
    virtual float yval(int32_t i) const { return y_data[static_cast<size_t>(i)]; }
    // The value at a wavenumber in 1/cm (interpolate_on_grid after one x_from_wavenumber).
    float interpol(float wavenumber_in) const
    {
        return interpolate_on_grid(y_data, grid(), this->x_from_wavenumber(wavenumber_in));
    }
    // The wavenumber of grid point i, and of a position in the field's unit.
    float wavenumber_from_point(int32_t i) override;
    float wavenumber_from_x(float x) const;

    // ---- Range ----
    // Sets the grid ends, the number of points and the unit, and names the x axis; the values are
    // relabelled, not resampled.
    void set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit) override;
    // Existing values keep their index, new ones are 0.
    void change_no_points(int32_t new_points) override;
    // Names the x axis after the unit, unless the unit is none or automatic titles are off.
    virtual void set_spectrum_axis();
    void remove_nan_data() override;
    // The values on another grid (np points from minimum to maximum in the_unit) when field_name
    // names this spectrum (trimmed, any letter case); otherwise false and values untouched.
    bool fill_field(const QString& field_name, int32_t np, float minimum, float maximum, spec_unit_type the_unit,
                    std::vector<float>& values) override;
    // The range dialog in mode 0 (all), 1 (unit only), 2 (angle range) or 3 (spectral point). False
    // when it is cancelled or an entry is wrong ("Error in dialog parameters").
    virtual bool plain_range_dialog(int32_t mode, float& test_min, float& test_max, int32_t& test_np,
                                    spec_unit_type& test_unit);
    // The range dialog applied: unit, then by mode the grid ends and the number of points.
    bool do_range_dialog(int32_t mode) override;
    virtual void set_wvase32_default_values();

    // ---- Processing ----
    // Three-point smoothing of the grid points from the one belonging to x_min to the one of x_max.
    virtual void data_smoothing(float x_min, float x_max, int32_t repetitions);
    // The integral over [x_min, x_max], given as wavenumbers.
    virtual float integrated_area(float x_min, float x_max);
    void set_zero();
    // Marks every value as missing (-10).
    void set_minus_ten();
    void divide_by_100();
    void multiply_by(float the_factor);

    // ---- Colour (from the_color_factors; 0 without tables or for an illuminant or observer they
    // do not hold) ----
    // Coordinate 0 ... 11: L*, a*, b*, X, Y, Z, x, y, z, Hunter L, a, b.
    float compute_color(int32_t coordinate, int32_t illu_type, int32_t angle) const;
    // The tristimulus sums of the values at the sample points of the tables (as interpol reads
    // them), for an illuminant and observer the tables hold (color_factors::holds). Allocates
    // nothing while the grid and the tables stay.
    tristimulus_values color_tristimulus(const color_factors& tables, int32_t illu_type, int32_t angle) const;
    void compute_lab_rgb(int32_t illu_type, int32_t angle, float& l_star, float& a_star, float& b_star, float& x,
                         float& y, float& z, int32_t& r, int32_t& g, int32_t& b) const;

    // ---- Files ----
    // The readers and writers of objects/formats (standard_format.h, xy_text_format.h). The
    // import and export dispatch calls these, so a derived spectrum can replace one. A reader
    // answers whether it read the file, after its own message when it did not.
    virtual bool import_standard(const QString& file_name);
    virtual bool import_multi_standard(const QString& file_name, int32_t column);
    virtual bool import_xy(const QString& file_name, int32_t column);
    virtual bool import_from_memo(const QPlainTextEdit& memo);
    virtual bool import_multi_xy(const QString& file_name, int32_t column);
    virtual void export_standard(const QString& file_name);
    virtual void export_standard_2(const QString& file_name);
    virtual void export_xy(const QString& file_name);
    virtual void export_xy_2(const QString& file_name);
    // The comma separated text and workbook files (csv_xlsx_format.h).
    virtual void export_csv(const QString& file_name);
    virtual void export_xlsx(const QString& file_name);
    virtual bool import_xlsx(const QString& file_name);
    // The files of other programs and instruments (hitachi_window_format.h, wvase32_format.h,
    // jcamp_jasco_format.h, colour_and_thickness_formats.h, tec5_format.h, exsitu_formats.h,
    // customer_formats.h).
    virtual bool import_hitachi(const QString& file_name);
    virtual bool import_window(const QString& file_name, int32_t spectrum_index);
    virtual bool import_wvase32(const QString& file_name, const QString& spectrum_type, float angle);
    virtual void export_wvase32(const QString& file_name, const QString& spectrum_type, float angle);
    virtual bool import_jcamp(const QString& file_name);
    virtual bool import_jasco(const QString& file_name);
    virtual bool import_minolta(const QString& file_name, int32_t spectrum_number);
    virtual bool import_ultrascan(const QString& file_name, int32_t spectrum_number);
    virtual bool import_nanospec(const QString& file_name);
    virtual bool import_nanocalc(const QString& file_name);
    virtual bool import_tec5_textfile(const QString& file_name, int32_t spectrum_number);
    virtual bool import_optoplex_p(const QString& file_name);
    virtual bool import_special_1(const QString& file_name);
    virtual bool import_special_2(const QString& file_name);
    virtual bool import_special_3(const QString& file_name);
    virtual bool import_special_4(const QString& file_name, int32_t spectrum_number);
    virtual bool import_special_5(const QString& file_name, int32_t spectrum_number);
    // The instrument files: SPC (spc_format.h), Perkin-Elmer binary (perkin_elmer_format.h) and
    // ASCII (pe_ascii_format.h), Zeiss (zeiss_format.h) and OPUS (opus_format.h).
    virtual void export_spc(const QString& file_name);
    virtual bool import_spc(const QString& file_name);
    virtual bool import_multi_spc(const QString& file_name, int32_t subfile);
    virtual void export_sp(const QString& file_name);
    virtual bool import_perkin_elmer(const QString& file_name);
    virtual bool import_pe_ascii(const QString& file_name);
    virtual bool import_zeiss(const QString& file_name);
    virtual bool import_opus(const QString& file_name);
    virtual bool import_opus_partial(const QString& file_name, float lower, float upper);

    // ---- Drawing and navigation ----
    // The values as an equidistant graph with plotpara (translated first when translation is on).
    void do_plot(drawing_target& canvas) override;
    virtual void backup_plotparas() { plotpara_bu.copy_from_object(plotpara); }
    // The plot-parameter dialog (owned by the older model's window) until valid values are
    // confirmed or it is cancelled; then the backup takes plotpara, and unless
    // direct_plot_on_paint the spectrum redraws.
    void edit_plotparameters() override;
    // plotpara from the backup, then a redraw.
    void restore_graphics_parameters() override;
    // The x axis to the grid ends, the y axis to the extremes of the values (equal extremes give a
    // range of 1), each widened by 5 % on both sides (logarithmic axes: x 0.95 and x 1.05) with
    // automatic ticks; scaling y lengthens axes shorter than 5 mm to 5 mm. Then a redraw.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // A window opening on a graph whose points all lie outside the axes (or on the frame's top or
    // bottom edge) shows them: automatic scaling of both axes. Axes that show a point inside the frame, and values
    // without a number, stay as they are.
    void show_data_on_opening();
    // Automatic scaling of both axes, then each axis set to scale percent of its range around the
    // point move percent of the range above its minimum (on log10 of the limits of a logarithmic
    // axis), with automatic ticks; no redraw of its own.
    void rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    // Moves the view by quarter ranges (decades on a logarithmic axis); the ticks stay. Redraws.
    void pan(int32_t horizontal, int32_t vertical) override;
    // The axis zoom_x chooses: half (zoom) or twice (dezoom) its range about its centre; a linear
    // axis gets automatic ticks. Redraws.
    void key_zoom() override;
    void key_dezoom() override;
    // With Ctrl (or the tablet's Ctrl) held, at a pixel of the last drawing: inside both axis
    // ranges half (zoom) or twice (dezoom) the ranges centred on the point, automatic ticks on
    // linear axes, and a redraw; outside them zooming edits the plot parameters (then redraws)
    // and dezooming toggles direct_plot_on_paint. Without Ctrl nothing happens.
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    // The page size (mm) the graph needs: axis length x 1.2 + axis offset.
    float reasonable_field_width() override;
    float reasonable_field_height() override;
    // paint_mode 10, then update_plot.
    void redraw();

    // ---- Clipboard (the text block of spectrum_clipboard.h) ----
    void data_to_clipboard() override;
    // A block that is refused leaves the spectrum as it was.
    void data_from_clipboard() override;
    // data_from_clipboard, update_data and a redraw: the "from clipboard" commands.
    void paste_from_clipboard();

    // ---- Stream ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    int64_t stored_bytes_per_point() const override { return 4; }
    // The filter indexes of the import and export dialogs, which only the older model stores.
    virtual void store_filter_indexes(QIODevice&) {}
    virtual void load_filter_indexes(QIODevice&) {}
    virtual void default_filter_indexes() {}
    void search_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold, float separation,
                      peak_order order, int32_t& no_peaks, std::vector<float>& peak_pos,
                      std::vector<float>& peak_height) const;

private:
    void initialize();

    // Where the sample points of the colour tables lie on the grid, kept while tables and grid stay.
    mutable wavenumber_positions colour_positions_;
};

extern template class generic_y_field_impl<Tgeneric_field>;
extern template class generic_y_field_impl<nv_generic_field>;

// The older model: the spectrum window, with the menus of spectrum_menus.h. The "Options" item of
// the File menu does nothing for a spectrum.
class Tgeneric_y_field : public generic_y_field_impl<Tgeneric_field>, public spectrum_menus {
    Q_OBJECT

public:
    explicit Tgeneric_y_field(QWidget* owner = nullptr);

    int32_t last_importfilterindex = 1;
    int32_t last_exportfilterindex = 1;

    // The window's file dialogs (spectrum_file_dialogs.h). Loading the configuration names the
    // remembered files and filter indexes in them.
    object_file_dialog import_dialog = spectrum_import_dialog(false);
    object_file_dialog export_dialog = spectrum_export_dialog();

    // "from file": the import dialog and the retrying import (spectrum_import_export.h).
    void Import1Click();
    // "to file": the export dialog and the writer of its filter.
    void Export1Click();

    // The read-out of a pointer at fractions (x from the left, y from the top) of the page of
    // reasonable_field_width x reasonable_field_height: "x,y", each with width 6 and its axis'
    // decimals + 2, when the point lies strictly inside both axis ranges; else empty.
    QString cursor_position(float x, float y) override;
    // Asks for the spectrum type WVASE32 imports look for; a cancelled box keeps it.
    void edit_options();
    // The comma separated text file with the fixed widths of csv_xlsx_format.h, without dialog.
    virtual void export_csv_2(const QString& file_name);
    // The ex-situ measurement files (exsitu_formats.h); false when the file gave no spectrum.
    virtual bool optoplex_exsitu_import(const QString& file_name, const QString& spectrum_name, int32_t position);
    virtual bool optoplex_IIC_exsitu_import(const QString& file_name, const QString& spectrum_name,
                                            int32_t position);
    virtual bool vonardenne_exsitu_import(const QString& file_name, const QString& spectrum_name,
                                          int32_t first_position_column, int32_t position);
    // The field window's captions, the spectrum menus' and "Automatic scaling" from the word table,
    // and the texts of both plot parameters.
    void translate_controls() override;

    void load_config(QIODevice& stream) override;

    // Also sets wvase32_file_angle to -1.
    void set_wvase32_default_values() override;

    // Three-point smoothing of the whole spectrum, then a redraw; nothing for iterations < 1 or
    // fewer than three points.
    void three_point_smoothing(int32_t iterations);

    // Extremes and mean over [interval_min, interval_max] (positions in the field's unit): the
    // interpolated values at both ends and the grid values inside compete; ties keep the earlier
    // candidate. The mean divides the sum of the grid values inside by their number less one (0
    // when fewer than two lie inside).
    float minimum_of_interval(float interval_min, float interval_max);
    float maximum_of_interval(float interval_min, float interval_max);
    float average_of_interval(float interval_min, float interval_max);
    float minimum_of_interval_position(float interval_min, float interval_max);
    float maximum_of_interval_position(float interval_min, float interval_max);
    // The same over [min, max].
    float minimum();
    float maximum();
    float minimum_position();
    float maximum_position();

    // The peaks in position order.
    void get_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold, float separation,
                   int32_t& no_peaks, std::vector<float>& peak_pos, std::vector<float>& peak_height);
    // get_peaks into the global peak arrays.
    void get_global_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold,
                          float separation);

protected:
    void store_filter_indexes(QIODevice& stream) override;
    void load_filter_indexes(QIODevice& stream) override;
    void default_filter_indexes() override;
    void showEvent(QShowEvent* event) override;

private:
    struct extreme {
        float value;
        float position;
    };
    // The extreme (maximum or minimum) of the interval and where it lies.
    extreme interval_extreme(float interval_min, float interval_max, bool find_maximum);
};

// The newer model, shown in a Tv_generic_y_field.
class nv_generic_y_field : public generic_y_field_impl<nv_generic_field> {
public:
    explicit nv_generic_y_field(const QString& name);

    int32_t last_import_filter_index = 0;
    int32_t last_export_filter_index = 0;

    // As closest_point, truncated instead of rounded.
    virtual int32_t closest_point_below(float x) const { return grid().closest_point_below(x); }
    float total_sum() const;
    // The ex-situ file of a coating line (exsitu_formats.h).
    virtual bool vonardenne_exsitu_import(const QString& file_name, const QString& spectrum_name, int32_t position);

    // The peaks; sort_option 1 gives them highest first, any other in position order.
    void get_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold, float separation,
                   int32_t& no_peaks, std::vector<float>& peak_pos, std::vector<float>& peak_height,
                   int32_t sort_option);
    void get_global_peaks(float peak_search_min, float peak_search_max, float peak_height_threshold,
                          float separation, int32_t sort_option);
    // The global peak search, then each global position replaced by the value-weighted mean
    // position over up to pixels_averaged points a side.
    void get_global_peaks_averaged(float peak_search_min, float peak_search_max, float peak_height_threshold,
                                   float separation, int32_t sort_option, int32_t pixels_averaged);

    // The field's show; the view's import and export dialogs then name the remembered files and
    // filter indexes.
    void show() override;

protected:
    Tv_generic_keldo_object* create_view() override;
};

// The view of a newer-model spectrum: the field view with the menus of spectrum_menus.h. Its
// commands act on the spectrum shown and do nothing while it shows none.
class Tv_generic_y_field : public Tv_generic_field, public spectrum_menus {
    Q_OBJECT

public:
    Tv_generic_y_field();

    object_file_dialog import_dialog = spectrum_import_dialog(true);
    object_file_dialog export_dialog = spectrum_export_dialog();

    // The spectrum shown, or null.
    nv_generic_y_field* spectrum() const;

    // The spectrum's automatic scaling of both axes, whatever is asked.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    void restore_graphics_parameters() override;
    void data_to_clipboard() override;
    // The spectrum's paste_from_clipboard.
    void data_from_clipboard() override;
    // The field view's captions and the spectrum menus' from the word table.
    void translate_controls() override;
};
