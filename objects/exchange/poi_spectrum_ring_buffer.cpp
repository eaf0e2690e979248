/*
 * Collects spectra in a ring and judges them by their range averages. absorb_new_data advances
 * buffer_position, fills that slot and averages it; the dark and background tests then compare
 * this one row with a saved vector. spectra_are_stable looks at the rows of all slots and leaves
 * their mean in the extra last row of average_spectral_data. Saving a dark or background copies
 * that last row, so a stability test has to run first for it to be current. The floating
 * background is a second ring with its own counter, fed by save_as_background.
 */
#include "objects/exchange/poi_spectrum_ring_buffer.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
namespace ring_buffer_unit {

// Streams of generations above this end with the number of floating-background spectra.
constexpr long double floating_background_count_above = 4.94L;

const QString dialog_caption = QStringLiteral("Spectrum ring buffer");

void size_message()
{
    show_message(QStringLiteral("Spectral ring buffer error: Unexpected size of data field"));
}

// abs(value - reference) x 100 / reference; 0 for equal values, infinite against a reference of 0.
float deviation_in_percent(float value, float reference)
{
    if (value == reference)
        return 0.0f;
    if (reference == 0.0f)
        return std::numeric_limits<float>::infinity();
    // A value of 95 against a reference of 100 gives 5. The absolute value of the divisor keeps
    // the result positive for negative references too.
    return std::fabs(value - reference) * 100.0f / std::fabs(reference);
}

// Lets rows, slots and reference vectors of different lengths be compared or written without an
// index check at each use.
float entry_or_zero(const std::vector<float>& values, size_t i)
{
    return i < values.size() ? values[i] : 0.0f;
}

}  // namespace ring_buffer_unit
}  // namespace

poi_spectrum_ring_buffer::poi_spectrum_ring_buffer()
{
    poi_type = poi_type_spectrum_ring_buffer;
    // The ranges come first because set_average_vectors takes its row length from no_pixel_ranges.
    // With no slots yet, it still creates the one mean row that the calls to back() rely on.
    set_no_pixel_ranges(no_pixel_ranges);
    set_average_vectors();
}

// ---- Stream ----

void poi_spectrum_ring_buffer::store_config(QIODevice& stream) const
{
    poi_generic_spectrum::store_config(stream);
    write_int32(stream, buffer_size);
    write_int32(stream, buffer_position);
    for (const std::vector<float>& slot : spectral_data)
        for (size_t i = 0; i < size_t(no_points); ++i)
            write_single(stream, ring_buffer_unit::entry_or_zero(slot, i));
    // The reader applies the same limit to the file's version. Exchange files count as generation
    // 3.3, below the limit, so they carry no such number.
    if (generation_above(program_object_version, ring_buffer_unit::floating_background_count_above))
        write_int32(stream, floating_background_no_spectra);
}

void poi_spectrum_ring_buffer::read_config(QIODevice& stream)
{
    // The parent's read_config is bypassed: it would size the arrays right after the axis, but
    // here the slot count and position follow first and must be checked together with the points.
    POI::read_config(stream);
    const int32_t points = read_axis(stream);
    const int32_t slot_count = read_int32(stream);
    const int32_t position = read_int32(stream);
    // With 0 bytes per item these two calls test only the sign and the upper limit; the bytes
    // needed depend on the product of both counts, checked next.
    check_stream_count(stream, points, 0, ring_buffer_maximum_points);
    check_stream_count(stream, slot_count, 0, ring_buffer_maximum_slots);
    // The product is formed in 64 bits, since the two limits alone would allow about 10 billion
    // values, more than an int32_t holds.
    check_stream_count(stream, int64_t(slot_count) * points, 4);
    // Slots must exist before set_no_points can give them their length; in the reverse order new
    // slots would stay empty and the loop below would read nothing into them.
    set_buffer_size(slot_count);
    set_no_points(points);
    // A position outside the ring is not treated as damage; it becomes -1, so the tests report
    // false until a new spectrum arrives.
    buffer_position = position >= 0 && position < slot_count ? position : -1;
    for (std::vector<float>& slot : spectral_data)
        for (float& value : slot)
            value = read_single(stream);
    // Streams without the number get 1, which leaves the floating background off.
    int32_t background_spectra = 1;
    if (generation_above(file_object_version, ring_buffer_unit::floating_background_count_above)) {
        background_spectra = read_int32(stream);
        if (background_spectra < 1 || background_spectra > floating_background_maximum_spectra)
            throw stream_read_error();
    }
    floating_background_no_spectra = background_spectra;
    // The floating spectra themselves are not in the stream, so collecting starts anew with the
    // count just read.
    floating_background_reset_data();
    // Range averages are not stored either and are rebuilt from the raw slots. The mean row stays
    // zero until the next spectra_are_stable.
    for (int32_t slot = 0; slot < buffer_size; ++slot)
        compute_average_vector_of(slot);
}

