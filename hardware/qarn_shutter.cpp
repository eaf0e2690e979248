#include "hardware/qarn_shutter.h"

#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "hardware/device_words.h"

#include <functional>
#include <limits>
#include <vector>

namespace {
namespace qarn_shutter_unit {

struct range {
    int32_t minimum, maximum;
};
constexpr range output_range{0, 255};
constexpr range signed_16{std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
constexpr range unsigned_16{0, std::numeric_limits<uint16_t>::max()};

// A command word with the ranges of the numbers after it and what it sends.
struct servo_command {
    const char* word;
    std::vector<range> ranges;
    std::function<void(brick_servo&, const std::vector<int32_t>&)> send;
};

const std::vector<servo_command>& servo_commands()
{
    static const std::vector<servo_command> commands{
        {"enable", {output_range}, [](brick_servo& s, const std::vector<int32_t>& n) { s.enable(uint8_t(n[0])); }},
        {"disable", {output_range}, [](brick_servo& s, const std::vector<int32_t>& n) { s.disable(uint8_t(n[0])); }},
        {"move to position", {output_range, signed_16},
         [](brick_servo& s, const std::vector<int32_t>& n) { s.set_position(uint8_t(n[0]), int16_t(n[1])); }},
        {"set period", {output_range, unsigned_16},
         [](brick_servo& s, const std::vector<int32_t>& n) { s.set_period(uint8_t(n[0]), uint16_t(n[1])); }},
        {"set velocity", {output_range, unsigned_16},
         [](brick_servo& s, const std::vector<int32_t>& n) { s.set_velocity(uint8_t(n[0]), uint16_t(n[1])); }},
        {"set acceleration", {output_range, unsigned_16},
         [](brick_servo& s, const std::vector<int32_t>& n) { s.set_acceleration(uint8_t(n[0]), uint16_t(n[1])); }},
        {"set degree", {output_range, signed_16, signed_16},
         [](brick_servo& s, const std::vector<int32_t>& n) { s.set_degree(uint8_t(n[0]), int16_t(n[1]), int16_t(n[2])); }},
        {"set pulse width", {output_range, unsigned_16, unsigned_16},
         [](brick_servo& s, const std::vector<int32_t>& n) {
             s.set_pulse_width(uint8_t(n[0]), uint16_t(n[1]), uint16_t(n[2]));
         }},
    };
    return commands;
}

void range_error(const QString& device, int32_t value, range allowed)
{
    show_range_error(device, value, allowed.minimum, allowed.maximum);
}

constexpr qsizetype request_characters = 15;

}  // namespace qarn_shutter_unit
}  // namespace

qarn_shutter::qarn_shutter(QWidget* parent_window)
    : qarn_settings_device(QStringLiteral("QARN shutter"), 4.02f, true, parent_window)
{
}

bool qarn_shutter::object_command(const QString& object, const QString& command)
{
    using namespace qarn_shutter_unit;
    if (!addressed(object))
        return false;
    const QString words = command.trimmed().toLower();
    if (words == u"open")
        return run([this] { the_control->open_shutter(); });
    if (words == u"close")
        return run([this] { the_control->close_shutter(); });
    const QString word = item_from_string_comma(words, 1);
    for (const servo_command& known : servo_commands()) {
        if (word != QLatin1String(known.word))
            continue;
        std::vector<int32_t> numbers;
        for (size_t i = 0; i < known.ranges.size(); ++i) {
            const int32_t value = integer_from_string_null_as_default(item_from_string_comma(words, int32_t(i) + 2));
            if (value < known.ranges[i].minimum || value > known.ranges[i].maximum) {
                range_error(name(), value, known.ranges[i]);
                return false;
            }
            numbers.push_back(value);
        }
        return run([this, &known, &numbers] { known.send(the_control->the_servo(), numbers); });
    }
    return false;
}

bool qarn_shutter::evaluate_request(const QString& request, float& number)
{
    using namespace qarn_shutter_unit;
    const QString beginning = request.left(request_characters).toLower();
    if (beginning == u"channel current") {
        int32_t output = 0;
        if (!integer_from_string(item_from_string_blank(request, 3), output))
            return true;
        if (output < output_range.minimum || output > output_range.maximum) {
            range_error(name(), output, output_range);
            return false;
        }
        float current = 0.0f;
        if (!run([&] { current = the_control->channel_current(uint8_t(output)); }))
            return false;
        number = current;
        return true;
    }
    if (beginning == u"overall current") {
        float current = 0.0f;
        if (!run([&] { current = the_control->overall_current(); }))
            return false;
        number = current;
        return true;
    }
    return false;
}
