#include "integral_quantities/nfrc_ufactor.h"

#include "foundation/byte_stream.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/solar_factor.h"
#include "layers/layer_controller.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectrum_simulation.h"


#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace nfrc_ufactor_unit {

constexpr long double tolerance_above = 4.2L;
constexpr float default_tolerance = 0.0001f;
constexpr int32_t e891_first = 1;
constexpr int32_t e891_last = 106;
constexpr double e891_norm = 756.8905;

// x^y as e^(y ln x); 0 for x = 0.
double power(double x, double y)
{
    return x > 0 ? std::exp(y * std::log(x)) : 0.0;
}

double sin_degrees(double angle)
{
    return std::sin(angle * std::numbers::pi / 180);
}

double cos_degrees(double angle)
{
    return std::cos(angle * std::numbers::pi / 180);
}

// (x + |x|) / 2.
double positive_part(double x)
{
    return (x + std::fabs(x)) / 2;
}

// The radiative coefficient dq / dt; 0 when the difference, in single precision, is at most 1e-4 K.
float radiative(double dq, double dt)
{
    return std::fabs(static_cast<float>(dt)) <= 1e-4f ? 0.0f : static_cast<float>(dq / dt);
}

// The mean of a and b weighted with the inverse resistances; a resistance of 0 takes its value
// alone.
double weighted_mean(double a, double resistance_a, double b, double resistance_b)
{
    if (resistance_a == 0)
        return a;
    if (resistance_b == 0)
        return b;
    return (a / resistance_a + b / resistance_b) / (1 / resistance_a + 1 / resistance_b);
}

QString millimetres(double metres)
{
    return single_to_string(static_cast<float>(1000 * metres), 3, 1);
}

}  // namespace nfrc_ufactor_unit
}  // namespace

double iso15099_room_film_nusselt(double rayleigh, double tilt)
{
    using namespace nfrc_ufactor_unit;
    const double phi = std::clamp(tilt, 0.01, 179.99);
    if (phi < 15)
        return 0.13 * power(rayleigh, 1.0 / 3);
    if (phi <= 90) {
        const double critical = 2.5e5 * power(std::exp(0.72 * phi) / sin_degrees(phi), 0.2);
        if (rayleigh <= critical)
            return 0.56 * power(rayleigh * sin_degrees(phi), 0.25);
        return 0.13 * (power(rayleigh, 1.0 / 3) - power(critical, 1.0 / 3))
               + 0.56 * power(critical * sin_degrees(phi), 0.25);
    }
    if (phi <= 179)
        return 0.56 * power(rayleigh * sin_degrees(phi), 0.25);
    return 0.58 * power(rayleigh, 0.2);
}

double iso15099_gap_nusselt(double rayleigh, double tilt, double width)
{
    using namespace nfrc_ufactor_unit;
    const double phi = std::clamp(tilt, 0.1, 179.9);
    if (phi < 60) {
        const double ra_cos = rayleigh * cos_degrees(phi);
        if (ra_cos <= 0)
            return 1;
        const double sine_term = power(sin_degrees(1.8 * phi), 1.6);
        return 1 + 1.44 * positive_part(1 - 1708 / ra_cos) * (1 - 1708 * sine_term / ra_cos)
               + positive_part(power(ra_cos / 5830, 1.0 / 3) - 1);
    }
    double nu1 = 0;
    if (rayleigh > 5e4)
        nu1 = 0.0673838 * power(rayleigh, 1.0 / 3);
    else if (rayleigh > 1e4)
        nu1 = 0.028154 * power(rayleigh, 0.4134);
    else
        nu1 = 1 + 1.7596678e-10 * power(rayleigh, 2.2984755);
    const double nu2 = 0.242 * power(rayleigh * width, 0.272);
    const double nu90 = std::max(nu1, nu2);
    if (phi > 90)
        return 1 + (nu90 - 1) * sin_degrees(phi);
    if (phi == 90)
        return nu90;
    const double g = 0.5 / power(1 + power(rayleigh / 3160, 20.6), 0.1);
    const double nu60 = std::max(power(1 + power(0.0936 * power(rayleigh, 0.314) / (1 + g), 7), 1.0 / 7),
                                 0.108375 * power(rayleigh, 0.283));
    if (phi == 60)
        return nu60;
    return nu60 + (nu90 - nu60) * (phi - 60) / 30;
}

