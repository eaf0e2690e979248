#include "integral_quantities/g_tot_iso52022.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "integral_quantities/solar_factor.h"
#include "layers/layer_controller.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectrum_simulation.h"


#include <algorithm>
#include <cmath>

namespace {
namespace g_tot_iso52022_unit {

constexpr double sigma = double(5.670367e-8f);

double fourth_power(double t)
{
    return t * t * t * t;
}

}  // namespace g_tot_iso52022_unit
}  // namespace

g_tot_ISO52022_3::g_tot_ISO52022_3()
{
    type_spec.assign(QStringLiteral("g_tot (ISO52022-3)"));
    ta = 278.0f;
    ti = 293.0f;
    h_c_e = 18.0f;
    h_c_i = 3.6f;
    solar_power = 300.0f;
    required_object_generation = 4.6f;
}

bool g_tot_ISO52022_3::absorb_sun(Tlayer_controller& stack)
{
    if (!require_table(weighting_table::iso9050_solar))
        return false;
    const color_factors& tables = *the_color_factors;
    const int32_t n = gas_count;
    stack.prepare_layer_list_new();
    std::fill_n(qabs.begin() + 1, n + 1, 0.0);
    solar_t = 0.0f;
    for (size_t j = 0; j < tables.iso9050_table2_wz.size(); ++j) {
        const float weight = tables.iso9050_table2_sldl[j];
        float refl = 0.0f;
        float trans = 0.0f;
        solar_point_absorptances(stack, gas_u, n, tables.iso9050_table2_wz[j], refl, trans, absorbed_);
        solar_t += trans * weight;
        for (int32_t k = 1; k <= n + 1; ++k)
            qabs[size_t(k)] += double(absorbed_[size_t(k)] * weight);
    }
    for (int32_t k = 1; k <= n + 1; ++k)
        qabs[size_t(k)] *= solar_power;
    return true;
}

void g_tot_ISO52022_3::start_values()
{
    const auto n = size_t(gas_count);
    for (std::vector<float>* values : {&pane_temperature, &net_power_leaving_pane, &q_th, &q_th_prime, &h_g})
        values->resize(n + 2);
    gas_temperature.resize(n + 1);
    for (size_t i = 1; i <= n + 1; ++i)
        pane_temperature[i] = ta + (ti - ta) * float(i) / float(n + 2);
    for (size_t k = 1; k <= n; ++k)
        gas_temperature[k] = (pane_temperature[k] + pane_temperature[k + 1]) / 2;
}

double g_tot_ISO52022_3::nusselt(Tlayer_controller& stack, int32_t k) const
{
    const bool convects = (tilt_angle <= 90.0f && ti > ta) || (tilt_angle > 90.0f && ta > ti);
    if (!convects)
        return 1;
    simple_layer* gas = stack.simple_layer_list.layers[size_t(gas_index[size_t(k)])].entry;
    const float tg = gas_temperature[size_t(k)];
    const double mu = gas->iso52022_dynamic_viscosity(tg);
    const double rho = gas->iso52022_density(tg);
    const double lambda = gas->iso52022_thermal_conductivity(tg);
    const double d = omega[size_t(k)];
    if (mu <= 0 || lambda <= 0)
        return 1;
    const double dt = std::fabs(double(pane_temperature[size_t(k + 1)]) - pane_temperature[size_t(k)]);
    const double grashof = 9.81 * d * d * d * dt * rho * rho / (mu * mu * tg);
    const double prandtl = mu * gas->iso52022_specific_heat_capacity(tg) / lambda;
    float a_coefficient = 0.0f;
    float n_exponent = 0.0f;
    get_a_n(tilt_angle, a_coefficient, n_exponent);
    const double product = grashof * prandtl;
    const double nu = product > 0 ? a_coefficient * std::exp(n_exponent * std::log(product)) : 0.0;
    return std::max(nu, 1.0);
}

bool g_tot_ISO52022_3::iterate(Tlayer_controller& stack, int32_t pass_limit)
{
    using namespace g_tot_iso52022_unit;
    const auto n = size_t(gas_count);
    const auto room = n + 1;
    const auto temperature = [this, room](size_t i) {
        return i == 0 ? double(ta) : i == room + 1 ? double(ti) : double(pane_temperature[i]);
    };
    for (int32_t pass = 0; pass < pass_limit;) {
        q_th[0] = float(sigma * fourth_power(ta));
        for (size_t i = 1; i <= room; ++i) {
            const double emitted = sigma * fourth_power(pane_temperature[i]);
            q_th_prime[i - 1] = float(eps_52022[i] * emitted + (1.0 - eps_52022[i]) * q_th[i - 1]);
            q_th[i] = float(eps_prime_52022[i] * emitted + (1.0 - eps_prime_52022[i]) * q_th_prime[i]);
        }
        q_th_prime[room] = float(sigma * fourth_power(ti));

        h_g[0] = h_c_e;
        for (size_t k = 1; k <= n; ++k) {
            simple_layer* gas = stack.simple_layer_list.layers[size_t(gas_index[k])].entry;
            h_g[k] = float(gas->iso52022_thermal_conductivity(gas_temperature[k]) * nusselt(stack, int32_t(k)) /
                           omega[k]);
        }
        h_g[room] = h_c_i;

        for (size_t i = 1; i <= room; ++i)
            net_power_leaving_pane[i] =
                float(double(q_th[i]) - q_th[i - 1] + q_th_prime[i - 1] - q_th_prime[i] +
                      (temperature(i) - temperature(i - 1)) * h_g[i - 1] +
                      (temperature(i) - temperature(i + 1)) * h_g[i] - qabs[i]);
        double largest = 0;
        for (size_t i = 1; i <= room; ++i) {
            const double t = pane_temperature[i];
            const double change = -double(net_power_leaving_pane[i]) /
                                  (16 * sigma * (double(eps_52022[i]) + eps_prime_52022[i]) * t * t * t);
            pane_temperature[i] = float(t + change);
            largest = std::max(largest, std::fabs(change));
        }
        ++pass;
        passes = pass;
        if (largest < delta_t_iteration)
            return true;
    }
    show_error_message(make_time_string() +
                       QStringLiteral("  ISO52022 g_tot value: Error - no convergence of temperature profile!"));
    return false;
}

