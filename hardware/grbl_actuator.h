#pragma once

// GRBL_actuator: a GRBL controller with up to three axes as a device ("GRBL actuator"). Its
// commands replace the base vocabulary; it answers the position of each axis and error_code.

#include "acquire/generic_spectrometer.h"
#include "hardware/grbl_actuator_form.h"

#include <memory>

class nv_spectrometer_list;

class GRBL_actuator : public generic_spectrometer {
public:
    explicit GRBL_actuator(QWidget* parent_window = nullptr);
    ~GRBL_actuator() override;

    std::unique_ptr<Tgrbl_actuator_form> grbl_control;

    void set_spectrometer_list(nv_spectrometer_list& list);
    // Positions, port, parameter box; from above 5.24 the homing selection.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Shows the window, not modal.
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    bool object_command(const QString& object, const QString& command) override;
    // "position_x", "position_y", "position_z", "error_code".
    bool evaluate_request(const QString& request, float& number) override;
};