nfrc_ufactor::nfrc_ufactor()
{
    type_spec.assign(QStringLiteral("NFRC U-value"));
    ti = 294.15f;
    ta = 255.15f;
    windspeed = 5.5f;
    theta_sky = 255.15f;
    theta_room = 293.15f;
    solar_power = 0.0f;
    emissivity_sky = 1.0f;
    emissivity_room = 1.0f;
    delta_t_iteration = nfrc_ufactor_unit::default_tolerance;
    required_object_generation = 3.79f;
}

float nfrc_ufactor::air_density(float t)
{
    return 2935385.25f / t / 8.3144621f / 1000.0f;
}

float nfrc_ufactor::air_specific_heat_capacity(float t)
{
    return 1002.737f + 0.012324f * t;
}

float nfrc_ufactor::air_thermal_conductivity(float t)
{
    return 0.002873f + 7.76e-5f * t;
}

float nfrc_ufactor::air_dynamic_viscosity(float t)
{
    return 3.723e-6f + 4.94e-8f * t;
}

void nfrc_ufactor::start_computation()
{
    valid_result = false;
    gas_count = 0;
    pane[1] = QStringLiteral("Group 1");
    w[1] = 0;
    d_u[1] = 0.0f;
    theta_room = ti;
    compute_tilt_angle();
}

bool nfrc_ufactor::analyse_stack(TSpectrum_simulation& spectrum)
{
    Tlayer_controller& stack = *spectrum.layer_stack;
    stack.flip_stack = false;
    stack.prepare_layer_list_new();
    return glazing_flattened(stack) && stack.simple_layer_list.layers.size() > 2 && read_glazing(stack);
}

void nfrc_ufactor::take_gas(int32_t k, simple_layer& layer, int32_t index, float width)
{
    u::take_gas(k, layer, index, width);
    gas_index[size_t(k)] = index;
    omega[size_t(k)] = double(width);
}

void nfrc_ufactor::start_pane_group(int32_t j)
{
    u::start_pane_group(j);
    w[size_t(j)] = 0;
}

void nfrc_ufactor::add_to_pane_group(int32_t j, simple_layer& layer, float thickness_cm)
{
    u::add_to_pane_group(j, layer, thickness_cm);
    w[size_t(j)] += double(thickness_cm) * 0.01 / double(layer.external_thermal_conductivity);
}

void nfrc_ufactor::label_panes()
{
    for (int32_t k = 1; k <= gas_count + 1; ++k)
        pane[size_t(k)] = QStringLiteral("Layer ") + QString::number(k) + QStringLiteral(" (") +
                          nfrc_ufactor_unit::millimetres(w[size_t(k)]) + QStringLiteral(" mm)");
}

