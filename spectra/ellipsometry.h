#pragma once

// The ellipsometry spectrum ("Ellipsometry spectrum"): for every grid point the assigned stack gives
// tan Psi, cos Delta and sin Delta of rp/rs, which become a pair of quantities chosen by the
// spectrum type, each passed through its own optional formula and compared with measured data that
// the spectrum keeps on a measured grid of its own (exp_min ... exp_max, no_exp_points points, in
// the spectrum's unit: a unit change reinterprets them). Types 10 and 11 show the complex
// amplitude reflection coefficient of one coherent group.

#include "spectra/ellipsometry_formats.h"
#include "spectra/spectrum_simulation.h"

#include <QVariantList>

#include <memory>
#include <vector>

class QCheckBox;
class QLineEdit;
class poi_tanpsi_cosdelta_spectra;
class report_window_service;

// The quantities of the type box of an ellipsometry spectrum.
enum ellipsometry_kind : uint8_t {
    tan_psi_cos_delta = 0,
    psi_delta = 1,
    sin_2psi_cos_sin_delta = 2,
    cos_2psi_sin_2psi_cos_delta = 3,
    tan_psi_sin_delta = 4,
    pseudo_n_k = 5,
    s_amplitude_coefficient = 10,
    p_amplitude_coefficient = 11,
};

class TEllipsometry : public TSpectrum_simulation {
    Q_OBJECT

public:
    explicit TEllipsometry(QWidget* owner = nullptr);
    ~TEllipsometry() override;

    // Single-quantity files (OPUS) are read into it before their values are taken over.
    std::unique_ptr<Tgeneric_y_field> ty;
    std::vector<float> delta_sim;
    std::vector<float> psi_exp;
    std::vector<float> delta_exp;
    xy_plotparameter_object plotpara_delta;
    xy_plotparameter_object plotpara_delta_bu;
    int32_t no_exp_points = 100;
    int32_t spectrometer_spectrum_index_delta = 0;
    float exp_min = 0;
    float exp_max = 0;
    formula_tree func2;
    formula_tree weight2;
    // The texts of the second formula and the second weight formula, and "Lock graphics".
    QString formula2;
    QString weight_formula2;
    bool lock_graphics = true;
    // The window's second formula and weight boxes and "Lock graphics".
    window_part<QLineEdit> formula_editor2{parts_builder()};
    window_part<QLineEdit> weight_editor2{parts_builder()};
    window_part<QCheckBox> lock_graphics_box{parts_builder()};

    // ---- Operations added to those of the simulated spectrum, in this order ----
    virtual bool import_mm302(const QString& file_name);
    virtual bool import_sopra_ascii(const QString& file_name);
    virtual bool import_wvase32_elli(const QString& file_name);
    virtual bool import_opus_ellipsometry(const QString& file_name, bool first_quantity);
    virtual bool import_jasco_m_150_ascii(const QString& file_name);
    virtual bool import_sopra_pae_format(const QString& file_name);
    virtual bool import_horiba_spe_format(const QString& file_name);
    // The measured grid in the range dialog, for information; warns when its unit is changed.
    virtual void exp_range_dialog();
    virtual void change_no_exp_points(int32_t new_points);
    virtual float psi_exp_interpol(float wavenumber);
    virtual float delta_exp_interpol(float wavenumber);

    // ---- Further sources of measured data ----
    // The sub-spectra of a multi-spectrum SPC file whose parameter (width 2, no decimals) is the
    // caption: odd ones the first, even ones the second quantity.
    // Whether a sub-spectrum of this spectrum's name was read; the measured data stay as they were
    // otherwise.
    bool import_from_spectraray_spc_file(const QString& file_name);
    void import_from_woollam_lines(const QStringList& lines);
    // From the current cell of the workbook window: abscissa, first and second quantity in three
    // columns, downward to the first empty abscissa; the second form reads Psi and Delta in degrees
    // and stores tan Psi and cos Delta.
    void import_workbook(report_window_service& window);
    void import_psidelta_from_workbook_and_convert_to_tancos(report_window_service& window);
    void import_measured_data_via_variants(int32_t index, const QVariantList& x, const QVariantList& p,
                                           const QVariantList& d, const QString& unit_text,
                                           int32_t conversion_option);

    // The measured data as an exchange object on the simulation grid; types 0 and 1 only, other
    // types give their message and nothing.
    std::unique_ptr<poi_tanpsi_cosdelta_spectra> generate_poi_object();

