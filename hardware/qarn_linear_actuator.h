#pragma once

// QARN_linear_actuator: one axis of a GRBL controller as a device ("QARN linear actuator"). Its
// commands and requests replace the base vocabulary; every move waits for arrival.

#include "acquire/generic_spectrometer.h"
#include "hardware/qarn_linear_actuator_form.h"

#include <memory>

class QARN_linear_actuator : public generic_spectrometer {
public:
    explicit QARN_linear_actuator(QWidget* parent_window = nullptr);
    ~QARN_linear_actuator() override;

    std::unique_ptr<Tqarn_linear_actuator_form> actuator_control;

    void set_spectrometer_list(nv_spectrometer_list& list);
    // The 19 items, no generation gates.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Modal.
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    bool object_command(const QString& object, const QString& command) override;
    // "position_mm", "user_position_mm", "error_code".
    bool evaluate_request(const QString& request, float& number) override;
};
