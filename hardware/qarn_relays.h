#pragma once

// The two relay devices on the brick daemon: "QARN dual relay" (two relays) and "QARN solid state
// relay" (one). Scripts switch them by command; every automation step reads their state back.
// Their streams keep the servo settings block, servo numbers included, pulse widths above 4.16.

#include "hardware/qarn_device.h"
#include "hardware/relay_controls.h"

class qarn_dual_relay : public qarn_settings_device<Tdual_relay_control> {
public:
    explicit qarn_dual_relay(QWidget* parent_window = nullptr);

    // Reads and shows the state.
    bool acquire() override;
    // "open 1", "open 2", "close 1", "close 2", "open" and "close" (both relays).
    bool object_command(const QString& object, const QString& command) override;
};

class qarn_solid_state_relay : public qarn_settings_device<Tsolid_state_relay_control> {
public:
    explicit qarn_solid_state_relay(QWidget* parent_window = nullptr);

    // Reads the state first.
    void edit() override;
    bool acquire() override;
    // "open" and "close".
    bool object_command(const QString& object, const QString& command) override;
};