bool nfrc_ufactor::absorb_sun(Tlayer_controller& stack)
{
    using namespace nfrc_ufactor_unit;
    if (!require_table(weighting_table::astm_e891))
        return false;
    const color_factors& tables = *the_color_factors;
    const int32_t n = gas_count;
    stack.prepare_layer_list_new();
    std::fill_n(qabs.begin() + 1, n + 1, 0.0);
    float transmitted = 0.0f;
    float trans_before = 0.0f;
    for (int32_t j = e891_first; j <= e891_last; ++j) {
        float refl = 0.0f;
        float trans = 0.0f;
        solar_point_absorptances(stack, gas_u, n, tables.ASTM_E891_87_wavenumber[size_t(j)], refl, trans, absorbed_);
        if (j > e891_first) {
            const double s_before = tables.ASTM_E891_87[size_t(j - 1)];
            const double s_here = tables.ASTM_E891_87[size_t(j)];
            const double step = double(tables.ASTM_E891_87_wavelength[size_t(j)]) -
                                double(tables.ASTM_E891_87_wavelength[size_t(j - 1)]);
            transmitted += static_cast<float>(0.5 * (trans_before * s_before + trans * s_here) * step / e891_norm);
            for (int32_t k = 1; k <= n + 1; ++k)
                qabs[size_t(k)] += solar_power * 0.5 *
                                   (absorbed_before_[size_t(k)] * s_before + absorbed_[size_t(k)] * s_here) * step /
                                   e891_norm;
        }
        trans_before = trans;
        absorbed_before_ = absorbed_;
    }
    solar_t = transmitted;
    return true;
}

bool nfrc_ufactor::invert_flux_matrix()
{
    const int32_t surfaces = 2 * gas_count + 2;
    for (int32_t i = 0; i < surfaces; ++i) {
        std::fill_n(m[size_t(i)].begin(), surfaces, 0.0);
        m[size_t(i)][size_t(i)] = 1;
    }
    for (int32_t k = 1; k <= gas_count; ++k) {
        // Rows and columns of surfaces 2k and 2k + 1.
        const auto front = size_t(2 * k - 1);
        const auto back = size_t(2 * k);
        m[front][back] = -(1.0 - double(emissivity(2 * k)));
        m[back][front] = -(1.0 - double(emissivity(2 * k + 1)));
    }
    double determinant = 0;
    invertiere(m, surfaces, determinant);
    if (determinant != 0)
        return true;
    show_message(QStringLiteral("NFRC U factor: Error inverting flux matrix"));
    return false;
}

float nfrc_ufactor::room_film_coefficient()
{
    const int32_t last = 2 * gas_count + 2;
    const float surface = static_cast<float>(thetas[size_t(last)]);
    const float film = theta_room + 0.25f * (surface - theta_room);
    const float rho = air_density(film);
    rah = rho * rho * 9.81f * air_specific_heat_capacity(film) * std::fabs(surface - theta_room) /
          (film * air_dynamic_viscosity(film) * air_thermal_conductivity(film));
    const float tilt = theta_room > surface ? tilt_angle : 180.0f - tilt_angle;
    return static_cast<float>(air_thermal_conductivity(film) * iso15099_room_film_nusselt(rah, tilt));
}

double nfrc_ufactor::gap_coefficient(Tlayer_controller& stack, int32_t k) const
{
    simple_layer* gas = stack.simple_layer_list.layers[size_t(gas_index[size_t(k)])].entry;
    const double front = thetas[size_t(2 * k)];
    const double back = thetas[size_t(2 * k + 1)];
    const auto tm = static_cast<float>((front + back) / 2);
    const double d = omega[size_t(k)];
    const double tilt = front > back ? 180.0 - tilt_angle : double(tilt_angle);
    const double lambda = gas->iso15099_thermal_conductivity(tm);
    const double denominator = double(tm) * lambda * gas->iso15099_dynamic_viscosity(tm);
    const double rho = gas->iso15099_density(tm);
    const double rayleigh = denominator > 0 ? gas->iso15099_specific_heat_capacity(tm) * rho * rho * d * d * d *
                                                  9.81 * std::fabs(back - front) / denominator
                                            : 0.0;
    return lambda * iso15099_gap_nusselt(rayleigh, tilt, d) / d;
}