// ---- Set-up ----

void poi_spectrum_ring_buffer::set_buffer_size(int32_t n)
{
    // Slots that survive the change keep their spectra, but set_average_vectors zeroes all their
    // averages. buffer_position is left alone; if it now lies beyond the ring, has_newest gives
    // false and the next spectrum goes to slot 0.
    buffer_size = std::max(n, 0);
    spectral_data.resize(size_t(buffer_size));
    set_average_vectors();
}

void poi_spectrum_ring_buffer::set_no_points(int32_t n)
{
    poi_generic_spectrum::set_no_points(n);
    const auto points = size_t(no_points);
    wavelength.resize(points);
    dark_spectrum.resize(points);
    background_spectrum.resize(points);
    for (std::vector<float>& slot : spectral_data)
        slot.resize(points);
    // Floating spectra of the old length could not be averaged with new ones, so they are replaced
    // by zeros, and the counter of -1 makes the next background fill all slots.
    floating_background_spectra.assign(size_t(std::max(floating_background_no_spectra, 0)), std::vector<float>(points));
    floating_background_no_points = no_points;
    floating_background_counter = -1;
}

void poi_spectrum_ring_buffer::set_average_vectors()
{
    // The extra row, at index buffer_size, holds the mean over the slots. All rows restart at
    // zero.
    average_spectral_data.assign(size_t(buffer_size) + 1, std::vector<float>(size_t(no_pixel_ranges)));
}

void poi_spectrum_ring_buffer::set_no_pixel_ranges(int32_t n)
{
    no_pixel_ranges = std::max(n, 0);
    pixel_ranges.resize(size_t(no_pixel_ranges));
}

void poi_spectrum_ring_buffer::automatic_pixel_range_selection()
{
    // The axis is cut into 2n + 1 equal strips and every second one is used, leaving gaps between
    // the ranges and at both ends. For 1100 points and 5 ranges the width is 100, giving 100 to
    // 200, 300 to 400 and so on up to 900 to 1000. The divisor is at least 1, even without ranges.
    const int32_t width = no_points / (2 * no_pixel_ranges + 1);
    for (int32_t i = 0; i < int32_t(pixel_ranges.size()); ++i)
        pixel_ranges[size_t(i)] = {width * (2 * i + 1), width * (2 * i + 2)};
}

void poi_spectrum_ring_buffer::set_buffer_position(int32_t n)
{
    buffer_position = n;
}

// ---- Feeding and tests ----

bool poi_spectrum_ring_buffer::has_newest() const
{
    return buffer_position >= 0 && buffer_position < buffer_size;
}

void poi_spectrum_ring_buffer::move_buffer_position()
{
    ++buffer_position;
    // In a ring of 4 slots, 3 is followed by 0; -1, the state before the first spectrum, also
    // leads to 0.
    if (buffer_position >= buffer_size || buffer_position < 0)
        buffer_position = 0;
}

void poi_spectrum_ring_buffer::absorb_new_data(const std::vector<float>& spectrum)
{
    if (buffer_size == 0) {
        ring_buffer_unit::size_message();
        return;
    }
    move_buffer_position();
    std::vector<float>& slot = spectral_data[size_t(buffer_position)];
    if (spectrum.size() != slot.size()) {
        ring_buffer_unit::size_message();
        return;
    }
    slot = spectrum;
    compute_average_vector();
}

void poi_spectrum_ring_buffer::compute_average_vector()
{
    if (has_newest())
        compute_average_vector_of(buffer_position);
}

size_t poi_spectrum_ring_buffer::ranges_in(const std::vector<float>& row) const
{
    // The two lengths can differ after set_no_pixel_ranges until set_average_vectors runs; the
    // smaller one keeps both indexes valid.
    return std::min(row.size(), pixel_ranges.size());
}

void poi_spectrum_ring_buffer::compute_average_vector_of(int32_t slot)
{
    const std::vector<float>& spectrum = spectral_data[size_t(slot)];
    std::vector<float>& row = average_spectral_data[size_t(slot)];
    for (size_t i = 0; i < ranges_in(row); ++i) {
        const pixel_range range = pixel_ranges[i];
        double sum = 0.0;
        // The 64-bit pixel index cannot overflow even when last is the largest int32_t, and the
        // loop is clipped to the pixels the slot has.
        for (int64_t pixel = std::max(range.first, 0); pixel <= range.last && pixel < int64_t(spectrum.size()); ++pixel)
            sum += spectrum[size_t(pixel)];
        const int64_t divisor = int64_t(range.last) - range.first;
        row[i] = float(sum / double(divisor != 0 ? divisor : 1));
    }
}

