#pragma once

// Radix-2 complex fast Fourier transform in place, in single precision.

#include <cstdint>
#include <vector>

// Transforms the sequence re + i im of length n in place: forward X(k) = sum over j of
// x(j) exp(-2 pi i j k / n), unscaled; inverse with exp(+2 pi i j k / n), divided by n.
// error: 0 on success; 1 when n is not a power of two or an array is shorter than n, the arrays
// then unchanged.
void FastFT(int32_t n, std::vector<float>& re, std::vector<float>& im, bool inverse, int32_t& error);
