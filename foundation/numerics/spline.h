#pragma once

// Natural cubic splines on fixed arrays of at most 200 knots.

#include <array>
#include <cstdint>
#include <span>

inline constexpr int32_t spline_capacity = 200;
using spline_array = std::array<float, spline_capacity>;

// Builds the natural cubic spline through the n knots (x[i], y[i]), x strictly increasing. Between
// knot i and knot i + 1 the spline is a[i] + b[i] t + c[i] t^2 + d[i] t^3 with t = x - x[i].
// error: 0 on success; -i when the knot distance before knot i (1-based) is not positive (the last
// such knot); 1 for fewer than three knots (coefficients untouched) or more than 200; 2 for a zero
// pivot. After an error the coefficients are of no use.
void Spline_nat(const spline_array& x, const spline_array& y, int32_t n, spline_array& a, spline_array& b,
                spline_array& c, spline_array& d, int32_t& error);

// The spline's value at x; 0 below the first knot, above the last one, and for n outside 1 to 200.
float splinewert(double x, int32_t n, const spline_array& xs, const spline_array& a, const spline_array& b,
                 const spline_array& c, const spline_array& d);

// Solves the tridiagonal system of n unknowns (row i: lower[i] x[i-1] + diag[i] x[i] + upper[i]
// x[i+1] = rhs[i]; lower[0] and upper[n-1] are not used) in place.
// mode 1: decomposition and solution, the solution in rhs; mode 2: decomposition only (diag and
// upper then hold the factors); mode 3: solution of a system decomposed by mode 2.
// error: 0 on success, 1 for n < 1, arrays shorter than n or a mode outside 1 to 3, 2 for a zero
// pivot.
void TriDiag(int32_t mode, int32_t n, std::span<float> lower, std::span<float> diag, std::span<float> upper,
             std::span<float> rhs, int32_t& error);
