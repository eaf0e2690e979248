#pragma once

// Formulas typed by the user: a text is parsed once into an expression tree (FunktionsAnalyse) and
// the tree is evaluated many times, typically once per spectral point (FunktionsBerechnung and
// its stricter twin FunktionsBerechnungImproved). Everything runs on the main thread: the
// constants below are process-wide and every evaluation reads them.
//
// The language: real numbers ('.' as decimal point, optional exponent without sign, "PI"), the
// call variables X, Y, Z, REA and IMA, the constants C1 to C6, REFERENCE, MEASUREMENT, TIME and
// DEVIATION, master names, spectrum names, the operators + - * / ^ and 28 functions. Blanks are
// ignored and letters are taken in upper case. The rightmost operator of the lowest priority
// splits a text, so a-b-c is (a-b)-c and a^b^c is (a^b)^c; a leading sign binds weaker than '^'
// (-2^2 is -4), a sign is allowed right after '^' (2^-3) but not after '*' or '/', and a number
// cannot carry a signed exponent (1E-5 is refused).

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class node_kind : uint8_t {
    negation = 0,
    binary = 1,
    function = 2,
    number = 3,
    x = 4,
    y = 5,
    z = 6,
    rea = 7,
    ima = 8,
    c1 = 9,
    c2 = 10,
    c3 = 11,
    c4 = 12,
    c5 = 13,
    c6 = 14,
    reference = 15,
    measurement = 16,
    time = 17,
    deviation = 18,
    spectr = 19,
    // Master i has the kind 19 + i; masters up to the highest kind a byte can hold are supported.
    first_master = 20,
};

inline constexpr int32_t highest_master_with_node = 255 - 19;

enum class formula_function : uint8_t {
    parentheses,  // the empty name: a plain pair of parentheses
    abs_value,
    atan,
    asin,
    acos,
    cos,
    exp,
    frac,
    int_part,
    ln,
    sin,
    si,
    log,
    sqr,
    sqrt,
    tan,
    sinh,
    cosh,
    tanh,
    rect,
    rects,
    step,
    cot,
    rnd,
    gauss,
    optical_function,  // "OF"
    integral_quantity,  // "IQ"
    fit_parameter,  // "FP"
    spectr,
};

// A node of an expression tree. A node owns its operands; the caller owns the root.
struct Knotentyp {
    node_kind kind = node_kind::number;
    char operation = 0;  // binary: '+', '-', '*', '/' or '^'
    formula_function function = formula_function::parentheses;
    long double value = 0;  // number
    std::unique_ptr<Knotentyp> left;  // the operand of a negation or a function, the left one of a binary
    std::unique_ptr<Knotentyp> right;
};

using formula_tree = std::unique_ptr<Knotentyp>;

// What FunktionsBerechnung returns for a missing tree or a failed evaluation.
inline constexpr long double formula_failure_value = 1e3000L;

// ---- Process-wide formula state (all zero at start, see reset_formula_state) ----
// Values handed in as extended reals are stored as singles.
extern float c1, c2, c3, c4, c5, c6;
extern float func_reference, func_measurement;
extern float master_time;  // set by the automation step of the engine
extern float master_deviation;  // the current deviation of the fit
// Masters at indexes 1 to no_masters (index 0 stays empty); the master-parameter list fills them
// after set_no_masters.
extern int32_t no_masters;
extern std::vector<QString> master_name;
extern std::vector<float> master_value;
extern int32_t master_found;  // the index of the last master the parser recognised
// Spectrum names and their current values, 0-based, filled by the spectra list.
extern std::vector<QString> spectrum_name_for_equations;
extern std::vector<float> spectrum_value_for_equations;
// The engine services are reached through function_server (foundation/engine_services.h).

// ---- Parsing ----

// The tree of a formula text, or null when the text is not a formula (nothing is reported: the
// owners of the formula decide what to tell the user).
formula_tree FunktionsAnalyse(const QString& text);
// Every occurrence of spectrum_name_for_equations[i] becomes "SPECTR(i)", for i from 0 up; the
// inserted text is not searched again for the same name.
QString search_and_replace_spectrum_names(const QString& text);
// The text without blanks (character 32) and with a to z in upper case.
QString UpDate(const QString& text);

// ---- Evaluation ----

// The value of the tree, all arithmetic in extended precision. A division by (almost) zero or an
// overflowing power fails the evaluation and gives formula_failure_value, as does a null tree; a
// function outside its domain gives 0 and the evaluation goes on.
long double FunktionsBerechnung(const Knotentyp* tree, long double x, long double y, long double z, long double rea,
                                long double ima);
// As FunktionsBerechnung, but every error, a function outside its domain included, fails the
// evaluation, and a failed evaluation or a null tree gives 0; a negative base needs a whole
// exponent.
long double FunktionsBerechnungImproved(const Knotentyp* tree, long double x, long double y, long double z,
                                        long double rea, long double ima);
// Stores the six constants, then evaluates with X = x and the other variables 0.
long double function_call(const Knotentyp* tree, long double x, long double const1, long double const2,
                          long double const3, long double const4, long double const5, long double const6);
// Stores the six constants, the reference and the measurement, then evaluates.
long double function_call_complete(const Knotentyp* tree, long double x, long double y, long double z,
                                   long double rea, long double ima, long double reference,
                                   long double measurement, long double const1, long double const2,
                                   long double const3, long double const4, long double const5,
                                   long double const6);
// Parses and evaluates a text with all variables 0; formula_failure_value when it does not parse.
long double funktionsberechnung_aus_string(const QString& text);

// Frees the tree and leaves the reference null; a null tree is accepted.
void delete_function(formula_tree& tree);

// Sets no_masters and sizes master_name and master_value to n + 1 entries.
void set_no_masters(int32_t n);

// The formula error reporter: FunktionsBerechnung hands it the error texts of its functions,
// divisions and powers. It shows nothing; it passes each text to formula_error_listener when one
// is set.
void Fehlermeldung(const QString& text);
extern std::function<void(const QString&)> formula_error_listener;

// Start-up and shut-down of the formula state: clears the constants, the masters, the spectrum
// entries, function_server and formula_error_listener.
void reset_formula_state();