void nfrc_ufactor::one_pass(Tlayer_controller& stack)
{
    using nfrc_ufactor_unit::radiative;
    using nfrc_ufactor_unit::weighted_mean;
    const int32_t n = gas_count;
    const int32_t surfaces = 2 * n + 2;
    const auto at = [](int32_t i) { return size_t(i - 1); };
    for (int32_t i = 1; i <= surfaces; ++i)
        s[at(i)] = grey_body_emission_t_eps(static_cast<float>(thetas[size_t(i)]), emissivity(i));
    qr_sky = grey_body_emission_t_eps(theta_sky, emissivity_sky);
    qr_room = grey_body_emission_t_eps(theta_room, emissivity_room);
    s[at(1)] += (1.0 - double(emissivity(1))) * qr_sky;
    s[at(surfaces)] += (1.0 - double(emissivity(surfaces))) * qr_room;
    matrix_mult(m, s, qr, surfaces);

    hr_out = radiative(qr_sky - qr[at(1)], theta_sky - thetas[1]);
    hr_in = radiative(qr_room - qr[at(surfaces)], theta_room - thetas[size_t(surfaces)]);
    for (int32_t k = 1; k <= n; ++k)
        hr_gap[size_t(k)] = radiative(qr[at(2 * k)] - qr[at(2 * k + 1)], thetas[size_t(2 * k)] - thetas[size_t(2 * k + 1)]);

    hc_in = room_film_coefficient();
    hc_out = 4.0f + 4.0f * windspeed;
    for (int32_t k = 1; k <= n; ++k)
        hc_gap[size_t(k)] = gap_coefficient(stack, k);

    rh0 = 1.0f / (hc_out + hr_out);
    rk0 = static_cast<float>(w[1] / 2);
    r0 = rh0 + rk0;
    for (int32_t k = 1; k <= n; ++k) {
        const auto i = size_t(k);
        rh[i] = 1 / (hc_gap[i] + hr_gap[i]);
        rk[i] = (w[i] + w[i + 1]) / 2;
        r[i] = rh[i] + rk[i];
    }
    const auto room = size_t(n + 1);
    rh[room] = 1 / double(hc_in + hr_in);
    rk[room] = w[room] / 2;
    r[room] = rh[room] + rk[room];

    theta_amb = (hc_out * ta + hr_out * theta_sky) / (hc_out + hr_out);
    if (n == 0) {
        delta[1] = (theta[1] - theta_amb) / r0 + (theta[1] - theta_room) / r[1] - qabs[1];
    } else {
        delta[1] = (theta[1] - theta_amb) / r0 + (theta[1] - theta[2]) / r[1] - qabs[1];
        for (size_t k = 2; k <= size_t(n); ++k)
            delta[k] = (theta[k] - theta[k - 1]) / r[k - 1] + (theta[k] - theta[k + 1]) / r[k] - qabs[k];
        delta[room] = (theta[room] - theta[room - 1]) / r[room - 1] + (theta[room] - theta_room) / r[room] - qabs[room];
    }

    thetas[1] = weighted_mean(theta[1], rk0, theta_amb, rh0);
    thetas[size_t(surfaces)] = weighted_mean(theta[room], rk[room], theta_room, rh[room]);
    for (size_t k = 1; k <= size_t(n); ++k) {
        thetas[2 * k] = weighted_mean(theta[k], rk[k], thetas_last_iteration[2 * k + 1], rh[k]);
        thetas[2 * k + 1] = weighted_mean(theta[k + 1], rk[k + 1], thetas_last_iteration[2 * k], rh[k]);
    }
    thetas_last_iteration = thetas;

    for (size_t k = 1; k <= room; ++k) {
        theta_last_iteration[k] = theta[k];
        theta[k] -= delta[k] / 30;
    }
}

