// Tmain's settings stream: the spectrum window's section, then the window's own block, each later
// addition behind a generation gate (the writer tests the generation it writes, the reader that of
// the file; older files get the defaults).

#include "acquire/main_unit.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "objects/exchange/poi.h"

#include <QTimer>

namespace {
namespace main_unit_stream {

// The thresholds rise in the order of the blocks in the stream. Store and load must test the same
// constant for a block, and a new block belongs at the end with a higher threshold, or files
// already written would be misread.
constexpr long double signal_checks_above = 2.93L;
constexpr long double time_out_above = 3.39L;
constexpr long double stability_above = 4.0L;
constexpr long double hdr_above = 4.34L;
constexpr long double nonlinearity_switch_above = 4.43L;
constexpr long double dark_correction_above = 4.45L;
constexpr long double glass_gap_above = 4.95L;
constexpr long double straylight_above = 5.15L;
// Dynamic ranges a stored stream may hold at most (the kind numbers name ranges 1 to 99).
constexpr int32_t most_dynamic_ranges = 99;

bool written_above(long double threshold)
{
    return generation_above(program_object_version, threshold);
}

// Depends on file_object_version, which loading a nested object can change; load_config puts it
// back before the first test.
bool read_above(long double threshold)
{
    return generation_above(file_object_version, threshold);
}

}  // namespace main_unit_stream
}  // namespace

// The stream carries no tags for these values: order and width alone tell them apart. Every change
// here needs its counterpart in load_config at the same place.
void Tmain::store_config(QIODevice& stream)
{
    using namespace main_unit_stream;
    Tgeneric_y_field::store_config(stream);
    write_int32(stream, Timer2->interval());
    for (Tgeneric_y_field* field : {dark.get(), ref.get(), corr.get(), raw.get()})
        field->store_config(stream);
    write_single(stream, dev_min);
    write_single(stream, dev_max);
    write_int32(stream, dev_nop);
    write_uint8(stream, uint8_t(dev_spec));
    if (written_above(signal_checks_above)) {
        for (float value : {overload_threshold, check_range_minimum, check_range_maximum, tolerated_dark_average_minimum,
                            tolerated_dark_average_maximum, tolerated_background_average_minimum,
                            tolerated_background_average_maximum})
            write_single(stream, value);
        for (bool log : {log_dark_signal, log_background_signal, log_sample_signal})
            write_bool(stream, log);
        for (float value : {average_dark_signal, average_background_signal, average_sample_signal})
            write_single(stream, value);
    }
    if (written_above(time_out_above)) {
        write_int32(stream, time_out_check_ms);
        write_int32(stream, time_out_check_repetitions);
    }
    if (written_above(stability_above)) {
        // The switch is stored as a 32-bit number, not as a bool; on reading, only 1 counts as on.
        write_int32(stream, stability_check ? 1 : 0);
        write_int32(stream, ring_buffer->buffer_size);
        write_single(stream, ring_buffer->tolerated_deviation_in_percent);
    }
    if (written_above(hdr_above)) {
        write_int32(stream, hdr_no_dynamic_ranges);
        write_int32(stream, hdr_max_counts);
        // Each range takes two 32-bit numbers, 8 bytes, so 3 ranges take 24. The reader checks the
        // count with this same 8.
        for (int32_t range = 0; range < hdr_no_dynamic_ranges; ++range) {
            write_int32(stream, hdr_integration_time[size_t(range)]);
            write_int32(stream, hdr_averaging[size_t(range)]);
        }
    }
    if (written_above(nonlinearity_switch_above))
        write_bool(stream, apply_nonlinearity_correction);
    if (written_above(dark_correction_above)) {
        write_single(stream, nonlinearity_coefficient_1);
        write_single(stream, nonlinearity_coefficient_2);
        write_single(stream, nonlinearity_coefficient_3);
        write_int32(stream, dark_signal_correction_center_point);
        write_int32(stream, dark_signal_correction_range);
        write_bool(stream, dynamic_dark_correction);
    }
    if (written_above(glass_gap_above)) {
        write_int32(stream, glass_gap_training_scans);
        write_int32(stream, glass_gap_max_reference_scans);
        write_int32(stream, glass_gap_max_sample_scans);
        write_single(stream, glass_gap_avg_signal_threshold);
    }
    if (written_above(straylight_above)) {
        write_single(stream, straylight_min);
        write_single(stream, straylight_max);
        write_single(stream, straylight_factor);
    }
}

