#pragma once

// The two-material mixtures: a material whose eps follows from a matrix and a particle material
// of the materials list and the particle volume fraction, held by the mixture's parameter object
// (mixture_parameters.h). generic_mix_df_impl<Material> holds what every mixture does once, over
// TDielectric_function (Tgeneric_mix_df, the older model) or nv_dielectric_function
// (nv_generic_mix_df); the formulas (mixing_models.h) supply the formula and their parameter
// object.

#include "materials/dielectric_function.h"
#include "materials/mixture_binding.h"
#include "materials/mixture_parameters.h"
#include "materials/material_views.h"

#include <QIODevice>
#include <QString>

#include <complex>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QTreeWidgetItem;

template <class Material>
class generic_mix_df_impl : public Material, public mixture_binding {
public:
    template <class... Args>
        requires std::is_constructible_v<Material, Args...>
    explicit generic_mix_df_impl(Args&&... args) : Material(std::forward<Args>(args)...)
    {
    }

    // The list that holds the components; set by the list when it makes the mixture.
    Tdf_list* df_list = nullptr;
    // The components' list positions as read from a stream (-1 for none), bound by
    // update_after_loading.
    int32_t temp_matrix = -1;
    int32_t temp_particle = -1;

    // t = eps_host / (eps_host - eps_part) (mixing_formulas.h).
    virtual void calc_t(float re_host, float im_host, float re_part, float im_part, float& re_t, float& im_t);
    virtual void calc_t_double(double re_host, double im_host, double re_part, double im_part, double& re_t,
                               double& im_t);
    // The parameter object; the base has none: "Not allowed for Tgeneric_mix_df!" and null.
    virtual mixture_components* pointer_to_para();

    // ---- Computation ----
    // The components recomputed, then eps at every grid point by the formula; data_changed set.
    // Without both components: " One or two dielectric functions undefined ! " and nothing changes.
    // A cycle of mixtures that leads back here while it computes ends at this mixture.
    void recalc() override;
    // eps at the wavenumber with the current fraction, the components as they are; nothing
    // written (and no message) without both components.
    void calculate_explicitly(float x_user, float& real_part, float& imag_part) const override;
    // recalc, then the list colour.
    void update_data() override;
    // The components' list colours blended by f (not for "Add susceptibilities").
    void update_color() override;
    // The grid (range, count, unit, axis), then recalc.
    void set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit) override;

    // ---- Fit parameter "Volume fraction" (none for "Add susceptibilities") ----
    int32_t no_of_fit_parameters() override { return has_fraction() ? 1 : 0; }
    QString name_of_fit_parameter(int32_t index) override;
    void get_fit_parameter(int32_t index, int32_t& decimals, float& value) override;
    // f := the value clipped to 0 ... 1 (not >= 0 gives 0), shown anew; list colour; data_changed.
    void set_fit_parameter(int32_t index, float value) override;

    // ---- Components, stream, tree ----
    bool delete_ok(generic_keldo_object* the_object) override;
    // The material section, then single f (not for "Add susceptibilities"), int32 matrix and
    // particle positions (-1 when not set).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Binds the components from the stored positions (a position outside the list leaves that
    // component unassigned), shows them, and reports a cycle of mixtures: configuration_still_ok
    // then goes off.
    void update_after_loading() override;
    // The material's node, with the parameter object's node below it.
    void create_treeview_item(QTreeWidgetItem* this_node) override;

    // ---- mixture_binding ----
    void set_materials_list(Tdf_list* list) override { df_list = list; }
    void set_temporary_indexes(int32_t matrix, int32_t particle) override;
    void assign_volume_fraction(float fraction) override;
    void update_parameter_display() override;
    mixture_components* components() const override { return const_cast<generic_mix_df_impl*>(this)->parameters(); }

protected:
    // The parameter object without a message; null in the base.
    virtual mixture_components* parameters() { return nullptr; }
    // The formula at one point; report: the formula may tell the user about a divergence.
    virtual std::complex<float> mix(std::complex<float> eps_m, std::complex<float> eps_p, float f, bool report);
    // The formula over the components' spectra; mix at every point here.
    virtual void mix_spectrum(std::span<const float> re_m, std::span<const float> im_m, std::span<const float> re_p,
                              std::span<const float> im_p, float f, std::span<float> re, std::span<float> im);
    // The list position of an assigned component; -1 otherwise.
    int32_t stored_position(bool assigned, const generic_keldo_object* component) const;
    // Whether the mixture has the fraction as its parameter (stored, fitted, blended).
    virtual bool has_fraction() const { return true; }
    // Shows f anew after the fit set it.
    virtual void refresh_fraction_display() {}

private:
    // The component's spectrum on the mixture's grid.
    void read_component(generic_keldo_object* component, std::span<float> re, std::span<float> im);
    // The grid's wavenumbers, made anew when the range, count or unit changed.
    void update_grid(size_t n);
    std::vector<float> grid_;
    float grid_min_ = 0, grid_max_ = 0;
    spec_unit_type grid_unit_ = spec_unit_type::none;
    std::vector<float> work_;
    bool computing_ = false;
};

extern template class generic_mix_df_impl<TDielectric_function>;
extern template class generic_mix_df_impl<nv_dielectric_function>;

// The older model's mixture base: the material form with "Parameters" and "Range".
class Tgeneric_mix_df : public generic_mix_df_impl<TDielectric_function> {
    Q_OBJECT

public:
    explicit Tgeneric_mix_df(QWidget* owner = nullptr);

    window_part<QAction> Parameters1{parts_builder()};

    // The material's Update command, then recalc and a redraw.
    void Update1Click() override;
    // Shows the parameter form.
    virtual void Parameters1Click();

protected:
    // The parameter form of the formula.
    TGeneric_Para_mix_df* parameter_form() { return dynamic_cast<TGeneric_Para_mix_df*>(parameters()); }
};

// The newer model's mixture base, "Generic mix DF".
class nv_generic_mix_df : public generic_mix_df_impl<nv_dielectric_function> {
public:
    explicit nv_generic_mix_df(const QString& name);

    // The inherited renaming, then the parameter object becomes "<name> parameters" (with its
    // tree node).
    void change_name(const QString& new_name) override;
    void set_object_name(const QString& new_name) override;

protected:
    // A Tv_generic_mix_df.
    Tv_generic_keldo_object* create_view() override;

private:
    void name_parameters(const QString& new_name);
};

// The view of a newer-model mixture: the material view with "Parameters" and "Range".
class Tv_generic_mix_df : public Tv_dielectric_function {
    Q_OBJECT

public:
    Tv_generic_mix_df();

    QAction* Parameters1;

    // Shows the mixture's parameter object.
    void Parameters1Click();
    // The inherited Update command, then the mixture's recalc and a redraw.
    void Update1Click() override;
};