// Works in two passes: first the mean of each range over all slots, then the largest deviation of
// any slot from it. Slots not yet filled take part with zeros: averages of 100, 100 and 0 have the
// mean 66.7, and the empty slot deviates by 100 percent.
bool poi_spectrum_ring_buffer::spectra_are_stable(float& difference)
{
    std::vector<float>& mean = average_spectral_data[size_t(buffer_size)];
    for (size_t i = 0; i < ranges_in(mean); ++i) {
        double sum = 0.0;
        for (int32_t slot = 0; slot < buffer_size; ++slot)
            sum += ring_buffer_unit::entry_or_zero(average_spectral_data[size_t(slot)], i);
        mean[i] = buffer_size > 0 ? float(sum / buffer_size) : 0.0f;
    }
    difference = 0.0f;
    for (int32_t slot = 0; slot < buffer_size; ++slot)
        for (size_t i = 0; i < ranges_in(mean); ++i)
            difference = std::max(
                difference, ring_buffer_unit::deviation_in_percent(
                                ring_buffer_unit::entry_or_zero(average_spectral_data[size_t(slot)], i), mean[i]));
    // The limit itself does not count as stable: averages of 95 and 105 deviate by 5 percent from
    // their mean of 100 and fail at a tolerance of 5.
    return difference < tolerated_deviation_in_percent;
}

// Stops at the first range that fails. With a newest spectrum but no ranges to compare, the result
// is true.
template <class test>
bool poi_spectrum_ring_buffer::every_range(const std::vector<float>& reference, test passes) const
{
    if (!has_newest())
        return false;
    const std::vector<float>& row = average_spectral_data[size_t(buffer_position)];
    for (size_t i = 0; i < ranges_in(row); ++i)
        if (!passes(row[i], ring_buffer_unit::entry_or_zero(reference, i)))
            return false;
    return true;
}

bool poi_spectrum_ring_buffer::darker_than_dark() const
{
    return every_range(dark_spectrum_vector, [](float average, float dark) { return !(average > dark); });
}

bool poi_spectrum_ring_buffer::brighter_than_background() const
{
    return every_range(background_spectrum_vector,
                       [](float average, float background) { return average >= background; });
}

bool poi_spectrum_ring_buffer::is_like_dark() const
{
    return every_range(dark_spectrum_vector, [this](float average, float dark) {
        // Unlike the stability test, the limit itself passes: 105 against a dark of 100 is
        // accepted at 5 percent. Against a dark of 0 only an average of exactly 0 passes.
        return ring_buffer_unit::deviation_in_percent(average, dark) <= tolerated_deviation_in_percent;
    });
}

bool poi_spectrum_ring_buffer::is_like_background() const
{
    return every_range(background_spectrum_vector, [this](float average, float background) {
        return ring_buffer_unit::deviation_in_percent(average, background) <= tolerated_deviation_in_percent;
    });
}

std::vector<float> poi_spectrum_ring_buffer::point_wise_mean() const
{
    // Sums are kept in double so that adding many slots loses little precision. Empty slots add
    // nothing but still count in the divisor.
    std::vector<double> sums(static_cast<size_t>(no_points));
    for (const std::vector<float>& slot : spectral_data)
        for (size_t i = 0; i < std::min(slot.size(), sums.size()); ++i)
            sums[i] += slot[i];
    std::vector<float> mean(sums.size());
    if (buffer_size > 0)
        for (size_t i = 0; i < sums.size(); ++i)
            mean[i] = float(sums[i] / buffer_size);
    return mean;
}

void poi_spectrum_ring_buffer::export_average(std::vector<float>& target) const
{
    // The caller must size the target beforehand; its length serves as the check that both sides
    // mean the same axis.
    if (buffer_size == 0 || target.size() != size_t(no_points)) {
        ring_buffer_unit::size_message();
        return;
    }
    target = point_wise_mean();
}

// ---- Dark and background ----

void poi_spectrum_ring_buffer::save_as_dark()
{
    // The spectrum is averaged from the slots now, whereas the vector below is whatever the last
    // spectra_are_stable left in the mean row.
    dark_spectrum = point_wise_mean();
    dark_spectrum_vector = average_spectral_data.back();
}

void poi_spectrum_ring_buffer::zero_dark_spectrum()
{
    dark_spectrum.assign(size_t(no_points), 0.0f);
    dark_spectrum_vector = average_spectral_data.back();
}

void poi_spectrum_ring_buffer::save_as_background()
{
    background_spectrum = point_wise_mean();
    background_spectrum_vector = average_spectral_data.back();
    if (floating_background_active())
        floating_background_absorb_new_data(background_spectrum);
}

// ---- Floating background ----

void poi_spectrum_ring_buffer::floating_background_reset_data()
{
    // The slots become empty, not zero, so floating_background_pixel_value gives NaN until a
    // background has been absorbed.
    floating_background_spectra.assign(size_t(std::max(floating_background_no_spectra, 0)), {});
    floating_background_counter = -1;
}

