#include "objects/formats/xy_resampling.h"

#include "foundation/user_dialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
namespace xy_resampling_unit {

// The smallest step between neighbours; NaN when an x is not a number.
float smallest_step(const std::vector<float>& x)
{
    float d = x.back() - x.front();
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        const float step = x[i + 1] - x[i];
        if (!(step >= d))
            d = step;
    }
    return d;
}

int32_t grid_points(const std::vector<float>& x, float d, int32_t point_limit)
{
    const long double points = std::trunc((static_cast<long double>(x.back()) - x.front()) / d) + 1;
    return points < point_limit ? static_cast<int32_t>(points) : point_limit;
}

}  // namespace xy_resampling_unit
}  // namespace

std::vector<float> resample_xy_pairs(std::vector<float>& x, std::vector<float>& y, float grid_min, float grid_max,
                                     pair_ordering ordering, int32_t point_limit)
{
    using namespace xy_resampling_unit;
    const int32_t n = static_cast<int32_t>(std::min(x.size(), y.size()));
    x.resize(static_cast<size_t>(n));
    y.resize(static_cast<size_t>(n));
    if (n < 2)
        return y;
    order_pairs(x, y, ordering);

    const float d = smallest_step(x);
    int32_t points = n;
    if (d > 0)
        points = grid_points(x, d, point_limit);
    else
        show_message(QStringLiteral("Problem with xy-import: data interval is zero!"));
    return pairs_on_grid(x, y, grid_min, grid_max, points);
}

void order_pairs(std::vector<float>& x, std::vector<float>& y, pair_ordering ordering)
{
    const size_t n = x.size();
    if (x.front() > x.back()) {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    }
    if (ordering != pair_ordering::reversal_and_sorting)
        return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            if (x[i] > x[i + 1]) {
                std::swap(x[i], x[i + 1]);
                std::swap(y[i], y[i + 1]);
                swapped = true;
            }
        }
    }
}

std::vector<float> pairs_on_grid(const std::vector<float>& x, const std::vector<float>& y, float grid_min,
                                 float grid_max, int32_t points)
{
    const int32_t n = static_cast<int32_t>(std::min(x.size(), y.size()));
    std::vector<float> values(static_cast<size_t>(points));
    if (points > 0)
        values[0] = y[0];
    int32_t p = 1;
    for (int32_t k = 1; k < points; ++k) {
        const float t =
            static_cast<float>(grid_min + (static_cast<long double>(grid_max) - grid_min) * k / (points - 1));
        while (p < n - 1 && x[static_cast<size_t>(p)] < t)
            ++p;
        const long double x0 = x[static_cast<size_t>(p - 1)];
        const long double x1 = x[static_cast<size_t>(p)];
        const long double y0 = y[static_cast<size_t>(p - 1)];
        const long double y1 = y[static_cast<size_t>(p)];
        values[static_cast<size_t>(k)] = x1 == x0 ? static_cast<float>(y0)
                                                  : static_cast<float>(y0 + (y1 - y0) * (t - x0) / (x1 - x0));
    }
    return values;
}
