#include "hardware/qarn_color_sensor.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "objects/exchange/poi.h"

#include <QComboBox>

namespace {
namespace qarn_color_sensor_unit {

constexpr long double config_above = 4.22L;
constexpr uint8_t older_gain = 2;
constexpr uint8_t older_integration_time = 3;
constexpr float clear_scale = 65536.0f;

}  // namespace qarn_color_sensor_unit
}  // namespace

qarn_color_sensor::qarn_color_sensor(QWidget* parent_window)
    : qarn_device(QStringLiteral("QARN color sensor"), 1, 4.02f, parent_window),
      the_control(window_of_this_device<Tcolor_sensor_control>(parent_window))
{
    run_guarded(*the_control, [this] { the_control->FormCreate(); });
}

qarn_color_sensor::~qarn_color_sensor() = default;

void qarn_color_sensor::store_config(QIODevice& stream)
{
    using namespace qarn_color_sensor_unit;
    generic_spectrometer::store_config(stream);
    Tcolor_sensor_control& c = *the_control;
    run_guarded(c, [&c] { c.controls_to_parameters(); });
    save_string_to_stream(c.host, stream);
    save_string_to_stream(c.uid, stream);
    write_uint32(stream, c.port);
    if (generation_above(program_object_version, config_above)) {
        write_uint8(stream, c.gain_selection);
        write_uint8(stream, c.integration_time_selection);
    }
}

void qarn_color_sensor::load_config(QIODevice& stream)
{
    using namespace qarn_color_sensor_unit;
    generic_spectrometer::load_config(stream);
    Tcolor_sensor_control& c = *the_control;
    load_checked_string(c.host, stream);
    load_checked_string(c.uid, stream);
    c.port = read_uint32(stream);
    c.gain_selection = older_gain;
    c.integration_time_selection = older_integration_time;
    if (generation_above(file_object_version, config_above)) {
        c.gain_selection = read_uint8(stream);
        c.integration_time_selection = read_uint8(stream);
    }
    c.parameters_to_controls();
    run_loading(c, name(), [&c] {
        c.initialize();
        c.establish_connection();
    });
}

void qarn_color_sensor::edit()
{
    if (!edit_window(*the_control))
        return;
    Tcolor_sensor_control& c = *the_control;
    run_guarded(c, [&c] {
        c.controls_to_parameters();
        c.initialize();
        c.establish_connection();
    });
}

bool qarn_color_sensor::acquire()
{
    using qarn_color_sensor_unit::clear_scale;
    uint16_t r = 0, g = 0, b = 0, c = 0;
    if (!run_guarded(*the_control, [&] { the_control->get_color_values(r, g, b, c); }))
        return false;
    if (c == 0) {
        r_relative = g_relative = b_relative = brightness_relative = 0.0f;
        return true;
    }
    r_relative = float(r) / float(c);
    g_relative = float(g) / float(c);
    b_relative = float(b) / float(c);
    brightness_relative = float(c) / clear_scale;
    return true;
}

bool qarn_color_sensor::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    const QString word = command.trimmed().toLower();
    Tcolor_sensor_control& c = *the_control;
    if (word == u"acquire") {
        acquire();
        return true;
    }
    if (word == u"light on")
        return run_guarded(c, [&c] { c.light_on(); });
    if (word == u"light off")
        return run_guarded(c, [&c] { c.light_off(); });
    return false;
}

bool qarn_color_sensor::evaluate_request(const QString& request, float& number)
{
    const QString text = request.toLower();
    Tcolor_sensor_control& c = *the_control;
    float value = 0.0f;
    bool read = true;
    if (text.startsWith(u"illuminance"))
        read = run_guarded(c, [&] { value = c.illuminance(); });
    else if (text.startsWith(u"r_relative"))
        value = r_relative;
    else if (text.startsWith(u"g_relative"))
        value = g_relative;
    else if (text.startsWith(u"b_relative"))
        value = b_relative;
    else if (text.startsWith(u"brightness_relative"))
        value = brightness_relative;
    else if (text.startsWith(u'r'))
        read = run_guarded(c, [&] { value = c.get_r(); });
    else if (text.startsWith(u'g'))
        read = run_guarded(c, [&] { value = c.get_g(); });
    else if (text.startsWith(u'b'))
        read = run_guarded(c, [&] { value = c.get_b(); });
    else if (text.startsWith(u'c'))
        read = run_guarded(c, [&] { value = c.get_c(); });
    else
        return false;
    if (read)
        number = value;
    return read;
}
