#include "layers/stack_spectrum.h"

#include "foundation/numerics/equation.h"
#include "foundation/numerics/instruction_sets.h"
#include "layers/compute_r_t.h"
#include "layers/one_film_reflectance.h"
#include "layers/stack_arithmetic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <span>
#include <type_traits>

// Internal, so that the block loop's versions for each instruction set can inline what it calls
// (a function another library could replace is never inlined).
namespace stack_spectrum_unit {
namespace {

// Points per block: enough that the work done once a block (the layers' and groups' set-up) weighs
// little beside a single film's, few enough that a block's arrays stay in the second-level cache
// for stacks of a few dozen layers.
constexpr size_t block = 128;

// The lanes of a block. Its points lie in lanes [0, count); the rows run over whole vectors of
// vector_lanes, the lanes [count, lanes) repeating the last point. A block of at most half the
// block size computes both polarizations side by side: the rows of each polarization (admittances,
// amplitudes, intensities) hold s in [0, lanes) and p in [lanes, width), and the shared rows the
// runs read (phase factors, boundary factors) hold [0, lanes) once more in [lanes, width). A
// spectrum of a few points then runs in whole vectors, and the runs of s and p in one. Every lane
// computes as it would alone, so the values are those of the computation point by point.
constexpr size_t vector_lanes = 4;

struct block_lanes {
    size_t count;
    size_t lanes;
    size_t width;
};

// A number of lanes fixed when the program is built: the rows of the smallest blocks then run as
// straight vector code, without the loops' set-up and remainders.
template <size_t N>
struct fixed_lanes {
    constexpr operator size_t() const { return N; }
};

block_lanes lanes_of(size_t count, size_t stride, bool both_polarizations)
{
    if (stride == 1)
        return {count, count, count};
    const size_t lanes = std::min(block, (count + vector_lanes - 1) / vector_lanes * vector_lanes);
    return {count, lanes, both_polarizations && 2 * lanes <= block ? 2 * lanes : lanes};
}

// The lanes [count, lanes) of a row whose points are computed take the value of the last point.
template <class T>
[[gnu::always_inline]] inline void repeat_last_point(T* row, const block_lanes& l)
{
    // vectorised in basic avx2 avx512f
    for (size_t i = l.count; i < l.lanes; ++i)
        row[i] = row[l.count - 1];
}

// The same, and the lanes [lanes, width) of a row both polarizations share take [0, lanes).
template <class T>
[[gnu::always_inline]] inline void complete_shared_row(T* row, const block_lanes& l)
{
    repeat_last_point(row, l);
    for (size_t i = l.lanes; i < l.width; i += vector_lanes)
        std::memcpy(row + i, row + i - l.lanes, vector_lanes * sizeof(T));
}

constexpr double radians_per_degree = std::numbers::pi / 180;

// The arrays of one block, carved from the workspace: per layer (index j * stride + i), per group
// and per space the same. A block of points has the stride `block`; the single point of compute_r_t
// has the stride 1, so that the values of all layers lie side by side and form one row.
struct block_arrays {
    size_t stride;
    double* eps_re;
    double* eps_im;
    double* xi_re;  // generalized index N cos(theta)
    double* xi_im;
    double* phase_re;
    double* phase_im;
    double* phase_2_re;
    double* phase_2_im;
    double* y_re;  // admittance of the polarization in work
    double* y_im;
    double* reflection_factor;  // of the boundary below the layer
    double* transmission_factor;
    // Groups: amplitudes for light from below (top) and from above (bottom), intensities.
    double* refl_top_re;
    double* refl_top_im;
    double* trans_top_re;
    double* trans_top_im;
    double* refl_bottom_re;
    double* refl_bottom_im;
    double* trans_bottom_re;
    double* trans_bottom_im;
    double* intensity_refl_top;
    double* intensity_refl_bottom;
    double* intensity_trans_top;
    double* intensity_trans_bottom;
    // Spaces.
    double* internal_transmittance;
    double* r_total;
    // Per element of a row of generalized indices and phases.
    double* tangential_2;
    float* wavenumber;
    float* thickness;
    // Per layer: its values (dielectric function, generalized index) the same at every point.
    uint8_t* constant_layer;
    const flattened_stack* stack;
    spectral_work_counts* work;
};

block_arrays carve(flattened_stack& stack, size_t groups, size_t spaces, size_t stride)
{
    spectral_workspace& w = stack.spectral_scratch;
    const size_t layers = stack.layers.size();
    const size_t elements = std::max(layers, block);
    // The rows start on cache lines, so that no vector load straddles two.
    constexpr size_t line = 64 / sizeof(double);
    const size_t needed = (12 * layers + 12 * groups + 2 * spaces) * stride + elements + line;
    if (w.values.size() < needed)
        w.values.resize(needed);
    if (w.point_terms.size() < 2 * elements)
        w.point_terms.resize(2 * elements);
    const auto misalignment = reinterpret_cast<uintptr_t>(w.values.data()) / sizeof(double) % line;
    double* next = w.values.data() + (line - misalignment) % line;
    const auto take = [&next, stride](size_t rows) {
        double* start = next;
        next += rows * stride;
        return start;
    };
    block_arrays a{};
    a.stride = stride;
    for (double** p : {&a.eps_re, &a.eps_im, &a.xi_re, &a.xi_im, &a.phase_re, &a.phase_im, &a.phase_2_re,
                       &a.phase_2_im, &a.y_re, &a.y_im, &a.reflection_factor, &a.transmission_factor})
        *p = take(layers);
    for (double** p : {&a.refl_top_re, &a.refl_top_im, &a.trans_top_re, &a.trans_top_im, &a.refl_bottom_re,
                       &a.refl_bottom_im, &a.trans_bottom_re, &a.trans_bottom_im, &a.intensity_refl_top,
                       &a.intensity_refl_bottom, &a.intensity_trans_top, &a.intensity_trans_bottom})
        *p = take(groups);
    a.internal_transmittance = take(spaces);
    a.r_total = take(spaces);
    a.tangential_2 = next;
    a.wavenumber = w.point_terms.data();
    a.thickness = w.point_terms.data() + elements;
    if (w.constant_layers.size() < layers)
        w.constant_layers.resize(layers);
    a.constant_layer = w.constant_layers.data();
    a.stack = &stack;
    a.work = &w.work;
    return a;
}

// The arrays as p sees them in a block of both polarizations: the rows of a polarization start at
// lane `lanes`, the shared rows stay.
[[gnu::always_inline]] inline block_arrays p_lanes(const block_arrays& a, size_t lanes)
{
    block_arrays p = a;
    for (double** row : {&p.y_re, &p.y_im, &p.refl_top_re, &p.refl_top_im, &p.trans_top_re, &p.trans_top_im,
                         &p.refl_bottom_re, &p.refl_bottom_im, &p.trans_bottom_re, &p.trans_bottom_im,
                         &p.intensity_refl_top, &p.intensity_refl_bottom, &p.intensity_trans_top,
                         &p.intensity_trans_bottom, &p.r_total})
        *row += lanes;
    return p;
}

// ---- Rows: one quantity over the points of a block. Their pointers never alias, which lets the
// compiler vectorise them. ----

[[gnu::always_inline]] inline void generalized_indices(size_t count, const double* __restrict tangential_2,
                                                       const double* __restrict eps_re, const double* __restrict eps_im,
                                                       double* __restrict xi_re, double* __restrict xi_im)
{
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex xi = root_with_positive_imaginary_part({eps_re[i] - tangential_2[i], eps_im[i]});
        xi_re[i] = xi.real();
        xi_im[i] = xi.imag();
    }
}

[[gnu::always_inline]] inline void phases(size_t count, const float* __restrict wavenumbers,
                                          const float* __restrict thickness, const double* __restrict xi_re,
                                          const double* __restrict xi_im, double* __restrict phase_re,
                                          double* __restrict phase_im, double* __restrict phase_2_re,
                                          double* __restrict phase_2_im)
{
    // Phase angles beyond the range of the vector kernels take the library's reduction below.
    // Counted rather than or-ed, so that the test runs in vectors.
    size_t beyond = 0;
    // vectorised in avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex delta = film_phase_angle(wavenumbers[i], thickness[i], {xi_re[i], xi_im[i]});
        const film_phase f = phase_of(phase_factor_in_range(delta));
        phase_re[i] = f.phase.real();
        phase_im[i] = f.phase.imag();
        phase_2_re[i] = f.phase_2.real();
        phase_2_im[i] = f.phase_2.imag();
        beyond += phase_beyond_range(delta) ? 1 : 0;
    }
    if (beyond == 0)
        return;
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex delta = film_phase_angle(wavenumbers[i], thickness[i], {xi_re[i], xi_im[i]});
        if (!phase_beyond_range(delta))
            continue;
        const film_phase f = phase_of(phase_factor_beyond_range(delta));
        phase_re[i] = f.phase.real();
        phase_im[i] = f.phase.imag();
        phase_2_re[i] = f.phase_2.real();
        phase_2_im[i] = f.phase_2.imag();
    }
}

