/*
 * Holds a spectral density g(n) given by spline knots and turns it into the effective dielectric
 * function of a mixture. update_specdens rescales the knots and adds a smooth bump so that the
 * area and the mean of the density meet two sum rules set by volume fraction and percolation. The
 * plotted curve and the integral in g_function both read the resulting spline coefficients and
 * bump fields, so these must be up to date before either is used. calc_effeps then combines the
 * integral with the host value.
 */
#include "materials/spec_dens.h"

#include "foundation/input_dialogs.h"
#include "foundation/numerics/mat_inv.h"
#include "foundation/user_dialogs.h"
#include "materials/bergman_df.h"
#include "materials/engine_main_window_service.h"
#include "objects/fields/single_graph.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {
namespace spec_dens_unit {

constexpr double small_imaginary = 1e-5;

const QString failed_text = QStringLiteral("Update of spectral density failed!");

double value_of(const density_piece& piece, double n)
{
    const double s = n - piece.lo;
    return piece.a + s * (piece.b + s * (piece.c + s * piece.d));
}

// The bump of weight ga on [start, start + width]: k s^2, h - k (s - width / 2)^2, k (s - width)^2
// on its quarters, with h = 2 ga / width and k = 8 h / width^2; each in powers of n - its start.
std::array<density_piece, 3> bump(double start, double width, double height, double curvature)
{
    // The pieces join without a jump in value or slope, and the bump's area is height * width / 2.
    // Weight 0.1 on width 0.5 gives height 0.4, curvature 12.8 and edge 0.2, half the height.
    const double q = width / 4;
    const double edge = curvature * width * width / 16;
    return {density_piece{start, start + q, 0, 0, curvature, 0},
            density_piece{start + q, start + 3 * q, height - edge, curvature * width / 2, -curvature, 0},
            density_piece{start + 3 * q, start + width, edge, -curvature * width / 2, curvature, 0}};
}

}  // namespace spec_dens_unit
}  // namespace

using namespace spec_dens_unit;

// Integrates the cubic over 1 / (t - n) in closed form. With x = t_re - n the kernel becomes (x -
// i a) / (x^2 + a^2), and x runs from l to u.
std::complex<double> pole_integral(const density_piece& piece, double t_re, double t_im)
{
    const double u = t_re - piece.lo;
    const double l = t_re - piece.hi;
    const double a = t_im;
    const bool with_atan = std::abs(a) >= small_imaginary;
    // Below the threshold the arctangent terms are dropped, and the floor keeps the logarithm
    // finite when t_re falls exactly on a piece boundary.
    const double a2 = with_atan ? a * a : small_imaginary * small_imaginary;
    const double atan_diff = with_atan ? std::atan(u / a) - std::atan(l / a) : 0.0;
    const double log_ratio = std::log((u * u + a2) / (l * l + a2));
    // i0 to i4 are the integrals of x^k / (x^2 + a^2) from l to u, for k = 0 to 4.
    const double i0 = with_atan ? atan_diff / a : 0.0;
    const double i1 = 0.5 * log_ratio;
    const double i2 = (u - l) - a * atan_diff;
    const double i3 = (u * u - l * l) / 2 - a * a / 2 * log_ratio;
    const double i4 = u * u * u / 3 - u * a * a - l * l * l / 3 + l * a * a + a * a * a * atan_diff;
    // The cubic in n - lo, rewritten in powers of x by putting u - x for n - lo; p0 is therefore
    // its value at n = t_re.
    const double p0 = piece.a + u * (piece.b + u * (piece.c + u * piece.d));
    const double p1 = -piece.b - 2 * piece.c * u - 3 * piece.d * u * u;
    const double p2 = piece.c + 3 * piece.d * u;
    const double p3 = -piece.d;
    return {p0 * i1 + p1 * i2 + p2 * i3 + p3 * i4, -a * (p0 * i0 + p1 * i1 + p2 * i2 + p3 * i3)};
}

Tspec_dens::Tspec_dens(QWidget* owner) : Tspline_field(owner)
{
    plotpara.title = QStringLiteral("Spectral Density");
    type_spec = type_name(QStringLiteral("Spec Dens"));
    plotpara.x_axis.text = QStringLiteral("n");
    plotpara.y_axis.text = QStringLiteral("g(n)");
    setWindowTitle(QStringLiteral("Spectral Density"));
    // A new density is normalised by the material's first computation.
    data_changed = true;
}

// Linear mapping, inverse of data_to_page; it needs an axis of non-zero length. With offset 20,
// length 100 and data range 0 to 1, 70 mm gives 0.5.
void Tspec_dens::page_to_data(float x_mm, float y_mm, float& x, float& y) const
{
    const axis_object& xa = plotpara.x_axis;
    x = xa.data_min + (x_mm - xa.offset) / xa.len * (xa.data_max - xa.data_min);
    y = y_value_from_screen(y_mm);
}