bool g_tot_ISO52022_3::reports_solar_gain() const
{
    const QString name = my_internal_quantity.toLower();
    return name.isEmpty() || name == QStringLiteral("qi") || name == QStringLiteral("gain through thermal radiation") ||
           name == QStringLiteral("gain through conduction and convection");
}

bool g_tot_ISO52022_3::solve(Tlayer_controller& stack)
{
    const float power = solar_power;
    solar_power = 0.0f;
    const bool without_sun = absorb_sun(stack) && (start_values(), iterate(stack, passes_without_sun));
    solar_power = power;
    if (!without_sun)
        return false;
    const auto room = size_t(gas_count + 1);
    q_th_0 = q_th[room] - q_th_prime[room];
    q_c_0 = (pane_temperature[room] - ti) * h_c_i;
    absorb_sun(stack);
    start_values();
    if (!iterate(stack, passes_with_sun))
        return false;
    if (power != 0.0f) {
        g_th = (q_th[room] - q_th_prime[room] - q_th_0) / power;
        g_c = ((pane_temperature[room] - ti) * h_c_i - q_c_0) / power;
        qi = g_th + g_c;
    } else if (reports_solar_gain()) {
        return false;
    }
    thevalue = solar_t + qi;
    final_computation();
    return true;
}

void g_tot_ISO52022_3::compute()
{
    start_computation();
    TSpectrum_simulation* spectrum = spectrum_with_stack();
    if (spectrum && analyse_stack(*spectrum)) {
        take_emissivities(*spectrum);
        const auto n = size_t(gas_count);
        eps_52022.resize(n + 2);
        eps_prime_52022.resize(n + 2);
        for (size_t i = 1; i <= n + 1; ++i) {
            eps_52022[i] = eps[2 * i - 2];
            eps_prime_52022[i] = eps[2 * i - 1];
        }
        valid_result = solve(*spectrum->layer_stack);
    }
    label_panes();
}

void g_tot_ISO52022_3::final_computation()
{
    if (!my_internal_quantity.isEmpty())
        thevalue = get_internal_quantity(my_internal_quantity);
}

float g_tot_ISO52022_3::get_internal_quantity(const QString& quantity_name)
{
    const QString name = quantity_name.toLower();
    if (const int32_t k = numbered_pane(name, QStringLiteral("temperature pane ")))
        return size_t(k) < pane_temperature.size() ? pane_temperature[size_t(k)] - 273.15f : 0.0f;
    if (const int32_t k = numbered_pane(name, QStringLiteral("absorbed power pane ")))
        return static_cast<float>(qabs[size_t(k)]);
    if (name == QStringLiteral("direct solar transmission"))
        return solar_t;
    if (name == QStringLiteral("u-value"))
        return ta == ti ? 0.0f : std::fabs((q_th_0 + q_c_0) / (ta - ti));
    if (name == QStringLiteral("gain through thermal radiation"))
        return g_th;
    if (name == QStringLiteral("gain through conduction and convection"))
        return g_c;
    if (name == QStringLiteral("qi"))
        return qi;
    return u::get_internal_quantity(quantity_name);
}

g_tot_ISO52022_3_summer::g_tot_ISO52022_3_summer()
{
    type_spec.assign(QStringLiteral("g_tot (ISO52022-3, summer)"));
    ta = 298.0f;
    ti = 298.0f;
    h_c_e = 8.0f;
    h_c_i = 2.5f;
    solar_power = 500.0f;
}

pane_1_temperature_ISO52022_3::pane_1_temperature_ISO52022_3(int32_t pane_number)
{
    type_spec.assign(QStringLiteral("Temperature pane ") + QString::number(pane_number) + QStringLiteral(" (ISO52022)"));
    my_internal_quantity = QStringLiteral("temperature pane ") + QString::number(pane_number);
    required_object_generation = 4.67f;
}

void pane_1_temperature_ISO52022_3::take_climate(float new_ti, float new_te, float new_hi, float new_he,
                                                 float new_power, bool celsius)
{
    const long double offset = celsius ? 273.15L : 0.0L;
    solar_power = new_power;
    h_c_i = new_hi;
    h_c_e = new_he;
    ta = static_cast<float>(new_te + offset);
    ti = static_cast<float>(new_ti + offset);
    flag_kelvin = !celsius;
}