[[gnu::always_inline]] inline void admittance_row(size_t count, uint8_t polarization, const double* __restrict eps_re,
                           const double* __restrict eps_im, const double* __restrict xi_re,
                           const double* __restrict xi_im, double* __restrict y_re, double* __restrict y_im)
{
    if (polarization == 0) {
        std::copy(xi_re, xi_re + count, y_re);
        std::copy(xi_im, xi_im + count, y_im);
        return;
    }
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex y = tilted_admittance({eps_re[i], eps_im[i]}, {xi_re[i], xi_im[i]}, 1);
        y_re[i] = y.real();
        y_im[i] = y.imag();
    }
}

// One step of a run over the points of a block: with first_boundary the amplitudes after the
// run's first boundary (rho and tau going up, -rho and tau_back going down), else the next
// boundary and the film before it added to the amplitudes (Down: light going down). The boundary
// lies between layers of admittance lower and upper and has the reflection and transmission
// factors given; with SameBoundary it is the same at every point, solved beforehand (same); with
// Plain it has no factors of its own and joins the run in one quotient (add_plain_boundary).
// Without Transmission only the reflection amplitudes are computed.
template <bool Down, bool Transmission, bool SameBoundary, bool Plain = false>
[[gnu::always_inline]] inline void run_step(size_t count, bool first_boundary, const boundary_coefficients same,
                     const double* __restrict lower_re, const double* __restrict lower_im,
                     const double* __restrict upper_re, const double* __restrict upper_im,
                     const double* __restrict reflection_factor, const double* __restrict transmission_factor,
                     const double* __restrict phase_re, const double* __restrict phase_im,
                     const double* __restrict phase_2_re, const double* __restrict phase_2_im,
                     double* __restrict refl_re, double* __restrict refl_im, double* __restrict trans_re,
                     double* __restrict trans_im)
{
    if (first_boundary) {
        // vectorised in basic avx2 avx512f
        for (size_t i = 0; i < count; ++i) {
            const boundary_coefficients b =
                SameBoundary ? same
                             : boundary_between({lower_re[i], lower_im[i]}, {upper_re[i], upper_im[i]},
                                                reflection_factor[i], transmission_factor[i]);
            refl_re[i] = Down ? -b.rho.real() : b.rho.real();
            refl_im[i] = Down ? -b.rho.imag() : b.rho.imag();
            if constexpr (Transmission) {
                trans_re[i] = Down ? b.tau_back.real() : b.tau.real();
                trans_im[i] = Down ? b.tau_back.imag() : b.tau.imag();
            }
        }
        return;
    }
    if constexpr (Plain && !SameBoundary) {
        // vectorised in basic avx2 avx512f
        for (size_t i = 0; i < count; ++i) {
            const film_phase film{{phase_re[i], phase_im[i]}, {phase_2_re[i], phase_2_im[i]}};
            run_amplitudes a{{refl_re[i], refl_im[i]}, {}};
            if constexpr (Transmission)
                a.trans = {trans_re[i], trans_im[i]};
            add_plain_boundary<Down, Transmission>({lower_re[i], lower_im[i]}, {upper_re[i], upper_im[i]}, film, a);
            refl_re[i] = a.refl.real();
            refl_im[i] = a.refl.imag();
            if constexpr (Transmission) {
                trans_re[i] = a.trans.real();
                trans_im[i] = a.trans.imag();
            }
        }
        return;
    }
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const boundary_coefficients b =
            SameBoundary ? same
                         : boundary_between({lower_re[i], lower_im[i]}, {upper_re[i], upper_im[i]},
                                            reflection_factor[i], transmission_factor[i]);
        const film_phase film{{phase_re[i], phase_im[i]}, {phase_2_re[i], phase_2_im[i]}};
        if constexpr (!Transmission) {
            const Tcomplex refl{refl_re[i], refl_im[i]};
            const Tcomplex r =
                Down ? reflection_with_boundary_above(b, film, refl) : reflection_with_boundary_below(b, film, refl);
            refl_re[i] = r.real();
            refl_im[i] = r.imag();
            continue;
        }
        run_amplitudes a{{refl_re[i], refl_im[i]}, {trans_re[i], trans_im[i]}};
        if constexpr (Down)
            add_boundary_above(b, film, a);
        else
            add_boundary_below(b, film, a);
        refl_re[i] = a.refl.real();
        refl_im[i] = a.refl.imag();
        trans_re[i] = a.trans.real();
        trans_im[i] = a.trans.imag();
    }
}

// ---- Blocks ----

