#pragma once

// GRBL_actuator: a GRBL controller with up to three axes as a device ("GRBL actuator"). Its
// commands replace the base vocabulary; it answers the position of each axis and error_code.

#include "hardware/grbl_actuator_form.h"
#include "hardware/serial_motion_device.h"

class GRBL_actuator : public serial_motion_device<Tgrbl_actuator_form> {
public:
    explicit GRBL_actuator(QWidget* parent_window = nullptr);
    ~GRBL_actuator() override;

    Tgrbl_actuator_form* const grbl_control = window_.get();

    // Positions, port, parameter box; from above 5.24 the homing selection.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Shows the window, not modal.
    void edit() override;
    bool object_command(const QString& object, const QString& command) override;
    // "position_x", "position_y", "position_z", "error_code".
    bool evaluate_request(const QString& request, float& number) override;
};
