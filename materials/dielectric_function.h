#pragma once

// The base of every material: the dielectric function eps = eps' + i eps'' held on the equidistant
// grid of a complex field, from which the refractive index n + ik, the absorption coefficient and
// the energy-loss function follow; the property values kept with a material, requests ("n at
// 500 nm"), named fields for formulas, the material section of the configuration stream and the
// material files in the current and the legacy 16-bit layout.
//
// Used directly, either twin is the material kind "Imported dielectric function". Other kinds
// derive from one of them and replace how eps is obtained: interpol reads the table, and
// calculate_explicitly is what materials computing eps at any wavenumber replace.

#include "foundation/plot/xy_plotparameter_object.h"
#include "materials/material_menus.h"
#include "objects/fields/generic_complex_field.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class poi_nk_data;

// What a material plot shows.
enum material_display_quantity : int32_t {
    display_dielectric_function = 0,
    display_refractive_index = 1,
    display_absorption_coefficient = 2,
    display_energy_loss = 3,
};

// A material window with the four items of its Property menu that choose the display quantity;
// a material whose window offers them keeps the check marks in step with display_quantity.
class display_quantity_menu {
public:
    virtual ~display_quantity_menu() = default;
    // The items for the display quantities 0 to 3, in that order.
    virtual std::array<QAction*, 4> display_quantity_items() = 0;
};

// What both material twins share. ComplexField is Tgeneric_complex_field or
// nv_generic_complex_field. Wavenumbers are in 1/cm.
template <class ComplexField>
class dielectric_function_impl : public ComplexField {
public:
    template <class... Args>
        requires std::is_constructible_v<ComplexField, Args...>
    explicit dielectric_function_impl(Args&&... args) : ComplexField(std::forward<Args>(args)...)
    {
        initialize();
    }

    // A material_display_quantity; other values show nothing.
    int32_t display_quantity = display_dielectric_function;
    // The plot parameters kept for the display quantity.
    xy_plotparameter_object display_plotpara;
    // n, k, the absorption coefficient (1/cm) and the energy-loss function at the grid points,
    // no_points long; only the array of the current display quantity is filled (update_extra_fields).
    std::vector<float> ri_n;
    std::vector<float> ri_k;
    std::vector<float> alpha;
    std::vector<float> loss;
    // Property values, 0 for a new material.
    float thermal_conductivity = 0;     // W/(m K)
    float electrical_conductivity = 0;  // 1/(Ohm cm)
    float etch_rate = 0;                // nm/s
    float deposition_rate = 0;          // nm/s
    float specific_heat = 0;            // J/(kg K)
    float density = 0;                  // kg/m3
    float dynamic_viscosity = 0;        // kg/(m s)
    // Always false: the material base offers no fit parameters.
    bool pointwise_fit = false;
    // Comment and tag of the material in the material database.
    QString database_comment;
    QString database_tag;

    // ---- Optical constants ----
    // n + ik = the square root of eps (by interpol) whose k is not negative (c_sqrt): an absorbing
    // medium has n > 0, eps'' < 0 gives n < 0, a negative real eps gives n = 0 and k = sqrt(-eps').
    // Allocates nothing.
    virtual void get_n_kappa(float wavenumber, float& n, float& k) const;
    // 4 pi wavenumber k, in 1/cm.
    virtual float intensity_absorption(float wavenumber) const;
    // The imaginary part of -1/eps; 0 where eps is 0.
    virtual float energy_loss(float wavenumber) const;
    // Fills the derived array of the current display quantity at every grid point.
    virtual void update_extra_fields();

    // ---- Property values ----
    virtual float conductivity() { return electrical_conductivity; }
    // 1 / electrical_conductivity; 1e20 for a conductivity of 1e-20 or less.
    virtual float resistivity();
    virtual float mobility() { return 0; }
    // Mixtures recolour themselves; the base does nothing.
    virtual void update_color() {}

    // ---- Requests and named fields ----
    // "n at <position> <unit>", "k at ..." and "alpha at ..." (the beginning in any letter case;
    // position and unit are the third and fourth blank- or tab-separated items): true with the
    // value in number. A position or unit that does not convert is reported, followed by "Error in
    // function evaluation! Argument:" and the request; the request then still counts as handled
    // and number is unchanged. Any other text: false.
    virtual bool evaluate_request(const QString& argument, float& number);
    // "<material name>(<quantity>)", the name in any letter case: false for another name.
    // Otherwise values gets np values at equidistant positions from x1 to x2 in unit of "real part
    // df", "imaginary part df", "n", "k", "alpha" or "energy loss" (any letter case), and the
    // answer is true; any other quantity leaves values untouched (the older twin first offers it
    // to the complex field, which answers "real part" and "imaginary part").
    bool fill_field(const QString& field_name, int32_t np, float x1, float x2, spec_unit_type unit,
                    std::vector<float>& values) override;