[[gnu::always_inline]] inline bool valid_run(const flattened_stack& stack, int32_t index_1, int32_t index_2)
{
    return index_1 >= 0 && index_1 < index_2 && index_2 <= stack.last_index();
}

// Whether layer j lies inside a coherent run, between its first and last boundary: only these
// films' phase factors are read.
[[gnu::always_inline]] inline bool film_of_a_run(const flattened_stack& stack, size_t j)
{
    const auto index = static_cast<int32_t>(j);
    return std::any_of(stack.interface_list.begin(), stack.interface_list.end(), [&](const an_interface& group) {
        return !group.is_measured && valid_run(stack, group.layer_index_top, group.layer_index_bottom) &&
               group.layer_index_top < index && index < group.layer_index_bottom;
    });
}

// Whether the first count values of a row hold the same bits (zeros of both signs differ: so do
// their roots).
[[gnu::always_inline]] inline bool constant_row(const double* row, size_t count)
{
    const auto first = std::bit_cast<uint64_t>(row[0]);
    // A row that changes mostly does so from its first point on.
    if (count > 1 && std::bit_cast<uint64_t>(row[1]) != first)
        return false;
    size_t differing = 0;
    // vectorised in avx2 avx512f
    for (size_t i = 1; i < count; ++i)
        differing += std::bit_cast<uint64_t>(row[i]) != first ? 1 : 0;
    return differing == 0;
}

// A row of one value; the value taken by copy, so that the stores cannot change it and run in
// vectors.
template <class T>
[[gnu::always_inline]] inline void fill(T* values, size_t count, std::type_identity_t<T> value)
{
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < count; ++i)
        values[i] = value;
}

// Generalized indices and phase factors of every layer, shared by both polarizations. With the
// stride 1 (one point) the layers form one row.
void prepare_layers(const flattened_stack& stack, const spectral_values_view& v, size_t first, const block_lanes& l,
                    float angle, const std::optional<Tcomplex>& incidence_epsilon, const block_arrays& a)
{
    const size_t count = l.count;
    const size_t layers = stack.layers.size();
    const size_t incidence = angle > 90 ? 0 : layers - 1;
    const size_t stride = a.stride;
    for (size_t j = 0; j < layers; ++j)
        // vectorised in basic avx2 avx512f
        for (size_t i = 0; i < count; ++i) {
            a.eps_re[j * stride + i] = v.re_epsilon[j * v.points + first + i];
            a.eps_im[j * stride + i] = v.im_epsilon[j * v.points + first + i];
        }
    if (incidence_epsilon) {
        std::fill_n(a.eps_re + incidence * stride, count, incidence_epsilon->real());
        std::fill_n(a.eps_im + incidence * stride, count, incidence_epsilon->imag());
    }
    if (l.lanes > count)
        for (size_t j = 0; j < layers; ++j) {
            repeat_last_point(a.eps_re + j * stride, l);
            repeat_last_point(a.eps_im + j * stride, l);
        }
    // The real refractive index of the incidence medium, a single; computed once for a medium of
    // the same value at every point of the block.
    const double sine = std::sin(angle * radians_per_degree);
    const bool incidence_constant = constant_row(a.eps_re + incidence * stride, count)
                                    && constant_row(a.eps_im + incidence * stride, count);
    const size_t incidence_points = incidence_constant ? 1 : count;
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < incidence_points; ++i) {
        const size_t k = incidence * stride + i;
        const auto n0 = static_cast<float>(root_with_positive_imaginary_part({a.eps_re[k], a.eps_im[k]}).real());
        const double tangential = n0 * sine;
        a.tangential_2[i] = tangential * tangential;
    }
    fill(a.tangential_2 + incidence_points, count - incidence_points, a.tangential_2[0]);
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < count; ++i)
        a.wavenumber[i] = v.wavenumbers[first + i];
    repeat_last_point(a.tangential_2, l);
    complete_shared_row(a.wavenumber, l);
    if (stride == 1) {
        std::fill_n(a.tangential_2 + 1, layers - 1, a.tangential_2[0]);
        std::fill_n(a.wavenumber + 1, layers - 1, a.wavenumber[0]);
        // vectorised in basic avx2 avx512f
        for (size_t j = 0; j < layers; ++j)
            a.thickness[j] = stack.layers[j].thickness;
        generalized_indices(layers, a.tangential_2, a.eps_re, a.eps_im, a.xi_re, a.xi_im);
        phases(layers, a.wavenumber, a.thickness, a.xi_re, a.xi_im, a.phase_re, a.phase_im, a.phase_2_re,
               a.phase_2_im);
        std::fill_n(a.constant_layer, layers, 1);
        return;
    }
    for (size_t j = 0; j < layers; ++j) {
        const size_t row = j * stride;
        // A layer of the same value at every point (a half-space, a material without dispersion)
        // has one generalized index across the block. The lanes past the points repeat the last
        // one: the incidence medium's rows are known.
        a.constant_layer[j] = incidence_constant && (j == incidence || (constant_row(a.eps_re + row, l.lanes)
                                                                        && constant_row(a.eps_im + row, l.lanes)));
        const bool film = film_of_a_run(stack, j);
        if (a.constant_layer[j]) {
            generalized_indices(1, a.tangential_2, a.eps_re + row, a.eps_im + row, a.xi_re + row, a.xi_im + row);
            fill(a.xi_re + row + 1, l.lanes - 1, a.xi_re[row]);
            fill(a.xi_im + row + 1, l.lanes - 1, a.xi_im[row]);
        } else {
            generalized_indices(l.lanes, a.tangential_2, a.eps_re + row, a.eps_im + row, a.xi_re + row,
                                a.xi_im + row);
        }
        if (!film)
            continue;
        // The phase factors of both polarizations' lanes at once.
        for (double* xi_row : {a.xi_re + row, a.xi_im + row})
            complete_shared_row(xi_row, {l.lanes, l.lanes, l.width});
        fill(a.thickness, l.width, stack.layers[j].thickness);
        phases(l.width, a.wavenumber, a.thickness, a.xi_re + row, a.xi_im + row, a.phase_re + row,
               a.phase_im + row, a.phase_2_re + row, a.phase_2_im + row);
    }
}

template <class Count>
void admittances(size_t layers, Count count, uint8_t polarization, const block_arrays& a)
{
    // With the stride 1 the layers form one row.
    if (a.stride == 1) {
        admittance_row(layers, polarization, a.eps_re, a.eps_im, a.xi_re, a.xi_im, a.y_re, a.y_im);
        return;
    }
    for (size_t j = 0; j < layers; ++j) {
        const size_t row = j * a.stride;
        // A layer of one value across the block has one admittance.
        const size_t computed = a.constant_layer[j] ? 1 : static_cast<size_t>(count);
        admittance_row(computed, polarization, a.eps_re + row, a.eps_im + row, a.xi_re + row, a.xi_im + row,
                       a.y_re + row, a.y_im + row);
        fill(a.y_re + row + computed, count - computed, a.y_re[row]);
        fill(a.y_im + row + computed, count - computed, a.y_im[row]);
    }
}

