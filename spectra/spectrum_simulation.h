#pragma once

// The simulated spectrum ("R,T,ATR"): a spectrum on an equidistant grid computed from an assigned
// layer stack (reflectance, transmittance, ATR and the forms derived from them, for s, p or mixed
// polarization, at one angle or over an angle distribution), optionally passed through a combining
// formula, smoothed to a spectral resolution and compared with the measured spectrum it carries.
// Every other spectrum kind derives from it and keeps its stream and its virtual operations.
//
// The settings the spectrum window edits (type, polarization, angle, ATR constant and the three
// formulas) are fields of the object; the window mirrors them. Angle and ATR constant are kept as
// the texts the window shows, and every computation reads them back first, so a value set through
// the fit (written with 2 decimals) is used as shown, window or not.

#include "foundation/numerics/equation.h"
#include "layers/layer_stack_drop_targets.h"
#include "layers/stack_spectrum.h"
#include "materials/material_drop_targets.h"
#include "objects/fields/wavenumber_positions.h"
#include "objects/y_field.h"
#include "spectra/angle_list.h"
#include "spectra/remembered_number.h"
#include "spectra/spectrum_window_controls.h"
#include "spectra/u_value_object.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Tlayer_controller;

// The name of the model term that the engine's fit-parameter list finds at a spectral position
// (empty when none lies there); set by the engine main window while it exists.
inline std::function<QString(spec_unit_type unit, float position)> oscillator_name_at;

class Tlayer_stack_list;
class Tspectra_list;
class spectrometer_device;

// Quantities of the spectrum types, in the order of the type box.
enum spectrum_kind : uint8_t {
    reflectance = 0,
    transmittance = 1,
    atr = 2,
    absorbance = 3,
    reflection_absorbance = 4,
    one_minus_r_minus_t = 5,
    rp_over_rs = 6,
    no_quantity = 7,
};
inline constexpr uint8_t mixed_polarization = 2;

// The texts of the type box.
QString spectrum_type_text(uint8_t spectrum_type);

// The range, tick spacing and decimals of a plot axis.
struct axis_scale {
    float data_min;
    float data_max;
    float tick_length;
    int16_t decimals;
};
void set_axis_scale(axis_object& axis, const axis_scale& scale);
// The axis over low ... high widened by 5 % of the span on both sides (an empty range first
// becomes one of width 1), with automatic ticks when asked.
void scale_axis_with_margins(axis_object& axis, float low, float high, bool automatic_ticks);
// Automatic scaling makes no axis shorter than this (mm).
inline constexpr float shortest_plot_axis = 5.0f;

// The quantity of the type (reflectance ... 1-R-T) from R and T of one polarization; 0 for others.
float single_polarization_value(uint8_t spectrum_type, float r, float t);
// The quantity of the type from both polarizations, f the fraction of s-polarized light; Rp/Rs for
// rp_over_rs, 0 for no_quantity.
float mixed_polarization_value(uint8_t spectrum_type, float f, float rs, float ts, float rp, float tp);

class TSpectrum_simulation : public Ty_field, public simulation_stack_drop_target, public spectrum_window_drop_target {
    Q_OBJECT

public:
    explicit TSpectrum_simulation(QWidget* owner = nullptr);
    ~TSpectrum_simulation() override;

    // ---- The model ----
    Tlayer_stack_list* layer_stacks = nullptr;
    Tlayer_controller* layer_stack = nullptr;
    uint8_t spectrum_type = reflectance;
    uint8_t polarization_type = 0;
    float atr_n = 11.7f;
    float incidence_angle = 0.0f;
    bool flip_stack = false;
    bool use_angle_distribution = false;
    bool divide_by_100 = false;
    bool show_target_spectrum = false;
    // The texts of the angle and ATR boxes and the three formulas (upper case).
    QString angle_text;
    QString atr_n_text;
    QString combining_formula;
    QString weight_formula;
    QString penalty_shape_formula;

    // ---- Companions, owned ----
    std::unique_ptr<Tgeneric_y_field> experiment;
    std::unique_ptr<nv_y_field> polarization_field;
    std::unique_ptr<nv_y_field> reference_field;
    std::unique_ptr<nv_y_field> target_spectrum;
    std::unique_ptr<nv_y_field> power_spectrum;
    std::unique_ptr<nv_y_field> experimental_error_upper_limit;
    std::unique_ptr<nv_y_field> experimental_error_lower_limit;
    std::unique_ptr<Tangle_list> angle_distribution;

