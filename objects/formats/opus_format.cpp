/*
 * Reads an OPUS file from memory: the directory gives the blocks, find_blocks picks the ones to
 * use, the data-status block gives point count, x ends and factor, and read_values takes the
 * wanted points. The steps depend on each other in that order, and each seeks to its own block.
 * The result is collected in an opus_spectrum, and import_opus_partial copies it to the field only
 * when it is complete. import_opus asks for the whole axis and then runs the NaN repair.
 */
#include "objects/formats/opus_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/instrument_file.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
namespace opus_format_unit {

constexpr int32_t most_directory_entries = 50;
// Ends the search for a name in a block that has no "END" record.
constexpr int32_t most_comment_records = 43;
constexpr qsizetype longest_text = 255;
constexpr int32_t ratio = 3;
constexpr int32_t data_status_block = 1;
constexpr int32_t sample_parameter_block = 10;

const QString no_valid_data = QStringLiteral("This OPUS-File contains no valid data!");

// The fields of a directory entry's block type.
struct opus_block {
    int32_t offset = 0;
    int32_t kind = 0;
    int32_t parameter_type = 0;
    int32_t data_type = 0;
    int32_t extension = 0;
    bool flag = false;
};

// Takes the type word apart by bits: 2-3 kind, 4-8 parameter type, 10-16 data type, 19-20
// extension, 22 flag; the other bits are ignored. 0x40F gives kind 3, parameter type 0 and data
// type 1, a ratio's data block; 0x41F differs only in parameter type 1, its data-status block.
opus_block block_of(int32_t type, int32_t offset)
{
    opus_block block;
    block.offset = offset;
    block.kind = (type & 0xC) >> 2;
    block.parameter_type = (type & 0x1F0) >> 4;
    block.data_type = (type & 0x1FC00) >> 10;
    block.extension = (type & 0x180000) >> 19;
    block.flag = (type & 0x400000) != 0;
    return block;
}

std::vector<opus_block> read_directory(QIODevice& in)
{
    seek_to(in, 12);
    const int32_t directory_offset = read_int32(in);
    seek_to(in, 20);
    const int32_t entries = read_int32(in);
    seek_to(in, directory_offset);
    // An entry takes 12 bytes, three 32-bit words: type, a word not used here, and offset.
    const int32_t held = checked_count(in, std::min(entries, most_directory_entries), 12);
    std::vector<opus_block> blocks(static_cast<size_t>(held));
    for (opus_block& block : blocks) {
        // Read in a statement of its own, because the order in which the arguments of one call are
        // evaluated is not fixed.
        const int32_t type = read_int32(in);
        read_int32(in);
        block = block_of(type, read_int32(in));
    }
    return blocks;
}

// The blocks found; a later match replaces an earlier one.
struct found_blocks {
    // The pointers lead into the vector given to find_blocks, which must outlive them and stay
    // unchanged.
    const opus_block* sample_parameters = nullptr;
    const opus_block* data_status = nullptr;
    const opus_block* data = nullptr;
};

void search_data_blocks(const std::vector<opus_block>& blocks, bool single_channels, found_blocks& found)
{
    for (const opus_block& block : blocks) {
        // The kinds 1 and 2 are the single channels.
        const bool kind_wanted = single_channels ? block.kind == 1 || block.kind == 2 : block.kind == ratio;
        if (!kind_wanted)
            continue;
        if (block.parameter_type == data_status_block)
            found.data_status = &block;
        // A data-status block carries a data type too, so its parameter type has to be ruled out
        // here.
        if (block.data_type > 0 && block.parameter_type != data_status_block && block.extension == 0 && !block.flag)
            found.data = &block;
    }
}

found_blocks find_blocks(const std::vector<opus_block>& blocks)
{
    found_blocks found;
    for (const opus_block& block : blocks) {
        if (block.parameter_type == sample_parameter_block)
            found.sample_parameters = &block;
    }
    search_data_blocks(blocks, false, found);
    // Runs when either block is missing. A block found in the ratio pass stays unless a
    // single-channel block replaces it.
    if (!found.data || !found.data_status)
        search_data_blocks(blocks, true, found);
    return found;
}

// The head of a parameter record: its name, then (after the type) its size in 16-bit words.
struct record_head {
    QByteArray name;
    uint16_t size = 0;
};

// A head takes 8 bytes: three of name, one skipped, two of type and two of size. The stream then
// stands at the value, which the caller must read or skip before the next head.
record_head read_record_head(QIODevice& in)
{
    record_head head;
    head.name.resize(3);
    read_bytes(in, head.name.data(), 3);
    skip_bytes(in, 1);
    read_int16(in);
    head.size = read_uint16(in);
    return head;
}

// Past the value of a record the reader does not take; nothing when twice its size, as a 16-bit
// number, is not positive.
void skip_record_value(QIODevice& in, const record_head& head)
{
    // A size of 8 skips 16 bytes, while 16384 doubles to 32768, wraps to -32768 and skips nothing.
    const auto bytes = static_cast<int16_t>(2 * head.size);
    if (bytes > 0)
        skip_bytes(in, bytes);
}

// Stops at a zero byte, which is consumed but not kept, after 255 bytes, or at the end of the
// data. The size in the record head plays no part.
QString zero_terminated_text(QIODevice& in)
{
    QByteArray text;
    while (text.size() < longest_text && bytes_left(in) > 0) {
        const auto byte = static_cast<char>(read_uint8(in));
        if (byte == '\0')
            break;
        text.append(byte);
    }
    return from_ansi(text);
}

QString read_comment(QIODevice& in, const opus_block* sample_parameters, const char* name)
{
    if (!sample_parameters)
        return {};
    // Each call starts again at the head of the block, so the order of the names in the file does
    // not matter. A missing block or name gives an empty text.
    seek_to(in, sample_parameters->offset);
    for (int32_t record = 0; record < most_comment_records; ++record) {
        const record_head head = read_record_head(in);
        if (head.name == name)
            return zero_terminated_text(in);
        if (head.name == "END")
            break;
        skip_record_value(in, head);
    }
    return {};
}

struct data_status {
    int32_t points = 0;
    double first_x = 0;
    double last_x = 0;
    double factor = 1;
};

// The records up to "END"; nothing when the block runs to the end of the file without it.
std::optional<data_status> read_data_status(QIODevice& in, const opus_block& block)
{
    data_status status;
    seek_to(in, block.offset);
    while (bytes_left(in) > 0) {
        const record_head head = read_record_head(in);
        if (head.name == "END")
            return status;
        // The known records are read by their fixed type, whatever size their head gives.
        if (head.name == "NPT")
            status.points = read_int32(in);
        else if (head.name == "FXV")
            status.first_x = read_double(in);
        else if (head.name == "LXV")
            status.last_x = read_double(in);
        else if (head.name == "CSF")
            status.factor = read_double(in);
        else if (head.name == "MXY" || head.name == "MNY")
            read_double(in);
        else
            skip_record_value(in, head);
    }
    return std::nullopt;
}

// What is read of the data block: the first point taken, how many, and the grid they lie on.
struct point_window {
    int32_t first = 0;
    int32_t last = 0;
    long double min = 0;
    long double max = 0;
};

// The points between the bounds on the axis from low to high x with n + 1 points, counted from
// low x; nothing when none lies between them.
std::optional<point_window> window_on_axis(long double low, long double high, int32_t n, float lower, float upper)
{
    // Index 0 is low x and n is high x. With low 400, high 4000, n 1800, lower 1001 and upper
    // 2000, first is trunc(300.5) = 300 and last is 800 + 1 = 801. A negative result is lifted to
    // 0.
    const long double first = std::max(std::trunc((lower - low) * n / (high - low)), 0.0L);
    const long double last =
        upper < 0 ? n : std::min(std::trunc((upper - low) * n / (high - low)) + 1, static_cast<long double>(n));
    // Written as a negation so that a NaN also gives nothing. It comes before the casts: past it
    // both indexes lie within 0 to n and fit an int32_t.
    if (!(first <= last))
        return std::nullopt;
    point_window window;
    window.first = static_cast<int32_t>(first);
    window.last = static_cast<int32_t>(last);
    // Computed back from the whole indexes, so the range fits the points taken and not the bounds
    // asked for: 1000 to 2002 in the example above.
    window.min = low + (high - low) * window.first / n;
    window.max = low + (high - low) * window.last / n;
    return window;
}

struct opus_spectrum {
    grid_values read;
    QString snm;
    QString cnm;
    QString sfm;
};

// The values of the data block, the window's points of them, in rising x.
std::optional<grid_values> read_values(QIODevice& in, const opus_block& block, const data_status& status, float lower,
                                         float upper)
{
    seek_to(in, block.offset);
    // Each stored value is a 4-byte single.
    const int32_t points = checked_count(in, status.points, 4);
    const bool falling = status.first_x > status.last_x;
    const long double low = falling ? status.last_x : status.first_x;
    const long double high = falling ? status.first_x : status.last_x;
    // The number of intervals, which is also the index of the last point.
    const int32_t n = points - 1;
    point_window window{0, n, low, high};
    if (lower >= 0 || upper >= 0) {
        // window_on_axis divides by n and by high - low, so a single point or an axis without
        // length must not reach it.
        std::optional<point_window> inside =
            n > 0 && low < high ? window_on_axis(low, high, n, lower, upper) : std::nullopt;
        if (!inside) {
            show_message(QStringLiteral("The OPUS spectrum has no points between the bounds!"));
            return std::nullopt;
        }
        window = *inside;
    }
    // The window counts from low x, but a falling file stores high x first. For the window 300 to
    // 801 of n = 1800 it skips 1800 - 801 = 999 values, reads 502 and reverses them below. The
    // product is formed in 64 bits so that large counts do not overflow.
    skip_bytes(in, 4 * static_cast<int64_t>(falling ? n - window.last : window.first));
    grid_values read;
    read.min = static_cast<float>(window.min);
    read.max = static_cast<float>(window.max);
    read.values.resize(static_cast<size_t>(window.last - window.first + 1));
    for (float& value : read.values)
        value = static_cast<float>(read_single(in) * status.factor);
    if (falling)
        std::reverse(read.values.begin(), read.values.end());
    return read;
}

std::optional<opus_spectrum> read_opus_bytes(QByteArray& bytes, float lower, float upper)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    const std::vector<opus_block> blocks = read_directory(in);
    const found_blocks found = find_blocks(blocks);
    const bool no_data = !found.data || !found.data_status;
    if (no_data)
        show_message(no_valid_data);
    // Tests only the offset of the last entry held. The return waits until after this test, so a
    // file can give both messages.
    const bool old_structure = !blocks.empty() && bytes.size() < blocks.back().offset;
    if (old_structure)
        show_message(QStringLiteral("This OPUS-File has an old structure - at the moment not readable !"));
    if (no_data || old_structure)
        return std::nullopt;

