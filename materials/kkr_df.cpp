/*
 * Computes a dielectric function whose real part comes, for the flagged terms, from a
 * Kramers-Kronig transform of their summed imaginary parts, while the other terms contribute both
 * parts directly. recalc prepares the terms, fills the wavenumber grid, splits the sum by flag and
 * joins the two results. The transform uses two Fourier transforms over twice the grid and
 * therefore needs a power of two as point count; the work arrays are kept between calls. The
 * variants marked (II) run the same calculation and then shift the real part to zero at the first
 * grid point.
 */
#include "materials/kkr_df.h"

#include "foundation/message_board.h"
#include "foundation/numerics/fft.h"
#include "foundation/user_dialogs.h"

#include <algorithm>
#include <bit>

namespace {
namespace kkr_df_unit {

constexpr float grid_min = 0.0f;
constexpr float grid_max = 250000.0f;
// 2^11, so the starting grid passes kkr_point_count_ok.
constexpr int32_t grid_points = 2048;

const QString point_count_message =
    QStringLiteral("Number of points must be a power of two for the Kramers-Kronig transform");

}  // namespace kkr_df_unit
}  // namespace

bool kkr_point_count_ok(int32_t n)
{
    // 2n has a single bit exactly when n is a power of two: 2048 gives 4096 and passes, 1000 gives
    // 2000 and fails. The upper bound is tested first and keeps 2n within 32 signed bits.
    return n > 0 && n <= (1 << 29) && std::has_single_bit(uint32_t(2 * n));
}

// Extends the imaginary part as an odd function, transforms it, keeps one half of the result
// doubled and transforms back; the one-sided result makes the real part appear. On false, real is
// left unwritten.
bool kramers_kronig_real_part(std::span<const float> imaginary, std::span<float> real, kkr_work_field& w)
{
    const size_t n = std::min(imaginary.size(), real.size());
    if (!kkr_point_count_ok(int32_t(n)))
        return false;
    const size_t n2 = 2 * n;
    // Only a new length reallocates; the loops below set every element, so old contents do no
    // harm.
    if (w.re.size() != n2) {
        w.re.assign(n2, 0.0f);
        w.im.assign(n2, 0.0f);
    }
    for (size_t j = 0; j < n; ++j) {
        w.re[j] = 0.0f;
        w.re[n2 - 1 - j] = 0.0f;
        w.im[j] = imaginary[j];
    }
    // Odd extension; the first point keeps its value.
    for (size_t m = 1; m < n; ++m)
        w.im[n2 - m] = -w.im[m];
    // The midpoint is its own mirror image, so an odd sequence must be 0 there. With n = 4 and
    // values a, b, c, d the array reads a, b, c, d, 0, -d, -c, -b.
    w.im[n] = 0.0f;
    int32_t error = 0;
    FastFT(int32_t(n2), w.re, w.im, false, error);
    if (error != 0)
        return false;
    // Doubling the first half and clearing the second adds to the odd sequence its even partner,
    // which the inverse transform returns in re. The imaginary parts are dropped.
    for (size_t l = 0; l < n; ++l) {
        w.im[l] = 0.0f;
        w.im[n + l] = 0.0f;
        w.re[l] = 2 * w.re[l];
        w.re[n + l] = 0.0f;
    }
    FastFT(int32_t(n2), w.re, w.im, true, error);
    if (error != 0)
        return false;
    std::copy_n(w.re.begin(), n, real.begin());
    return true;
}

void shift_real_part_to_zero(std::vector<float>& real_data)
{
    if (real_data.empty())
        return;
    // Copied first, since the loop changes element 0 too: 5, 3, 2 becomes 0, -2, -3.
    const float r0 = real_data[0];
    for (float& value : real_data)
        value -= r0;
}

// ---- kkr_df_impl ----

template <class Model>
void kkr_df_impl<Model>::initialize(const QString& type_text)
{
    // Members of the base are reached through this-> because Model is a template parameter and its
    // names are not found otherwise.
    this->type_spec = type_name(type_text);
    this->set_range(kkr_df_unit::grid_min, kkr_df_unit::grid_max, kkr_df_unit::grid_points,
                    spec_unit_type::wavenumber);
    // The window opens on the whole grid, far wider than the wavelengths a material starts with.
    axis_object& x = this->plotpara_real.x_axis;
    x.data_min = kkr_df_unit::grid_min;
    x.data_max = kkr_df_unit::grid_max;
    x.tick_length = 0;
}

// Clears both spans, then adds the terms whose flag matches, so calls with true and false split
// the list without overlap. grid_ must be filled before.
template <class Model>
void kkr_df_impl<Model>::add_terms(bool flagged, std::span<float> real_part, std::span<float> imaginary_part)
{
    std::fill(real_part.begin(), real_part.end(), 0.0f);
    std::fill(imaginary_part.begin(), imaginary_part.end(), 0.0f);
    for (int32_t i = 0; i < this->suscept_list->count(); ++i) {
        susceptibility* t = this->suscept_list->term(i);
        if (t->kkr_necessary == flagged)
            t->add_to(grid_, real_part, imaginary_part);
    }
}

