#pragma once

// The windows of the two relay bricklets on the brick daemon. Their words for the same relay
// state are opposite: the dual relay shows a relay that is on as "open", the solid state relay
// shows it as "Closed". Both make their connection and bricklet handle on first use and keep them.

#include "hardware/shutter_control.h"

class QLabel;

class Tdual_relay_control : public Tshutter_control {
public:
    explicit Tdual_relay_control(QWidget* parent = nullptr);

    QLabel* state_label;
    QPushButton* open_2_button;
    QPushButton* close_2_button;
    std::unique_ptr<bricklet_dual_relay> the_relay;

    // The settings from the controls; the connection and the bricklet handle when missing.
    void initialize() override;
    // Reads both relays and shows "Relay 1 open" or "Relay 1 closed", then " - relay 2 open" or
    // " - relay 2 closed".
    void acquire();
    // Both relays on (off), then the state shown.
    void open_shutter() override;
    void close_shutter() override;
    // One relay on or off, the other kept.
    void open_1();
    void close_1();
    void open_2();
    void close_2();

private:
    void set_relay(int relay, bool on);
};

class Tsolid_state_relay_control : public Tshutter_control {
public:
    explicit Tsolid_state_relay_control(QWidget* parent = nullptr);

    QLabel* state_label;
    std::unique_ptr<bricklet_solid_state_relay> the_relay;
    bool is_open = false;

    void initialize() override;
    // Reads the relay: "Closed" when it is on, "Open" when it is off.
    void acquire();
    // The relay on (off), then the state shown.
    void open_shutter() override;
    void close_shutter() override;
};
