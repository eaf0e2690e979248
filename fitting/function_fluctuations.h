#pragma once

// The two fluctuations: after each random draw of the model's fluctuating quantities the engine
// recomputes and the pair of two expressions is recorded, a cloud drawn, exported and summarised
// like the colour box's a*-b* cloud (x in a_star, y in b_star). The optical function fluctuation
// ("Optical function fluctuation") records two texts of the form object(argument) that the engine
// evaluates; the function fluctuation ("Function fluctuation") two formulas. The function
// fluctuation is the base of both parameter variations.

#include "fitting/color_box.h"
#include "foundation/numerics/equation.h"

#include <QString>

#include <functional>

class TOptical_function_fluctuation_dialog;

// What both fluctuations share: the two texts behind the colour box's stream, the workbook sheet
// headed by the kind's type text, the draws and the dialog.
class fluctuation_of_two_values : public color_box {
public:
    QString function_x;
    QString function_y;

    // The colour box's stream, then function_x and function_y.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // Sheet named like the object: the type text, the two function texts, then the pairs.
    void export_to_workbook() override;
    // The fluctuation dialog; after OK or Cancel the plot parameters.
    void edit() override;

protected:
    // The dialog's captions for this kind.
    virtual void label_dialog(TOptical_function_fluctuation_dialog& dialog) const;
    // The values saved, number_of_fluctuations random draws each recomputed (without special
    // computations) and recorded by x and y, the values restored and recomputed once more (refused
    // beyond max_study_results).
    void run_draws(const std::function<float()>& x, const std::function<float()>& y);
    // The text of a function that failed before the loop, after "Error in function evaluation!".
    void report_failed_function(const QString& text) const;
};

class optical_function_fluctuation : public fluctuation_of_two_values {
public:
    optical_function_fluctuation();

    // Both functions evaluated once first (a failure stops with its text), then the draws; a
    // function that fails inside the loop gives NaN after "Error in function evaluation!".
    void re_compute() override;
};

class function_fluctuation : public fluctuation_of_two_values {
public:
    function_fluctuation();

    // The parsed function_x and function_y of the last computation.
    formula_tree func_x;
    formula_tree func_y;

    // Both formulas parsed first (one that does not parse stops with its text), then the draws with
    // every formula variable 0.
    void re_compute() override;

protected:
    void label_dialog(TOptical_function_fluctuation_dialog& dialog) const override;
};

// A parsed formula's value with every formula variable 0, as a single.
float formula_value(const formula_tree& formula);