// Whether boundary q (between layers q - 1 and q) has no reflection and transmission factors of
// its own: they are 1 at every point.
[[gnu::always_inline]] inline bool plain_boundary(const flattened_stack& stack, size_t q)
{
    return !stack.use_scattering_loss_formula && !stack.layers[q - 1].has_rough_interface;
}

// Boundary q (between layers q - 1 and q) of group g's run, with film `film` before it; the lanes
// hold one polarization, or s and p side by side.
template <bool Down, bool Transmission>
[[gnu::always_inline]] inline void run_step_of(const block_arrays& a, size_t g, size_t q, size_t film,
                                               bool first_boundary, size_t count, bool one_polarization)
{
    constexpr bool down = Down;
    const size_t lower = (q - 1) * a.stride;
    const size_t upper = q * a.stride;
    const size_t f = film * a.stride;
    const size_t k = g * a.stride;
    const double* lower_re = a.y_re + lower;
    const double* lower_im = a.y_im + lower;
    const double* upper_re = a.y_re + upper;
    const double* upper_im = a.y_im + upper;
    const double* reflection = a.reflection_factor + upper;
    const double* transmission = a.transmission_factor + upper;
    double* refl_re = (down ? a.refl_bottom_re : a.refl_top_re) + k;
    double* refl_im = (down ? a.refl_bottom_im : a.refl_top_im) + k;
    double* trans_re = (down ? a.trans_bottom_re : a.trans_top_re) + k;
    double* trans_im = (down ? a.trans_bottom_im : a.trans_top_im) + k;
    // Between two layers of one value across the block, a boundary without factors of its own is
    // the same at every point of a polarization's lanes.
    if (one_polarization && a.constant_layer[q - 1] && a.constant_layer[q] && plain_boundary(*a.stack, q))
        run_step<Down, Transmission, true>(
            count, first_boundary,
            boundary_between({lower_re[0], lower_im[0]}, {upper_re[0], upper_im[0]}, reflection[0], transmission[0]),
            lower_re, lower_im, upper_re, upper_im, reflection, transmission, a.phase_re + f, a.phase_im + f,
            a.phase_2_re + f, a.phase_2_im + f, refl_re, refl_im, trans_re, trans_im);
    else if (plain_boundary(*a.stack, q))
        run_step<Down, Transmission, false, true>(count, first_boundary, {}, lower_re, lower_im, upper_re, upper_im,
                                                  reflection, transmission, a.phase_re + f, a.phase_im + f,
                                                  a.phase_2_re + f, a.phase_2_im + f, refl_re, refl_im, trans_re,
                                                  trans_im);
    else
        run_step<Down, Transmission, false>(count, first_boundary, {}, lower_re, lower_im, upper_re, upper_im,
                                            reflection, transmission, a.phase_re + f, a.phase_im + f,
                                            a.phase_2_re + f, a.phase_2_im + f, refl_re, refl_im, trans_re, trans_im);
}

// Light from the run's lower medium travelling up: ampl_refl_top and ampl_trans_top of group g
// (with Transmission).
template <bool Transmission, class Count>
void run_upward(const block_arrays& a, size_t g, size_t lower, size_t upper, Count count, bool one_polarization)
{
    run_step_of<false, Transmission>(a, g, upper, upper, true, count, one_polarization);
    for (size_t q = upper - 1; q > lower; --q)
        run_step_of<false, Transmission>(a, g, q, q, false, count, one_polarization);
}

// Light from the run's upper medium travelling down: ampl_refl_bottom and ampl_trans_bottom.
template <bool Transmission, class Count>
void run_downward(const block_arrays& a, size_t g, size_t lower, size_t upper, Count count, bool one_polarization)
{
    run_step_of<true, Transmission>(a, g, lower + 1, lower + 1, true, count, one_polarization);
    for (size_t q = lower + 2; q <= upper; ++q)
        run_step_of<true, Transmission>(a, g, q, q - 1, false, count, one_polarization);
}

// Both directions of a run: the two recursions are independent and overlap in the processor.
template <bool Transmission, class Count>
void run_both_ways(const block_arrays& a, size_t g, size_t lower, size_t upper, Count count, bool one_polarization)
{
    run_step_of<false, Transmission>(a, g, upper, upper, true, count, one_polarization);
    run_step_of<true, Transmission>(a, g, lower + 1, lower + 1, true, count, one_polarization);
    for (size_t k = 1; k < upper - lower; ++k) {
        run_step_of<false, Transmission>(a, g, upper - k, upper - k, false, count, one_polarization);
        run_step_of<true, Transmission>(a, g, lower + 1 + k, lower + k, false, count, one_polarization);
    }
}

// The reflection and transmission factors of the boundaries of group g's run. Those of a plain
// boundary are 1 at every point: they are written for the first block of a computation, which is as
// wide as any.
void boundary_factors(const flattened_stack& stack, const spectral_values_view& v, size_t first,
                      const block_lanes& l, bool first_block, const an_interface& group, const block_arrays& a)
{
    const size_t count = l.count;
    const auto lower = static_cast<size_t>(group.layer_index_top);
    const auto upper = static_cast<size_t>(group.layer_index_bottom);
    for (size_t q = lower + 1; q <= upper; ++q) {
        double* reflection = a.reflection_factor + q * a.stride;
        double* transmission = a.transmission_factor + q * a.stride;
        if (plain_boundary(stack, q)) {
            if (first_block) {
                fill(reflection, l.width, 1);
                fill(transmission, l.width, 1);
            }
            continue;
        }
        if (stack.use_scattering_loss_formula) {
            for (size_t i = 0; i < count; ++i)
                reflection[i] = transmission[i] = scattering_loss_factor(
                    stack, group.layer_index_top, static_cast<int32_t>(q), v.wavenumbers[first + i]);
        } else {
            const float* rho = v.rho_correction + (q - 1) * v.points + first;
            const float* tau = v.tau_correction + (q - 1) * v.points + first;
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i) {
                reflection[i] = rho[i];
                transmission[i] = tau[i];
            }
        }
        complete_shared_row(reflection, l);
        complete_shared_row(transmission, l);
    }
}

struct angle_terms {
    bool from_bottom;
    double cosine;
};

