#include "integral_quantities/dominant_wavelength.h"

#include "objects/fields/color_factors.h"
#include "objects/fields/generic_y_field.h"

#include <QComboBox>

#include <cmath>

namespace {
namespace dominant_wavelength_unit {

constexpr int32_t first_nm = 380;
constexpr int32_t step_nm = 5;
// Closer than this to the white point a sample has no direction.
constexpr float white_point_distance = 1e-5f;

struct chromaticity {
    float x;
    float y;
};

// The 2-degree white point of illuminant k as chromaticity.
chromaticity white_point(const color_factors& tables, int32_t k)
{
    const float xn = tables.xn_at(k, 0);
    const float yn = tables.yn_at(k, 0);
    const float zn = tables.zn_at(k, 0);
    const float sum = xn + yn + zn;
    return {xn / sum, yn / sum};
}

}  // namespace dominant_wavelength_unit
}  // namespace

dominant_wavelength::dominant_wavelength() : the_window(std::make_unique<Tcolor_plot>())
{
    using namespace dominant_wavelength_unit;
    type_spec.assign(QStringLiteral("Dominant wavelength"));
    the_window->resize(the_window->width(), 400);
    the_window->hide();
    if (!the_color_factors)
        return;
    for (int32_t k = 0; k < 3; ++k) {
        const chromaticity w = white_point(*the_color_factors, k);
        for (int32_t j = 0; j < locus_points; ++j)
            dw_angles[static_cast<size_t>(k)][static_cast<size_t>(j)] =
                get_angle(the_window->xval(j), the_window->yval(j), w.x, w.y);
    }
}

dominant_wavelength::~dominant_wavelength() = default;

float dominant_wavelength::get_angle(float x_in, float y_in, float x_w, float y_w) const
{
    float a = static_cast<float>(std::atan(static_cast<double>(x_w - x_in) / (y_w - y_in)) * 57.29577951308232);
    if (a < 0)
        a += 180;
    if (x_in > x_w)
        a += 180;
    return a;
}

bool dominant_wavelength::locate(locus_direction& found)
{
    using namespace dominant_wavelength_unit;
    const int32_t k = the_window->illu_choice->currentIndex();
    const Tgeneric_y_field* data = spectrum_data();
    if (!data || !the_color_factors || k < 0 || k > 2 || !the_color_factors->holds(k, 0))
        return false;
    const tristimulus_values sums = data->color_tristimulus(*the_color_factors, k, 0);
    const float sum = sums.sx + sums.sy + sums.sz;
    if (sum == 0)
        return false;
    found.x = sums.sx / sum;
    found.y = sums.sy / sum;
    const chromaticity w = white_point(*the_color_factors, k);
    found.xw = w.x;
    found.yw = w.y;
    if (found.y == found.yw ||
        (std::abs(found.x - found.xw) < white_point_distance && std::abs(found.y - found.yw) < white_point_distance))
        return false;

    const QPointF film = the_window->page_position(found.x, found.y);
    const QPointF white = the_window->page_position(found.xw, found.yw);
    the_window->c_film.x = static_cast<float>(film.x());
    the_window->c_film.y = static_cast<float>(film.y());
    the_window->c_white.x = static_cast<float>(white.x());
    the_window->c_white.y = static_cast<float>(white.y());
    the_window->update_plot();

    const auto& angles = dw_angles[static_cast<size_t>(k)];
    float h = get_angle(found.x, found.y, found.xw, found.yw);
    found.purple = h > angles[locus_points - 1] || h < angles[0];
    if (found.purple) {
        h -= 180;
        if (h < 0)
            h += 360;
    }
    // The 700 nm end when no locus angle lies above the hue.
    found.j = locus_points - 1;
    for (int32_t j = 1; j < locus_points; ++j)
        if (angles[static_cast<size_t>(j)] > h) {
            found.j = j;
            break;
        }
    const float below = angles[static_cast<size_t>(found.j - 1)];
    found.t = (h - below) / (angles[static_cast<size_t>(found.j)] - below);
    return true;
}

void dominant_wavelength::compute()
{
    using namespace dominant_wavelength_unit;
    valid_result = false;
    locus_direction found;
    if (!the_spectrum_object || !locate(found))
        return;
    const float wavelength = (found.t + static_cast<float>(found.j - 1)) * step_nm + first_nm;
    thevalue = found.purple ? -wavelength : wavelength;
    valid_result = true;
}

void dominant_wavelength::edit()
{
    integral_quantity::edit();
    if (!edit_cancelled)
        the_window->show();
}

purity::purity()
{
    type_spec.assign(QStringLiteral("Purity"));
}

void purity::compute()
{
    valid_result = false;
    locus_direction found;
    if (!the_spectrum_object || !locate(found))
        return;
    const float px = (1 - found.t) * the_window->xval(found.j - 1) + found.t * the_window->xval(found.j);
    const float py = (1 - found.t) * the_window->yval(found.j - 1) + found.t * the_window->yval(found.j);
    const float sample = (found.x - found.xw) * (found.x - found.xw) + (found.y - found.yw) * (found.y - found.yw);
    const float locus = (px - found.xw) * (px - found.xw) + (py - found.yw) * (py - found.yw);
    thevalue = std::sqrt(sample / locus);
    valid_result = true;
}
