#pragma once

// The terms given by formulas of the user, evaluated with X set to the wavenumber in 1/cm and C1
// ... C6 to the term's six constants, which are its fit parameters "C1" ... "C6": the free formula
// for the imaginary part (its real part comes from a Kramers-Kronig transformation), the formula
// for the real and the imaginary part, and the formula for n and k. Formulas are held in upper
// case and parsed at the dialog's OK, at every grid entry and at reading; a formula that is not
// parsed (a new term, or a text that is no formula) contributes 0, as does a failed evaluation.

#include "foundation/numerics/equation.h"
#include "materials/oscillator_terms.h"

#include <array>

class Tfree_dialog;

// The six constants a1 ... a6 shared by the formula kinds.
class formula_term : public susceptibility {
public:
    std::array<float, 6> a{};

    // 1..6: "C1" ... "C6" without the name, 4 decimals.
    int32_t no_of_fit_parameters() override { return 6; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;

    // The grid: the formulas first, then "C1" ... "C6" with the constants in the fixed form 8:3.
    QString explanation_string(int32_t n) override;
    QString parameter_string(int32_t n) override;
    void set_parameter_value(int32_t n, float value) override;
    // A formula row takes the text in upper case; a constant row takes a number and keeps its
    // value for any other text. True for every row of the grid; the formulas are parsed again.
    bool accept_value(int32_t n, const QString& text) override;

    // The value of a parsed formula at the wavenumber, as single; 0 without one or when the
    // evaluation fails.
    float evaluate(const Knotentyp* formula, float wavenumber) const;

protected:
    using susceptibility::susceptibility;

    // The formula texts in grid order, with their grid labels.
    virtual int32_t formula_count() const = 0;
    virtual QString& formula_text(int32_t index) = 0;
    virtual const char* formula_label(int32_t index) const = 0;
    // Parses every formula anew.
    virtual void parse_formulas() = 0;

    // The dialog's fields of the six constants, 10:4.
    std::array<dialog_number, 6> constant_fields(Tfree_dialog& dialog);
    // The formulas (short strings before the generation, stream strings from it on), then the
    // constants.
    void store_formulas(QIODevice& stream, long double stream_strings_from);
    void load_formulas(QIODevice& stream, long double stream_strings_from);
};

// chi' = 0, chi'' = the formula.
class free_formula : public formula_term {
public:
    free_formula();

    QString the_formula = QStringLiteral("0.0");
    formula_tree the_function;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void make_display() override;
    void edit(QWidget* parent) override;
    // From generation 1.62 the formula is a stream string.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    int32_t formula_count() const override { return 1; }
    QString& formula_text(int32_t) override { return the_formula; }
    const char* formula_label(int32_t) const override { return "Formula"; }
    void parse_formulas() override;
};

// chi' = the real-part formula, chi'' = the imaginary-part formula.
class liberty : public formula_term {
public:
    liberty();

    QString real_formula = QStringLiteral("0.0");
    QString imag_formula = QStringLiteral("0.0");
    // Follows the name in the dialog's caption.
    QString title_text = QStringLiteral("(Formula for dielectric function)");
    formula_tree real_function;
    formula_tree imag_function;

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
    void make_display() override;
    void edit(QWidget* parent) override;
    // From generation 1.61 the formulas are stream strings.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    explicit liberty(const susceptibility_kind& kind);

    int32_t formula_count() const override { return 2; }
    QString& formula_text(int32_t index) override { return index == 0 ? real_formula : imag_formula; }
    const char* formula_label(int32_t index) const override { return index == 0 ? "Real part" : "Imag. part"; }
    void parse_formulas() override;
};

// n = the first formula, k = the second: chi = (n^2 - k^2) + i 2nk.
class liberty_nk : public liberty {
public:
    liberty_nk();

    void calc(float wavenumber, float& real_part, float& imaginary_part) override;
};
