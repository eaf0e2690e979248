/*
 * Turns x/y pairs into values on an equidistant grid. resample_xy_pairs chains the steps: it cuts
 * both vectors to a common length, orders them through one shared index list, derives the grid
 * size from the smallest step and interpolates linearly. The later steps rely on ascending x, so a
 * caller that uses them alone has to provide that order.
 */
#include "objects/formats/xy_resampling.h"

#include "foundation/user_dialogs.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {
namespace xy_resampling_unit {

// The smallest step between neighbours; NaN when an x is not a number.
float smallest_step(const std::vector<float>& x)
{
    // Starts with the whole span, so x must not be empty. For 400, 402 and 403 it falls from 3 to
    // 2 and then to 1.
    float d = x.back() - x.front();
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        const float step = x[i + 1] - x[i];
        if (!(step >= d))
            d = step;
    }
    return d;
}

// The first n places of the order sorted by x, pairs of equal x in their order. An x that is not a
// number never moves and no pair passes it: each run between such walls is sorted on its own. That
// is exactly what passes of neighbour exchanges leave, in n log n steps.
void sort_order_by_x(const std::vector<float>& x, std::vector<size_t>& order)
{
    const size_t n = order.size();
    const auto by_x = [&x](size_t a, size_t b) { return x[a] < x[b]; };
    for (size_t start = 0; start < n;) {
        size_t end = start;
        // NaN must stay out of the sorted range, as it breaks the ordering std::stable_sort
        // requires. For x = 3, 1, NaN, 2, 0 the two runs give 1, 3, NaN, 0, 2.
        while (end < n && !std::isnan(x[order[end]]))
            ++end;
        std::stable_sort(order.begin() + std::ptrdiff_t(start), order.begin() + std::ptrdiff_t(end), by_x);
        start = end + 1;
    }
}

}  // namespace xy_resampling_unit
}  // namespace

std::vector<size_t> pair_order(const std::vector<float>& x, size_t n, pair_ordering ordering)
{
    std::vector<size_t> order(std::min(n, x.size()));
    std::iota(order.begin(), order.end(), size_t{0});
    if (order.size() < 2)
        return order;
    // Only the first and the last x decide: 5, 3, 4 is reversed to 4, 3, 5, and reversal alone
    // leaves it so.
    if (ordering != pair_ordering::sorting && x.front() > x[order.size() - 1])
        std::reverse(order.begin(), order.end());
    if (ordering != pair_ordering::reversal)
        xy_resampling_unit::sort_order_by_x(x, order);
    return order;
}

void apply_pair_order(std::vector<float>& values, const std::vector<size_t>& order)
{
    // Gathers into a second vector, because writing in place would overwrite values still to be
    // read.
    std::vector<float> ordered(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ordered[i] = values[order[i]];
    std::copy(ordered.begin(), ordered.end(), values.begin());
}

void order_pairs(std::vector<float>& x, std::vector<float>& y, pair_ordering ordering)
{
    // Computed once before x changes and applied to both vectors, so that the pairs stay together.
    const std::vector<size_t> order = pair_order(x, y.size(), ordering);
    apply_pair_order(x, order);
    apply_pair_order(y, order);
}

int32_t grid_points_of_pairs(const std::vector<float>& x, int32_t point_limit)
{
    if (x.size() < 2)
        return 0;
    const float d = xy_resampling_unit::smallest_step(x);
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(d > 0))
        return 0;
    // A span of 10 with a smallest step of 2 gives 6 points. The limit is compared before the
    // cast, so a huge quotient cannot overflow int32_t.
    const long double points = std::trunc((static_cast<long double>(x.back()) - x.front()) / d) + 1;
    return points < point_limit ? static_cast<int32_t>(points) : point_limit;
}

std::vector<float> pairs_on_grid(const std::vector<float>& x, const std::vector<float>& y, float grid_min,
                                 float grid_max, int32_t points)
{
    const int32_t n = static_cast<int32_t>(std::min(x.size(), y.size()));
    // The first y is already the result for point 0, which the loop leaves out, and for every
    // point when there is only one pair.
    std::vector<float> values(static_cast<size_t>(std::max(points, 0)), n > 0 ? y[0] : 0.0f);
    if (n < 2)
        return values;
    int32_t p = 1;
    for (int32_t k = 1; k < points; ++k) {
        const float t =
            static_cast<float>(grid_min + (static_cast<long double>(grid_max) - grid_min) * k / (points - 1));
        // With an ascending grid p only moves forward. It stops at the last pair, so positions
        // outside the pairs continue the line of the nearest interval.
        while (p < n - 1 && x[static_cast<size_t>(p)] < t)
            ++p;
        const long double x0 = x[static_cast<size_t>(p - 1)];
        const long double x1 = x[static_cast<size_t>(p)];
        const long double y0 = y[static_cast<size_t>(p - 1)];
        const long double y1 = y[static_cast<size_t>(p)];
        // Equal x would divide by 0, so the earlier y is taken. Between (0, 0) and (10, 5), t = 4
        // gives 2.
        values[static_cast<size_t>(k)] = x1 == x0 ? static_cast<float>(y0)
                                                  : static_cast<float>(y0 + (y1 - y0) * (t - x0) / (x1 - x0));
    }
    return values;
}

std::vector<float> resample_xy_pairs(std::vector<float>& x, std::vector<float>& y, float grid_min, float grid_max,
                                     pair_ordering ordering, int32_t point_limit)
{
    const int32_t n = static_cast<int32_t>(std::min(x.size(), y.size()));
    x.resize(static_cast<size_t>(n));
    y.resize(static_cast<size_t>(n));
    if (n < 2)
        return y;
    order_pairs(x, y, ordering);
    int32_t points = grid_points_of_pairs(x, point_limit);
    // Without a usable step the grid gets as many points as there are pairs.
    if (points == 0) {
        show_message(QStringLiteral("Problem with xy-import: data interval is zero!"));
        points = n;
    }
    return pairs_on_grid(x, y, grid_min, grid_max, points);
}