void Tspec_dens::data_to_page(float x, float y, float& x_mm, float& y_mm) const
{
    const axis_object& xa = plotpara.x_axis;
    x_mm = xa.offset + (x - xa.data_min) / (xa.data_max - xa.data_min) * xa.len;
    y_mm = screen_value_from_y(y);
}

float Tspec_dens::y_value_from_screen(float page_y) const
{
    const axis_object& ya = plotpara.y_axis;
    return ya.data_min + (page_y - ya.offset) / ya.len * (ya.data_max - ya.data_min);
}

float Tspec_dens::screen_value_from_y(float y) const
{
    const axis_object& ya = plotpara.y_axis;
    return ya.offset + (y - ya.data_min) / (ya.data_max - ya.data_min) * ya.len;
}

void Tspec_dens::update_data()
{
    Tspline_field::update_data();
    recalc();
}

void Tspec_dens::recalc()
{
    // update_specdens changes no member before its last check has passed, so after a failure
    // putting back the knots is enough to match them again with the bump still in force.
    const spline_array last_x = g_x;
    const spline_array last_y = g_y;
    const int32_t last_intervals = number_intervals;
    knots_from_points();
    if (!update_specdens()) {
        g_x = last_x;
        g_y = last_y;
        number_intervals = last_intervals;
    }
    data_changed = true;
}

// Valid for i from 0 to number_intervals - 1; the coefficients count from the left knot, as
// pole_integral expects.
density_piece Tspec_dens::spline_piece(int32_t i) const
{
    const auto k = static_cast<size_t>(i);
    return {g_x[k], g_x[k + 1], spline_a[k], spline_b[k], spline_c[k], spline_d[k]};
}

std::array<density_piece, 3> Tspec_dens::bump_pieces() const
{
    const double mean = n_quer;
    if (correction_left)
        return bump(0, mean, h, k);
    return bump(mean, 1 - mean, h, k);
}

// Solves scale * m0 + weight = 1 - g0 and scale * m1 + weight * centre = (1 - f) / 3 for the knot
// scale and the bump weight. The percolation part sits at n = 0, so it takes from the area but
// adds nothing to the first moment. Without ptp both f and g0 count as 0.
bool Tspec_dens::update_specdens()
{
    const float f = ptp ? ptp->volume_fraction : 0.0f;
    const float g0 = ptp ? ptp->percolation : 0.0f;
    const int32_t knots = number_intervals + 1;
    int32_t error = 0;
    spline_array a{}, b{}, c{}, d{};
    Spline_nat(g_x, g_y, knots, a, b, c, d, error);
    if (error != 0) {
        show_status(failed_text);
        return false;
    }
    double m0 = 0;
    double m1 = 0;
    for (size_t i = 0; i + 1 < static_cast<size_t>(knots); ++i) {
        const double w = double(g_x[i + 1]) - g_x[i];
        const double area = a[i] * w + b[i] * w * w / 2 + c[i] * w * w * w / 3 + d[i] * w * w * w * w / 4;
        m0 += area;
        // The first moment is taken about the left knot and then shifted to n = 0 by area *
        // g_x[i].
        m1 += a[i] * w * w / 2 + b[i] * w * w * w / 3 + c[i] * w * w * w * w / 4 + d[i] * w * w * w * w * w / 5 +
              area * g_x[i];
    }
    const double mean = (1.0 - f) / 3.0;
    // The bump goes on the side that pulls the mean towards its target: on 0 to mean if the drawn
    // density lies too far right, else on mean to 1. Its symmetry puts its own mean at the middle
    // of that range.
    const bool left = mean < m1 / (m0 + g0);
    const double centre = left ? mean / 2 : (mean + 1) / 2;
    // A vanishing determinant leaves the last density; invertiere would only report it.
    if (!(std::abs(m0 * centre - m1) > 1e-12 * (std::abs(m0 * centre) + std::abs(m1)))) {
        // The negated comparison also catches NaN moments.
        show_status(failed_text);
        return false;
    }
    solver_matrix moments{};
    moments[0][0] = m0;
    moments[0][1] = 1;
    moments[1][0] = m1;
    moments[1][1] = centre;
    double det = 0;
    invertiere(moments, 2, det);
    // moments now holds the inverse. For a uniform density of 1 with f = 0.25 and g0 = 0, m0 = 1,
    // m1 = 0.5, mean = 0.25 and centre = 0.125, which gives scale 1/3 and weight 2/3.
    const double scale = (1 - g0) * moments[0][0] + mean * moments[0][1];
    const double weight = (1 - g0) * moments[1][0] + mean * moments[1][1];
    if (!(scale > 0) || !std::isfinite(weight)) {
        show_status(failed_text);
        return false;
    }
    corr = static_cast<float>(scale);
    ga = static_cast<float>(weight);
    correction_left = left;
    n_quer = static_cast<float>(mean);
    const double width = left ? mean : 1 - mean;
    h = static_cast<float>(2 * weight / width);
    k = static_cast<float>(16 * weight / (width * width * width));
    for (int32_t i = 0; i < knots; ++i)
        g_y[static_cast<size_t>(i)] *= corr;
    update_spline_field();
    update_point_list();
    show_status(QString());
    // Sampled last, because density_at reads the bump fields and the coefficients of the scaled
    // knots.
    for (int32_t i = 0; i < no_points; ++i)
        y_data[static_cast<size_t>(i)] = static_cast<float>(density_at(xval(i)));
    return true;
}

