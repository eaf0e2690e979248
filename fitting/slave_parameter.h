#pragma once

// A slave parameter of a master model: a fit parameter bound to one parameter of one of the model's
// terms (kind 1), whose value the model computes from its six master values d1 to d6, by a formula
// in C1 ... C6 or, without a usable formula, by a lookup table over d1.

#include "fitting/fit_parameter.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class slave_parameter : public fit_parameter {
public:
    slave_parameter();
    ~slave_parameter() override;

    // Kept in capital letters; empty when the lookup table is used.
    QString the_function;
    formula_tree func;
    // the_function changed since the last parse.
    bool function_changed = true;
    int32_t lut_n = 0;
    // Ascending x, y following.
    std::vector<float> lut_x;
    std::vector<float> lut_y;

    // The term's name of its parameter, without material prefix; empty without a material.
    QString name() const override;
    // Only column 3, the formula, in capital letters.
    bool accept_value(int32_t column, const QString& text) override;
    // The fit-parameter stream, the formula (below generation 1.62 a 256-byte block, from 1.62 a
    // stream string), from 2.59 the lookup table (count, then x and y of every point).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // Parses the formula again when it changed: no tree for an empty text or a syntax error.
    void build_function();
    // The value at the master values: the formula with C1 ... C6 = d and X = 0, else lut (d[0]).
    float slave_value(const float (&d)[6]);
    // Linear in the table, constant beyond both ends; 0 below two points. Repeated x values step
    // (the search keeps x[lo] <= x < x[hi], so no interval of zero width is divided by).
    float lut(float x) const;
    // Takes the points as the table, sorted by x with y following (stable for equal x). Fewer than
    // 2 points: the warning "Warning: not enough data points to create lookup table!" and false, the
    // table as it was.
    bool take_table(std::vector<float> x, std::vector<float> y);
    // Takes y values for the existing x values; false, with the warning of the column or the row
    // form, when their count differs from lut_n.
    bool take_y_only(const std::vector<float>& y, bool row_form);

    // ---- The workbook window, at the top-left selected cell (R, C) of its active sheet ----
    // x from column C downwards to the first empty cell, y from column C+1: take_table.
    bool import_workbook();
    // x from row R rightwards from column C+1 to the first empty cell, y from row R+p.
    bool import_workbook_row(int32_t p);
    // x into column C and y into column C+1 from row R.
    void export_workbook();
    // "Slave parameter lookup table" at (R, C), the name at (R+p, C), x along row R and y along row
    // R+p from column C+1.
    void export_workbook_row(int32_t p);
    // The filled cells of column C+offset from row R down (or row R+offset from column C
    // rightwards) as y values: take_y_only.
    bool import_workbook_y_only(int32_t offset);
    bool import_workbook_row_y_only(int32_t offset);
    void export_workbook_y_only(int32_t offset);
    void export_workbook_row_y_only(int32_t offset);
};