// The transmittance factor of compute_r_t.h's q_correction_transmittance_2 at point i.
double correction_at(const block_arrays& a, const angle_terms& angle, int32_t index_1, int32_t index_2,
                     uint8_t polarization, size_t i)
{
    const auto incidence = static_cast<size_t>(angle.from_bottom ? index_1 : index_2) * a.stride + i;
    const auto exit = static_cast<size_t>(angle.from_bottom ? index_2 : index_1) * a.stride + i;
    return transmittance_factor({a.eps_re[incidence], a.eps_im[incidence]}, {a.xi_re[incidence], a.xi_im[incidence]},
                                {a.eps_re[exit], a.eps_im[exit]}, {a.xi_re[exit], a.xi_im[exit]}, polarization,
                                angle.from_bottom ? -angle.cosine : angle.cosine);
}

// correction_at for the points of a block.
template <class Count>
void corrections(const block_arrays& a, const angle_terms& angle, int32_t index_1, int32_t index_2,
                 uint8_t polarization, Count count, double* __restrict factors)
{
    const size_t incidence = static_cast<size_t>(angle.from_bottom ? index_1 : index_2) * a.stride;
    const size_t exit = static_cast<size_t>(angle.from_bottom ? index_2 : index_1) * a.stride;
    const double* __restrict incidence_eps_re = a.eps_re + incidence;
    const double* __restrict incidence_eps_im = a.eps_im + incidence;
    const double* __restrict incidence_xi_re = a.xi_re + incidence;
    const double* __restrict incidence_xi_im = a.xi_im + incidence;
    const double* __restrict exit_eps_re = a.eps_re + exit;
    const double* __restrict exit_eps_im = a.eps_im + exit;
    const double* __restrict exit_xi_re = a.xi_re + exit;
    const double* __restrict exit_xi_im = a.xi_im + exit;
    const double cosine = angle.from_bottom ? -angle.cosine : angle.cosine;
    // Media of the same values at every point (half-spaces without dispersion) have one factor.
    const bool same_media =
        a.constant_layer[static_cast<size_t>(index_1)] && a.constant_layer[static_cast<size_t>(index_2)];
    const size_t computed = same_media ? 1 : static_cast<size_t>(count);
    // The polarization a constant of the loop, so that it has no branches.
    const auto row = [&](auto constant) {
        // vectorised in basic avx2 avx512f
        for (size_t i = 0; i < computed; ++i)
            factors[i] = transmittance_factor(
                {incidence_eps_re[i], incidence_eps_im[i]}, {incidence_xi_re[i], incidence_xi_im[i]},
                {exit_eps_re[i], exit_eps_im[i]}, {exit_xi_re[i], exit_xi_im[i]}, decltype(constant)::value, cosine);
    };
    if (polarization == 0)
        row(std::integral_constant<uint8_t, 0>{});
    else if (polarization == 1)
        row(std::integral_constant<uint8_t, 1>{});
    else
        std::fill_n(factors, computed, 0.0);
    fill(factors + computed, static_cast<size_t>(count) - computed, factors[0]);
}

// A measured plate or coating: its measured spectra in place of a computation.
void measured_group(const flattened_stack& stack, const spectral_values_view& v, size_t first, const block_lanes& l,
                    const an_interface& group, size_t g, uint8_t polarization, const angle_terms& angle,
                    const block_arrays& a)
{
    const size_t count = l.count;
    const int32_t entry_index = group.layer_index_top + 1;
    if (entry_index > stack.last_index())
        return;
    const auto entry = static_cast<size_t>(entry_index);
    const flattened_layer& layer = stack.layers[entry];
    const bool top_side_down = (layer.type_id == layer_type::inverted_measured_coating) != layer.flipped;
    const int32_t lower = group.layer_index_top;
    const int32_t upper = group.layer_index_bottom;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = entry * v.points + first + i;
        const group_intensities values = measured_intensities(
            v.measured_reflectance_top[at], v.measured_reflectance_bottom[at], v.measured_transmittance[at],
            top_side_down, !angle.from_bottom, correction_at(a, angle, lower, upper, polarization, i),
            correction_at(a, angle, upper, lower, polarization, i));
        const size_t k = g * a.stride + i;
        a.intensity_refl_top[k] = values.refl_top;
        a.intensity_refl_bottom[k] = values.refl_bottom;
        a.intensity_trans_top[k] = values.trans_top;
        a.intensity_trans_bottom[k] = values.trans_bottom;
    }
    for (double* row :
         {a.intensity_refl_top, a.intensity_refl_bottom, a.intensity_trans_top, a.intensity_trans_bottom})
        repeat_last_point(row + g * a.stride, l);
}

// The intensities of group g in the directions its run was solved in: up (light from below, "top")
// and down (from above, "bottom"); those of the transmission when it was computed.
template <class Count>
void intensities(size_t g, Count count, bool up, bool down, bool transmission, const block_arrays& a)
{
    const size_t row = g * a.stride;
    if (up)
        // vectorised in basic avx2 avx512f
        for (size_t i = row; i < row + count; ++i)
            a.intensity_refl_top[i] = squared_modulus({a.refl_top_re[i], a.refl_top_im[i]});
    if (down)
        // vectorised in basic avx2 avx512f
        for (size_t i = row; i < row + count; ++i)
            a.intensity_refl_bottom[i] = squared_modulus({a.refl_bottom_re[i], a.refl_bottom_im[i]});
    if (up && transmission)
        // vectorised in basic avx2 avx512f
        for (size_t i = row; i < row + count; ++i)
            a.intensity_trans_top[i] = squared_modulus({a.trans_top_re[i], a.trans_top_im[i]});
    if (down && transmission)
        // vectorised in basic avx2 avx512f
        for (size_t i = row; i < row + count; ++i)
            a.intensity_trans_bottom[i] = squared_modulus({a.trans_bottom_re[i], a.trans_bottom_im[i]});
}

// A group without a boundary inside (no valid run) passes everything.
template <class Count>
void transparent_group(size_t g, Count count, const block_arrays& a)
{
    for (double* values : {a.refl_top_re, a.refl_top_im, a.trans_top_im, a.refl_bottom_re, a.refl_bottom_im,
                           a.trans_bottom_im})
        fill(values + g * a.stride, count, 0);
    fill(a.trans_top_re + g * a.stride, count, 1);
    fill(a.trans_bottom_re + g * a.stride, count, 1);
}

