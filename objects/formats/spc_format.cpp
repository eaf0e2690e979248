/*
 * Converts SPC spectra between file bytes and a field. Both imports go through read_spc and differ
 * in how the subfile is chosen and whether separate x values are taken; read_spc_file dispatches
 * on the version byte, and the result is turned to rising x before the spectrum takes it. The
 * export finds one exponent for all values, scales them to int32 and hands over the file only when
 * each value fits. Reading also sets the two globals, which callers can look at afterwards.
 */
#include "objects/formats/spc_format.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/plot/field_statistics.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/number_question.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/xy_resampling.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

// Set back to 1 at the start of each read and overwritten by the new layout's header. The
// parameter below has no such reset: it changes only when a new-layout subfile is read.
int32_t spectracalc_no_subfiles = 1;
float spectracalc_subfile_parameter = 0.0f;

namespace {
namespace spc_format_unit {

constexpr uint8_t new_layout = 0x4B;
constexpr uint8_t old_layout = 0x4D;
constexpr uint8_t separate_x_flag = 0x80;
// Compared as an unsigned byte. The export stays at or below 126, so an exponent it writes cannot
// be mistaken for this mark.
constexpr uint8_t float_values = 128;
constexpr int32_t largest_exponent = 126;
constexpr qint64 new_header_size = 512;
constexpr qint64 old_header_size = 256;
constexpr qint64 subfile_header_size = 32;

// 2^(32 - e) the way the writer forms it: from the natural logarithm, in extended precision.
long double writing_scale(int32_t e)
{
    return std::exp((32 - e) * std::log(2.0L));
}

// The smallest exponent from 0 up at which the extreme of larger magnitude still fits an int32.
// For values from 0 to 100 it is 8, since 100 x 2^25 is too large and 100 x 2^24 = 1677721600
// fits; for -200 to 100 the lower end decides and gives 9.
int32_t exponent_for(long double largest, long double smallest)
{
    int32_t e = 0;
    if (smallest > 0 || largest > -smallest) {
        // At the largest exponent the search stops even if the value is still too large;
        // spc_file_contents then refuses it while writing.
        while (largest * writing_scale(e) > 2147483647.0L && e < largest_exponent)
            ++e;
    }
    if (largest < 0 || -smallest >= largest) {
        while (smallest * writing_scale(e) < -2147483646.0L && e < largest_exponent)
            ++e;
    }
    return e;
}

// The value of a stored integer under the file's exponent byte (read as a signed byte).
float scaled_value(int32_t stored, uint8_t exponent)
{
    // Undoes writing_scale: 1677721600 under exponent 8 is 1677721600 x 2^-24 = 100. The signed
    // reading lets bytes above 128 stand for negative exponents.
    return static_cast<float>(std::ldexp(static_cast<long double>(stored), static_cast<int8_t>(exponent) - 32));
}

// Either form takes 4 bytes, which the subfile size in read_new_layout relies on.
float new_layout_value(QIODevice& in, uint8_t exponent)
{
    return exponent == float_values ? read_single(in) : scaled_value(read_int32(in), exponent);
}

float old_layout_value(QIODevice& in, uint8_t exponent)
{
    // The two reads stay separate statements because the operands of one expression have no fixed
    // order, and the high word has to be read first.
    const uint32_t high = read_uint16(in);
    const uint32_t low = read_uint16(in);
    return scaled_value(static_cast<int32_t>(high << 16 | low), exponent);
}

void report_bad_count()
{
    show_message(QStringLiteral("SPC import: the file gives no valid number of points!"));
}

// Which subfile to read, given the count of the file.
using subfile_choice = std::function<int32_t(int32_t count)>;

// A single subfile is taken without a question; otherwise the box is preset with the last one.
int32_t ask_for_subfile(int32_t count)
{
    if (count <= 1)
        return 1;
    const QString preset = integer_to_string(count, 3);
    return ask_for_number_up_to(QStringLiteral("Select subfile"),
                                QStringLiteral("There are ") + preset + QStringLiteral(" subfiles. Read from "), preset,
                                count);
}

// What a read found: nothing (another version byte, or a count that is no count), a spectrum on
// its grid, or values at separate x positions.
struct spc_contents {
    std::optional<grid_values> spectrum;
    std::vector<float> separate_x;
};

// Expects the stream at byte 0. The choice gets a count of at least 1 and must answer from 1 to
// that count, because the skip to the subfile does not check it again.
spc_contents read_new_layout(QIODevice& in, const subfile_choice& choose, bool take_separate_x)
{
    const uint8_t flags = read_uint8(in);
    seek_to(in, 3);
    const uint8_t exponent = read_uint8(in);
    const int32_t points = read_int32(in);
    const double first_x = read_double(in);
    const double last_x = read_double(in);
    const int32_t subfiles = read_int32(in);
    seek_to(in, new_header_size);
    // Stored before the checks, as the header gives it, so it is also set for a file that is
    // refused below.
    spectracalc_no_subfiles = subfiles;
    if (points < 0) {
        report_bad_count();
        return {};
    }
    const bool separate_x = take_separate_x && (flags & separate_x_flag) != 0;
    spc_contents contents;
    if (separate_x) {
        // The x values, shared by the subfiles, stand between the header and the first subfile;
        // reading them leaves the stream at the first subfile header.
        contents.separate_x.resize(static_cast<size_t>(checked_count(in, points, 4)));
        for (float& x : contents.separate_x)
            x = read_single(in);
    }
    // Counted in 64 bits, as 4 bytes times a large int32 count exceeds 32 bits.
    const int64_t subfile_size = subfile_header_size + 4 * static_cast<int64_t>(points);
    const int32_t chosen = choose(checked_count(in, std::max(subfiles, 1), subfile_size));
    // With 1000 points a subfile takes 4032 bytes, so subfile 3 skips 2 x 4032 + 4 = 8068 to reach
    // its parameter. The 4 bytes before it, the 4 of the parameter and the 24 skipped next make up
    // the 32-byte subfile header.
    skip_bytes(in, (chosen - 1) * subfile_size + 4);
    spectracalc_subfile_parameter = read_single(in);
    skip_bytes(in, subfile_header_size - 8);

    grid_values read;
    // The first x may be the larger one here; read_spc puts the grid in order later.
    read.min = static_cast<float>(first_x);
    read.max = static_cast<float>(last_x);
    read.values.resize(static_cast<size_t>(points));
    for (float& value : read.values)
        value = new_layout_value(in, exponent);
    contents.spectrum = std::move(read);
    return contents;
}

// The exponent is the low byte of a 16-bit field, and the number of points is stored as a single,
// so it has to convert to a non-negative integer before it can size the vector.
spc_contents read_old_layout(QIODevice& in)
{
    seek_to(in, 2);
    const auto exponent = static_cast<uint8_t>(read_int16(in) & 0xFF);
    const float stored_points = read_single(in);
    grid_values read;
    read.min = read_single(in);
    read.max = read_single(in);
    seek_to(in, old_header_size);
    int32_t points = 0;
    if (!nearest_int32(stored_points, points) || points < 0) {
        report_bad_count();
        return {};
    }
    read.values.resize(static_cast<size_t>(checked_count(in, points, 4)));
    for (float& value : read.values)
        value = old_layout_value(in, exponent);
    return {std::move(read), {}};
}

spc_contents read_spc_file(const QString& file_name, const subfile_choice& choose, bool take_separate_x)
{
    spectracalc_no_subfiles = 1;
    return read_binary_file(QStringLiteral("SPC"), file_name, [&](QByteArray& bytes) -> spc_contents {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        seek_to(in, 1);
        const uint8_t version = read_uint8(in);
        // Back to the start, because read_new_layout takes its flags from byte 0.
        seek_to(in, 0);
        if (version == new_layout)
            return read_new_layout(in, choose, take_separate_x);
        if (version == old_layout)
            return read_old_layout(in);
        show_message(QStringLiteral("SPC import: the file is no SpectraCalc file (version byte %1)!").arg(version));
        return {};
    });
}

template <class Field>
bool read_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name, const subfile_choice& choose,
              bool take_separate_x)
{
    spc_contents contents = read_spc_file(file_name, choose, take_separate_x);
    if (contents.spectrum && contents.spectrum->values.size() < 2) {
        show_message(QStringLiteral("SPC import: the file holds fewer than 2 points!"));
        contents.spectrum.reset();
    }
    const bool read = contents.spectrum.has_value();
    if (read) {
        // This grid hides the outer bool of the same name only inside the block; the function
        // returns the bool.
        grid_values read =
            contents.separate_x.empty()
                ? std::move(*contents.spectrum)
                : handle_separate_x_values(std::move(contents.separate_x), std::move(contents.spectrum->values));
        put_grid_upward(read);
        take_grid_values(spectrum, std::move(read));
    }
    spectrum.remove_nan_data();
    return read;
}

}  // namespace spc_format_unit
}  // namespace

