#include "platform/tinkerforge/tinkerforge_devices.h"

#include <QtEndian>

namespace {
namespace tinkerforge_devices_unit {

// The function numbers of the protocol, per device.
namespace servo {
enum : uint8_t {
    enable = 1,
    disable = 2,
    set_position = 4,
    set_velocity = 7,
    set_acceleration = 10,
    set_output_voltage = 12,
    set_pulse_width = 14,
    set_degree = 16,
    set_period = 18,
    get_servo_current = 20,
    get_overall_current = 21,
};
}
namespace stepper {
enum : uint8_t {
    set_max_velocity = 1,
    set_speed_ramping = 4,
    set_current_position = 7,
    get_current_position = 8,
    set_steps = 11,
    get_remaining_steps = 13,
    set_step_mode = 14,
    set_motor_current = 22,
    enable = 24,
    disable = 25,
};
}
namespace color {
enum : uint8_t { get_color = 1, light_on = 10, light_off = 11, set_config = 13, get_illuminance = 15 };
}
namespace relay {
enum : uint8_t { set_state = 1, get_state = 2 };
}
namespace temperature {
enum : uint8_t { get_temperature = 1 };
}
namespace button {
enum : uint8_t { set_color = 1, get_color = 2, button_state_changed = 4 };
}

// A payload built field by field.
class payload {
public:
    payload& u8(uint8_t v)
    {
        bytes.append(char(v));
        return *this;
    }
    payload& u16(uint16_t v) { return put(v); }
    payload& i16(int16_t v) { return put(v); }
    payload& i32(int32_t v) { return put(v); }
    operator const QByteArray&() const { return bytes; }

private:
    template <class T>
    payload& put(T v)
    {
        char le[sizeof(T)];
        qToLittleEndian(v, le);
        bytes.append(le, sizeof(T));
        return *this;
    }
    QByteArray bytes;
};

template <class T>
T field(const QByteArray& answer, int offset)
{
    return qFromLittleEndian<T>(answer.constData() + offset);
}

}  // namespace tinkerforge_devices_unit
}  // namespace

using namespace tinkerforge_devices_unit;

void brick_servo::enable(uint8_t s)
{
    call(servo::enable, payload().u8(s));
}
void brick_servo::disable(uint8_t s)
{
    call(servo::disable, payload().u8(s));
}
void brick_servo::set_position(uint8_t s, int16_t position)
{
    call(servo::set_position, payload().u8(s).i16(position));
}
void brick_servo::set_velocity(uint8_t s, uint16_t velocity)
{
    call(servo::set_velocity, payload().u8(s).u16(velocity));
}
void brick_servo::set_acceleration(uint8_t s, uint16_t acceleration)
{
    call(servo::set_acceleration, payload().u8(s).u16(acceleration));
}
void brick_servo::set_output_voltage(uint16_t millivolts)
{
    call(servo::set_output_voltage, payload().u16(millivolts));
}
void brick_servo::set_pulse_width(uint8_t s, uint16_t minimum, uint16_t maximum)
{
    call(servo::set_pulse_width, payload().u8(s).u16(minimum).u16(maximum));
}
void brick_servo::set_degree(uint8_t s, int16_t minimum, int16_t maximum)
{
    call(servo::set_degree, payload().u8(s).i16(minimum).i16(maximum));
}
void brick_servo::set_period(uint8_t s, uint16_t period)
{
    call(servo::set_period, payload().u8(s).u16(period));
}
uint16_t brick_servo::get_servo_current(uint8_t s)
{
    return field<uint16_t>(call(servo::get_servo_current, payload().u8(s), 2), 0);
}
uint16_t brick_servo::get_overall_current()
{
    return field<uint16_t>(call(servo::get_overall_current, {}, 2), 0);
}

void brick_stepper::set_max_velocity(uint16_t steps_per_second)
{
    call(stepper::set_max_velocity, payload().u16(steps_per_second));
}
void brick_stepper::set_speed_ramping(uint16_t acceleration, uint16_t deceleration)
{
    call(stepper::set_speed_ramping, payload().u16(acceleration).u16(deceleration));
}
void brick_stepper::set_current_position(int32_t position)
{
    call(stepper::set_current_position, payload().i32(position));
}
int32_t brick_stepper::get_current_position()
{
    return field<int32_t>(call(stepper::get_current_position, {}, 4), 0);
}
void brick_stepper::set_steps(int32_t steps)
{
    call(stepper::set_steps, payload().i32(steps));
}
int32_t brick_stepper::get_remaining_steps()
{
    return field<int32_t>(call(stepper::get_remaining_steps, {}, 4), 0);
}
void brick_stepper::set_step_mode(uint8_t mode)
{
    call(stepper::set_step_mode, payload().u8(mode));
}
void brick_stepper::set_motor_current(uint16_t milliamperes)
{
    call(stepper::set_motor_current, payload().u16(milliamperes));
}
void brick_stepper::enable()
{
    call(stepper::enable);
}
void brick_stepper::disable()
{
    call(stepper::disable);
}

color_reading bricklet_color::get_color()
{
    const QByteArray answer = call(color::get_color, {}, 8);
    return {field<uint16_t>(answer, 0), field<uint16_t>(answer, 2), field<uint16_t>(answer, 4), field<uint16_t>(answer, 6)};
}
void bricklet_color::light_on()
{
    call(color::light_on);
}
void bricklet_color::light_off()
{
    call(color::light_off);
}
void bricklet_color::set_config(uint8_t gain, uint8_t integration_time)
{
    call(color::set_config, payload().u8(gain).u8(integration_time));
}
uint32_t bricklet_color::get_illuminance()
{
    return field<uint32_t>(call(color::get_illuminance, {}, 4), 0);
}

void bricklet_dual_relay::set_state(bool relay1, bool relay2)
{
    call(relay::set_state, payload().u8(relay1).u8(relay2));
}
void bricklet_dual_relay::get_state(bool& relay1, bool& relay2)
{
    const QByteArray answer = call(relay::get_state, {}, 2);
    relay1 = answer[0] != 0;
    relay2 = answer[1] != 0;
}

void bricklet_solid_state_relay::set_state(bool state)
{
    call(relay::set_state, payload().u8(state));
}
bool bricklet_solid_state_relay::get_state()
{
    return call(relay::get_state, {}, 1)[0] != 0;
}

int16_t bricklet_temperature::get_temperature()
{
    return field<int16_t>(call(temperature::get_temperature, {}, 2), 0);
}

bricklet_rgb_led_button::~bricklet_rgb_led_button()
{
    if (handler_registered_)
        if (const std::optional<uint32_t> number = uid_from_base58(uid_text()))
            connection_.unregister_callback(*number, button::button_state_changed);
}
void bricklet_rgb_led_button::set_color(uint8_t red, uint8_t green, uint8_t blue)
{
    call(button::set_color, payload().u8(red).u8(green).u8(blue));
}
void bricklet_rgb_led_button::get_color(uint8_t& red, uint8_t& green, uint8_t& blue)
{
    const QByteArray answer = call(button::get_color, {}, 3);
    red = uint8_t(answer[0]);
    green = uint8_t(answer[1]);
    blue = uint8_t(answer[2]);
}
void bricklet_rgb_led_button::on_button_state_changed(std::function<void(uint8_t state)> handler)
{
    connection_.register_callback(uid(), button::button_state_changed, [handler = std::move(handler)](const QByteArray& data) {
        if (!data.isEmpty())
            handler(uint8_t(data[0]));
    });
    handler_registered_ = true;
}