// The multiple reflections inside an incoherent layer form no convergent series when it is
// lossless and both its neighbours reflect everything (or, behind an evanescent medium, report
// more than everything): no light comes back from beyond the layer, and none passes.
template <class Lanes>
void combine(const flattened_stack& stack, size_t count, Lanes lanes, uint8_t polarization,
             const angle_terms& angle, const block_arrays& a, float* refl, float* trans)
{
    const size_t spaces = stack.space_list.size();
    const size_t last_group = spaces;
    const int32_t top = stack.last_index();
    // The light meets the groups from the side it arrives at: from the bottom the groups' "top"
    // values are those of its direction, from the top their "bottom" values.
    const bool up = angle.from_bottom;
    const double* ahead_refl = up ? a.intensity_refl_top : a.intensity_refl_bottom;
    const double* back_refl = up ? a.intensity_refl_bottom : a.intensity_refl_top;
    const double* ahead_trans = up ? a.intensity_trans_top : a.intensity_trans_bottom;
    // Without a transmittance asked for, neither its factor nor its series is computed.
    std::array<double, block> factors;
    if (trans) {
        corrections(a, angle, 0, top, polarization, lanes, factors.data());
        ++a.work->transmittance_factor_blocks;
    }
    // One coherent group: its intensities are the stack's, in whole vectors.
    if (spaces == 0) {
        if (refl)
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i)
                refl[i] = static_cast<float>(ahead_refl[i]);
        if (trans)
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i)
                trans[i] = static_cast<float>(static_cast<float>(ahead_trans[i]) * factors[i]);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t first_group = up ? last_group : 0;
        auto r = static_cast<float>(ahead_refl[first_group * a.stride + i]);
        auto t = static_cast<float>(ahead_trans[first_group * a.stride + i]);
        for (size_t k = 1; k <= spaces; ++k) {
            const size_t s = up ? spaces - k : k - 1;
            const size_t g = (up ? s : k) * a.stride + i;
            const double inner = a.internal_transmittance[s * a.stride + i];
            a.r_total[s * a.stride + i] = r;
            const double l = 1 - inner * inner * r * back_refl[g];
            if (!(l > 0)) {
                r = static_cast<float>(ahead_refl[g]);
                t = 0;
                continue;
            }
            if (trans)
                t = static_cast<float>(t * inner * ahead_trans[g] / l);
            r = static_cast<float>(inner * inner * a.intensity_trans_top[g] * a.intensity_trans_bottom[g] * r / l
                                   + ahead_refl[g]);
        }
        if (refl)
            refl[i] = r;
        if (trans)
            trans[i] = static_cast<float>(t * factors[i]);
    }
}

void keep_point_values(flattened_stack& stack, const block_arrays& a)
{
    // vectorised in basic avx2 avx512f
    for (size_t j = 0; j < stack.layers.size(); ++j) {
        flattened_layer& layer = stack.layers[j];
        layer.epsilon_c = {a.eps_re[j * a.stride], a.eps_im[j * a.stride]};
        layer.n_gen_c = {a.xi_re[j * a.stride], a.xi_im[j * a.stride]};
    }
    for (size_t g = 0; g < stack.interface_list.size(); ++g) {
        an_interface& group = stack.interface_list[g];
        const size_t k = g * a.stride;
        group.intensity_refl_top = a.intensity_refl_top[k];
        group.intensity_refl_bottom = a.intensity_refl_bottom[k];
        group.intensity_trans_top = a.intensity_trans_top[k];
        group.intensity_trans_bottom = a.intensity_trans_bottom[k];
        if (group.is_measured)
            continue;
        group.ampl_refl_top = {a.refl_top_re[k], a.refl_top_im[k]};
        group.ampl_trans_top = {a.trans_top_re[k], a.trans_top_im[k]};
        group.ampl_refl_bottom = {a.refl_bottom_re[k], a.refl_bottom_im[k]};
        group.ampl_trans_bottom = {a.trans_bottom_re[k], a.trans_bottom_im[k]};
    }
}

void keep_space_values(flattened_stack& stack, bool from_bottom, const block_arrays& a)
{
    // vectorised in basic avx2 avx512f
    for (size_t s = 0; s < stack.space_list.size(); ++s) {
        a_space& space = stack.space_list[s];
        space.internal_transmittance = a.internal_transmittance[s * a.stride];
        (from_bottom ? space.r_total_top : space.r_total_bottom) = a.r_total[s * a.stride];
    }
}

// The lanes of a block one polarization takes, and the arrays as it sees them.
struct polarization_lanes {
    const block_arrays* view;
    uint8_t polarization;
};

// The groups of a block: computed groups across all the lanes at once, measured ones from each
// polarization's lanes.
template <class Width>
void solve_groups(const flattened_stack& stack, const spectral_values_view& values, size_t start,
                  const block_lanes& l, Width width, std::span<const polarization_lanes> parts,
                  const angle_terms& terms, bool keep_point_values, bool transmission, const block_arrays& a)
{
    const size_t groups = stack.interface_list.size();
    for (size_t g = 0; g < groups; ++g) {
        const an_interface& group = stack.interface_list[g];
        if (group.is_measured) {
            for (const polarization_lanes& part : parts)
                measured_group(stack, values, start, l, group, g, part.polarization, terms, *part.view);
            continue;
        }
        // Light from the top reads the lowest group only from above, light from the bottom the
        // highest only from below.
        const bool valid = valid_run(stack, group.layer_index_top, group.layer_index_bottom);
        const bool up = !valid || keep_point_values || terms.from_bottom || g != 0;
        const bool down = !valid || keep_point_values || !terms.from_bottom || g != groups - 1;
        if (!valid) {
            transparent_group(g, width, a);
        } else {
            const auto lower = static_cast<size_t>(group.layer_index_top);
            const auto upper = static_cast<size_t>(group.layer_index_bottom);
            const auto run = [&](auto with_transmission) {
                constexpr bool computed = decltype(with_transmission)::value;
                const bool one_polarization = l.width == l.lanes;
                if (up && down)
                    run_both_ways<computed>(a, g, lower, upper, width, one_polarization);
                else if (up)
                    run_upward<computed>(a, g, lower, upper, width, one_polarization);
                else
                    run_downward<computed>(a, g, lower, upper, width, one_polarization);
            };
            if (transmission)
                run(std::true_type{});
            else
                run(std::false_type{});
        }
        intensities(g, width, up, down, transmission, a);
    }
}

// ---- One film between two half-spaces, its reflectance alone ----

// Whether the computation is one coherent film between two half-spaces with plain boundaries, of
// which only the reflectance of one polarization is read: it then runs through one_film_points.
bool one_film_reflectance_only(const flattened_stack& stack, polarizations asked, bool keep_point_values,
                               float* const refl[2], float* const trans[2])
{
    if (keep_point_values || asked == polarizations::both || stack.layers.size() != 3 || !stack.space_list.empty())
        return false;
    const size_t k = asked == polarizations::s ? 0 : 1;
    const an_interface& group = stack.interface_list[0];
    return refl[k] && !trans[k] && !group.is_measured && group.layer_index_top == 0 && group.layer_index_bottom == 2
           && plain_boundary(stack, 1) && plain_boundary(stack, 2);
}