    spectrometer_device* my_spectrometer = nullptr;
    int32_t spectrometer_index = 0;
    int32_t spectrometer_spectrum_index = 0;
    std::array<float, 6> d{1, 1, 1, 1, 1, 1};
    std::array<QString, 6> names;
    std::vector<float> difference_data;
    bool difference_flag = false;
    bool weight_flag = false;
    bool penalty_shape_flag = false;
    bool confidence_range_flag = false;
    int32_t difference_pen = 2;
    int32_t difference_line_mode = 1;
    int32_t weight_pen = 3;
    int32_t weight_line_mode = 1;
    int32_t target_spectrum_pen = 3;
    int32_t target_spectrum_line_mode = 1;
    int32_t confidence_range_pen = 2;
    int32_t confidence_range_line_mode = 1;
    float FFT_wn_min = 500.0f;
    float fft_wn_max = 5000.0f;
    float fft_d_min = 5.0f;
    float fft_d_max = 50.0f;
    float fft_n = 2.0f;
    float fft_d = 0.0f;
    float fft_strength = 0.0f;
    int32_t fft_np = 2048;
    // In the spectrum's unit; 0 means no smoothing.
    float resolution = 0.0f;
    float smooth_wn_min = 500.0f;
    float smooth_wn_max = 5000.0f;
    int32_t smooth_times = 1;
    bool smooth_after_import = false;
    formula_tree weight_func;
    formula_tree penalty_shape_func;
    bool import_measured_data = true;
    bool automation_export = false;
    QString automation_export_file;
    int32_t automation_export_format = 4;
    // Null while no U-value computation is registered.
    std::unique_ptr<spectrum_u_value> my_u_value;
    QStringList validate_measured_spectra_rules;
    bool measured_data_validation_ok = true;
    QString wvase32_search_string;
    float wvase32_search_angle = 0.0f;
    bool global_peak_search_after_fft = false;
    QString global_peak_search_after_fft_command;
    float interval_amplitude_base_length = 100.0f;
    bool interval_amplitude_fit = false;
    float model_error_min = 0.0f;
    float model_error_max = 0.0f;

    // ---- The spectrum's own operations, in this order in every kind ----
    // Operations whose work is not built yet refuse with a message (and a failure result).
    // 1. controls_to_parameters, then true.
    virtual bool parameters_ok();
    // 2. The angle and ATR texts into their fields ("Check angle of incidence!" and 0, or "Check
    // refractive index of ATR element!" and 11.7, for a text that is no number); flip_stack.
    virtual void controls_to_parameters();
    // 3. The angle and the ATR constant into their texts (width 6, 2 decimals); update_angles.
    virtual void parameters_to_controls();
    // 4. use_angle_distribution from the distribution.
    virtual void update_angles();
    // 5 ... 7. Measured-data import.
    virtual void Import1Click();
    virtual void prepare_wvase32_import();
    virtual void after_import_action();
    // 8, 9. Step the angle by 5 degrees (up unless above 175, down from 5), then recalc and redraw.
    virtual void angle_upClick();
    virtual void angle_downClick();
    // 10, 11. The simulated spectrum at a wavenumber; kinds with two quantities override them.
    virtual float value1_interpol(float wavenumber);
    virtual float value2_interpol(float wavenumber);
    // 12 ... 16. FFT thickness analyses.
    virtual void do_FFT_thickness_analysis();
    virtual void do_FFT_thickness_analysis_2();
    virtual void do_FFT_thickness_analysis_sim_2();
    virtual void do_FFT_thickness_analysis_3();
    virtual void do_FFT_thickness_analysis_4();
    // 17. Smoothing of the measured data.
    virtual void do_data_smoothing();
    // 18. Moving average of the simulated spectrum over the resolution.
    virtual void do_resolution_smoothing();
    // 19 ... 21.
    virtual void Smoothexperimentaldata1Click();
    virtual void Repeatdatasmooting1Click();
    virtual void get_acquired_spectrum();
    // 22. Requests; false when the request is not answered.
    virtual bool evaluate_request(const QString& argument, float& number);
    // 23. The measured data as read (without the reference factor of after_import_action) into
    // the file: format 1 standard, 2 xy, 4 SPC; any other format is refused. The third argument
    // is not used. False when the format is refused or the writer said it failed.
    virtual bool export_original_experiment(const QString& file_name, int32_t format, int32_t option);
    // 24. The measured spectrum becomes one point of value 0 over the spectrum's range and unit.
    virtual void delete_measurement();
    // 25. True when the measured data pass the validation rules (always without rules).
    virtual bool measured_data_validation();
    // 26.
    virtual bool uses_equation() { return !combining_formula.isEmpty(); }
    // 27. The caption and "(SIMULATED)", "(MEASURED)", "(REFERENCE)", "(TARGET)", "(POWER)" for
    // k = 0 ... 4, upper case; empty otherwise.
    virtual QString spectrum_name_for_equations(int32_t k);
    // 28. Quantity k at the wavenumber: simulated, measured, reference, target, power, lower and
    // upper error limit for k = 0 ... 6; 0 otherwise.
    virtual float spectrum_value_for_equations(int32_t k, float wavenumber);

