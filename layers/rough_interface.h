#pragma once

// The rough interface: an entry that scales the amplitude reflection and transmission of the face
// below it by a formula in X (wavenumber, 1/cm), Y (angle of incidence, degrees) and the constants
// C1 .. C6.

#include "foundation/numerics/equation.h"
#include "layers/layer.h"

#include <array>

class roughness_layer : public generic_layer, public boundary_roughness {
public:
    // Formula "1.0", all six constants 1.
    explicit roughness_layer(const QString& name);

    QString formula = QStringLiteral("1.0");
    // The parsed formula; null for a text that is no formula.
    formula_tree func;
    std::array<float, 6> p{1, 1, 1, 1, 1, 1};
    std::array<QString, 6> names;

    // The factor of the formula at the point into both corrections; 1 (no correction) while the
    // formula does not parse.
    void update_dielectric_functions(float wavenumber, float angle_of_incidence) override;
    // Column 6 C1, column 7 C2, column 8 the formula.
    QString string_out(int32_t n) override;
    // Numbers in columns 6 and 7 set C1 and C2; column 8 takes the formula in upper case, accepted
    // when it parses.
    bool accept_value(int32_t n, const QString& value) override;
    color_ref color_in_list() override { return 0xC0C0C0; }
    // The formula dialog until its values are numbers or it is cancelled.
    void edit() override;
    // The formula and its values as the dialog edits them, and back (the formula parsed anew).
    void set_formula(const QString& text);

    // C1 .. C6, all standard, none of level 1.
    int32_t no_of_fit_parameters() override { return 6; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;
    bool fit_parameter_is_standard(int32_t) override { return true; }

    // The formula (a short string below generation 1.62), C1 and C2, and from 3.04 on C3 .. C6 and
    // the names. Writing below 3.04 a formula that uses C3 .. C6 is reported and written all the
    // same.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
};
