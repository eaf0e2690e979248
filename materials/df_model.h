#pragma once

// The material kind "Dielectric function model": eps is the plain sum of an ordered list of
// susceptibility terms, without an implicit 1, recomputed on the material's own grid. Every
// parameter of every term is a fit parameter of the material, numbered across the terms in list
// order.
//
// df_model_impl<Material, TermList> holds the model once; Material is TDielectric_function with
// Tsusceptibility_controller (the older model, whose term list is a form owned by the model's
// form) or nv_dielectric_function with nv_susceptibility_controller.

#include "materials/dielectric_function.h"
#include "materials/susceptibility_controller.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class Material, class TermList>
class df_model_impl : public Material {
public:
    // The grid is 500 points from 200 to 2500 nm; the term list "Susceptibilities" is empty.
    template <class... Args>
        requires std::is_constructible_v<Material, Args...>
    explicit df_model_impl(Args&&... args) : Material(std::forward<Args>(args)...)
    {
        initialize();
    }
    // The term list goes before the material.
    ~df_model_impl() override = default;

    // The model's terms; owned by the model, which is the list's owner.
    std::unique_ptr<TermList> suscept_list;

    // ---- Computation ----
    // Every term's preparation, then the sum of the terms at every grid point; data_changed is
    // set and the term list's mark cleared. Without terms the model is vacuum: eps 1 at every point.
    void recalc() override;
    // recalc when the term list reports a change; the list's mark is cleared.
    void update_data() override;
    // The grid, then recalc.
    void set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit) override;
    void update_lists() override;

    // ---- Fit parameters: term 0's first, then term 1's ... ----
    int32_t no_of_fit_parameters() override;
    // 4 decimals and 0 for a number no term owns.
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    // The model's name, ": " and the owning term's name of its parameter; "Noname" for none.
    QString name_of_fit_parameter(int32_t n) override;
    // Sets the term's value; the model is not recomputed.
    void set_fit_parameter(int32_t n, float value) override;
    // The parameters of all terms before the term; 0 when it is not in the list.
    virtual int32_t susceptibility_offset(const susceptibility* the_term);
    // The term owning model parameter n, with the parameters before it; null for none.
    susceptibility* get_susceptibility(int32_t n, int32_t& offset);

    // ---- Electrical values and requests ----
    float conductivity() override;
    float mobility() override;
    float resistivity() override;
    // The material's requests, then "CONDUCTIVITY", "MOBILITY", "RESISTIVITY" and "CARRIER
    // CONCENTRATION" by their beginning, in any letter case.
    bool evaluate_request(const QString& argument, float& number) override;

    // ---- Tools ----
    // Appends a Kim oscillator with these values and recomputes; the name is not used.
    void add_kim_oscillator(const QString& new_name, float position, float strength, float damping, float sw);
    void remove_weak_oscillators(float threshold);

    // The model's node with the term list's node below it; with the object tree in use, a parent
    // outside a tree is reported as "<name>: No tree view item!".
    void create_treeview_item(QTreeWidgetItem* parent) override;

    // ---- Stream and files ----
    // The material section, then the term list.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // A legacy model file: the material block, then (read at generation 1.0) blocks of no use any
    // more, a 16-bit count and the term records, each a legacy kind name, 31 bytes unused and the
    // term's stream. "Constant susceptibility" becomes a dielectric background; harmonic, Brendel
    // and Drude terms keep their kinds. An unknown kind ends the terms with "The susceptibility of
    // type <kind> was not identified!"; the terms read before it stay.
    void read_legacy_layout(QIODevice& file) override;
    // A model file of a younger generation is read after the warning.
    bool reads_younger_files() const override { return true; }
    // Without terms the model is vacuum, eps 1 at every point (data_changed set, the list's mark
    // cleared), and true; false, changing nothing, when it has terms.
    bool recalc_as_vacuum_without_terms();

private:
    void initialize();
    // The term owning parameter n with n's number within it; null for none.
    susceptibility* owning_term(int32_t n, int32_t& local, int32_t& offset);
    // Wavenumbers of the grid, kept between recalculations and computed again only when the grid
    // or the unit they were computed for has changed.
    std::vector<float> grid_wavenumbers_;
    equidistant_grid wavenumbers_grid_;
    spec_unit_type wavenumbers_unit_ = spec_unit_type::none;
};

extern template class df_model_impl<TDielectric_function, Tsusceptibility_controller>;
extern template class df_model_impl<nv_dielectric_function, nv_susceptibility_controller>;

// The older model: the model's form, with its term list's form; "Susceptibilities" shows the
// list's form, "&Recalc" recomputes and redraws.
class Tdf_model : public df_model_impl<TDielectric_function, Tsusceptibility_controller> {
    Q_OBJECT

public:
    explicit Tdf_model(QWidget* owner = nullptr);

    window_part<QAction> Susceptibilities1{parts_builder()};
    window_part<QAction> Recalc1{parts_builder()};

private:
    void build_model_menus();
};

class nv_df_model : public df_model_impl<nv_dielectric_function, nv_susceptibility_controller> {
public:
    explicit nv_df_model(const QString& name);

    virtual int32_t number_of_fit_parameters_of_susceptibility(int32_t term_index);
    virtual QString name_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t parameter);
    virtual float value_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t parameter);

    float gervais_condition() override;
    // The material's commands, then for this model's name "add kim oscillator,<name>,<position>,
    // <strength>,<damping>,<switch>" (the numbers as formulas); every command for this model's
    // name is accepted.
    bool object_command(const QString& object_name_asked, const QString& command) override;
    // False for the inner model of a term; otherwise the owner's answer, or the model's own
    // without owner.
    bool can_this_object_be_deleted(generic_keldo_object* the_object) override;

protected:
    // A Tv_df_model.
    Tv_generic_keldo_object* create_view() override;
};