    // ---- Computation and deviation ----
    void recalc() override;
    // The deviation step of recalc: difference_data and fit_deviation from the simulated values
    // and the measured spectrum, at the wavenumbers of the last computation's points.
    void compute_point_deviation();
    // The deviation of the last computation as the interval amplitude deviation.
    float interval_amplitude_deviation() const;
    // Smallest and largest difference (simulated - measured) over [min, max].
    void set_model_errors();
    // 0, or the kind of the last point outside the limits: 1 above, 2 below.
    float violation_of_experimental_limits() override;
    float violation_of_confidence_limits() override;

    // ---- The window (spectrum_window.cpp) ----
    // The simulated spectrum, then into the same axes without a frame, each over its own range:
    // the measured spectrum with its own pen and line mode, and as their flags say the
    // difference, the target spectrum, the weights and the two confidence curves with their pens
    // and line modes. With always_use_default_pens the simulated and the measured spectrum first
    // take the default pens and line modes.
    void do_plot(drawing_target& canvas) override;
    // The weight formula at every grid point (X the position, Y the simulated value).
    std::vector<float> weight_curve();
    // Measured value + experimental error limit + model error, upper and lower, at every grid point.
    void confidence_curves(std::vector<float>& upper, std::vector<float>& lower);
    // x from the smaller to the larger range end of the simulated and the measured spectrum, y
    // over the values of both (axes at least 5 long), each widened by 5 % with automatic ticks
    // (an empty range first becomes one of width 1); then a redraw.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // The point's "x,y", followed by the model term at that position when the spectrum is one of
    // the engine's and the engine answers oscillator_name_at.
    QString cursor_position(float x, float y) override;
    // "caption(simulated)" and the companions "measured", "reference", "target", "power",
    // "experimental_error_upper_limit", "experimental_error_lower_limit" (argument in any case);
    // true for every request to the caption, whatever the argument.
    bool fill_field(const QString& field_name, int32_t np, float minimum, float maximum, spec_unit_type the_unit,
                    std::vector<float>& values) override;
    // "Param.": the combining formula, C1 ... C6 and their names in "Formula parameters".
    void Param1Click();

    // ---- The window's controls (spectrum_window_controls.cpp) ----
    // Built with the window; the lists of the menus' toggles and translated captions are filled then.
    spectrum_head_panel head_panel{parts_builder()};
    spectrum_foot_panel foot_panel{parts_builder()};
    spectrum_window_menus window_menus{parts_builder()};
    // The fields into the panels (the angle box enabled only without an angle distribution) and
    // the check marks of the menus; nothing while the window is not built, whose building shows them.
    virtual void show_settings();
    // The assigned stack's caption on its list colour, in black or white, whichever reads on it
    // (once the window is built).
    void show_stack_name();
    // fit_deviation in the foot panel (width 9, 7 decimals), once the window is built.
    void show_deviation();
    // The spectrum computes with the stack and shows its name.
    void use_layer_stack(Tlayer_controller& stack) override;
    // "Recalc": the controls into the fields, the stack name, recalc, a full redraw; no control
    // keeps the focus.
    void Recalc1Click();
    // The deviation into the foot panel, then the redraw.
    void update_plot() override;
    // The base translation, the panels' captions and the menu items (but those kept in English),
    // then the windows of the measured spectrum and the angle distribution.
    void translate_controls() override;

    // ---- Requests and interval analyses (spectrum_requests.cpp) ----
    enum class difference_kind { largest_absolute, largest, smallest, measurement_target };
    struct interval_extremum {
        float value;
        float position;
    };
    // The most extreme value of the kind over [a, b] (positions in the spectrum's unit) and where
    // it lies: the interpolated ends first, then the grid points inside; only a strictly more
    // extreme value replaces the candidate.
    interval_extremum interval_difference_extremum(difference_kind kind, float a, float b);
    // The mean of the simulated or measured values at the centres of n equal sub-intervals of
    // [a, b]; the integral is that sum times the sub-interval width.
    float sampled_mean(bool measured, float a, float b, int32_t n);
    float sampled_integral(bool measured, float a, float b, int32_t n);

