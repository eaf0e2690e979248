#pragma once

// The material "Interpolate n and k tables": a family of materials whose optical constants depend
// on one scalar, the master parameter (the composition of an alloy, say). It keeps a set of n
// tables and a set of k tables, each table filed against a parameter value, and computes
// eps = (n + ik)^2 at every grid point from n and k interpolated between the neighbouring tables
// at the master parameter, which is its only fit parameter.
//
// Each table set lives in a collector (collector_services.h), hidden and without owner, freed with
// the material. The material's own data double as the import buffer: a file is imported into the
// material and copied from there into both collectors.

#include "materials/collector_services.h"
#include "materials/dielectric_function.h"
#include "materials/material_views.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;

class nv_interpolate_tables : public nv_dielectric_function {
public:
    // Type "Interpolate n and k tables", showing n and k. Needs make_collector registered.
    explicit nv_interpolate_tables(const QString& name);
    ~nv_interpolate_tables() override;

    float master_parameter = 0;
    QString master_parameter_name;
    std::unique_ptr<collector_service> n_tables;
    std::unique_ptr<collector_service> k_tables;

    // eps' = n^2 - k^2, eps'' = 2nk at every grid point, n and k from the tables at the master
    // parameter; without n tables n is 1, without k tables k is 0.
    void update_data() override;
    // The view, then a redraw.
    void show() override;
    // One: "<material name>: <master parameter name>", the master parameter. Set stores the value
    // for any index and recomputes nothing.
    int32_t no_of_fit_parameters() override { return 1; }
    QString name_of_fit_parameter(int32_t index) override;
    void get_fit_parameter(int32_t index, int32_t& decimals, float& value) override;
    void set_fit_parameter(int32_t, float value) override { master_parameter = value; }

    // Each collector renamed "<material name>: n tables" (": k tables") and shown.
    void show_n_tables();
    void show_k_tables();
    // Asks for the new table's parameter until it is a number (it also becomes the master
    // parameter), then files n and k of the material's current data as a new table named the_name
    // in each collector, both sorted by parameter. Cancel files nothing and gives false.
    bool shift_imported_data_to_n_and_k_tables(const QString& the_name);
    // "Import" > "New n and k table": the material's import dialog into the material, then the
    // new table pair named by the file (or by the name a customer format 3 file carries).
    void import_new_table();
    // Replaces all tables by those of a Woollam alloy file after a Yes to the question. The whole
    // file is checked first: a damaged one is reported by its line and changes nothing.
    void import_all_tables_from_woollam_file(const QString& the_file);
    // The input box of "set value": repeated until the answer is a number, which becomes the
    // master parameter; Cancel keeps it. Nothing is recomputed.
    void edit_master_parameter();
    // The input box of "change name"; Cancel keeps the name.
    void edit_master_parameter_name();

    // Behind the material section: the master parameter, its name, then the n and the k
    // collector's own streams.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    Tv_generic_keldo_object* create_view() override;

private:
    // The parameter text typed last in shift_imported_data_to_n_and_k_tables.
    QString last_parameter_text;
    void file_current_data(const QString& the_name, float parameter);
};

// The view: the material view with "Master parameter", "Tables" and "Import" and the "Range" item.
class Tv_interpolate_tables : public Tv_dielectric_function {
    Q_OBJECT

public:
    Tv_interpolate_tables();

    QMenu* Masterparameter1;
    QAction* setvalue1;
    QAction* changename1;
    QMenu* Tables1;
    QAction* n1;
    QAction* k1;
    QMenu* Import2;
    QAction* NewnandKtable1;
    QAction* AllnandKtables1;
};
