#pragma once

// QARN_linear_actuator: one axis of a GRBL controller as a device ("QARN linear actuator"). Its
// commands and requests replace the base vocabulary; every move waits for arrival.

#include "hardware/qarn_linear_actuator_form.h"
#include "hardware/serial_motion_device.h"

class QARN_linear_actuator : public serial_motion_device<Tqarn_linear_actuator_form> {
public:
    explicit QARN_linear_actuator(QWidget* parent_window = nullptr);
    ~QARN_linear_actuator() override;

    Tqarn_linear_actuator_form* const actuator_control = window_.get();

    // The 19 items, no generation gates.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Modal.
    void edit() override;
    bool object_command(const QString& object, const QString& command) override;
    // "position_mm", "user_position_mm", "error_code".
    bool evaluate_request(const QString& request, float& number) override;
};