bool nfrc_ufactor::solve_temperatures(Tlayer_controller& stack)
{
    const int32_t n = gas_count;
    for (int32_t k = 1; k <= n + 1; ++k) {
        const auto i = size_t(k);
        theta[i] = double(ta) + double(ti - ta) * k / (n + 2);
        thetas[2 * i - 1] = thetas[2 * i] = theta[i];
    }
    theta_last_iteration = theta;
    thetas_last_iteration = thetas;
    if (!invert_flux_matrix())
        return false;
    for (passes = 0; passes < max_passes;) {
        one_pass(stack);
        ++passes;
        bool settled = true;
        for (size_t k = 1; k <= size_t(n + 1); ++k)
            settled = settled && std::fabs(theta[k] - theta_last_iteration[k]) <= delta_t_iteration;
        if (settled)
            return true;
    }
    show_error_message(make_time_string() +
                       QStringLiteral("  NFRC U-factor: Error - no convergence of temperature profile!"));
    return false;
}

void nfrc_ufactor::compute()
{
    start_computation();
    TSpectrum_simulation* spectrum = spectrum_with_stack();
    if (spectrum && analyse_stack(*spectrum)) {
        Tlayer_controller& stack = *spectrum->layer_stack;
        if (gas_count > max_solver_gaps) {
            show_error_message(QStringLiteral("NFRC U factor: Error - more than 14 gas gaps cannot be computed!"));
        } else {
            take_emissivities(*spectrum);
            if (absorb_sun(stack) && solve_temperatures(stack))
                final_computation();
        }
    }
    label_panes();
}

float nfrc_ufactor::room_side_flux() const
{
    return static_cast<float>((hc_in + hr_in) * (thetas[size_t(2 * gas_count + 2)] - theta_room));
}

void nfrc_ufactor::final_computation()
{
    valid_result = ta != theta_room;
    if (valid_result)
        thevalue = room_side_flux() / (ta - theta_room);
}

float nfrc_ufactor::get_internal_quantity(const QString& quantity_name)
{
    const QString name = quantity_name.toLower();
    if (const int32_t k = numbered_pane(name, QStringLiteral("temperature pane ")))
        return static_cast<float>(theta[size_t(k)] - 273.15);
    if (const int32_t k = numbered_pane(name, QStringLiteral("absorbed power pane ")))
        return static_cast<float>(qabs[size_t(k)]);
    return u::get_internal_quantity(quantity_name);
}

int32_t nfrc_ufactor::numbered_pane(const QString& name, const QString& prefix)
{
    for (int32_t k = 1; k <= 6; ++k)
        if (name == prefix + QString::number(k))
            return k;
    return 0;
}

void nfrc_ufactor::store_config(QIODevice& stream)
{
    u::store_config(stream);
    if (generation_above(program_object_version, nfrc_ufactor_unit::tolerance_above))
        write_single(stream, delta_t_iteration);
}

void nfrc_ufactor::load_config(QIODevice& stream)
{
    u::load_config(stream);
    delta_t_iteration = generation_above(file_object_version, nfrc_ufactor_unit::tolerance_above)
                            ? read_single(stream)
                            : nfrc_ufactor_unit::default_tolerance;
}

void nfrc_ufactor::edit()
{
    const QString start = float_to_text_general(delta_t_iteration, 15);
    // The first dialog the user meets tells of a table the last computation lacked.
    QString prompt = QStringLiteral("Input new value for delta T: ");
    if (!missing_table.isEmpty())
        prompt.prepend(missing_table_message(missing_table) + QStringLiteral("\n\n"));
    for (;;) {
        QString text = start;
        my_inputbox(QStringLiteral("Delta t"), prompt, text);
        float value = 0.0f;
        if (number_from_string(text, value)) {
            delta_t_iteration = value;
            break;
        }
        show_message(QStringLiteral("Your input cannot be converted to a number - try again!"));
    }
    u::edit();
}

nfrc_ufactor_summer::nfrc_ufactor_summer()
{
    type_spec.assign(QStringLiteral("NFRC U-value (summer)"));
    ti = 297.15f;
    ta = 305.15f;
    windspeed = 2.75f;
    theta_sky = 305.15f;
    theta_room = 297.15f;
    required_object_generation = 3.89f;
}