// Outside the knots only the bump counts. Its pieces are half-open, so a shared boundary is not
// added twice. The percolation part at n = 0 is not included.
double Tspec_dens::density_at(double n) const
{
    double g = 0;
    if (number_intervals >= 0 && g_x[0] <= n && n <= g_x[static_cast<size_t>(number_intervals)])
        g = splinewert(n, number_intervals + 1, g_x, spline_a, spline_b, spline_c, spline_d);
    for (const density_piece& piece : bump_pieces())
        if (piece.lo <= n && n < piece.hi)
            g += value_of(piece, n);
    return g;
}

std::complex<double> Tspec_dens::g_function(double t_re, double t_im) const
{
    std::complex<double> g = 0;
    for (int32_t i = 0; i < number_intervals; ++i)
        g += pole_integral(spline_piece(i), t_re, t_im);
    for (const density_piece& piece : bump_pieces())
        g += pole_integral(piece, t_re, t_im);
    const double g0 = ptp ? ptp->percolation : 0.0;
    // The percolation part contributes g0 / t, written as g0 times the conjugate of t over |t|^2;
    // it is left out at t = 0.
    const double t_abs2 = t_re * t_re + t_im * t_im;
    if (t_abs2 > 0)
        g += std::complex<double>(g0 * t_re / t_abs2, -g0 * t_im / t_abs2);
    return g;
}

// eps_eff = eps_m * (1 - f * G(t)). The host value is set first and stays as the result when
// same_df is set or the product is not finite.
void Tspec_dens::calc_effeps(float eps_m_re, float eps_m_im, float t_re, float t_im, float& eps_eff_re,
                             float& eps_eff_im)
{
    eps_eff_re = eps_m_re;
    eps_eff_im = eps_m_im;
    if (same_df)
        return;
    if (!ptp || !ptp->computable())
        show_message(QStringLiteral("DFs undefined!"));
    const double f = ptp ? ptp->volume_fraction : 0.0;
    const std::complex<double> g = g_function(t_re, t_im);
    const std::complex<float> factor(static_cast<float>(1 - f * g.real()), static_cast<float>(-f * g.imag()));
    const std::complex<float> eps = std::complex<float>(eps_m_re, eps_m_im) * factor;
    if (std::isfinite(eps.real()) && std::isfinite(eps.imag())) {
        eps_eff_re = eps.real();
        eps_eff_im = eps.imag();
    }
}

void Tspec_dens::zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift, bool zoom_in)
{
    if (!shift.testFlag(Qt::ControlModifier) && !tablet_ctrl_down)
        return;
    if (plotpara.x_axis.decimals < 0 || plotpara.y_axis.decimals < 0)
        return;
    // Zooming out first takes the knots from the points again and normalises them.
    if (!zoom_in)
        recalc();
    // Ctrl is added to the modifiers so that a zoom started through tablet_ctrl_down is passed on
    // like one with the key held.
    mouse_zoom_single_graph(*this, x, y, shift | Qt::ControlModifier, zoom_in);
    update_point_list();
    // Normalises again and refills y_data at the current xval positions.
    update_specdens();
    redraw();
}

void Tspec_dens::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) { zoom(x, y, shift, true); }

void Tspec_dens::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) { zoom(x, y, shift, false); }

void Tspec_dens::mouse_up(int32_t x, int32_t y)
{
    Tspline_field::mouse_up(x, y);
    // The recomputation and replotting run only when the parent is a Bergman material that belongs
    // to a list.
    const auto* material = dynamic_cast<const Tbergman_df*>(parent());
    if (the_boss && material && material->df_list) {
        the_boss->update_data();
        the_boss->update_plot();
    }
}
