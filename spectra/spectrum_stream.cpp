// The configuration stream of the simulated spectrum. Every block after the first eight is gated
// by the object generation; a block a stream does not hold gives its stated default.

#include "spectra/spectrum_simulation.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "layers/layer_stack_list.h"
#include "spectra/spectra_main_window.h"

#include <algorithm>
#include <stdexcept>

namespace {
namespace spectrum_stream_unit {

// The thresholds stand in the order of the blocks in the stream, not in order of size, since later
// generations also put blocks between earlier ones. A stream of generation 2.5, for instance,
// holds the constants, the stack position and the resolution, but neither the target spectrum
// (3.0) before them nor the weight curve (3.3) among them. store_config and load_config must test
// the same constant for a block, or everything behind it is read from the wrong place.
constexpr long double target_spectrum_from = 3.0L;
constexpr long double power_spectrum_from = 3.81L;
constexpr long double constants_from = 1.51L;
constexpr long double stack_position_from = 1.63L;
constexpr long double angle_distribution_from = 1.67L;
constexpr long double difference_curve_from = 1.69L;
constexpr long double weight_curve_from = 3.3L;
constexpr long double import_option_from = 2.17L;
constexpr long double spectrometer_from = 2.18L;
constexpr long double resolution_from = 2.19L;
constexpr long double automation_export_from = 2.62L;
constexpr long double smoothing_from = 2.9L;
constexpr long double divide_by_100_from = 2.98L;
constexpr long double u_value_from = 3.29L;
constexpr long double validation_rules_from = 3.51L;
constexpr long double penalty_shape_from = 3.57L;
constexpr long double wvase32_from = 3.9L;
constexpr long double peak_search_from = 4.57L;
constexpr long double interval_fit_from = 4.69L;
constexpr long double error_limits_from = 4.96L;
constexpr long double confidence_curve_from = 5.03L;

// The names of C1 ... C6: six fields of a length byte and 30 single-byte characters.
constexpr int name_field_bytes = 31;
// With the length byte this fills the 31 bytes of a field, so the six names take 186 bytes
// whatever their lengths.
constexpr int name_characters = 30;
// Every stored string begins with its 4-byte length.
constexpr qint64 least_string_bytes = 4;

// Builds the whole zero-filled block first and writes it in one go, so short names leave zeros
// behind them and the block keeps its fixed size.
void write_names(QIODevice& stream, const std::array<QString, 6>& names)
{
    QByteArray block(6 * name_field_bytes, '\0');
    for (size_t k = 0; k < names.size(); ++k) {
        // Cut after the conversion, so the limit counts stored bytes; a longer name loses its end
        // in the stream while the field in memory keeps it.
        const QByteArray text = to_ansi(names[k]).left(name_characters);
        char* field = block.data() + k * name_field_bytes;
        field[0] = static_cast<char>(text.size());
        std::copy(text.begin(), text.end(), field + 1);
    }
    write_bytes(stream, block.constData(), block.size());
}

// Counterpart of write_names: takes the full block, then cuts each name to the length its first
// byte gives.
void read_names(QIODevice& stream, std::array<QString, 6>& names)
{
    QByteArray block(6 * name_field_bytes, '\0');
    read_bytes(stream, block.data(), block.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const char* field = block.constData() + k * name_field_bytes;
        // The length byte is read as unsigned and limited to 30. A damaged byte of 200 thus gives
        // 30 characters instead of a negative length, and the last name, starting at byte 156 of
        // 186, cannot run past the block.
        names[k] = from_ansi(field + 1, std::min<int>(static_cast<uint8_t>(field[0]), name_characters));
    }
}

// A generation that holds a U-value object cannot be written or read without the U-value
// computation.
void require_u_value(const spectrum_u_value* u_value, float generation, const QString& refusal)
{
    // Passes when the object exists or the generation is too old to hold one; both callers later
    // use my_u_value without a test of their own and rely on this.
    if (u_value || !generation_at_least(generation, u_value_from))
        return;
    show_error_message(refusal);
    throw std::runtime_error(refusal.toStdString());
}

}  // namespace spectrum_stream_unit
}  // namespace