    // ---- Fringes and FFT thickness (spectrum_fft.cpp) ----
    // Thickness in micron from the last pairs of neighbouring fringe maxima of the measured
    // spectrum and the index of layer number layer (1 the top halfspace); 0 when the peaks, the
    // pairs or the layer do not allow it.
    float thickness_from_fringes_advanced(float search_from, float search_to, float threshold, float separation,
                                          int32_t layer, int32_t pairs);
    // Refractive index from the inner fringe maxima and a thickness in micron; 0 for fewer than
    // four peaks.
    float refractive_index_from_fringes(float search_from, float search_to, float threshold, float separation,
                                        float thickness);
    // The window's "Export power spectrum" check item (not stored).
    bool export_power_spectrum = false;
    // "FFT thickness analysis" (analysis 1) and "FFT thickness analysis 2": the six settings asked
    // until valid, the analysis, the result message; "Repeat FFT thickness analysis".
    void FFT_thickness_dialog(int32_t analysis);
    void repeat_FFT_thickness_analysis();
    // "Global peak search after FFT thickness determination": "Do it" and "Set command".
    void toggle_global_peak_search_after_fft();
    void set_global_peak_search_command();

    // ---- Measured data (spectrum_measured_data.cpp) ----
    // Measured values minus a copy smoothed smooth_times times over all points.
    void subtract_average();
    void show_the_target_spectrum();
    void hide_the_target_spectrum();
    // Copies through private temporary SPC files.
    void save_simulated_spectrum_as_measured_spectrum();
    void save_simulated_spectrum_as_target_spectrum();
    void flip_measured_and_target_spectrum();
    void set_emissivity(const QString& position, float value);
    // "Parameters U-value computation".
    void edit_u_value_parameters();
    // The automatic export of the simulated values (automation_export).
    void process_automation_step(const QDateTime& time, int32_t step, int32_t elapsed) override;
    // Main-window export folder / sample___caption___x___y___z.extension; empty for a spectrum
    // outside the engine main window.
    QString filename_for_automatic_spectrum_export(const QString& extension);
    // Workbook imports of the window: column-wise, row-wise, and from the clipboard.
    void import_measured_from_workbook();
    void import_measured_from_workbook_row();
    void import_measured_from_clipboard();
    // The dialogs of the measured-data menus.
    void edit_wvase32_search_string();
    void edit_wvase32_search_angle();
    void edit_validation_rules();
    void edit_resolution();
    void set_export_filename_and_format();
    void show_spectrometer_assignment();
    void reset_spectrometer_assignment() { my_spectrometer = nullptr; }
    void set_experimental_values(float value);

    // ---- Commands and outputs (spectrum_commands.cpp) ----
    // Accepts every command addressed to the caption (any letter case) and carries out the known ones.
    bool object_command(const QString& object_name, const QString& command) override;
    void export_data_to_workbook() override;
    // The window's "Export": x, simulated and measured value per grid point from the workbook's
    // current cell; "Export xy from left to right".
    void workbook_export();
    void workbook_export_row();
    using Ty_field::export_wvase32;
    void export_wvase32(const QString& file_name, const QString& spectrum_type);

