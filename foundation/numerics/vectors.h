#pragma once

// Three-dimensional vectors in extended precision.

#include "foundation/basics_extension.h"

struct Tvector {
    long double x = 0;
    long double y = 0;
    long double z = 0;
};

// Sets every value of the array to 0.
void null_array(line_values& values);

long double dot_product(const Tvector& a, const Tvector& b);
// out = a x b; out may be a or b.
void cross_product(const Tvector& a, const Tvector& b, Tvector& out);
// v / |v|; a vector shorter than 1e-20 becomes (1, 0, 0).
void normalize_vector(Tvector& v);
// out = f1 a + f2 b.
void add_vectors(long double f1, long double f2, const Tvector& a, const Tvector& b, Tvector& out);
void null_vector(Tvector& v);
long double vector_length(const Tvector& v);
// v scaled to the given length; a vector shorter than 1e-10 stays as it is, with the message
// "Tried to renormalize zero-vector!".
void set_length_vector(Tvector& v, long double length);