// Writes the blocks in exactly the order in which load_config reads them. The stream carries no
// block marks, so a block added, dropped or moved here needs the same change there.
void TSpectrum_simulation::store_config(QIODevice& stream)
{
    using namespace spectrum_stream_unit;
    const float generation = program_object_version;
    const auto at_least = [generation](long double threshold) { return generation_at_least(generation, threshold); };
    // Asked before the first byte is written, so a refusal leaves the stream as it was.
    require_u_value(my_u_value.get(), generation,
                    QStringLiteral("Error: Spectrum ") + name() +
                        QStringLiteral(" cannot be stored: its U-value object needs the U-value computation, which "
                                       "is not available!"));

    // While the flag is set the base stores the combining and the weight formula as one text,
    // which load_config splits again at the carriage return. The flag is also taken back when
    // writing throws, since formula() would otherwise go on giving both.
    storing_formulas_ = true;
    try {
        Ty_field::store_config(stream);
    } catch (...) {
        storing_formulas_ = false;
        throw;
    }
    storing_formulas_ = false;
    // From here to the reference field no generation is asked: these values are in every stream.
    write_uint8(stream, spectrum_type);
    write_uint8(stream, polarization_type);
    write_single(stream, atr_n);
    write_single(stream, incidence_angle);
    experiment->store_config(stream);
    polarization_field->store_config(stream);
    reference_field->store_config(stream);
    if (at_least(target_spectrum_from)) {
        // Here the pen comes before the line mode; the difference, weight and confidence blocks
        // have them the other way round.
        write_bool(stream, show_target_spectrum);
        write_int32(stream, target_spectrum_pen);
        write_int32(stream, target_spectrum_line_mode);
        target_spectrum->store_config(stream);
    }
    if (at_least(power_spectrum_from))
        power_spectrum->store_config(stream);
    if (at_least(constants_from)) {
        for (const float constant : d)
            write_single(stream, constant);
        write_names(stream, names);
    }
    // Only the place of the stack in the list is stored, -1 without a list, so the stack itself
    // has to come from a list in the same order when the spectrum is loaded.
    if (at_least(stack_position_from))
        write_int32(stream, layer_stacks ? layer_stacks->layer_stack_position(layer_stack) : -1);
    if (at_least(angle_distribution_from))
        angle_distribution->store_config(stream);
    if (at_least(difference_curve_from)) {
        write_bool(stream, difference_flag);
        write_int32(stream, difference_line_mode);
        write_int32(stream, difference_pen);
    }
    if (at_least(weight_curve_from)) {
        write_bool(stream, weight_flag);
        write_int32(stream, weight_line_mode);
        write_int32(stream, weight_pen);
    }
    if (at_least(import_option_from))
        write_bool(stream, import_measured_data);
    if (at_least(spectrometer_from)) {
        // The index is looked up anew from the assigned device. Outside a main window there is no
        // device list to refer to, so both indices become 0, in the object as well as in the
        // stream.
        if (spectra_main_window* window = main_window_of(*this)) {
            spectrometer_index = window->spectrometer_position(my_spectrometer);
        } else {
            spectrometer_index = 0;
            spectrometer_spectrum_index = 0;
        }
        write_int32(stream, spectrometer_index);
        write_int32(stream, spectrometer_spectrum_index);
    }
    if (at_least(resolution_from))
        write_single(stream, resolution);
    // Written in every generation; load_config reads this byte and drops it, which keeps the
    // following blocks in place.
    write_uint8(stream, 1);
    if (at_least(automation_export_from)) {
        write_bool(stream, automation_export);
        save_string_to_stream(automation_export_file, stream);
        write_int32(stream, automation_export_format);
    }
    if (at_least(smoothing_from)) {
        write_bool(stream, smooth_after_import);
        write_single(stream, smooth_wn_min);
        write_single(stream, smooth_wn_max);
        write_int32(stream, smooth_times);
    }
    if (at_least(divide_by_100_from))
        write_bool(stream, divide_by_100);
    if (at_least(u_value_from))
        my_u_value->store_config(stream);
    if (at_least(validation_rules_from)) {
        write_int32(stream, int32_t(validate_measured_spectra_rules.size()));
        for (const QString& rule : validate_measured_spectra_rules)
            save_string_to_stream(rule, stream);
    }
    if (at_least(penalty_shape_from))
        save_string_to_stream(penalty_shape_formula, stream);
    if (at_least(wvase32_from)) {
        save_string_to_stream(wvase32_search_string, stream);
        write_single(stream, wvase32_search_angle);
    }
    if (at_least(peak_search_from)) {
        save_string_to_stream(global_peak_search_after_fft_command, stream);
        write_bool(stream, global_peak_search_after_fft);
    }
    if (at_least(interval_fit_from)) {
        write_single(stream, interval_amplitude_base_length);
        write_bool(stream, interval_amplitude_fit);
    }
    if (at_least(error_limits_from)) {
        // The lower limit goes first, then the upper one, as load_config expects them.
        experimental_error_lower_limit->store_config(stream);
        experimental_error_upper_limit->store_config(stream);
    }
    if (at_least(confidence_curve_from)) {
        write_bool(stream, confidence_range_flag);
        write_int32(stream, confidence_range_line_mode);
        write_int32(stream, confidence_range_pen);
    }
}

