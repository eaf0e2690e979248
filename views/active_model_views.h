#pragma once

// Two active grids that edit the model on a view page: the layer-stack view shows one layer stack
// as a column per layer (material, thickness, "Insert above", "Delete", fit option) and the
// material-list view the materials list as a column per material (name, "Delete", fit level).
// Every change goes through the stack's or the list's own operations; the engine then recomputes
// and redraws. The fit options are kept per column and become fit parameters only on the command
// "generate fit parameters".

#include "views/view_grids.h"

#include <QPointer>

class Tlayer_controller;
class Tdf_list;

class active_layer_stack_view : public active_view_grid {
public:
    // 10 x 8 cells, 5000 x 2000, lines in their own colour, colours by formulas; generation 4.89.
    active_layer_stack_view();

    // The bound stack; not owned, not stored; empty again when the stack goes.
    QPointer<Tlayer_controller> the_object;
    // The stack's index in the stack list, renewed before every save; -1 unbound.
    int32_t the_index = -1;
    // Entry k for the layer of column k + 2.
    QStringList fit_option;

    // The view_grid stream, the index, then the fit options.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Entry the_index of the engine's stack list (unbound when there is none).
    void update_pointers() override;
    // 6: the stack's name while bound.
    QString column_name(int32_t column) override;
    // A layer stack binds the element, which takes its name.
    void take_source(generic_keldo_object* source) override;
    // The grid's commands, then "generate fit parameters".
    bool execute_command(const QString& the_command) override;
    void adapt_arrays() override;

    void return_key_action() override;
    void number_action(const QString& digit) override;
    QString text(int32_t column, int32_t row) override;
    void action_f4() override;
    void action_f5() override;
    void action_plus() override {}
    void action_minus() override {}
    void adjust_no_columns() override;
    // One object command per fit option that is set.
    void generate_fit_parameters();

private:
    // The thickness text of the selected column's layer without its unit.
    QString thickness_without_unit() const;
    // Asks for a thickness until it is a number not below 0 and writes it into the thickness cell;
    // Cancel changes nothing.
    void thickness_dialog(const QString& default_text);
    void step_thickness(float step);
    // update_data and update_plot of the engine.
    void keldo_update();
};

class active_material_list_view : public active_view_grid {
public:
    // 10 x 5 cells, 5000 x 1200, lines in their own colour, colours by formulas; generation 4.89.
    active_material_list_view();

    // Entry k: the fit level of material k ("", "1" or "2").
    QStringList fit_option;

    // The view_grid stream, then the fit levels.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    bool execute_command(const QString& the_command) override;
    void return_key_action() override;
    QString text(int32_t column, int32_t row) override;
    void adjust_no_columns() override;
    // The level-1 fit parameters of every material with a fit level.
    void generate_fit_parameters();

private:
    // The engine's materials list; null without the engine main window as owner.
    Tdf_list* materials() const;
};
