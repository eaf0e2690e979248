#include "foundation/numerics/vectors.h"

#include "foundation/user_dialogs.h"

#include <cmath>

void null_array(line_values& values)
{
    values.fill(0.0);
}

long double dot_product(const Tvector& a, const Tvector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void cross_product(const Tvector& a, const Tvector& b, Tvector& out)
{
    out = Tvector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void normalize_vector(Tvector& v)
{
    const long double length = vector_length(v);
    if (length < 1e-20L) {
        v = Tvector{1, 0, 0};
        return;
    }
    v = Tvector{v.x / length, v.y / length, v.z / length};
}

void add_vectors(long double f1, long double f2, const Tvector& a, const Tvector& b, Tvector& out)
{
    out = Tvector{f1 * a.x + f2 * b.x, f1 * a.y + f2 * b.y, f1 * a.z + f2 * b.z};
}

void null_vector(Tvector& v)
{
    v = Tvector{};
}

long double vector_length(const Tvector& v)
{
    return std::sqrt(dot_product(v, v));
}

void set_length_vector(Tvector& v, long double length)
{
    const long double current = vector_length(v);
    if (current < 1e-10L) {
        show_message(QStringLiteral("Tried to renormalize zero-vector!"));
        return;
    }
    const long double factor = length / current;
    v = Tvector{v.x * factor, v.y * factor, v.z * factor};
}