// Reads by the generation of the file, where store_config goes by that of the program. Settings of
// a missing block are mostly set to the defaults of a new object, so loading into a spectrum
// already in use does not keep its former ones.
void TSpectrum_simulation::load_config(QIODevice& stream)
{
    using namespace spectrum_stream_unit;
    const float generation = file_object_version;
    const auto at_least = [generation](long double threshold) { return generation_at_least(generation, threshold); };
    require_u_value(my_u_value.get(), generation,
                    QStringLiteral("Error: A stored spectrum cannot be loaded: its U-value object needs the U-value "
                                   "computation, which is not available!"));

    Ty_field::load_config(stream);
    // The base has read both formulas as one text. "A*C1\rX/100" has its carriage return at 4: the
    // part from 5 on, "X/100", becomes the weight formula and the first 4 characters the combining
    // formula. The weight part is taken first, while the text still holds both.
    if (const qsizetype cr = combining_formula.indexOf(u'\r'); cr >= 0) {
        weight_formula = combining_formula.mid(cr + 1);
        set_formula(combining_formula.left(cr));
    }
    spectrum_type = read_uint8(stream);
    polarization_type = read_uint8(stream);
    atr_n = read_single(stream);
    incidence_angle = read_single(stream);
    // Not stored, but derived from the angle: 120 flips the stack, 90 does not, nor does anything
    // above 180.
    flip_stack = incidence_angle > 90.0f && incidence_angle <= 180.0f;
    experiment->load_config(stream);
    polarization_field->load_config(stream);
    reference_field->load_config(stream);
    if (at_least(target_spectrum_from)) {
        show_target_spectrum = read_bool(stream);
        target_spectrum_pen = read_int32(stream);
        target_spectrum_line_mode = read_int32(stream);
        target_spectrum->load_config(stream);
    } else {
        show_target_spectrum = false;
        target_spectrum_pen = 3;
        target_spectrum_line_mode = 1;
    }
    if (at_least(power_spectrum_from))
        power_spectrum->load_config(stream);
    if (at_least(constants_from)) {
        for (float& constant : d)
            constant = read_single(stream);
        read_names(stream, names);
    }
    if (at_least(stack_position_from)) {
        // The position is read even without a stack list, because its 4 bytes have to be passed
        // either way.
        const int32_t position = read_int32(stream);
        layer_stack = layer_stacks ? layer_stacks->stack(position) : nullptr;
    }
    if (at_least(angle_distribution_from))
        angle_distribution->load_config(stream);
    else
        angle_distribution->clear();
    // From here on the gate stands before the read in each expression: for an older stream && and
    // ?: skip the read, consume nothing and give the default. Each such line moves the stream on,
    // so their order is the stream's order.
    difference_flag = at_least(difference_curve_from) && read_bool(stream);
    difference_line_mode = at_least(difference_curve_from) ? read_int32(stream) : 1;
    difference_pen = at_least(difference_curve_from) ? read_int32(stream) : 2;
    weight_flag = at_least(weight_curve_from) && read_bool(stream);
    weight_line_mode = at_least(weight_curve_from) ? read_int32(stream) : 1;
    weight_pen = at_least(weight_curve_from) ? read_int32(stream) : 3;
    // The default is true here, hence the negated gate with ||: an older stream gives true without
    // a read.
    import_measured_data = !at_least(import_option_from) || read_bool(stream);
    spectrometer_index = at_least(spectrometer_from) ? read_int32(stream) : 0;
    spectrometer_spectrum_index = at_least(spectrometer_from) ? read_int32(stream) : 0;
    resolution = at_least(resolution_from) ? read_single(stream) : 0.0f;
    read_uint8(stream);
    automation_export = at_least(automation_export_from) && read_bool(stream);
    // Cleared first, so that a stream without the block leaves an empty text; the other strings
    // below follow the same pattern.
    automation_export_file.clear();
    if (at_least(automation_export_from))
        load_string_from_stream(automation_export_file, stream);
    automation_export_format = at_least(automation_export_from) ? read_int32(stream) : 4;
    smooth_after_import = at_least(smoothing_from) && read_bool(stream);
    smooth_wn_min = at_least(smoothing_from) ? read_single(stream) : 500.0f;
    smooth_wn_max = at_least(smoothing_from) ? read_single(stream) : 5000.0f;
    smooth_times = at_least(smoothing_from) ? read_int32(stream) : 1;
    divide_by_100 = at_least(divide_by_100_from) && read_bool(stream);
    if (at_least(u_value_from))
        my_u_value->load_config(stream);
    validate_measured_spectra_rules.clear();
    if (at_least(validation_rules_from)) {
        const int32_t rules = read_int32(stream);
        // Every rule takes at least its 4 length bytes, so with 40 bytes left a count of 11 cannot
        // be genuine and is refused before the loop starts. A count of 0 or less gives an empty
        // list.
        if (rules > bytes_left(stream) / least_string_bytes)
            throw stream_read_error();
        for (int32_t k = 0; k < rules; ++k) {
            QString rule;
            load_string_from_stream(rule, stream);
            validate_measured_spectra_rules << rule;
        }
    }
    penalty_shape_formula.clear();
    if (at_least(penalty_shape_from))
        load_string_from_stream(penalty_shape_formula, stream);
    wvase32_search_string.clear();
    if (at_least(wvase32_from))
        load_string_from_stream(wvase32_search_string, stream);
    wvase32_search_angle = at_least(wvase32_from) ? read_single(stream) : 0.0f;
    global_peak_search_after_fft_command.clear();
    if (at_least(peak_search_from))
        load_string_from_stream(global_peak_search_after_fft_command, stream);
    global_peak_search_after_fft = at_least(peak_search_from) && read_bool(stream);
    interval_amplitude_base_length = at_least(interval_fit_from) ? read_single(stream) : 100.0f;
    interval_amplitude_fit = at_least(interval_fit_from) && read_bool(stream);
    if (at_least(error_limits_from)) {
        experimental_error_lower_limit->load_config(stream);
        experimental_error_upper_limit->load_config(stream);
    } else {
        experimental_error_lower_limit->set_zero();
        experimental_error_upper_limit->set_zero();
    }
    confidence_range_flag = at_least(confidence_curve_from) && read_bool(stream);
    confidence_range_line_mode = at_least(confidence_curve_from) ? read_int32(stream) : 1;
    confidence_range_pen = at_least(confidence_curve_from) ? read_int32(stream) : 2;

    // Needs both the measured spectrum and the rules, so it waits until they are read.
    measured_data_validation_ok = measured_data_validation();
    // The name stays the same; the call gives the companions, which were loaded with streams of
    // their own, their names after it.
    change_name(name());
    // Computations read the angle and ATR texts back first, so without this step the texts from
    // before loading would replace the loaded numbers. The texts have 2 decimals: a stored angle
    // of 65.126 is computed as 65.13. The call also sets use_angle_distribution from the loaded
    // distribution, as the stream has no value for it.
    parameters_to_controls();
}
