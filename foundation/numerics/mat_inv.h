#pragma once

// Matrix inversion and linear solving on fixed 100 x 100 arrays; only the top-left n x n block
// (n up to 100) takes part.

#include <array>
#include <cstdint>

inline constexpr int32_t solver_capacity = 100;
using solver_vector = std::array<double, solver_capacity>;
using solver_matrix = std::array<solver_vector, solver_capacity>;

// Replaces the n x n block of a by its inverse (Gauss-Jordan elimination with full pivoting) and
// sets det to its determinant. A pivot below 1e-30 in magnitude makes the matrix singular: det 0,
// "Matrix inversion: vanishing determinant!" through show_error_message, a unchanged. For n
// above 100 det is 0 and a unchanged; for n below 1 det is 1.
void invertiere(solver_matrix& a, int32_t n, double& det);

// Solves a x = b: b becomes x and a its inverse; singular is 1 (a and b unchanged) when the
// determinant is 0, else 0.
void loese_lin_gl(solver_matrix& a, solver_vector& b, int32_t n, int32_t& singular);

// y = a x over the n x n block; y may be x itself.
void matrix_mult(const solver_matrix& a, const solver_vector& x, solver_vector& y, int32_t n);
