#pragma once

// The values that weigh one spectrum with a fixed table of a glazing or colorimetric standard
// (light, solar and UV values, damage-weighted transmittances, the colour shortcuts at fixed
// settings). One class serves them all: each kind is one row of the rule table, naming its
// weighting table of the_color_factors, its rule and its divisor. The T and R kinds of a pair
// compute alike; only the spectrum assigned makes one a transmittance or a reflectance.

#include "integral_quantities/integral_quantity.h"
#include "objects/fields/color_factors.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

class Tgeneric_y_field;

enum class weighting_rule_kind {
    // sum of S(nu_i) w_i in table order
    point_sum,
    // the P.Moon sum: points from 25 on carry their 10 nm step width
    moon_sum,
    // trapezoid of S E over the ASTM E891-87 wavelengths (um) from first to last
    trapezoid,
    // the same with a damage function, from f = 0 at point 0
    damage_trapezoid,
    // a CIE XYZ value under D65
    tristimulus,
    // a CIELAB value under D65 with the fixed white point 95.05, 100, 108.9
    cielab,
};

struct weighting_rule {
    // The type name the kind's constructor sets; the names the list accepts for it as well.
    const char* type_name;
    QStringList (*also_named)();
    weighting_table table;
    weighting_rule_kind kind;
    // The wavenumbers (1/cm) and the weights of the table.
    std::span<const float> (*grid)(const color_factors&);
    std::span<const float> (*weights)(const color_factors&);
    // result = sum x multiplier / divisor; no divisor divides by 1.
    float multiplier = 1.0f;
    float (*divisor)(const color_factors&) = nullptr;
    // Trapezoids: the first and last points of the table; the damage function of lambda in um
    // (a half step to the midpoint of the last and the next point when half_step).
    int32_t first = 0;
    int32_t last = 0;
    long double (*damage)(long double lambda) = nullptr;
    bool half_step = false;
    // Colour kinds: the observer row and the coordinate (0, 1, 2 for X, Y, Z or L*, a*, b*).
    int32_t observer = 0;
    int32_t coordinate = 0;
    float generation = 1.0f;
    // The quantity text when it is not the type name.
    const char* quantity_text = nullptr;
};

// Every kind, in the order of the type list.
std::span<const weighting_rule> weighting_rules();
// The rule of a type name (the constructor's or a further accepted one); null for none.
const weighting_rule* weighting_rule_named(const QString& type_name);

// The Krochmann damage functions of lambda in um, in extended precision.
long double damage_tdw_iso(long double lambda);
long double damage_tdw_k(long double lambda);

// The rule applied to a spectrum with the installed tables; false (result untouched) when a
// table the rule needs is not installed.
bool apply_weighting_rule(const weighting_rule& rule, const color_factors& tables, const Tgeneric_y_field& data,
                          float& result);

class weighted_value : public integral_quantity {
public:
    explicit weighted_value(const weighting_rule& rule);

    const weighting_rule& rule() const { return rule_; }

    // No spectrum: the value stays, marked invalid. Missing data or tables leave it as well; a
    // missing table is kept in missing_table (and reported once per run on the message board).
    void compute() override;
    QString quantity() const override;

protected:
    // The data the rule weighs; subclasses choose other tables through the rule they pass on.
    virtual const weighting_rule& active_rule() const { return rule_; }

private:
    const weighting_rule& rule_;
};
