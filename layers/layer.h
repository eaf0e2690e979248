#pragma once

// The entries of a layer stack's editable list. generic_layer is the base of every entry (marks,
// halfspaces, layers, ...); simple_layer is the base of every entry with one material and one
// thickness, and is itself the kind "Simple layer". Thicknesses are held in cm; each kind shows
// and edits them in its own unit (thickness_factor turns cm into it).

#include "layers/flattened_stack.h"
#include "materials/layer_material_list.h"
#include "materials/fit_object.h"
#include "objects/nv_generic_keldo_object.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>

// What an entry that roughens a boundary gives the computation: factors on the amplitude
// reflection and transmission of the boundary above the layer it is attached to (the layer right
// below it in the stack), renewed at every spectral point by the entry's update_dielectric_functions.
class boundary_roughness {
public:
    virtual ~boundary_roughness() = default;

    float rho_correction = 1;
    float tau_correction = 1;
};

// What a measured entry gives the computation at the current point: its measured spectra at the
// wavenumber, as fractions.
struct measured_point {
    float transmittance = 0;
    float reflectance_top = 0;
    float reflectance_bottom = 0;
};

class generic_layer : public fit_object_on<nv_generic_keldo_object> {
public:
    explicit generic_layer(const QString& name);

    int32_t type_id = layer_type::generic_layer;
    // Set by whoever creates the entry.
    layer_material_list* list_of_df = nullptr;
    // 1-based positions of the owning stack in the stacks list and of the entry in its stack,
    // renewed by the stack.
    int32_t stack_number = 1;
    int32_t index_in_stack = 1;

    // The stream: the type id (the stack writes the kind name before it).
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // The stream begins with the type id, not a type name: the entry's own kind for its own id.
    std::optional<QString> kind_at_stream_head(const QByteArray& stream_head) const override;

    // Called for every entry at every spectral point before a computation.
    virtual void update_dielectric_functions(float wavenumber, float angle_of_incidence);
    virtual void change_parameter(int32_t n);
    // The text of grid column n: column 1 the kind name.
    virtual QString string_out(int32_t n);
    virtual bool ok() { return true; }
    // A finished edit of grid column n; false when nothing was accepted.
    virtual bool accept_value(int32_t n, const QString& value);
    virtual void get_vacuum() {}
    virtual void edit() {}
    virtual color_ref color_in_list() { return 0xFFFFFF; }
    virtual bool is_gas_layer() { return false; }
    virtual bool is_vacuum_layer() { return false; }
    virtual bool edit_fluctuation() { return false; }
    virtual void fl_backup_values() {}
    virtual void fl_random_values() {}
    virtual void fl_hi_value() {}
    virtual void fl_original_value() {}
    virtual void fl_lo_value() {}
    virtual void fl_restore_values() {}
    virtual QString my_name();
    // Renews the text of the entry's tree node while the object tree is in use.
    virtual void name_update();
    // Ohm per square.
    virtual float sheet_resistance() { return 1e30f; }
    // 0: not handled.
    virtual int32_t process_command(const QString&) { return 0; }

    // An entry never objects to a deletion.
    bool delete_ok(generic_keldo_object*) override { return true; }
    // The entry's tree node is captioned my_name.
    void create_treeview_item(QTreeWidgetItem* parent) override;
    void update_my_tree_node() override { name_update(); }

protected:
    // "Stack s Layer ll" of the fit-parameter names.
    QString fit_parameter_prefix() const;
};

class simple_layer : public generic_layer {
public:
    explicit simple_layer(const QString& name);

    float thickness = 1e-4f;  // cm
    QString thickness_unit = QStringLiteral("micron");
    float fl_current_value_backup = 0;  // cm
    // Percent of the thickness (fl_range_type 0) or a thickness in cm (1); 0: no fluctuation.
    float fl_variation_range = 0;
    int32_t fl_type = 0;  // 0 equal distribution, 1 Gaussian distribution
    int32_t fl_range_type = 0;
    bool coherent = true;
    // The material (either object model), not owned; null without material.
    generic_keldo_object* df_ptr = nullptr;
    float re_epsilon = 0;
    float im_epsilon = 0;
    bool incoherent_all_reflections = true;
    std::array<float, 7> incoherent_reflection_factors{1, 1, 1, 1, 1, 1, 1};
    color_ref my_color = 0xC0C0C0;
    QString my_text = QStringLiteral("Not linked");
    float external_thermal_conductivity = 1.0f;

