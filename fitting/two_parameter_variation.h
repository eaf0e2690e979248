#pragma once

// The two-parameter variation ("2 parameter variation"): two fit parameters step over a grid of
// value pairs (parameter 1 outer, parameter 2 inner), the engine recomputes at every pair and one
// formula is evaluated; the table with its smallest and largest value and where they lie goes to
// the workbook window, after each computation when wanted, followed by a broadcast that the
// variation has finished. Both parameters get their values from before the computation back. The
// kind draws nothing and answers no requests.

#include "fitting/fit_parameter.h"
#include "fitting/function_fluctuations.h"

#include <QString>

#include <cstdint>
#include <vector>

class special_computation_2_parameter_variation : public function_fluctuation {
public:
    special_computation_2_parameter_variation();

    float sc_parameter_variation_1_min = 0.0f;
    float sc_parameter_variation_1_max = 1.0f;
    float sc_parameter_variation_2_min = 0.0f;
    float sc_parameter_variation_2_max = 1.0f;
    int32_t sc_parameter_variation_1_np = 11;
    int32_t range_mode_1 = 0;
    int32_t sc_parameter_variation_2_np = 11;
    int32_t range_mode_2 = 0;
    fit_parameter sc_parameter_variation_the_parameter_1;
    fit_parameter sc_parameter_variation_the_parameter_2;
    QString z_function;
    formula_tree z_func;
    // The values of parameter 1 and 2, and the result at (value i of 1, value j of 2).
    std::vector<float> the_x_data;
    std::vector<float> the_y_data;
    std::vector<std::vector<float>> the_xy_data;
    float min = 0.0f;
    float max = 0.0f;
    int32_t min_i = 0;
    int32_t max_i = 0;
    int32_t min_j = 0;
    int32_t max_j = 0;
    bool automatic_export_to_workbook = false;

    // After the function fluctuation's stream, per parameter: range, number of values, the five
    // binding numbers, the range mode above 3.94 and the parameter's stream; then the formula and
    // the export switch. A variation with automatic update read outside a configuration load
    // recomputes at once; inside one the engine's recomputation after the load runs it.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // The dialog; no plot parameters follow.
    void edit() override;
    // Nothing happens, silently, when the formula does not parse.
    void re_compute() override;
    // Sheet named like the object, every number with 4 decimals: the parameter values along row 5
    // and column 1, the table, then the "Minimum: " and "Maximum: " lines.
    void export_to_workbook() override;
    void draw_it(drawing_target&) override {}
    bool evaluate_request(const QString& argument, float& number) override;
};