    // ---- The window's actions (ellipsometry_window.cpp) ----
    // The measured data taken as Psi and Delta in degrees, whatever the type, become the pair
    // (a second use converts the converted values again); then a redraw.
    enum class psi_delta_conversion { tan_psi_cos_delta, tan_psi_sin_delta, minus_cos_2psi_sin_2psi_cos_delta };
    void convert_experimental_data(psi_delta_conversion conversion);
    // "Force experimental Delta values to the range 0 ... 360 deg": 360 added while below 0, then
    // taken away while above 360; values beyond 1E9 in size stay as they are.
    void force_delta_range();
    // "Use simulated data as measured data": the simulation grid and pair become the measured ones;
    // then update_data and a redraw.
    void use_simulated_as_measured();
    // "Compute 'Pseudo' optical constants ...": the measured pair (types 0 and 1) as the pseudo n, k
    // of a bare substrate become a new material of the assigned stack's materials list, named by
    // the user ("Ellipsometry result" when cancelled), and optionally its bottom halfspace.
    void pseudo_optical_constants(bool assign_to_bottom_halfspace);
    // "Export": standard (filter 1) or xy (filter 2) file of the simulated pair.
    virtual void Export1Click();
    // min, max (23-character exponent form), "<points> 2", the comment, then per grid point both
    // quantities right-aligned in y_size with y_decimals, after the dialog; "Warning: no output to
    // file!" when it is cancelled or holds no whole numbers.
    void export_standard(const QString& file_name) override;
    // Per grid point x, first and second quantity, after the dialog of the x-y format.
    void export_xy(const QString& file_name) override;
    // From the workbook's current cell downward: x, first and second quantity of the simulation
    // grid or (measured) of the measured grid.
    void export_workbook(report_window_service& window, bool measured);
    // "Delta": the plot parameters of the second plot, then its backup, paint mode 10 and a redraw
    // unless direct_plot_on_paint.
    void edit_plotparameters_delta();
    // With "Lock graphics" the second plot takes the ranges the first plot moves to (rescale_graph
    // always); every one but rescale_graph redraws.
    void pan(int32_t horizontal, int32_t vertical) override;
    void key_zoom() override;
    void key_dezoom() override;
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void rescale_graph(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override;
    // Locked: x over both grids, y over all four arrays, widened by 5 %, and the second plot takes
    // both ranges; otherwise the scaling of the simulated spectrum for the first plot.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // The read-out of the first plot where the point lies inside it, else of the second.
    QString cursor_position(float x, float y) override;
    // Both plots from their backups, then a redraw.
    void restore_graphics_parameters() override;
    // The second plot's x axis follows the unit as the first one's does.
    void set_spectrum_axis() override;

    // ---- The window's controls (ellipsometry_window_controls.cpp) ----
    // The spectrum window's settings, then the second formula and weight boxes and "Lock graphics".
    void show_settings() override;
    // The redraw, then no edit box keeps the focus.
    void update_plot() override;

    // ---- Overrides ----
    void recalc() override;
    void do_resolution_smoothing() override;
    void change_no_points(int32_t new_points) override;
    float value1_interpol(float wavenumber) override;
    float value2_interpol(float wavenumber) override;
    // "psi at" and "delta at" followed by a number and a unit; nothing else is answered.
    bool evaluate_request(const QString& argument, float& number) override;
    // The measured grid becomes two points of value 0 over the spectrum's range.
    void delete_measurement() override;
    QString spectrum_name_for_equations(int32_t k) override;
    float spectrum_value_for_equations(int32_t k, float wavenumber) override;
    // "caption(psi, simulated)" and the three others.
    bool fill_field(const QString& field_name, int32_t np, float minimum, float maximum, spec_unit_type the_unit,
                    std::vector<float>& values) override;
    bool import_standard(const QString& file_name) override;
    bool import_xy(const QString& file_name, int32_t column) override;
    // The import dialog with the ten formats, then the range information (not after a file that was
    // not read) and a redraw.
    void Import1Click() override;
    // y_data and the measured first quantity with plotpara, delta_sim and the measured second
    // quantity with plotpara_delta; the measured ones in pen 2, line modes 1 and 3, frame mode 0.
    void do_plot(drawing_target& canvas) override;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // Also the second formula box and the second weight box.
    bool formula_box_has_focus() const override;
    // Psi and Delta in degrees from tan Psi, cos Delta and sin Delta: Delta from the arccosine of
    // the clamped cosine (0 when it fails), 360 - Delta for a negative sine.
    static void psi_delta_degrees(float tan_psi, float cos_delta, float sin_delta, float& psi, float& delta);
    // The four formulas parsed anew from their texts (an empty text gives none).
    void parse_ellipsometry_formulas();
    // tan Psi, cos Delta and sin Delta of the stack at the wavenumber, at the angle of incidence or
    // summed over the angle distribution with its weights as they stand (its centre set from the
    // angle, which is restored afterwards).
    void stack_ellipse(Tlayer_controller& stack, float wavenumber, float& tan_psi, float& cos_delta,
                       float& sin_delta);
    // The two formulas (where they exist) at X = wavenumber, Y = first, Z = second, C1 ... C6.
    void apply_formula_pair(float wavenumber, float& first, float& second);
    // The deviation of both quantities from the measured pair (both weight formulas, or none).
    void compute_ellipsometric_deviation();
    void set_ellipsometry_axis_texts();

private:
    void build_ellipsometry_controls();
    void build_ellipsometry_menus();
    // The second plot takes the first plot's x and/or y range; follow_when_locked only with "Lock
    // graphics", and redraws then.
    void follow_first_plot(bool x_range, bool y_range);
    void follow_when_locked(bool x_range, bool y_range);
    void mouse_zoom_both(int32_t x, int32_t y, Qt::KeyboardModifiers shift, bool zoom_in);
    // The pair of the type from tan Psi, cos Delta and sin Delta at point i.
    void set_point_quantities(size_t i, float tan_psi, float cos_delta, float sin_delta);
    void apply_formulas(size_t i, float wavenumber);
    void compute_amplitude_coefficients();
    // The data become the measured grid and arrays.
    void take_measured(ellipsometric_grid&& data);
    // The end of every file import: data changed, paint mode 10, redraw.
    void finish_import();
    ellipsometry_reading reading() const;
    float exp_interpol(const std::vector<float>& values, float wavenumber) const;
};