// The points [first, first + count) of one_film_reflectance_only's computation through
// one_film_reflectances; the points it leaves to the general computation take that one by one.
void one_film_points(flattened_stack& stack, const spectral_values_view& v, size_t first, size_t count, float angle,
                     polarizations asked, const std::optional<Tcomplex>& incidence_epsilon, float* refl[2])
{
    const size_t incidence = angle > 90 ? 0 : 2;
    const size_t exit = 2 - incidence;
    const auto row = [&v, first](const float* values, size_t j) { return values + j * v.points + first; };
    // A row constant at every point is so on every part of it; one that is not may be on a part.
    const auto constant = [&v, whole = first == 0 && count == v.points](size_t j) -> std::optional<bool> {
        const row_constancy c = v.constancy ? v.constancy[j] : row_constancy::unknown;
        if (c == row_constancy::constant || (c == row_constancy::varying && whole))
            return c == row_constancy::constant;
        return std::nullopt;
    };
    const one_film_values film{v.wavenumbers + first,
                               row(v.re_epsilon, 1),
                               row(v.im_epsilon, 1),
                               row(v.re_epsilon, incidence),
                               row(v.im_epsilon, incidence),
                               row(v.re_epsilon, exit),
                               row(v.im_epsilon, exit),
                               incidence_epsilon,
                               stack.layers[1].thickness,
                               constant(incidence),
                               constant(exit)};
    std::vector<double>& intensities = stack.spectral_scratch.values;
    if (intensities.size() < count)
        intensities.resize(count);
    const uint8_t polarization = asked == polarizations::s ? 0 : 1;
    const size_t left = one_film_reflectances(film, count, angle, polarization, intensities.data());
    stack.spectral_scratch.work.polarization_blocks[polarization] += (count + block - 1) / block;
    float* out = refl[polarization] + first;
    run_with_instruction_set(
        [count](const double* __restrict from, float* __restrict to) {
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i)
                to[i] = static_cast<float>(from[i]);
        },
        intensities.data(), out);
    if (left == 0)
        return;
    float* no_trans[2] = {nullptr, nullptr};
    for (size_t i = 0; i < count; ++i)
        if (std::isnan(out[i]))
            ::compute_points(stack, v, first + i, 1, angle, asked, incidence_epsilon, false, refl, no_trans);
}

// Stacks computed group by group: the records take the values of each point in turn and are put
// back as they were afterwards.
void compute_points_through_records(flattened_stack& stack, float angle,
                                    const std::optional<Tcomplex>& incidence_epsilon, polarizations asked,
                                    r_t_spectrum& result)
{
    std::vector<flattened_layer>& kept = stack.spectral_scratch.kept_layers;
    kept.assign(stack.layers.begin(), stack.layers.end());
    const spectral_layer_values& v = stack.spectrum;
    const size_t points = v.points();
    for (size_t i = 0; i < points; ++i) {
        for (size_t j = 0; j < stack.layers.size(); ++j) {
            flattened_layer& layer = stack.layers[j];
            const size_t k = j * points + i;
            layer.re_epsilon = v.re_epsilon[k];
            layer.im_epsilon = v.im_epsilon[k];
            layer.rho_correction = v.rho_correction[k];
            layer.tau_correction = v.tau_correction[k];
            layer.measured_transmittance = v.measured_transmittance[k];
            layer.measured_reflectance_top = v.measured_reflectance_top[k];
            layer.measured_reflectance_bottom = v.measured_reflectance_bottom[k];
            layer.re_epsilon2 = v.re_epsilon2[k];
            layer.im_epsilon2 = v.im_epsilon2[k];
            layer.km_absorption = v.km_absorption[k];
            layer.km_scattering = v.km_scattering[k];
        }
        if (incidence_epsilon) {
            flattened_layer& incidence = angle > 90 ? stack.layers.front() : stack.layers.back();
            incidence.re_epsilon = static_cast<float>(incidence_epsilon->real());
            incidence.im_epsilon = static_cast<float>(incidence_epsilon->imag());
        }
        if (asked != polarizations::p)
            compute_r_t(stack, v.wavenumbers[i], angle, 0, result.refl_s[i], result.trans_s[i]);
        if (asked != polarizations::s)
            compute_r_t(stack, v.wavenumbers[i], angle, 1, result.refl_p[i], result.trans_p[i]);
    }
    std::copy(kept.begin(), kept.end(), stack.layers.begin());
}

// Whether a computation of the stack reads more of its values than the dielectric functions:
// rough interfaces, measured groups, or layers computed through the records.
bool reads_more_than_dielectric_functions(const flattened_stack& stack)
{
    return computed_through_records(stack)
           || std::any_of(stack.layers.begin(), stack.layers.end(),
                          [](const flattened_layer& layer) { return layer.has_rough_interface; })
           || std::any_of(stack.interface_list.begin(), stack.interface_list.end(),
                          [](const an_interface& group) { return group.is_measured; });
}

// Every value of the row NaN. A row that holds NaN at every point already (one the request before
// left out too) is only read: reading costs the processor less than writing.
void not_asked(std::vector<float>& row)
{
    constexpr auto nan_bits = std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN());
    uint32_t others = 0;
    run_with_instruction_set(
        [count = row.size(), &others](const float* __restrict values) {
            uint32_t found = 0;
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i)
                found |= std::bit_cast<uint32_t>(values[i]) ^ nan_bits;
            others = found;
        },
        row.data());
    if (others != 0)
        std::fill(row.begin(), row.end(), std::numeric_limits<float>::quiet_NaN());
}

}  // namespace
}  // namespace stack_spectrum_unit

using namespace stack_spectrum_unit;

double scattering_loss_factor(const flattened_stack& stack, int32_t index_1, int32_t q, float wavenumber)
{
    const auto height_of = [&stack](int32_t index) {
        return static_cast<size_t>(index) < stack.bottom_position.size()
                   ? stack.bottom_position[static_cast<size_t>(index)]
                   : 0.0f;
    };
    // The height of this boundary above the first boundary of the run, in nm.
    const float height = height_of(q) - height_of(index_1 + 1);
    const std::array<float, 6>& c = stack.scattering_loss_parameter_value;
    return static_cast<double>(function_call_complete(stack.scattering_loss_formula, wavenumber, 0, height * 1e7L, 0,
                                                      0, 0, 0, c[0], c[1], c[2], c[3], c[4], c[5]));
}

