#pragma once

// A brick daemon of our own for tests: it listens on 127.0.0.1 at an ephemeral port, serves any
// number of connections from its own thread, answers the calls to the bricks and bricklets it is
// given (a call to a UID it does not know stays unanswered, as with a device that is not there)
// and records every call as a line of text, e.g. "set_position 0 -8500". The stepper moves at its
// velocity (times a speed factor, so that tests move fast) in real time; the colour bricklet may
// follow a stepper across an edge; button presses are sent as callbacks to every connection. A
// silent daemon takes connections and requests but answers none, as a daemon whose host hangs.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class fake_brick_daemon {
public:
    struct color_values {
        uint16_t r = 0, g = 0, b = 0;
        // The clear channel with the light off and on.
        uint16_t c_light_off = 0, c_light_on = 0;
    };

    fake_brick_daemon();
    ~fake_brick_daemon();
    fake_brick_daemon(const fake_brick_daemon&) = delete;
    fake_brick_daemon& operator=(const fake_brick_daemon&) = delete;

    uint16_t port() const { return port_; }

    void add_servo(const QString& uid);
    void add_stepper(const QString& uid);
    void add_color(const QString& uid, color_values values);
    void add_dual_relay(const QString& uid);
    void add_solid_state_relay(const QString& uid);
    void add_temperature(const QString& uid, int16_t hundredths = 0);
    void add_rgb_button(const QString& uid);

    // The calls each device received, in order; cleared with clear_calls.
    QStringList calls(const QString& uid) const;
    // The request packets each device received, whole (header and payload), in order; cleared with
    // clear_calls.
    QList<QByteArray> packets(const QString& uid) const;
    void clear_calls();

    void set_silent(bool silent);
    // Requests that came while silent, to any UID.
    int unanswered_requests() const;

    // ---- Device state ----
    // Steps per second are multiplied by this factor (1: real speed).
    void set_speed_factor(double factor);
    // A stuck stepper accepts moves but never moves.
    void set_stepper_stuck(const QString& uid, bool stuck);
    int32_t stepper_position(const QString& uid) const;
    void set_color(const QString& uid, color_values values);
    // Below the edge position of the stepper the colour bricklet reads below, at or above it above
    // (the light's clear values stay those of set_color).
    void follow_stepper(const QString& color_uid, const QString& stepper_uid, int32_t edge, color_values below,
                        color_values above);
    void set_temperature(const QString& uid, int16_t hundredths);
    void set_dual_relay(const QString& uid, bool relay1, bool relay2);
    bool solid_state_relay(const QString& uid) const;
    void get_dual_relay(const QString& uid, bool& relay1, bool& relay2) const;
    // Sends the button's state-changed callback (0 pressed, 1 released) to every connection.
    void send_button_state(const QString& uid, uint8_t state);

    struct device;

private:
    void serve();
    void handle(int client, const QByteArray& packet);
    device& find(const QString& uid) const;

    int listener_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<uint32_t, std::unique_ptr<device>> devices_;
    std::map<int, QByteArray> clients_;
    double speed_factor_ = 1.0;
    bool silent_ = false;
    int unanswered_ = 0;
    std::thread server_;
};