    virtual QString thickness_to_string(float thickness_cm);
    // 0 for a text that is no number.
    virtual float string_to_thickness(const QString& text);
    virtual QString material_name();
    // Nothing is written without material.
    virtual void get_n_kappa(float wavenumber, float& n, float& kappa);
    virtual void df_interpol(float wavenumber, float& eps1, float& eps2);
    // Measured kinds: their spectra at the current point; null for layers computed from a material.
    virtual const measured_point* measured_values() const { return nullptr; }

    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;
    QString string_out(int32_t n) override;
    bool ok() override { return df_ptr != nullptr; }
    // Column 2 toggles the coherence; column 3 takes a number in micrometres. Always accepted.
    bool accept_value(int32_t n, const QString& value) override;
    void get_vacuum() override;
    // Simple and thick layers: the incoherence dialog.
    void edit() override;
    // The fluctuation dialog; true when OK was given with "Apply these settings to all thin
    // films" checked.
    bool edit_fluctuation() override;
    color_ref color_in_list() override;
    bool is_gas_layer() override;
    bool is_vacuum_layer() override;
    void fl_backup_values() override;
    void fl_random_values() override;
    void fl_hi_value() override;
    void fl_original_value() override;
    void fl_lo_value() override;
    void fl_restore_values() override;
    QString my_name() override;
    float sheet_resistance() override;
    // One line describing the fluctuation; empty without material.
    QString fluctuation_info_string();
    // Property values stored with the material; 0 without material.
    float density();
    float dynamic_viscosity();
    float thermal_conductivity();
    float specific_heat();
    // The properties of the layer's gas at the temperature T (K) after ISO 15099 and ISO 52022-3,
    // SI units; 0 when the material is no gas.
    float iso15099_density(float t);
    float iso15099_specific_heat_capacity(float t);
    float iso15099_dynamic_viscosity(float t);
    float iso15099_thermal_conductivity(float t);
    float iso52022_density(float t);
    float iso52022_specific_heat_capacity(float t);
    float iso52022_dynamic_viscosity(float t);
    float iso52022_thermal_conductivity(float t);
    // The material's 31-byte kind name; empty without material.
    QString df_type_spec();

    // 1 the thickness, 2 the fluctuation range.
    int32_t no_of_fit_parameters() override { return 2; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;
    bool fit_parameter_is_standard(int32_t n) override { return n == 1; }
    bool fit_parameter_is_level(int32_t n, int32_t the_level) override { return n == 1 && the_level == 1; }
    // Refuses the deletion of the layer's own material.
    bool delete_ok(generic_keldo_object* the_object) override;

    // Base stream, coherence, thickness, material index and kind, and from their generations the
    // incoherence and the fluctuation sections. Storing needs the materials list; loading fails
    // (raises) for a material index the list does not hold.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;

protected:
    // The shown unit: cm times the factor; decimals of thickness_to_string, of grid column 3 and
    // of the thickness fit parameter.
    float thickness_factor = 1e4f;
    int32_t text_decimals = 4;
    int32_t grid_decimals = 4;
    int32_t fit_decimals = 4;
    // Whether grid column 5 shows "Coherent" or "Incoherent".
    bool shows_coherence = true;

    // The last vacuum material of the list; null, after "Vacuum not found as default dielectric
    // function for new layer!", without one.
    generic_keldo_object* default_vacuum();
    // Blank and material name, or nothing without material.
    QString material_part();
    // The fluctuation range as a fit-parameter value, and back.
    void get_range_parameter(int32_t& decimals, float& value);
    void set_range_parameter(float value);
    // A thickness that is not 0 or more becomes 0.
    void clip_thickness();
};