// The fields follow one another without seeks, so their order fixes their offsets: exponent at 3,
// count at 4, the x range at 8 and 16, the number of subfiles at 24. The flags byte 0 announces no
// separate x values.
std::optional<QByteArray> spc_file_contents(float min, float max, std::span<const float> values)
{
    using namespace spc_format_unit;
    const auto n = static_cast<int32_t>(values.size());
    const int32_t e = exponent_for(max_of_field(values, n), min_of_field(values, n));
    const long double scale = writing_scale(e);

    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    write_uint8(out, 0);
    write_uint8(out, new_layout);
    write_uint8(out, 0);
    write_uint8(out, static_cast<uint8_t>(e));
    write_int32(out, n);
    write_double(out, min);
    write_double(out, max);
    write_int32(out, 1);
    // 28 bytes are written so far, so 512 + 32 - 28 = 516 zeros fill up the header and the whole
    // subfile header.
    const QByteArray zeros(new_header_size + subfile_header_size - out.pos(), '\0');
    write_bytes(out, zeros.constData(), zeros.size());
    for (const float value : values) {
        int32_t stored = 0;
        if (!nearest_int32(value * scale, stored))
            return std::nullopt;
        write_int32(out, stored);
    }
    return bytes;
}

template <class Field>
void export_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    const std::optional<QByteArray> contents = spc_file_contents(spectrum.min, spectrum.max, point_values(spectrum));
    if (!contents) {
        show_message(
            QStringLiteral("Error - values that are not numbers or too large do not fit an SPC file, "
                           "file not exported!"));
        return;
    }
    replace_file_safely(file_name, *contents);
}

