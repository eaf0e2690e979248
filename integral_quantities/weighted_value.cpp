#include "integral_quantities/weighted_value.h"

#include "objects/fields/generic_y_field.h"
#include "objects/fields/spectrum_colour.h"

#include <array>
#include <cmath>

namespace {
namespace weighted_value_unit {

using table_span = std::span<const float> (*)(const color_factors&);

template <auto member>
std::span<const float> whole(const color_factors& t)
{
    return std::span<const float>(t.*member);
}

template <int32_t row>
std::span<const float> sv_row(const color_factors& t)
{
    return std::span<const float>(t.sv).subspan(row * color_factors::light_points, color_factors::light_points);
}

template <int32_t row>
float norm_sv(const color_factors& t)
{
    return t.norm_sv[row];
}

float pmoon_norm(const color_factors& t)
{
    return t.pmoon_norm;
}

float nfrc_vtc_normalization(const color_factors& t)
{
    return t.nfrc_vtc_normalization;
}

QStringList no_further_names()
{
    return {};
}

template <const char*... names>
QStringList further_names()
{
    return {QString::fromUtf8(names)...};
}

constexpr char light_transmittance[] = "Light transmittance";
constexpr char light_reflectance_upper[] = "Light Reflectance";
constexpr char light_reflectance[] = "Light reflectance";
constexpr char nfrc_300_2004[] = "NFRC 300 2004 solar average";
constexpr char nfrc_300_2003[] = "NFRC 300 2003 solar average";
constexpr char g173_short[] = "Solar reflectance (ASM G173, 2003";
constexpr char g173_shorter[] = "Solar reflectance ASTM G173, 200";
constexpr char din_t[] = "Solar transmittance (DIN 67507)";
constexpr char din_r[] = "Solar reflectance (DIN 67507)";

using K = weighting_rule_kind;
using W = weighting_table;
using F = color_factors;

constexpr table_span light_grid = whole<&F::t_wavenumber>;
constexpr table_span e891_grid = whole<&F::ASTM_E891_87_wavenumber>;
constexpr table_span e891 = whole<&F::ASTM_E891_87>;
constexpr table_span colour_grid = whole<&F::c_wavenumber>;

weighting_rule light(const char* name, QStringList (*also)(), table_span row, float (*divisor)(const F&))
{
    return {name, also, W::light_d65, K::point_sum, light_grid, row, 1.0f, divisor};
}

weighting_rule point_sum(const char* name, QStringList (*also)(), W table, table_span grid, table_span weights,
                         float generation = 1.0f, float (*divisor)(const F&) = nullptr, const char* text = nullptr)
{
    weighting_rule rule{name, also, table, K::point_sum, grid, weights, 1.0f, divisor};
    rule.generation = generation;
    rule.quantity_text = text;
    return rule;
}

weighting_rule trapezoid(const char* name, QStringList (*also)(), int32_t first, int32_t last, float divisor_of,
                         float (*divisor)(const F&), long double (*damage)(long double) = nullptr,
                         float generation = 3.86f)
{
    weighting_rule rule{name, also, W::astm_e891, damage ? K::damage_trapezoid : K::trapezoid, e891_grid, e891,
                        0.5f, divisor_of != 0 ? divisor : nullptr};
    rule.first = first;
    rule.last = last;
    rule.damage = damage;
    rule.half_step = damage == damage_tdw_iso;
    rule.generation = generation;
    return rule;
}

weighting_rule colour(const char* name, K kind, int32_t observer, int32_t coordinate)
{
    weighting_rule rule{name, no_further_names, observer == 0 ? W::cmf_2deg : W::cmf_10deg, kind, colour_grid,
                        colour_grid};
    rule.observer = observer;
    rule.coordinate = coordinate;
    return rule;
}

std::vector<weighting_rule> make_rules()
{
    weighting_rule nen = point_sum("Light transmittance (NEN 2675)", no_further_names, W::nen2675,
                                   whole<&F::nen2675_wavenumber>, whole<&F::nen2675_a>, 3.31f);
    nen.multiplier = 0.00045f;
    weighting_rule nen_hemi = nen;
    nen_hemi.type_name = "Hemispherical T (NEN 2675)";
    nen_hemi.generation = 5.13f;
    weighting_rule moon_t = point_sum("Solar transmittance (P.Moon)", no_further_names, W::pmoon, whole<&F::pmoon_wn>,
                                      whole<&F::pmoon>, 1.0f, pmoon_norm);
    moon_t.kind = K::moon_sum;
    weighting_rule moon_r = moon_t;
    moon_r.type_name = "Solar reflectance (P.Moon)";
    return {
        light("Light transmittance (D65)", further_names<light_transmittance>, sv_row<1>, norm_sv<1>),
        light("Light reflectance (D65)", further_names<light_reflectance_upper, light_reflectance>, sv_row<1>,
              norm_sv<1>),
        light("Light transmittance (A)", no_further_names, sv_row<0>, norm_sv<0>),
        light("Light reflectance (A)", no_further_names, sv_row<0>, norm_sv<0>),
        light("Light transmittance (C)", no_further_names, sv_row<2>, norm_sv<2>),
        light("Light reflectance (C)", no_further_names, sv_row<2>, norm_sv<2>),
        nen,
        nen_hemi,
        trapezoid("NFRC 300-2004 solar average", further_names<nfrc_300_2004, nfrc_300_2003>, 1, 106, 756.8905f,
                  [](const F&) { return 756.8905f; }, nullptr, 3.7f),
        point_sum("NFRC VTc", no_further_names, W::nfrc_vtc, whole<&F::nfrc_vtc_wavenumber>,
                  whole<&F::nfrc_vtc_coefficient>, 3.7f, nfrc_vtc_normalization),
        trapezoid("Tdw-ISO", no_further_names, 0, 37, 31.4126f, [](const F&) { return 31.4126f; }, damage_tdw_iso),
        trapezoid("Tdw-K", no_further_names, 0, 25, 0, nullptr, damage_tdw_k),
        trapezoid("Tuv", no_further_names, 2, 13, 13.519f, [](const F&) { return 13.519f; }),
        point_sum("Solar reflectance (SolarPACES)", further_names<g173_short, g173_shorter>, W::astm_g173,
                  whole<&F::ASTM_G173_2003_wavenumber>, whole<&F::ASTM_G173_2003>, 3.5f),
        point_sum("UV transmission (EN 410)", no_further_names, W::uv_en410_2011, whole<&F::uv_trans_wn_en410_2011>,
                  whole<&F::uv_trans_weight_en410_2011>),
        point_sum("UV transmission (ISO 9050)", no_further_names, W::iso9050_uv, whole<&F::iso9050_table3_wz>,
                  whole<&F::iso9050_table3_sldl>),
        point_sum("CIE damage factor (ISO 9050)", no_further_names, W::iso9050_cie_damage,
                  whole<&F::iso9050_table4_wz>, whole<&F::iso9050_table4_sldl>),
        point_sum("Skin damage factor (ISO 9050)", no_further_names, W::iso9050_skin_damage,
                  whole<&F::iso9050_table5_wz>, whole<&F::iso9050_table5_sldl>),
        point_sum("UV transm. A (ISO 13837)", no_further_names, W::iso13837_uv_a, whole<&F::iso_13837_table1_wz>,
                  whole<&F::iso_13837_table1_e_prime>),
        point_sum("UV transm. B (ISO 13837)", no_further_names, W::iso13837_uv_b, whole<&F::iso_13837_table3_wz>,
                  whole<&F::iso_13837_table3_e_prime>),
        point_sum("Direct transm. A (ISO 13837)", no_further_names, W::iso13837_solar_a,
                  whole<&F::iso_13837_table2_wz>, whole<&F::iso_13837_table2_e_prime>),
        point_sum("Direct transm. B (ISO 13837)", no_further_names, W::iso13837_solar_b,
                  whole<&F::iso_13837_table4_wz>, whole<&F::iso_13837_table4_e_prime>),
        point_sum("Solar direct transmittance", further_names<din_t>, W::solar_din67507,
                  whole<&F::s_wavenumber_67507>, whole<&F::sol_67507>, 1.0f, nullptr, din_t),
        point_sum("Solar direct reflectance", further_names<din_r>, W::solar_din67507, whole<&F::s_wavenumber_67507>,
                  whole<&F::sol_67507>, 1.0f, nullptr, din_r),
        point_sum("Solar transmittance (EN 410)", no_further_names, W::solar_en410, whole<&F::s_wavenumber_en410>,
                  whole<&F::sol_en410>),
        point_sum("Solar reflectance (EN 410)", no_further_names, W::solar_en410, whole<&F::s_wavenumber_en410>,
                  whole<&F::sol_en410>),
        point_sum("Solar transmittance (ISO 9050)", no_further_names, W::iso9050_solar, whole<&F::iso9050_table2_wz>,
                  whole<&F::iso9050_table2_sldl>),
        point_sum("Solar reflectance (ISO 9050)", no_further_names, W::iso9050_solar, whole<&F::iso9050_table2_wz>,
                  whole<&F::iso9050_table2_sldl>),
        moon_t,
        moon_r,
        colour("Color coordinate L*", K::cielab, 0, 0),
        colour("Color coordinate a*", K::cielab, 0, 1),
        colour("Color coordinate b*", K::cielab, 0, 2),
        colour("Color coordinate X", K::tristimulus, 0, 0),
        colour("Color coordinate Y", K::tristimulus, 0, 1),
        colour("Color coordinate Z", K::tristimulus, 0, 2),
        colour("Color coordinate X10", K::tristimulus, 1, 0),
        colour("Color coordinate Y10", K::tristimulus, 1, 1),
        colour("Color coordinate Z10", K::tristimulus, 1, 2),
    };
}

float point_sum_of(const weighting_rule& rule, const color_factors& tables, const Tgeneric_y_field& data)
{
    const std::span<const float> grid = rule.grid(tables);
    const std::span<const float> weights = rule.weights(tables);
    float sum = 0.0f;
    for (size_t i = 0; i < grid.size(); ++i) {
        const float step = rule.kind == K::moon_sum && i >= 25 ? 10.0f : 1.0f;
        sum += data.interpol(grid[i]) * step * weights[i];
    }
    return sum;
}

float trapezoid_of(const weighting_rule& rule, const color_factors& tables, const Tgeneric_y_field& data)
{
    const auto& lambda = tables.ASTM_E891_87_wavelength;
    const auto& nu = tables.ASTM_E891_87_wavenumber;
    const auto& e = tables.ASTM_E891_87;
    const auto damage = [&](float at) { return static_cast<float>(rule.damage(static_cast<long double>(at))); };
    const auto a = static_cast<size_t>(rule.first);
    float f_prev = rule.damage ? 0.0f : data.interpol(nu[a]) * e[a];
    float lambda_prev = lambda[a];
    float sum = 0.0f;
    const auto add = [&](float f, float at) {
        sum += (f_prev + f) * (at - lambda_prev);
        f_prev = f;
        lambda_prev = at;
    };
    for (size_t i = a + 1; i <= static_cast<size_t>(rule.last); ++i)
        add(rule.damage ? damage(lambda[i]) * e[i] * data.interpol(nu[i]) : data.interpol(nu[i]) * e[i], lambda[i]);
    if (rule.half_step) {
        const size_t next = static_cast<size_t>(rule.last) + 1;
        const float middle = (lambda[next - 1] + lambda[next]) / 2;
        add(damage(middle) * e[next] * data.interpol(1e4f / middle), middle);
    }
    return sum;
}

float colour_of(const weighting_rule& rule, const color_factors& tables, const Tgeneric_y_field& data)
{
    const tristimulus_values t = data.color_tristimulus(tables, 1, rule.observer);
    const std::array<float, 3> xyz{t.x, t.y, t.z};
    if (rule.kind == K::tristimulus)
        return xyz[static_cast<size_t>(rule.coordinate)];
    const long double fx = lab_f(t.x / 95.05f);
    const long double fy = lab_f(t.y / 100.0f);
    const long double fz = lab_f(t.z / 108.9f);
    const std::array<long double, 3> lab{116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
    return static_cast<float>(lab[static_cast<size_t>(rule.coordinate)]);
}

}  // namespace weighted_value_unit
}  // namespace

long double damage_tdw_iso(long double lambda)
{
    return std::exp(3.6L - 12.0L * lambda);
}

long double damage_tdw_k(long double lambda)
{
    return std::exp(12.28L - 22.56L * lambda);
}

std::span<const weighting_rule> weighting_rules()
{
    static const std::vector<weighting_rule> rules = weighted_value_unit::make_rules();
    return rules;
}

const weighting_rule* weighting_rule_named(const QString& type_name)
{
    for (const weighting_rule& rule : weighting_rules())
        if (type_name == QString::fromUtf8(rule.type_name) || rule.also_named().contains(type_name))
            return &rule;
    return nullptr;
}

bool apply_weighting_rule(const weighting_rule& rule, const color_factors& tables, const Tgeneric_y_field& data,
                          float& result)
{
    using namespace weighted_value_unit;
    if (!tables.require(rule.table))
        return false;
    float value = 0.0f;
    switch (rule.kind) {
    case K::point_sum:
    case K::moon_sum:
        value = point_sum_of(rule, tables, data);
        break;
    case K::trapezoid:
    case K::damage_trapezoid:
        value = trapezoid_of(rule, tables, data);
        break;
    case K::tristimulus:
    case K::cielab:
        if (!tables.require(weighting_table::illuminants) || !tables.holds(1, rule.observer))
            return false;
        value = colour_of(rule, tables, data);
        break;
    }
    value *= rule.multiplier;
    if (rule.divisor) {
        const float divisor = rule.divisor(tables);
        if (divisor == 0)
            return false;
        value /= divisor;
    }
    result = value;
    return true;
}

weighted_value::weighted_value(const weighting_rule& rule) : rule_(rule)
{
    type_spec.assign(QString::fromUtf8(rule.type_name));
    required_object_generation = rule.generation;
}

void weighted_value::compute()
{
    const Tgeneric_y_field* data = begin_computation();
    const weighting_rule& rule = active_rule();
    const bool colour = rule.kind == weighting_rule_kind::tristimulus || rule.kind == weighting_rule_kind::cielab;
    if (!data || !require_table(rule.table) || (colour && !require_table(weighting_table::illuminants)))
        return;
    valid_result = apply_weighting_rule(rule, *the_color_factors, *data, thevalue);
}

QString weighted_value::quantity() const
{
    return rule_.quantity_text ? QString::fromUtf8(rule_.quantity_text) : integral_quantity::quantity();
}
