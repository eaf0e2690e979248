#pragma once

// qarn_color_sensor: the colour bricklet as a device ("QARN color sensor"): at every automation
// step it keeps the channels relative to the clear channel, and it answers fresh readings by
// request. The motion devices find it by name as the reference of their origin search.

#include "hardware/color_sensor_control.h"
#include "hardware/qarn_device.h"

class qarn_color_sensor : public qarn_device {
public:
    explicit qarn_color_sensor(QWidget* parent_window = nullptr);
    ~qarn_color_sensor() override;

    std::unique_ptr<Tcolor_sensor_control> the_control;
    float r_relative = 0.0f;
    float g_relative = 0.0f;
    float b_relative = 0.0f;
    float brightness_relative = 0.0f;

    // Base block, host, UID, port; above 4.22 the gain and integration time indexes.
    void store_config(QIODevice& stream) override;
    // Older files: gain index 2, integration time index 3. Then the controls, and connected.
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool counts_as_spectrometer() const override { return false; }
    // red, green and blue / clear, clear / 65536; all 0 when clear is 0.
    bool acquire() override;
    // "acquire", "light on", "light off".
    bool object_command(const QString& object, const QString& command) override;
    // "illuminance", the stored relative values, or by the first letter r, g, b, c a fresh channel.
    bool evaluate_request(const QString& request, float& number) override;
};