    // ---- Grid, drawing, stream and files ----
    // The complex field's resizing, then the derived arrays.
    void change_no_points(int32_t new_points) override;
    // The curves of the display quantity, after update_extra_fields; a y-axis limit that a curve
    // lies on moves out by the automatic-scaling margin first, so that the frame hides no curve.
    void do_plot(drawing_target& canvas) override;
    // Scales the axes to the curves of the display quantity and redraws.
    void auto_scale_graphics(bool scale_x_axis, bool scale_y_axis) override;
    // The material's import dialog (material_exchange.h), in place of the complex field's.
    void import_command() override;
    // Checks the Property menu item of display_quantity and unchecks the others when the window
    // offers them (display_quantity_menu); nothing for other values.
    void update_display_quantity_checks();
    // The complex-field section, then the material section, each block from its generation on.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Reads the object's file in the current layout (generation and stream) or, when its first 31
    // bytes name a legacy kind ("Model dielectric function", "Imported dielectric function", "KKR
    // dielectric function", "fixed"), in the legacy 16-bit layout. A current file of a younger
    // generation than the program's is refused with "Warning: Object version in file younger than
    // program version!" (kinds that read such files show the warning and read on). False, and the
    // material as it was, when the file is refused, missing or damaged.
    bool load_configuration() override;
    // A legacy file begins with its kind instead of a generation.
    bool reads_headless_file(const QByteArray& head) const override;

protected:
    // The file layout the last load_configuration found: 1 current, 2 legacy.
    virtual void remember_file_layout(int32_t layout) = 0;
    // Reads a legacy file from its start: the material block. Kinds whose legacy files hold more
    // read it behind the block.
    virtual void read_legacy_layout(QIODevice& file);
    // Whether a current file of a younger generation is read after the warning instead of being
    // refused.
    virtual bool reads_younger_files() const { return false; }

private:
    void initialize();
    void resize_derived_arrays();
    // The curves of the display quantity: eps' and eps'', n and k, or alpha or the loss alone (the
    // second empty); none for another value.
    std::pair<std::span<const float>, std::span<const float>> displayed_curves() const;
    // The file itself: false when it is refused; a damaged file is reported.
    bool read_material_file(const QString& path);
};

extern template class dielectric_function_impl<Tgeneric_complex_field>;
extern template class dielectric_function_impl<nv_generic_complex_field>;

// The older model: the material is its own window, with the Property menu and the workbook items
// of material_menus.h.
class TDielectric_function : public dielectric_function_impl<Tgeneric_complex_field>, public display_quantity_menu {
    Q_OBJECT

public:
    explicit TDielectric_function(QWidget* owner = nullptr);

    material_menus material_items;

    std::array<QAction*, 4> display_quantity_items() override { return material_items.display_quantity_items(); }

protected:
    // Into the open dialog's filter index.
    void remember_file_layout(int32_t layout) override;
};

// The newer model.
class nv_dielectric_function : public dielectric_function_impl<nv_generic_complex_field> {
public:
    explicit nv_dielectric_function(const QString& name);

    // The file layout the last load_configuration found: 1 current, 2 legacy.
    int32_t opendialog_filterindex = 1;

    // The absorption coefficient at grid point i, from the stored eps without interpolation.
    virtual float intensity_absorption_at_point(int32_t i);
    // The wavenumber at which the absorption coefficient of the grid crosses 1e4 1/cm, found by
    // bisection between the grid ends and interpolated linearly; 0 when the grid does not span
    // that value.
    float wavenumber_alpha1e4();
    // The model's Gervais check sum; 0 in the base.
    virtual float gervais_condition() { return 0; }
    // Adds "alpha1e4" and "gervais_condition" to the requests of both twins.
    bool evaluate_request(const QString& argument, float& number) override;
    // For this material's name (any letter case): "import from file" runs the import dialog,
    // "import from workbook" reads x, n, k from the workbook window, "import df from workbook" eps;
    // each then rescales. Every command is accepted. False for another name.
    bool object_command(const QString& object_name, const QString& command) override;
    // Renames, and titles the real-part plot with the new name.
    void change_name(const QString& new_name) override;
    // The complex field's show; the view's Property items then show the display quantity.
    void show() override;
    // The grid and the optical constants of an exchanged n,k object: eps' = n^2 - k^2, eps'' = 2nk.
    void absorb_poi_data(const poi_nk_data& data);
    // Loads the file as the object's file.
    virtual bool import_object_content_from_binary_file(const QString& file_name);

protected:
    void remember_file_layout(int32_t layout) override { opendialog_filterindex = layout; }
    // A Tv_dielectric_function.
    Tv_generic_keldo_object* create_view() override;
};

// The older vacuum material: eps = 1 + 0i at every point of a grid that keeps its size.
class Tvacuum : public TDielectric_function {
    Q_OBJECT

public:
    explicit Tvacuum(QWidget* owner = nullptr);

    // The grid keeps its size.
    void change_no_points(int32_t) override {}
};