    // ---- Fit parameters: 1 the angle, 2 ... 7 C1 ... C6, 8 on those of the distribution ----
    int32_t no_of_fit_parameters() override;
    QString name_of_fit_parameter(int32_t n) override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t n, float value) override;
    // The list colour at draw level 1, light grey otherwise.
    color_ref parameter_color(int32_t parameter, int32_t draw_level) override;

    // ---- Object ----
    // Renames the spectrum, then its companions after it.
    void change_name(const QString& new_name) override;
    void create_treeview_item(QTreeWidgetItem* parent) override;
    // Refuses (with a message) the deletion of the assigned stack or device.
    bool delete_ok(generic_keldo_object* the_object) override;
    void set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit) override;
    void change_no_points(int32_t new_points) override;
    void update_data() override;
    void export_data_to_clipboard() override;
    void free_resources() override {}
    void restore_resources() override {}

    // The combining formula in the formula box of the base.
    QString formula() const override;
    void set_formula(const QString& text) override;

    // ---- Stream ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // R and T of the stack, s and p, at every grid point into r_t_, at the spectrum's angle or
    // summed over the angle distribution: the stack is prepared once for the whole grid at the
    // spectrum's angle and computed in one call per angle, with the ATR element as incidence
    // medium for ATR spectra.
    void compute_stack_r_t();
    // What the spectrum's type, polarization and angle read of the stack's R and T: one
    // polarization unless both are read at an oblique angle, the intensities the type reads.
    r_t_request r_t_read() const;
    // y_data from r_t_: the quantity of the type, of the one polarization or of both (mixed
    // polarization, and Rp/Rs unless without_rp_over_rs, which makes it 0 as the type None).
    void compute_point_values(bool without_rp_over_rs = false);
    // The combining, weight and penalty shape formulas parsed anew from their texts (an empty text
    // gives none); without with_penalty_shape the penalty shape is left out of the deviation.
    void parse_formulas(bool with_penalty_shape = true);
    // The grid's wavenumbers into wavenumbers_, unless the grid is the one they were computed for.
    void update_wavenumbers();
    // Every point's value through the combining formula at the wavenumbers of wavenumbers_; the
    // spectra list (when given) refreshes the formula values of the spectra above this one first.
    void apply_combining_formula(Tspectra_list* list);
    std::vector<float> wavenumbers_;
    // "Check layer parameters" as a message box (in German for language 2) while error pop-ups are
    // on, else on the message board.
    void report_check_layer_parameters();
    // The moving average over the resolution: half width resolution / 2 / (max - min) * no_points
    // rounded to even, the ends repeated; nothing for a half width of 1 or less.
    void smooth_over_resolution(std::vector<float>& values) const;
    // No control keeps the focus.
    void release_focus();
    // parameters_ok, an assigned stack and its older flattening (with its messages); otherwise
    // report_check_layer_parameters and false.
    bool older_flattening_ready();
    // The y axis text after the type: its title, "Modified " before it while a combining formula
    // is parsed (not for Rp/Rs); nothing for the type None.
    void set_y_axis_title();
    // The combining-formula box or the weight box.
    bool formula_box_has_focus() const override;
    // Showing and activating the window leave no control focused.
    void showEvent(QShowEvent* event) override;
    // A window of its own keeps the graph's least height at whatever width its panels wrap to.
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void create_companions();
    void build_window_controls();
    void build_window_menus();
    // FFT analysis 1 ... 4 (0 the simulated spectrum's analysis 2); false, with the results as
    // they were, when 4 fft_np is no power of two.
    bool run_fft_analysis(int32_t analysis);
    float sampled_sum(bool measured, float a, float b, int32_t n);
    static bool fft_length_allowed(int32_t n) { return n >= 4 && (n & (n - 1)) == 0; }
    // More samples than this would take working arrays of hundreds of megabytes.
    static constexpr int32_t max_fft_samples = 1 << 20;
    // The result message of the FFT dialogs.
    void show_fft_result();
    // One column command of the workbook: what 0 positions, 1 simulated, 2 measured values.
    void write_column_to_workbook(int32_t what, const QString& arguments, bool series);
    void write_series_average_to_workbook(const QString& arguments);
    // The measured values times (multiply) or divided by the reference at their wavenumbers.
    void apply_reference_to_measured(bool multiply);
    void compute_single_polarization_values();
    void compute_both_polarization_values();
    float limit_violation(float upper_widening, float lower_widening);

    // Per-point working arrays of the computation, reused between computations (besides
    // wavenumbers_): the stack's R and T of the spectrum and those at one angle of the distribution.
    // What wavenumbers_ were computed for; the generation counts each new computation.
    equidistant_grid wavenumbers_grid_;
    spec_unit_type wavenumbers_unit_ = spec_unit_type::none;
    uint64_t wavenumbers_generation_ = 0;
    // The positions of wavenumbers_ on the grids of the measured spectrum and of the polarization.
    wavenumber_positions measured_positions_;
    wavenumber_positions polarization_positions_;
    // The measured values at the computed points, kept while neither they nor the points change.
    kept_reading measured_on_points_;
    r_t_spectrum r_t_;
    r_t_spectrum angle_r_t_;
    // Set while store_config writes the formula section: the formula then holds both formulas.
    bool storing_formulas_ = false;
    // The angle and ATR texts as last converted.
    remembered_number angle_number_;
    remembered_number atr_n_number_;
};
