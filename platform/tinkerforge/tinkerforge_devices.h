#pragma once

// The bricks and bricklets the QARN hardware uses, each with exactly the calls the devices make.
// Numbers travel as the protocol's fixed-width little-endian fields; every call raises
// tinkerforge_error when it fails.

#include "platform/tinkerforge/ip_connection.h"

#include <cstdint>

// Drives up to seven RC servos.
class brick_servo : public tinkerforge_device {
public:
    using tinkerforge_device::tinkerforge_device;
    void enable(uint8_t servo);
    void disable(uint8_t servo);
    void set_position(uint8_t servo, int16_t position);
    void set_velocity(uint8_t servo, uint16_t velocity);
    void set_acceleration(uint8_t servo, uint16_t acceleration);
    void set_output_voltage(uint16_t millivolts);
    void set_pulse_width(uint8_t servo, uint16_t minimum, uint16_t maximum);
    void set_degree(uint8_t servo, int16_t minimum, int16_t maximum);
    void set_period(uint8_t servo, uint16_t period);
    // mA
    uint16_t get_servo_current(uint8_t servo);
    uint16_t get_overall_current();
};

// Drives one stepper motor.
class brick_stepper : public tinkerforge_device {
public:
    using tinkerforge_device::tinkerforge_device;
    void set_max_velocity(uint16_t steps_per_second);
    void set_speed_ramping(uint16_t acceleration, uint16_t deceleration);
    void set_current_position(int32_t position);
    int32_t get_current_position();
    // Relative to the current position.
    void set_steps(int32_t steps);
    int32_t get_remaining_steps();
    void set_step_mode(uint8_t mode);
    void set_motor_current(uint16_t milliamperes);
    void enable();
    void disable();
};

struct color_reading {
    uint16_t r = 0, g = 0, b = 0, c = 0;
};

// Red, green, blue and clear channels with a switchable white light.
class bricklet_color : public tinkerforge_device {
public:
    using tinkerforge_device::tinkerforge_device;
    color_reading get_color();
    void light_on();
    void light_off();
    // Indexes of the gain (1x, 4x, 16x, 60x) and integration time (2, 24, 101, 154, 700 ms) lists.
    void set_config(uint8_t gain, uint8_t integration_time);
    uint32_t get_illuminance();
};

class bricklet_dual_relay : public tinkerforge_device {
public:
    using tinkerforge_device::tinkerforge_device;
    void set_state(bool relay1, bool relay2);
    void get_state(bool& relay1, bool& relay2);
};

class bricklet_solid_state_relay : public tinkerforge_device {
public:
    using tinkerforge_device::tinkerforge_device;
    void set_state(bool state);
    bool get_state();
};

class bricklet_temperature : public tinkerforge_device {
public:
    using tinkerforge_device::tinkerforge_device;
    // Hundredths of a degree Celsius.
    int16_t get_temperature();
};

// A push button lit by an RGB LED.
class bricklet_rgb_led_button : public tinkerforge_device {
public:
    enum : uint8_t { button_pressed = 0, button_released = 1 };

    using tinkerforge_device::tinkerforge_device;
    ~bricklet_rgb_led_button() override;
    void set_color(uint8_t red, uint8_t green, uint8_t blue);
    void get_color(uint8_t& red, uint8_t& green, uint8_t& blue);
    // The handler runs on the connection's receiving thread with the new state; one handler at a
    // time, the last one registered.
    void on_button_state_changed(std::function<void(uint8_t state)> handler);

private:
    bool handler_registered_ = false;
};
