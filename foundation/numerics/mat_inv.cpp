#include "foundation/numerics/mat_inv.h"

#include "foundation/message_board.h"

#include <algorithm>
#include <cmath>

namespace {

// Gauss-Jordan elimination with full pivoting in place on an n x n block packed by columns: the
// element (i, j) stands at p[j * n + i]. Row and column interchanges change the sign of the moved
// elements, so that the product of the pivots is the determinant. Returns false, with p partly
// transformed, when a pivot is below 1e-30 in magnitude.
bool gauss_jordan_in_place(double* p, int32_t n, double& det)
{
    const auto at = [p, n](int32_t i, int32_t j) -> double& { return p[j * n + i]; };
    std::array<int32_t, solver_capacity> pivot_row{};
    std::array<int32_t, solver_capacity> pivot_column{};
    det = 1;
    for (int32_t k = 0; k < n; ++k) {
        pivot_row[k] = k;
        pivot_column[k] = k;
        double pivot = at(k, k);
        for (int32_t j = k; j < n; ++j) {
            for (int32_t i = k; i < n; ++i) {
                if (std::fabs(pivot) < std::fabs(at(i, j))) {
                    pivot = at(i, j);
                    pivot_row[k] = i;
                    pivot_column[k] = j;
                }
            }
        }
        if (const int32_t r = pivot_row[k]; r > k) {
            for (int32_t i = 0; i < n; ++i) {
                const double hold = -at(k, i);
                at(k, i) = at(r, i);
                at(r, i) = hold;
            }
        }
        if (const int32_t c = pivot_column[k]; c > k) {
            for (int32_t j = 0; j < n; ++j) {
                const double hold = -at(j, k);
                at(j, k) = at(j, c);
                at(j, c) = hold;
            }
        }
        if (std::fabs(pivot) < 1e-30)
            return false;
        for (int32_t i = 0; i < n; ++i) {
            if (i != k)
                at(i, k) = at(i, k) / -pivot;
        }
        for (int32_t i = 0; i < n; ++i) {
            if (i == k)
                continue;
            const double hold = at(i, k);
            for (int32_t j = 0; j < n; ++j) {
                if (j != k)
                    at(i, j) = hold * at(k, j) + at(i, j);
            }
        }
        for (int32_t j = 0; j < n; ++j) {
            if (j != k)
                at(k, j) = at(k, j) / pivot;
        }
        det *= pivot;
        at(k, k) = 1.0 / pivot;
    }
    for (int32_t k = n - 2; k >= 0; --k) {
        if (const int32_t r = pivot_row[k]; r > k) {
            for (int32_t j = 0; j < n; ++j) {
                const double hold = at(j, k);
                at(j, k) = -at(j, r);
                at(j, r) = hold;
            }
        }
        if (const int32_t c = pivot_column[k]; c > k) {
            for (int32_t i = 0; i < n; ++i) {
                const double hold = at(k, i);
                at(k, i) = -at(c, i);
                at(c, i) = hold;
            }
        }
    }
    return true;
}

}  // namespace

void invertiere(solver_matrix& a, int32_t n, double& det)
{
    if (n > solver_capacity) {
        det = 0;
        return;
    }
    if (n < 1) {
        det = 1;
        return;
    }
    // The block is packed row by row; the elimination reads it by columns, that is it inverts the
    // transpose, and the inverse comes back in the same order.
    std::array<double, solver_capacity * solver_capacity> packed;
    for (int32_t i = 0; i < n; ++i)
        std::copy_n(a[i].begin(), n, packed.begin() + i * n);
    if (!gauss_jordan_in_place(packed.data(), n, det)) {
        det = 0;
        show_error_message(QStringLiteral("Matrix inversion: vanishing determinant!"));
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        std::copy_n(packed.begin() + i * n, n, a[i].begin());
}

void loese_lin_gl(solver_matrix& a, solver_vector& b, int32_t n, int32_t& singular)
{
    const solver_vector right = b;
    double det = 0;
    invertiere(a, n, det);
    singular = det == 0 ? 1 : 0;
    if (det == 0)
        return;
    for (int32_t i = 0; i < n; ++i) {
        double sum = 0;
        for (int32_t j = 0; j < n; ++j)
            sum += a[i][j] * right[j];
        b[i] = sum;
    }
}

void matrix_mult(const solver_matrix& a, const solver_vector& x, solver_vector& y, int32_t n)
{
    const solver_vector factors = x;
    const int32_t size = std::clamp(n, 0, solver_capacity);
    for (int32_t i = 0; i < size; ++i) {
        double sum = 0;
        for (int32_t j = 0; j < size; ++j)
            sum += a[i][j] * factors[j];
        y[i] = sum;
    }
}