template <class Model>
void kkr_df_impl<Model>::recalc()
{
    // Without terms a material of its own is vacuum, as every model; inside a term the sum below
    // adds nothing.
    if (!inside_a_term && this->recalc_as_vacuum_without_terms())
        return;
    auto& terms = *this->suscept_list;
    for (int32_t i = 0; i < terms.count(); ++i)
        terms.term(i)->preparation();
    // A negative point count is raised to 0 before the conversion, which would otherwise make it
    // huge; the smallest size keeps all indexing in bounds.
    const size_t n = std::min({size_t(std::max(this->no_points, 0)), this->real_data.size(), this->imag_data.size()});
    grid_.resize(n);
    for (size_t i = 0; i < n; ++i)
        grid_[i] = this->wavenumber_from_point(int32_t(i));
    const std::span<float> real(this->real_data.data(), n);
    const std::span<float> imag(this->imag_data.data(), n);

    if (!terms.kkr_check()) {
        terms.calculate_suscept_on_grid(grid_, real, imag);
    } else {
        // The flagged terms' imaginary parts; their real parts are discarded.
        scratch_.resize(2 * n);
        // The first half of scratch_ serves twice: it takes the flagged terms' unwanted real
        // parts, then the transform's output.
        const std::span<float> transformed(scratch_.data(), n);
        const std::span<float> unflagged_imag(scratch_.data() + n, n);
        add_terms(true, transformed, imag);
        if (!kramers_kronig_real_part(imag, transformed, kkr_temp)) {
            // After a failure the span still holds those unwanted real parts, so it is zeroed; the
            // imaginary part stays usable.
            std::fill(transformed.begin(), transformed.end(), 0.0f);
            // Reports once per failing count: repeated calls with 1000 points give one message,
            // and going to 1024 and back to 1000 gives no second.
            if (reported_point_count_ != this->no_points) {
                reported_point_count_ = this->no_points;
                message_board_message(this->name() + QStringLiteral(": ") + kkr_df_unit::point_count_message +
                                      QStringLiteral(" (") + QString::number(this->no_points) +
                                      QStringLiteral(" points): computed without it."));
            }
        }
        // The imaginary parts go to a separate span because add_terms clears its targets and would
        // wipe the flagged sum in imag.
        add_terms(false, real, unflagged_imag);
        for (size_t m = 0; m < n; ++m) {
            real[m] += transformed[m];
            imag[m] += unflagged_imag[m];
        }
    }
    this->data_changed = true;
}

template <class Model>
void kkr_df_impl<Model>::calculate_explicitly(float x_user, float& real_part, float& imag_part) const
{
    // Goes straight to the terms, past the grid and the transform.
    this->suscept_list->calculate_suscept(x_user, real_part, imag_part);
}

template <class Model>
bool kkr_df_impl<Model>::plain_range_dialog(int32_t mode, float& test_min, float& test_max, int32_t& test_np,
                                            spec_unit_type& test_unit)
{
    const int32_t old_points = this->no_points;
    if (!Model::plain_range_dialog(mode, test_min, test_max, test_np, test_unit))
        return false;
    // Only mode 0 is checked. A refused count is reset to the previous one.
    if (mode == 0 && !kkr_point_count_ok(test_np)) {
        dialogs().message_box(kkr_df_unit::point_count_message, this->name(), dialog_buttons::ok,
                              dialog_icon::warning);
        test_np = old_points;
        return false;
    }
    return true;
}

// The template bodies are in this source file, so other sources can link only to the models
// instantiated here; a new one needs its own line.
template class kkr_df_impl<Tdf_model>;
template class kkr_df_impl<nv_df_model>;

// ---- The four classes ----

TKKR_df::TKKR_df(QWidget* owner) : kkr_df_impl<Tdf_model>(owner)
{
    change_name(QStringLiteral("KKR dielectric function"));
}

TKKR_df_zero::TKKR_df_zero(QWidget* owner) : TKKR_df(owner)
{
    // Runs after the base constructor, so this type name is the one that stays.
    initialize(QStringLiteral("KKR dielectric function (II)"));
    change_name(QStringLiteral("KKR dielectric function (II)"));
}

void TKKR_df_zero::recalc()
{
    TKKR_df::recalc();
    // Without terms the result is vacuum, whose real part of 1 the shift would turn into 0.
    if (suscept_list->count() > 0)
        shift_real_part_to_zero(real_data);
}

nv_KKR_df::nv_KKR_df(const QString& name) : kkr_df_impl<nv_df_model>(name) {}

nv_KKR_df_zero::nv_KKR_df_zero(const QString& name) : nv_KKR_df(name)
{
    initialize(QStringLiteral("KKR dielectric function (II)"));
}

void nv_KKR_df_zero::recalc()
{
    nv_KKR_df::recalc();
    // Must follow the base calculation, which rewrites real_data, and is skipped without terms for
    // the same reason as above.
    if (suscept_list->count() > 0)
        shift_real_part_to_zero(real_data);
}