    opus_spectrum spectrum;
    spectrum.snm = read_comment(in, found.sample_parameters, "SNM");
    spectrum.cnm = read_comment(in, found.sample_parameters, "CNM");
    spectrum.sfm = read_comment(in, found.sample_parameters, "SFM");
    const std::optional<data_status> status = read_data_status(in, *found.data_status);
    if (!status || status->points < 1) {
        show_message(no_valid_data);
        return std::nullopt;
    }
    std::optional<grid_values> read = read_values(in, *found.data, *status, lower, upper);
    if (!read)
        return std::nullopt;
    spectrum.read = std::move(*read);
    return spectrum;
}

}  // namespace opus_format_unit
}  // namespace

template <class Field>
bool import_opus_partial(generic_y_field_impl<Field>& spectrum, const QString& file_name, float lower, float upper)
{
    using namespace opus_format_unit;
    // Stays empty both when the reader gave up with its own message and when something was thrown.
    std::optional<opus_spectrum> read;
    try {
        read = read_binary_file(QStringLiteral("OPUS"), file_name,
                                [lower, upper](QByteArray& bytes) { return read_opus_bytes(bytes, lower, upper); });
    } catch (...) {
        show_message(
            QStringLiteral(" An unknown error during reading the OPUS-File occured / please contact Halvik "
                           "Hard- and Software"));
    }
    if (!read)
        return false;
    // Reached only with a complete result, so a failure above leaves the field untouched.
    spectrum.SNM_comment = read->snm;
    spectrum.CNM_comment = read->cnm;
    spectrum.SFM_comment = read->sfm;
    spectrum.comment = trim_blanks_and_controls(read->snm) + QStringLiteral("  ") +
                       trim_blanks_and_controls(read->sfm) + QStringLiteral("  ") + trim_blanks_and_controls(read->cnm);
    const auto points = static_cast<int32_t>(read->read.values.size());
    spectrum.set_range(read->read.min, read->read.max, points, spec_unit_type::wavenumber);
    spectrum.y_data = std::move(read->read.values);
    return true;
}

template <class Field>
bool import_opus(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    // Two negative bounds select the whole axis.
    const bool read = import_opus_partial(spectrum, file_name, -1, -1);
    // Runs after a failed read as well.
    spectrum.remove_nan_data();
    return read;
}

// Other field types need their own lines here, as the template bodies are not in the header.
template bool import_opus_partial(generic_y_field_impl<Tgeneric_field>&, const QString&, float, float);
template bool import_opus_partial(generic_y_field_impl<nv_generic_field>&, const QString&, float, float);
template bool import_opus(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_opus(generic_y_field_impl<nv_generic_field>&, const QString&);
