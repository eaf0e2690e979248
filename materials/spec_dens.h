#pragma once

// The spectral density g(n) of the Bergman representation over the depolarisation n from 0 to 1:
// a drawn spline whose knots are scaled, together with a smooth correction bump, so that the two
// sum rules hold (area of spline, bump and percolation strength g0 is 1; first moment of spline
// and bump is (1 - f) / 3). calc_effeps integrates spline and bump against the pole 1 / (t - n)
// in closed form: eps_eff = eps_m (1 - f G(t)), G(t) = g0 / t + integral of g(n) / (t - n) dn.

#include "objects/fields/spline_field.h"

#include <complex>
#include <cstdint>

class TPara_bergman_df;

// One parabola (or cubic) of the density, a + b s + c s^2 + d s^3 with s = n - lo, on [lo, hi].
struct density_piece {
    double lo = 0;
    double hi = 0;
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
};

// The integral of the piece against 1 / (t - n) over [lo, hi], t = t_re + i t_im. For |t_im| below
// 1e-5 the principal value, with the pole at an end of the piece cut off at 1e-5.
std::complex<double> pole_integral(const density_piece& piece, double t_re, double t_im);

class Tspec_dens : public Tspline_field {
    Q_OBJECT

public:
    explicit Tspec_dens(QWidget* owner = nullptr);

    // The source of f, g0 and the components; null leaves f and g0 at 0.
    TPara_bergman_df* ptp = nullptr;
    // The knots changed since the material last computed.
    bool data_changed = false;
    // The scale, bump weight, mean depolarisation, bump height and curvature, and its side, of
    // the last successful normalisation.
    float corr = 1;
    float ga = 0;
    float n_quer = 0;
    float h = 0;
    float k = 0;
    bool correction_left = false;
    // Matrix and particle coincide at the point being computed (set by the material's calc_t).
    bool same_df = false;

    // The spectrum's update, then recalc.
    void update_data() override;
    // Knots from the circles (linear axes), sorted, normalised; data_changed set. A failed
    // normalisation gives the knots back their last valid values.
    void recalc() override;
    // The normalisation and the values of spline and bump. When the scale would not be positive
    // or the moments cannot be solved, "Update of spectral density failed!" in the status line
    // and values and bump stay; false then.
    bool update_specdens();
    // eps_eff at one spectral point; eps_m when same_df. Never a value that is not finite: such a
    // result gives eps_m.
    void calc_effeps(float eps_m_re, float eps_m_im, float t_re, float t_im, float& eps_eff_re, float& eps_eff_im);
    // The density at n: the spline inside its knots plus the bump.
    double density_at(double n) const;
    // G(t) of the present knots, bump and g0.
    std::complex<double> g_function(double t_re, double t_im) const;

    // The linear map of the y axis between page millimetres and data.
    float y_value_from_screen(float page_y) const;
    float screen_value_from_y(float y) const;

    // With Ctrl (or the tablet's Ctrl) on linear axes: the spectrum's zoom, then the circles, the
    // normalisation and a redraw.
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift) override;
    // The spline field's release, then the engine recomputes and redraws the whole model when the
    // density belongs to a material of the engine's materials list.
    void mouse_up(int32_t x, int32_t y) override;

protected:
    void page_to_data(float x_mm, float y_mm, float& x, float& y) const override;
    void data_to_page(float x, float y, float& x_mm, float& y_mm) const override;

private:
    // The three parabolas of the bump of the last normalisation.
    std::array<density_piece, 3> bump_pieces() const;
    // The spline interval i as a piece.
    density_piece spline_piece(int32_t i) const;
    void zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift, bool zoom_in);
};
