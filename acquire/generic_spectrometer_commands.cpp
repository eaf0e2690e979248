// The script command words and formula requests every device understands.

#include "acquire/generic_spectrometer.h"

#include "foundation/number_text.h"
#include "foundation/text_items.h"

#include <functional>

namespace {
namespace device_commands_unit {

enum class comparison { whole, prefix, first_item };

struct command_word {
    const char16_t* word;
    comparison kind;
    std::function<void(generic_spectrometer&, const QString& command)> action;
};

// An operation without arguments; what it answers (an acquisition whether it delivered) the
// device has said in its own message.
template <auto operation>
command_word whole(const char16_t* word)
{
    return {word, comparison::whole, [](generic_spectrometer& device, const QString&) { (device.*operation)(); }};
}

int32_t format_item(const QString& command)
{
    return integer_from_string_null_as_default(item_from_string_comma(command, 3));
}

template <void (generic_spectrometer::*operation)(const QString&, int32_t, int32_t, float)>
command_word import_word(const char16_t* word)
{
    return {word, comparison::first_item, [](generic_spectrometer& device, const QString& command) {
                (device.*operation)(item_from_string_comma(command, 2), format_item(command), 1, 1.0f);
            }};
}

template <void (generic_spectrometer::*operation)(const QString&, int32_t)>
command_word export_word(const char16_t* word)
{
    return {word, comparison::first_item, [](generic_spectrometer& device, const QString& command) {
                (device.*operation)(item_from_string_comma(command, 2), format_item(command));
            }};
}

const std::vector<command_word>& command_words()
{
    using g = generic_spectrometer;
    static const std::vector<command_word> words{
        whole<&g::acquire>(u"acquire"),
        whole<&g::acquire>(u"acquire sample"),
        whole<&g::dark_spectrum>(u"acquire dark"),
        whole<&g::reference_spectrum>(u"acquire reference"),
        whole<&g::acquire_1>(u"acquire 1"),
        whole<&g::acquire_2>(u"acquire 2"),
        whole<&g::acquire_3>(u"acquire 3"),
        whole<&g::acquire_4>(u"acquire 4"),
        whole<&g::acquire_5>(u"acquire 5"),
        whole<&g::acquire_6>(u"acquire 6"),
        whole<&g::acquire_7>(u"acquire 7"),
        whole<&g::acquire_8>(u"acquire 8"),
        whole<&g::acquire_9>(u"acquire 9"),
        whole<&g::compute_integrating_sphere_transmittance>(u"compute integrating sphere transmittance"),
        whole<&g::compute_integrating_sphere_reflectance_subtract_straylight>(
            u"compute integrating sphere reflectance subtract straylight"),
        whole<&g::compute_integrating_sphere_reflectance>(u"compute integrating sphere reflectance"),
        whole<&g::edit>(u"edit"),
        whole<&g::compute_1_9_2_9>(u"compute (1-9)/(2-9)"),
        whole<&g::compute_3_9_4_9>(u"compute (3-9)/(4-9)"),
        whole<&g::compute_5_9_6_9>(u"compute (5-9)/(6-9)"),
        whole<&g::compute_7_9_8_9>(u"compute (7-9)/(8-9)"),
        {u"set spectrum buffer to zero", comparison::prefix,
         [](g& device, const QString& command) {
             device.set_spectrum_buffer_to_zero(
                 integer_from_string_null_as_default(item_from_string_comma(command, 2)));
         }},
        whole<&g::reset_spectrum_accumulation>(u"reset accumulaton of spectral data"),
        whole<&g::accumulate_dark_spectrum>(u"accumulate dark spectrum"),
        whole<&g::finalize_dark_spectrum_accumulation>(u"finalize dark spectrum accumulation"),
        whole<&g::accumulate_background_spectrum>(u"accumulate background spectrum"),
        whole<&g::finalize_background_spectrum_accumulation>(u"finalize background spectrum accumulation"),
        whole<&g::accumulate_sample_spectrum>(u"accumulate sample spectrum"),
        whole<&g::finalize_sample_spectrum_accumulation>(u"finalize sample spectrum accumulation"),
        whole<&g::store_last_calibration_time>(u"store last calibration time"),
        {u"check calibration time", comparison::whole,
         [](g& device, const QString&) { device.check_calibration_time(); }},
        {u"set tolerated calibration time", comparison::prefix,
         [](g& device, const QString& command) {
             // The seconds follow the word from its 31st character on.
             integer_from_string(command.mid(30).toLower().trimmed(),
                                 device.tolerated_number_of_seconds_after_calibration);
         }},
        import_word<&g::import_dark_spectrum>(u"import dark spectrum"),
        export_word<&g::export_dark_spectrum>(u"export dark spectrum"),
        import_word<&g::import_background_spectrum>(u"import background spectrum"),
        export_word<&g::export_background_spectrum>(u"export background spectrum"),
        import_word<&g::import_correction_spectrum>(u"import correction spectrum"),
        export_word<&g::export_correction_spectrum>(u"export correction spectrum"),
    };
    return words;
}

bool matches(const command_word& entry, const QString& command)
{
    const QString word = QString::fromUtf16(entry.word);
    switch (entry.kind) {
    case comparison::whole:
        return command.toLower().trimmed() == word;
    case comparison::prefix:
        return command.left(word.size()).toLower().trimmed() == word;
    case comparison::first_item:
        return item_from_string_comma(command, 1) == word;
    }
    return false;
}

const std::vector<device_request_word>& request_words()
{
    using g = generic_spectrometer;
    static const std::vector<device_request_word> words{
        {u"calibration needed", [](g& d) { return d.calibration_needed() ? 1.0f : 0.0f; }},
        {u"count maximum", [](g& d) { return d.count_maximum(); }},
        {u"count minimum", [](g& d) { return d.count_minimum(); }},
        {u"count average", [](g& d) { return d.count_average(); }},
        {u"milliseconds for data acquisition", [](g& d) { return float(d.milliseconds_for_data_acquisition()); }},
        {u"seconds since last calibration", [](g& d) { return float(d.seconds_since_last_calibration()); }},
        {u"seconds to next calibration", [](g& d) { return float(d.seconds_to_next_calibration()); }},
        {u"minutes since last calibration", [](g& d) { return float(d.minutes_since_last_calibration()); }},
        {u"minutes to next calibration", [](g& d) { return float(d.minutes_to_next_calibration()); }},
        {u"spectrum accumulation counter", [](g& d) { return float(d.spectrum_accumulation_count()); }},
    };
    return words;
}

}  // namespace device_commands_unit
}  // namespace

bool generic_spectrometer::object_command(const QString& object, const QString& command)
{
    using namespace device_commands_unit;
    if (object.toLower().trimmed() != name().toLower().trimmed())
        return false;
    bool accepted = false;
    for (const command_word& entry : command_words()) {
        if (matches(entry, command)) {
            entry.action(*this, command);
            accepted = true;
        }
    }
    return accepted;
}

bool generic_spectrometer::evaluate_request(const QString& request, float& number)
{
    return answer_request(*this, device_commands_unit::request_words(), request, number);
}

bool answer_request(generic_spectrometer& device, const std::vector<device_request_word>& words,
                    const QString& request, float& number)
{
    for (const device_request_word& entry : words) {
        const QString word = QString::fromUtf16(entry.word);
        if (request.left(word.size()).toLower() == word) {
            number = entry.number(device);
            return true;
        }
    }
    return false;
}
