/*
 * Sorts the samples into bit-reversed order, then merges them in place in passes that double the
 * block length, until one block spans all n. The inverse differs only in the sign of the rotation
 * and a final division by n.
 */
#include "foundation/numerics/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

void FastFT(int32_t n, std::vector<float>& re, std::vector<float>& im, bool inverse, int32_t& error)
{
    const auto length = static_cast<size_t>(n);
    if (n < 1 || (n & (n - 1)) != 0 || re.size() < length || im.size() < length) {
        error = 1;
        return;
    }

    // Here j is i with its bits reversed, and i < j swaps each pair once: for n = 8, index 1 swaps
    // with 4, and 4 finds j = 1 and leaves it.
    for (int32_t i = 0, j = 0; i < n; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        // Adds one to j from the top bit down, the carry moving right: for n = 8, j runs 0, 4, 2,
        // 6.
        int32_t bit = n >> 1;
        while (bit >= 1 && (j & bit) != 0) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }

    const float sign = inverse ? 1.0f : -1.0f;
    for (int32_t half = 1; half < n; half *= 2) {
        const auto angle = std::numbers::pi / half;
        const auto step_re = static_cast<float>(std::cos(angle));
        const auto step_im = sign * static_cast<float>(std::sin(angle));
        float w_re = 1;
        float w_im = 0;
        for (int32_t m = 0; m < half; ++m) {
            for (int32_t i = m; i < n; i += 2 * half) {
                const int32_t k = i + half;
                const float t_re = w_re * re[k] - w_im * im[k];
                const float t_im = w_re * im[k] + w_im * re[k];
                // Index k is written first, because both results need the old value at i.
                re[k] = re[i] - t_re;
                im[k] = im[i] - t_im;
                re[i] = re[i] + t_re;
                im[i] = im[i] + t_im;
            }
            const float next_re = w_re * step_re - w_im * step_im;
            w_im = w_re * step_im + w_im * step_re;
            w_re = next_re;
        }
    }

    if (inverse) {
        const auto scale = static_cast<float>(n);
        for (int32_t i = 0; i < n; ++i) {
            re[i] /= scale;
            im[i] /= scale;
        }
    }
    error = 0;
}