void compute_points(flattened_stack& stack, const spectral_values_view& values, size_t first, size_t count,
                    float angle, polarizations asked, const std::optional<Tcomplex>& incidence_epsilon,
                    bool keep_point_values, float* refl[2], float* trans[2])
{
    const size_t layers = stack.layers.size();
    const size_t groups = stack.interface_list.size();
    const size_t spaces = stack.space_list.size();
    if (layers < 2 || groups != spaces + 1) {
        for (float* values : {refl[0], refl[1], trans[0], trans[1]})
            if (values)
                std::fill(values + first, values + first + count, 0.0f);
        return;
    }
    if (count > 1 && one_film_reflectance_only(stack, asked, keep_point_values, refl, trans)) {
        one_film_points(stack, values, first, count, angle, asked, incidence_epsilon, refl);
        return;
    }
    const block_arrays a = carve(stack, groups, spaces, count == 1 ? 1 : block);
    const angle_terms terms{angle > 90, std::cos(angle * radians_per_degree)};
    // The groups' transmission is read by the series over the incoherent layers, by the
    // transmittance asked for and by the records.
    const bool transmission = spaces > 0 || trans[0] || trans[1] || keep_point_values;
    // The blocks with everything they call built for each instruction set, the chosen one run.
    run_with_instruction_set([&] {
        for (size_t start = first; start < first + count; start += block) {
            const block_lanes l =
                lanes_of(std::min(block, first + count - start), a.stride, asked == polarizations::both);
            prepare_layers(stack, values, start, l, angle, incidence_epsilon, a);
            for (size_t g = 0; g < groups; ++g)
                if (!stack.interface_list[g].is_measured)
                    boundary_factors(stack, values, start, l, start == first, stack.interface_list[g], a);
            for (size_t s = 0; s < spaces; ++s) {
                const a_space& space = stack.space_list[s];
                if (space.layer_index < 0 || space.layer_index > stack.last_index())
                    continue;
                const auto j = static_cast<size_t>(space.layer_index);
                const flattened_layer& layer = stack.layers[j];
                // vectorised in basic avx2 avx512f
                for (size_t i = 0; i < l.count; ++i)
                    a.internal_transmittance[s * a.stride + i] = internal_transmittance_of(
                        values.wavenumbers[start + i], a.xi_im[j * a.stride + i], layer.thickness,
                        layer.type_id == layer_type::screen_print, layer.area_fraction);
                repeat_last_point(a.internal_transmittance + s * a.stride, l);
            }
            const auto solve = [&](auto lanes, auto width, std::span<const polarization_lanes> parts,
                                   const block_arrays& arrays) {
                for (const polarization_lanes& part : parts)
                    if (part.view->y_re != part.view->xi_re)
                        admittances(layers, lanes, part.polarization, *part.view);
                solve_groups(stack, values, start, l, width, parts, terms, keep_point_values, transmission, arrays);
                const auto from_start = [start](float* values) { return values ? values + start : nullptr; };
                for (const polarization_lanes& part : parts) {
                    ++a.work->polarization_blocks[part.polarization];
                    combine(stack, l.count, lanes, part.polarization, terms, *part.view,
                            from_start(refl[part.polarization]), from_start(trans[part.polarization]));
                }
            };
            // Both polarizations side by side, the lanes of the smallest blocks fixed; else one after the other.
            if (l.width > l.lanes) {
                const block_arrays p = p_lanes(a, l.lanes);
                const polarization_lanes parts[] = {{&a, 0}, {&p, 1}};
                if (l.lanes == vector_lanes)
                    solve(fixed_lanes<vector_lanes>{}, fixed_lanes<2 * vector_lanes>{}, parts, a);
                else
                    solve(l.lanes, l.width, parts, a);
            } else {
                // Alone in its lanes, s reads its admittances (the generalized indices) in place.
                block_arrays s_arrays = a;
                s_arrays.y_re = a.xi_re;
                s_arrays.y_im = a.xi_im;
                for (uint8_t polarization = 0; polarization < 2; ++polarization) {
                    if ((asked == polarizations::s && polarization == 1)
                        || (asked == polarizations::p && polarization == 0))
                        continue;
                    const block_arrays& arrays = polarization == 0 ? s_arrays : a;
                    const polarization_lanes parts[] = {{&arrays, polarization}};
                    solve(l.lanes, l.lanes, parts, arrays);
                }
            }
            if (keep_point_values) {
                stack_spectrum_unit::keep_point_values(stack, a);
                keep_space_values(stack, terms.from_bottom, a);
            }
        }
    });
}

int32_t compute_r_t_spectrum(flattened_stack& stack, float angle, r_t_spectrum& result,
                             std::optional<Tcomplex> incidence_epsilon, r_t_request request)
{
    const size_t points = stack.spectrum.points();
    for (std::vector<float>* values : {&result.refl_s, &result.trans_s, &result.refl_p, &result.trans_p})
        values->resize(points);
    const spectral_layer_values& s = stack.spectrum;
    const size_t values = stack.layers.size() * points;
    const bool all_quantities = s.rho_correction.size() == values && s.tau_correction.size() == values
                                && s.measured_transmittance.size() == values
                                && s.measured_reflectance_top.size() == values
                                && s.measured_reflectance_bottom.size() == values && s.re_epsilon2.size() == values
                                && s.im_epsilon2.size() == values && s.km_absorption.size() == values
                                && s.km_scattering.size() == values;
    const bool prepared = s.re_epsilon.size() == values && s.im_epsilon.size() == values
                          && (s.dielectric_functions_only ? !reads_more_than_dielectric_functions(stack)
                                                          : all_quantities);
    if (!prepared) {
        for (std::vector<float>* row : {&result.refl_s, &result.trans_s, &result.refl_p, &result.trans_p})
            std::fill(row->begin(), row->end(), std::numeric_limits<float>::quiet_NaN());
        return 2;
    }
    const bool s_asked = request.polarization != polarizations::p;
    const bool p_asked = request.polarization != polarizations::s;
    const bool refl_asked = request.quantity != intensities::transmittance;
    const bool trans_asked = request.quantity != intensities::reflectance;
    if (computed_through_records(stack)) {
        compute_points_through_records(stack, angle, incidence_epsilon, request.polarization, result);
    } else {
        const spectral_values_view view{s.wavenumbers.data(),
                                        s.re_epsilon.data(),
                                        s.im_epsilon.data(),
                                        s.rho_correction.data(),
                                        s.tau_correction.data(),
                                        s.measured_transmittance.data(),
                                        s.measured_reflectance_top.data(),
                                        s.measured_reflectance_bottom.data(),
                                        points,
                                        s.constancy.size() == stack.layers.size() ? s.constancy.data() : nullptr};
        float* refl[2] = {s_asked && refl_asked ? result.refl_s.data() : nullptr,
                          p_asked && refl_asked ? result.refl_p.data() : nullptr};
        float* trans[2] = {s_asked && trans_asked ? result.trans_s.data() : nullptr,
                           p_asked && trans_asked ? result.trans_p.data() : nullptr};
        compute_points(stack, view, 0, points, angle, request.polarization, incidence_epsilon, false, refl, trans);
    }
    if (!s_asked || !refl_asked)
        not_asked(result.refl_s);
    if (!s_asked || !trans_asked)
        not_asked(result.trans_s);
    if (!p_asked || !refl_asked)
        not_asked(result.refl_p);
    if (!p_asked || !trans_asked)
        not_asked(result.trans_p);
    return 0;
}
