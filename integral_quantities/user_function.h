#pragma once

// A one-dimensional function y(x) the user defines as a formula in X, a lookup table of x-y pairs
// or equidistant imported values over [min, max], with its ladder: the inverse of the cumulative
// distribution of its integration values, which turns uniform random numbers into values
// distributed like the function. An angle distribution is a user function of the angle in degrees
// whose distribution is weighted with sin(theta).
//
// The fitting subsystem has an unrelated class of the same name (an item of the optical function
// lists); this one lives in its own namespace.

#include "foundation/numerics/equation.h"
#include "foundation/plot/xy_plotparameter_object.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class report_window_service;

namespace user_function_unit {

class user_function {
public:
    user_function();
    virtual ~user_function() = default;
    user_function(const user_function&) = delete;
    user_function& operator=(const user_function&) = delete;

    QString the_function;
    // the_function parsed; null until parsed or when it does not parse.
    formula_tree the_func;
    int32_t lut_np = 0;
    // Ascending in x.
    std::vector<float> lut_x;
    std::vector<float> lut_y;
    xy_plotparameter_object display_parameters;
    float min = 0.0f;
    float max = 1.0f;
    int32_t np = 20;
    uint8_t spectral_unit = 5;
    // Stored and edited; no computation reads it.
    bool active = true;
    bool use_formula = true;
    bool use_lut = false;
    bool use_imported_data = false;
    // np values on the equidistant grid over [min, max].
    std::vector<float> imported_data;
    // np x values of the inverse cumulative distribution.
    std::vector<float> ladder;

    // The value of every source that is set, a later one replacing an earlier one (formula, lookup
    // table, imported data); 0 without any. A formula not parsed gives the evaluator's value for a
    // missing tree.
    float y(float x) const;
    // What the ladder integrates: y(x) here.
    virtual float integration_value(float x) const;
    // Rebuilds the ladder from the midpoint sums over np points (parsing the formula first when it
    // is the source and not parsed yet); fewer than two points or a zero
    // integral keep the old ladder and say why in a message box.
    virtual void compute_ladder();
    // One random value distributed like the integration values; min without a ladder.
    float a_value() const;
    // A value of the ladder for the uniform number r in [0, 1).
    float ladder_value(float r) const;

    // Sorts the pairs by ascending x (neighbouring pairs exchanged until none is).
    void sort_lookup_table();
    // The pairs as the table (lut_np set); fewer than two pairs are refused with the warning and
    // change nothing (false).
    bool take_lookup_table(const std::vector<float>& x, const std::vector<float>& y);

    // The table from the workbook window's active sheet at its selection (row r, column c): along
    // the column, x from (r + i, c) and y from (r + i, c + 1); along the row, x from (r, c + i) and
    // y from (r + 1, c + i); as many pairs as consecutive x cells are filled, then sorted. Fewer
    // than two are refused with the warning.
    bool import_lookup_table(report_window_service& book, bool along_row);
    // The table into the active sheet at the selection: two columns, or two rows.
    void export_lookup_table(report_window_service& book, bool along_row) const;
    // The function's window, modally: it starts from the function's formula, plot parameters,
    // range, unit, points, switches and (with imported data as the source) values, and gives them
    // back when it closes; then the ladder is rebuilt.
    void edit();

    // The texts of the window's report boxes: the ladder ("i  value     " each) and 100 values of
    // a_value ("n value   " each), a line feed and carriage return after every tenth entry.
    QString ladder_report() const;
    QString random_values_report() const;

    // The formula, the table, the plot parameters, the flags, np, min, max, the unit and (with
    // imported data as the source) the values. Reading checks every count against the bytes left
    // (stream_read_error on a short or impossible stream), then parses the formula when it is the
    // source and rebuilds the ladder.
    virtual void store_config(QIODevice& stream);
    virtual void load_config(QIODevice& stream);

private:
    float lookup_value(float x) const;
    float imported_value(float x) const;
};

class angle_distribution : public user_function {
public:
    // Inactive, the formula "1.0" (parsed at the first load or window update), 0 to 90 degrees in
    // 91 points.
    angle_distribution();

    // sin(theta) y(theta).
    float integration_value(float x) const override;
};

}  // namespace user_function_unit