void poi_spectrum_ring_buffer::floating_background_absorb_new_data(const std::vector<float>& spectrum)
{
    const auto slot_count = int32_t(floating_background_spectra.size());
    if (slot_count == 0)
        return;
    if (floating_background_counter < 0) {
        floating_background_no_points = int32_t(spectrum.size());
        // Filling every slot makes the mean valid from the first spectrum on. With 3 slots, a
        // first value of 10 and a second of 16 give (10 + 10 + 16) / 3 = 12.
        for (std::vector<float>& slot : floating_background_spectra)
            slot = spectrum;
        // Pointing at the last slot makes the next spectrum wrap to slot 0, and replacement then
        // proceeds in order of age.
        floating_background_counter = slot_count - 1;
        return;
    }
    // A spectrum of another length is dropped with a warning and the counter stays, so all slots
    // keep one common length.
    if (int32_t(spectrum.size()) != floating_background_no_points) {
        show_message(
            QStringLiteral("Warning: Measured spectrum length differs from length of floating background spectra!"));
        return;
    }
    ++floating_background_counter;
    if (floating_background_counter >= slot_count)
        floating_background_counter = 0;
    floating_background_spectra[size_t(floating_background_counter)] = spectrum;
}

float poi_spectrum_ring_buffer::floating_background_pixel_value(int32_t index) const
{
    if (floating_background_spectra.empty() || index < 0)
        return std::numeric_limits<float>::quiet_NaN();
    double sum = 0.0;
    for (const std::vector<float>& slot : floating_background_spectra) {
        if (size_t(index) >= slot.size())
            return std::numeric_limits<float>::quiet_NaN();
        sum += slot[size_t(index)];
    }
    return float(sum / double(floating_background_spectra.size()));
}

// ---- Dialogs and displays ----

void poi_spectrum_ring_buffer::buffer_size_dialog()
{
    QString answer = QString::number(buffer_size);
    int32_t size = 0;
    // Cancelling, text that is not an integer and numbers out of range all leave the buffer
    // unchanged, without a message.
    if (dialogs().input_box(ring_buffer_unit::dialog_caption, QStringLiteral("Buffer size: "), answer) &&
        integer_from_string(answer, size) && size >= 0 && size <= ring_buffer_maximum_slots)
        set_buffer_size(size);
}

void poi_spectrum_ring_buffer::floating_background_dialog()
{
    // Asks again until the user cancels or enters a valid count; an empty answer repeats the
    // question without a message.
    for (;;) {
        QString answer = QString::number(floating_background_no_spectra);
        if (!dialogs().input_box(ring_buffer_unit::dialog_caption,
                                 QStringLiteral("Number of floating background spectra: "), answer))
            return;
        if (answer.isEmpty())
            continue;
        int32_t count = 0;
        if (integer_from_string(answer, count) && count >= 1 && count <= floating_background_maximum_spectra) {
            // Confirming the present number keeps the spectra collected so far; only a real change
            // discards them.
            if (count != floating_background_no_spectra) {
                floating_background_no_spectra = count;
                floating_background_reset_data();
            }
            return;
        }
        show_message(answer +
                     QStringLiteral(" could not be converted to a number of floating background spectra. Try again!"));
    }
}

void poi_spectrum_ring_buffer::tolerated_deviation_dialog()
{
    QString answer = single_to_string(tolerated_deviation_in_percent, 10, 2);
    float value = 0.0f;
    // A cancelled box or an unreadable number keeps the old tolerance. The tests read the field at
    // each call, so a new value applies from the next one.
    if (dialogs().input_box(ring_buffer_unit::dialog_caption,
                            QStringLiteral("Tolerated deviation for stability check [%]: "), answer) &&
        number_from_string(answer, value))
        tolerated_deviation_in_percent = value;
}

void poi_spectrum_ring_buffer::show_pixel_ranges() const
{
    QStringList lines;
    for (const pixel_range& range : pixel_ranges)
        lines << QString::number(range.first) + QStringLiteral(" ... ") + QString::number(range.last);
    show_message(lines.join(poi_line_break));
}

void poi_spectrum_ring_buffer::show_average_vectors() const
{
    const auto row_text = [](const std::vector<float>& row) {
        QString text;
        for (const float value : row)
            text += QStringLiteral("    ") + poi_number_text(value);
        return text;
    };
    QStringList lines;
    for (int32_t slot = 0; slot < buffer_size; ++slot)
        lines << row_text(average_spectral_data[size_t(slot)]);
    // A blank line sets off the mean row, which dates from the last stability test, not from the
    // slot rows listed above it.
    lines << QString() << row_text(average_spectral_data.back());
    show_message(lines.join(poi_line_break));
}
