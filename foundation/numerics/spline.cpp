#include "foundation/numerics/spline.h"

namespace {

bool tridiag_decompose(int32_t n, std::span<float> lower, std::span<float> diag, std::span<float> upper)
{
    if (diag[0] == 0)
        return false;
    for (int32_t i = 0; i + 1 < n; ++i) {
        upper[i] = static_cast<float>(static_cast<long double>(upper[i]) / diag[i]);
        diag[i + 1] = static_cast<float>(diag[i + 1] - static_cast<long double>(lower[i + 1]) * upper[i]);
        if (diag[i + 1] == 0)
            return false;
    }
    return true;
}

bool tridiag_solve(int32_t n, std::span<const float> lower, std::span<const float> diag,
                   std::span<const float> upper, std::span<float> rhs)
{
    for (int32_t i = 0; i < n; ++i) {
        if (diag[i] == 0)
            return false;
        const long double known = i == 0 ? 0.0L : static_cast<long double>(lower[i]) * rhs[i - 1];
        rhs[i] = static_cast<float>((rhs[i] - known) / diag[i]);
    }
    for (int32_t i = n - 2; i >= 0; --i)
        rhs[i] = static_cast<float>(rhs[i] - static_cast<long double>(upper[i]) * rhs[i + 1]);
    return true;
}

}  // namespace

void TriDiag(int32_t mode, int32_t n, std::span<float> lower, std::span<float> diag, std::span<float> upper,
             std::span<float> rhs, int32_t& error)
{
    const auto length = static_cast<size_t>(n);
    if (mode < 1 || mode > 3 || n < 1 || lower.size() < length || diag.size() < length || upper.size() < length ||
        rhs.size() < length) {
        error = 1;
        return;
    }
    if (mode != 3 && !tridiag_decompose(n, lower, diag, upper)) {
        error = 2;
        return;
    }
    if (mode != 2 && !tridiag_solve(n, lower, diag, upper, rhs)) {
        error = 2;
        return;
    }
    error = 0;
}

void Spline_nat(const spline_array& x, const spline_array& y, int32_t n, spline_array& a, spline_array& b,
                spline_array& c, spline_array& d, int32_t& error)
{
    if (n > spline_capacity) {
        error = 1;
        return;
    }
    // h[i]: distance from knot i - 1 to knot i.
    spline_array h{};
    int32_t bad_knot = 0;
    for (int32_t i = 1; i < n; ++i) {
        h[i] = static_cast<float>(static_cast<long double>(x[i]) - x[i - 1]);
        if (!(h[i] > 0))
            bad_knot = i + 1;
    }
    if (bad_knot != 0) {
        error = -bad_knot;
        return;
    }

    // The system for the curvatures of the inner knots 1 to n - 2, built in place: row k belongs to
    // knot k, lower neighbours in a, diagonal in b, upper neighbours in d, right-hand sides in c.
    for (int32_t k = 1; k + 1 < n; ++k) {
        a[k] = h[k];
        b[k] = static_cast<float>(2 * (static_cast<long double>(h[k]) + h[k + 1]));
        d[k] = h[k + 1];
        c[k] = static_cast<float>(3 * ((static_cast<long double>(y[k + 1]) - y[k]) / h[k + 1] -
                                       (static_cast<long double>(y[k]) - y[k - 1]) / h[k]));
    }
    const auto inner = static_cast<size_t>(n > 2 ? n - 2 : 0);
    TriDiag(1, n - 2, std::span(a).subspan(1, inner), std::span(b).subspan(1, inner),
            std::span(d).subspan(1, inner), std::span(c).subspan(1, inner), error);
    if (error != 0)
        return;

    c[0] = 0;
    c[n - 1] = 0;
    for (int32_t i = 0; i < n; ++i)
        a[i] = y[i];
    for (int32_t i = 0; i + 1 < n; ++i) {
        const long double step = h[i + 1];
        b[i] = static_cast<float>((static_cast<long double>(a[i + 1]) - a[i]) / step -
                                  step * (2 * static_cast<long double>(c[i]) + c[i + 1]) / 3);
        d[i] = static_cast<float>((static_cast<long double>(c[i + 1]) - c[i]) / (3 * step));
    }
}

float splinewert(double x, int32_t n, const spline_array& xs, const spline_array& a, const spline_array& b,
                 const spline_array& c, const spline_array& d)
{
    if (n < 1 || n > spline_capacity || x < xs[0] || x > xs[n - 1])
        return 0;
    int32_t low = 0;
    int32_t high = n - 1;
    while (high - low > 1) {
        const int32_t mid = (low + high) / 2;
        if (x >= xs[mid])
            low = mid;
        else
            high = mid;
    }
    const double t = x - xs[low];
    return static_cast<float>(a[low] + t * (b[low] + t * (c[low] + t * static_cast<double>(d[low]))));
}