// Reads what store_config writes, in the same order. Where the file is too old for a block, the
// matching defaults are set, so values from before the load do not linger.
void Tmain::load_config(QIODevice& stream)
{
    using namespace main_unit_stream;
    Tgeneric_y_field::load_config(stream);
    // Remembers the generation of the window's own section. Each of the four fields loads a
    // section of its own and may leave a different file_object_version behind, which would send
    // the gates below down the wrong branch; hence it is restored after each field.
    const float generation = file_object_version;
    Timer2->setInterval(read_int32(stream));
    for (Tgeneric_y_field* field : {dark.get(), ref.get(), corr.get(), raw.get()}) {
        field->load_config(stream);
        file_object_version = generation;
    }
    dev_min = read_single(stream);
    dev_max = read_single(stream);
    const int32_t points = read_int32(stream);
    // The count is checked before it reaches dev_nop, because initialize_ring_buffer later passes
    // dev_nop to the buffer as its number of points. Zero is accepted.
    if (points < 0 || points > ring_buffer_maximum_points)
        throw stream_read_error();
    dev_nop = points;
    dev_spec = spec_unit_type(read_uint8(stream));

    if (read_above(signal_checks_above)) {
        for (float* value : {&overload_threshold, &check_range_minimum, &check_range_maximum,
                             &tolerated_dark_average_minimum, &tolerated_dark_average_maximum,
                             &tolerated_background_average_minimum, &tolerated_background_average_maximum})
            *value = read_single(stream);
        for (bool* log : {&log_dark_signal, &log_background_signal, &log_sample_signal})
            *log = read_bool(stream);
        for (float* value : {&average_dark_signal, &average_background_signal, &average_sample_signal})
            *value = read_single(stream);
    } else {
        signal_check_set_default_values();
    }

    if (read_above(time_out_above)) {
        time_out_check_ms = read_int32(stream);
        time_out_check_repetitions = read_int32(stream);
    } else {
        time_out_check_ms = 100;
        time_out_check_repetitions = 500;
    }

    // The defaults are set ahead of the gate so that old and new files share the buffer setup
    // below. A file without this block gets one slot, 5 percent tolerance and the check switched
    // off.
    int32_t buffer_size = 1;
    float tolerated_deviation = 5.0f;
    stability_check = false;
    if (read_above(stability_above)) {
        stability_check = read_int32(stream) == 1;
        buffer_size = read_int32(stream);
        // A size out of range is refused before the buffer is resized to it.
        if (buffer_size < 0 || buffer_size > ring_buffer_maximum_slots)
            throw stream_read_error();
        tolerated_deviation = read_single(stream);
    }
    ring_buffer->set_buffer_size(buffer_size);
    ring_buffer->tolerated_deviation_in_percent = tolerated_deviation;
    // Needs both the device range read above and the new buffer size, so it cannot move further
    // up.
    initialize_ring_buffer();
    update_stability_check_settings();

    if (read_above(hdr_above)) {
        const int32_t ranges = read_int32(stream);
        const int32_t max_counts = read_int32(stream);
        // The maximum counts lie between the number of ranges and the pairs, so both are read
        // before the check, which then stands right before the pairs. The members change only once
        // the count has passed.
        check_stream_count(stream, ranges, 8, most_dynamic_ranges);
        hdr_no_dynamic_ranges = ranges;
        hdr_max_counts = max_counts;
        // Comes after the new count is set and before the loop, which writes to both arrays up to
        // index ranges - 1.
        hdr_adjust_arrays();
        for (int32_t range = 0; range < ranges; ++range) {
            hdr_integration_time[size_t(range)] = read_int32(stream);
            hdr_averaging[size_t(range)] = read_int32(stream);
        }
    } else {
        hdr_default_values();
    }

    // The switch is older than the coefficients: a file of generation 4.44 has the switch but not
    // the block that follows.
    apply_nonlinearity_correction = read_above(nonlinearity_switch_above) ? read_bool(stream) : false;
    if (read_above(dark_correction_above)) {
        nonlinearity_coefficient_1 = read_single(stream);
        nonlinearity_coefficient_2 = read_single(stream);
        nonlinearity_coefficient_3 = read_single(stream);
        dark_signal_correction_center_point = read_int32(stream);
        dark_signal_correction_range = read_int32(stream);
        dynamic_dark_correction = read_bool(stream);
    } else {
        // Keeps the switch across the call for the defaults, so that the value read from the file
        // stands. At generation 4.44 a stored true survives while the coefficients get their
        // defaults.
        const bool switch_read = apply_nonlinearity_correction;
        nonlinearity_coefficients_set_default_values();
        apply_nonlinearity_correction = switch_read;
        dynamic_dark_correction_set_default_values();
    }

    if (read_above(glass_gap_above)) {
        glass_gap_training_scans = read_int32(stream);
        glass_gap_max_reference_scans = read_int32(stream);
        glass_gap_max_sample_scans = read_int32(stream);
        glass_gap_avg_signal_threshold = read_single(stream);
    } else {
        glass_gap_set_default_values();
    }

    if (read_above(straylight_above)) {
        straylight_min = read_single(stream);
        straylight_max = read_single(stream);
        straylight_factor = read_single(stream);
    } else {
        straylight_set_default_values();
    }
    // Comes last, when every switch has its value from the file or its default.
    follow_loaded_switches();
}
