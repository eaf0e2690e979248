#pragma once

// The electric field inside a layer stack over depth, relative to the incident amplitude, for a
// series of spectral positions. A collector: every position of the series becomes one spectrum
// object filed against that position; the collector's own y field is the depth grid (min and max
// in micron, no_points depths), so the 3-D and gray plots show the field over depth and position.
// Depth 0 is the interface between the exit halfspace and the last layer; depths grow towards the
// incidence medium.
//
// Descendants change the quantity stored per depth (recompute) or the whole computation (recalc).

#include "layers/layer_stack_drop_targets.h"
#include "spectra/collector_main.h"
#include "spectra/field_transfer_matrices.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class Tlayer_controller;
class Tlayer_stack_list;

class TElectric_field_distribution : public Tcollector_main, public field_distribution_stack_drop_target {
    Q_OBJECT

public:
    explicit TElectric_field_distribution(QWidget* owner = nullptr);

    // Not owned: the engine's stacks, set by the distribution list, and the stack computed (empty
    // again when the stack goes).
    Tlayer_stack_list* layer_stacks = nullptr;
    QPointer<Tlayer_controller> layer_stack;
    // 0 s, 1 p; a stored other value computes as s.
    int32_t polarization = 0;
    int32_t spec_points = 10;
    // Degrees in the incidence medium.
    float angle = 0.0f;
    float spec_min = 200.0f;
    float spec_max = 800.0f;
    spec_unit_type spec_unit = spec_unit_type::nanometer;
    // Set for 90 < angle <= 180; the computation still uses sin^2 of the given angle with light
    // from the incidence entry.
    bool flip_stack = false;
    bool computed = false;
    bool report_flag = false;
    // Depth of every interface in micron, one per entry of the last computation's list.
    std::vector<float> interface_positions;

    // ---- Controls and menus ----
    QLabel* stack_label;
    QLineEdit* angle_editor;
    QComboBox* polarization_box;
    QLineEdit* z_min_editor;
    QLineEdit* z_max_editor;
    QLineEdit* points_editor;
    QAction* Report2;
    QAction* Automatic_update1;

    bool automatic_update() const;
    void set_automatic_update(bool on);

    void use_layer_stack(Tlayer_controller& stack) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void update_data() override { recalc(); }
    void do_plot(drawing_target& canvas) override;
    // The series over the stack; nothing while the configuration is inconsistent, without a stack
    // or when the stack refuses to flatten.
    void recalc() override;
    // The range dialog edits the spectral series; the depth grid stays.
    bool do_range_dialog(int32_t mode) override;

    virtual void controls_to_parameters();
    virtual void parameters_to_controls();
    // The entry of the last build's list at depth z (cm).
    virtual int32_t calc_index_of_layer(double z);
    // The plotted quantity from the field amplitude at depth z (cm); here the amplitude itself.
    virtual float recompute(float value, double wavenumber, double z);
    // Vertical lines in the grid pen at the interfaces inside the x range.
    virtual void plot_interfaces();

    // "&Report": the series also written to the workbook sheet "Last distribution".
    void report_distribution();
    // The stack's older flattening (with messages, whatever the stack's own flip flag), flipped so
    // that entry 0 is the top halfspace, and the entries' thicknesses into thickness; false when
    // the list does not prepare.
    bool prepare_flipped_list();

protected:
    // The matrices of the current position and the list's dielectric functions behind them.
    field_transfer_matrices matrices;
    std::vector<Tcomplex> epsilon;
    std::vector<float> thickness;
    // The polarization the computation uses: p for 1, s otherwise.
    int32_t computed_polarization() const { return polarization == 1 ? 1 : 0; }
    // The entries of the reversed flattened list updated at the wavenumber, into epsilon; nothing
    // when this computation has updated them at that wavenumber already.
    void update_dielectric_functions(double wavenumber);
    // The next update_dielectric_functions reads the entries whatever the wavenumber.
    void forget_dielectric_functions() { updated_wavenumber_ = std::numeric_limits<double>::quiet_NaN(); }
    // The field amplitude at depth z, or false after "Parameter i < 0 !" for a negative entry.
    bool field_at(double z, double& amplitude);
    // y_data at every depth of the grid from the matrices built at the wavenumber: depth_value of
    // the field amplitude there; zeros, with "Transmittance too low!" unless already reported,
    // when no light gets through. False after "Parameter i < 0 !".
    bool fill_depth_values(double wavenumber, bool& low_transmission_reported);
    // The quantity stored at depth z (cm) for the field amplitude there; recompute unless replaced.
    virtual float depth_value(double z, double amplitude, double wavenumber);
    // The steps every series shares: the sheet "Last distribution" selected (made when missing)
    // and cleared when reporting; position c of the series; the y field filed as the object of
    // position c (and written to the sheet: depths in column 1, values in column c + 2); the
    // parameter axis, the sorting and the repaint after the last position.
    void begin_report();
    float spectral_position(int32_t c) const;
    void file_position(int32_t c, float x);
    void finish_series();
    // Depth i of the grid in cm.
    double depth(int32_t i) const;

private:
    // The wavenumber of the last update in this computation; NaN before the first.
    double updated_wavenumber_ = std::numeric_limits<double>::quiet_NaN();
    void build_distribution_controls();
    void build_distribution_menus();
    // The running computation writes the workbook sheet.
    bool reporting_ = false;
};
