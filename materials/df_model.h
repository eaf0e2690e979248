#pragma once

// The material kind "Dielectric function model": eps is the plain sum of an ordered list of
// susceptibility terms, without an implicit 1, recomputed on the material's own grid. Every
// parameter of every term is a fit parameter of the material, numbered across the terms in list
// order.

#include "materials/dielectric_function.h"
#include "materials/susceptibility_controller.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class nv_df_model : public nv_dielectric_function {
public:
    // The grid is 500 points from 200 to 2500 nm; the term list "Susceptibilities" is empty.
    explicit nv_df_model(const QString& name);
    ~nv_df_model() override;

    // The model's terms; owned by the model, whose list owner is the model.
    std::unique_ptr<nv_susceptibility_controller> suscept_list;

    // ---- Computation ----
    // Every term's preparation, then the sum of the terms at every grid point; data_changed is
    // set. Without terms the model computes zero susceptibility.
    void recalc() override;
    // recalc when the term list reports a change; the list's mark is cleared.
    void update_data() override;
    void set_range(float new_min, float new_max, int32_t new_points, spec_unit_type new_unit) override;
    void update_lists() override;

    // ---- Fit parameters: term 0's first, then term 1's ... ----
    int32_t no_of_fit_parameters() override;
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    // The model's name, ": " and the owning term's name of its parameter; "Noname" for none.
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;
    virtual int32_t number_of_fit_parameters_of_susceptibility(int32_t term_index);
    virtual QString name_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t parameter);
    virtual float value_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t parameter);
    // The parameters of all terms before the term; 0 when it is not in the list.
    virtual int32_t susceptibility_offset(const susceptibility* the_term);
    // The term owning model parameter n, with the parameters before it; null for none.
    susceptibility* get_susceptibility(int32_t n, int32_t& offset);

    // ---- Electrical values and requests ----
    float conductivity() override;
    float mobility() override;
    float resistivity() override;
    float gervais_condition() override;
    // The material's requests, then "CONDUCTIVITY", "MOBILITY", "RESISTIVITY" and "CARRIER
    // CONCENTRATION" by their beginning, in any letter case.
    bool evaluate_request(const QString& argument, float& number) override;
    // The material's commands, then for this model's name "add kim oscillator,<name>,<position>,
    // <strength>,<damping>,<switch>" (the numbers as formulas).
    bool object_command(const QString& object_name_asked, const QString& command) override;
    // Appends a Kim oscillator with these values and recomputes; the name is not used.
    void add_kim_oscillator(const QString& new_name, float position, float strength, float damping, float sw);
    void remove_weak_oscillators(float threshold);

    bool can_this_object_be_deleted(generic_keldo_object* the_object) override;
    // The model's node with the term list's node below it; with the object tree in use, a parent
    // outside a tree is reported as "<name>: No tree view item!".
    void create_treeview_item(QTreeWidgetItem* parent) override;

    // The material section, then the term list.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    // The term owning parameter n with n's number within it; null for none.
    susceptibility* owning_term(int32_t n, int32_t& local, int32_t& offset);
    // Wavenumbers of the grid, kept between recalculations.
    std::vector<float> grid_wavenumbers_;
};
