#pragma once

// The material kind "Master model": a dielectric-function model in which chosen term parameters
// are slaves, computed from six master values d1 ... d6 of the model by a formula or a lookup
// table (slave_parameter.h). Its fit parameters are d1 ... d6, then the term parameters that are
// not slaves; the slaves follow whenever the model recomputes.
//
// The materials list below creates kinds by type text; register_master_model_kind gives the row
// "Master model" its maker at start-up.

#include "fitting/plain_item_list.h"
#include "fitting/slave_parameter.h"
#include "materials/df_model.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class Tfit_parameter_selector;
class nv_master_model;

// The slaves of one master model ("Slave parameters"): value, name and formula per row; only the
// formula is edited.
class nv_slave_parameter_list : public plain_item_list<slave_parameter, nv_generic_list> {
public:
    explicit nv_slave_parameter_list(nv_master_model& model);

    nv_master_model* the_df_model;

    // A slave of kind 1 on the model's term at the 0-based position and its parameter (from 1),
    // holding the term's current value, without parsed formula.
    slave_parameter& new_slave_parameter(int32_t term_index, int32_t parameter);
    // Whether a slave is bound to that term and parameter.
    bool is_slave(int32_t term_index, int32_t parameter) const;

    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    void new_item(const QString&) override {}
    void edit_item() override {}

    // "Read all from workbook rows": x from row R, slave i's y from row R+i.
    void import_all_rows();
    // "Write all to workbook rows": only when every slave's table has the first one's x values;
    // otherwise a warning and nothing written.
    void export_all_rows();
    // Fills the selection window with every term's name and its parameter lines ("> " and the
    // name); on OK every selected parameter line becomes a slave. False on Cancel.
    bool choose_new_slaves(Tfit_parameter_selector& selector);

    // Per slave: the term's position, the parameter, then the slave's stream.
    void store_action(int32_t index, QIODevice& stream) override;
    void load_action(int32_t index, QIODevice& stream) override;

protected:
    // A Tv_slave_parameter_list.
    Tv_generic_keldo_object* create_view() override;
};

class nv_master_model : public nv_df_model {
public:
    explicit nv_master_model(const QString& name);
    ~nv_master_model() override;

    std::array<float, 6> d{};
    std::array<uint8_t, 6> dig{4, 4, 4, 4, 4, 4};
    // At most 30 characters each.
    std::array<QString, 6> names;
    std::unique_ptr<nv_slave_parameter_list> slave_parameters;

    // ---- Fit parameters: 1 ... 6 the master values, then the non-slave term parameters ----
    int32_t no_of_fit_parameters() override;
    // n <= 0: 0 with 4 digits.
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    // n <= 0: "Test".
    QString name_of_fit_parameter(int32_t n) override;
    // 1 ... 6 set the value and flag the model; term parameters go to the term.
    void set_fit_parameter(int32_t n, float value) override;
    // The term's parameters that are not slaves.
    int32_t number_of_fit_parameters_of_susceptibility(int32_t term_index) override;
    // The k-th non-slave parameter of the term (from 1); empty text or 0 when there is none.
    QString name_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t k) override;
    float value_of_fit_parameter_of_susceptibility(int32_t term_index, int32_t k) override;
    int32_t no_of_model_parameters();
    bool parameter_is_slave(int32_t term_index, int32_t parameter) const;
    // Fit parameter n to its target: n <= 6 the model itself (term -1, parameter n); beyond, the
    // term (and the inner term of a Kramers-Kronig term) and the term's own parameter number.
    void get_subobject_and_parameter_index(int32_t n, int32_t& term_index, int32_t& parameter,
                                           susceptibility*& inner_term);
    // The inverse: the model's fit-parameter number of the term's parameter (-1: the model).
    int32_t get_parameter_index_counted_through(int32_t parameter, int32_t term_index);

    // ---- Computation ----
    // Every slave (formula in C1 ... C6 = d1 ... d6, else its table at d1) into its term, then
    // the model's sum.
    void recalc() override;
    // recalc when the model or its term list is flagged changed.
    void update_data() override;
    // The slaves into their terms (every formula parsed anew), the terms prepared, then the sum at
    // the one wavenumber.
    void calculate_explicitly(float x_user, float& real_part, float& imag_part) const override;

    // ---- Colours ----
    // 1 to 6 silver; n <= 0 the model's colour; beyond, the colour of the term holding parameter n
    // (0 beyond the last parameter).
    color_ref get_parameter_color(int32_t n);
    // At display level 2 get_parameter_color (n), at any other the model's colour.
    color_ref cell_color(int32_t display_level, int32_t n);

    // The model's node with the term list's and the slave list's nodes below it.
    void create_treeview_item(QTreeWidgetItem* parent) override;

    // The model stream, d1 ... d6, the digits, the six names (31 bytes each), the slave list and
    // one reserved byte.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // The "Master parameters" dialog, opened again until every value and digit converts; Cancel
    // keeps what was taken before.
    void show_master_parameter_dialog();
    void show_slave_parameters() { slave_parameters->show(); }

protected:
    // A Tv_master_model.
    Tv_generic_keldo_object* create_view() override;

private:
    // The term holding fit parameter n (from 7 on) with its parameter number; null for none.
    susceptibility* term_of(int32_t n, int32_t& term_index, int32_t& parameter);
    // Every slave's value at d1 ... d6 sent into its term; parse_again parses every formula anew.
    void send_slaves(bool parse_again) const;
};

// Gives the materials list's row "Master model" its maker.
void register_master_model_kind();
