#pragma once

// The parameter variation ("Parameter variation"): one fit parameter steps through a range of
// values (absolute, or relative to its current value, or relative in percent), the engine
// recomputes after each step, and a y value (and optionally an x value) computed by formulas is
// recorded; the curve is drawn into the colour box's plot or into the graph of another parameter
// variation, exported, and its extremes are requests. The parameter always gets its value from
// before the variation back.

#include "fitting/fit_parameter.h"
#include "fitting/function_fluctuations.h"

#include <QString>

#include <cstdint>

class generic_view;
class Tfit_parameter_list;

class special_computation_parameter_variation : public function_fluctuation {
public:
    special_computation_parameter_variation();

    float sc_parameter_variation_min = 0.0f;
    float sc_parameter_variation_max = 1.0f;
    int32_t sc_parameter_variation_np = 11;
    // 0 absolute, 1 relative to the current value, 2 relative in percent.
    int32_t range_mode = 0;
    // 0 its own graph; k >= 1 the graph of the k-th special computation of the engine's list.
    int32_t synchronize_graph_index = 0;
    fit_parameter sc_parameter_variation_the_parameter;
    QString offset_function_x;
    QString offset_function_y;
    formula_tree offset_func_x;
    formula_tree offset_func_y;
    // The smallest y with its x, the largest y with its x.
    float minimum_x = 0.0f;
    float maximum_x = 0.0f;
    float minimum_y = 0.0f;
    float maximum_y = 0.0f;

    // After the function fluctuation's stream: range, number of values, the parameter's five
    // binding numbers, range mode and synchronisation above 3.94, the parameter's own stream, the
    // offsets above 3.98. Writing 3.94 or lower warns about settings it cannot hold. A variation
    // with automatic update read outside a configuration load recomputes at once; inside one the
    // engine's recomputation after the load runs it.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    void edit() override;
    // The formulas parsed (one that does not parse stops with its text), then the variation.
    void re_compute() override;
    // Sheet named like the object: the texts, then v_i, x_i and y_i per row.
    void export_to_workbook() override;
    // A file chosen by the user: v_i, x_i and y_i with 5 decimals per line.
    void export_to_file() override;
    void draw_it(drawing_target& canvas) override;
    // "minimum_x", "maximum_x", "minimum_y", "maximum_y" (any letter case).
    bool evaluate_request(const QString& argument, float& number) override;

    // The view element of the special computation the graph follows; none without one.
    generic_view* synchronized_view_object() const;
    // The parameter value v_i of step i.
    float range_value(int32_t i) const;

private:
    void do_the_variation(bool with_x);
    void verify_default_values_of_extra_parameters() const;
    // The synchronised graph's plot parameters (all but the data pen), without a frame of its own.
    void handle_graph_synchronization();
    void draw_data();
};

// Step i of n from minimum to maximum: minimum + (maximum - minimum) i / (n - 1).
float range_grid_value(float minimum, float maximum, int32_t i, int32_t n);
// The value a range mode sends for the range value v around the base b: v, b + v, b (1 + 0.01 v);
// false for any other mode.
bool value_in_range_mode(int32_t mode, float base, float v, float& value);
// The five binding numbers of a fit parameter held by a study, and back; without the fit-parameter
// list the three object numbers are -1 and nothing is bound.
void store_study_parameter_binding(Tfit_parameter_list* list, const fit_parameter& fp, QIODevice& stream);
void load_study_parameter_binding(Tfit_parameter_list* list, fit_parameter& fp, QIODevice& stream);
// The message for fewer than 2 values of a variation; false then.
bool enough_values(const QString& name, int32_t np);