template <class Field>
bool import_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    return spc_format_unit::read_spc(spectrum, file_name, spc_format_unit::ask_for_subfile, true);
}

template <class Field>
bool import_multi_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t subfile)
{
    return spc_format_unit::read_spc(
        spectrum, file_name,
        [subfile](int32_t count) {
            // Subfile 0 would make the skip in read_new_layout negative, and one above the count
            // would lead past the last subfile.
            if (subfile < 1 || subfile > count)
                throw std::out_of_range("SPC subfile number outside the file's subfiles");
            return subfile;
        },
        false);
}

grid_values handle_separate_x_values(std::vector<float> x, std::vector<float> y)
{
    grid_values read;
    // The smallest and largest element of an empty range do not exist, so they must not be
    // dereferenced.
    if (x.empty())
        return read;
    // Taken over all pairs and not from the ends, so the order of x does not matter: 500, 400, 450
    // gives 400 to 500.
    read.min = *std::min_element(x.begin(), x.end());
    read.max = *std::max_element(x.begin(), x.end());
    read.values = resample_xy_pairs(x, y, read.min, read.max, pair_ordering::reversal, resampling_limit);
    return read;
}

// A further field type needs its own three lines here, or its calls do not link.
template void export_spc(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_spc(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_spc(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_spc(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_multi_spc(generic_y_field_impl<Tgeneric_field>&, const QString&, int32_t);
template bool import_multi_spc(generic_y_field_impl<nv_generic_field>&, const QString&, int32_t);
