#pragma once

// Tspegg_main: the driver window of the spegg near-infrared array spectrometer, which answers text
// commands on a serial line at 115200 baud (each command ends with LF, then CR). Connecting reads
// the wavelength calibration from the device; a measurement answer is one line of blank-separated
// hexadecimal numbers: the device temperature, then one count per pixel.

#include "acquire/main_unit.h"
#include "platform/serial/serial_port.h"

#include <QString>

#include <cstdint>

class Tspegg_main : public Tmain {
    Q_OBJECT

public:
    // How long connecting waits for the calibration text before it gives up.
    static constexpr int32_t calibration_wait_ms = 2000;

    explicit Tspegg_main(QWidget* owner = nullptr);

    serial_port spegg_com;
    float coeff_a = 0.0f;
    float coeff_b = 0.0f;
    float coeff_c = 0.0f;
    int32_t integration_time = 250;
    int32_t averaging = 1;
    int32_t temperature = 0;
    QToolButton* SpeedButton3;

    // Opens the port, then initializes the device; ready on success, "not connected" when the port
    // does not open.
    void connect();
    // Reads the calibration and sends the integration time and averaging. False, with a message,
    // when the device sends no calibration.
    bool initialize();
    // The dialogs: asked until the answer is a whole number above 0; Cancel keeps the setting.
    void edit_integration_time();
    void edit_averaging();

    // "measure", then after integration time x averaging + 100 ms the answer parsed into raw. An
    // answer without pixels or with an item that is not hexadecimal leaves raw as it was and fails
    // the cycle with a message.
    void raw_spectrum() override;
    void get_OK() override;
    void set_integration_time(int32_t milliseconds) override;
    void set_averaging(int32_t scans) override;
    // The "Conf." button: both dialogs.
    void edit_parameters() override;
    // The port's setup dialog, then connect.
    void SpeedButton3Click();

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // The number between the markers of the calibration text; NaN when a marker is missing.
    static void read_coefficients(const QString& text, float& a, float& b, float& c);

private:
    // The command, LF and CR.
    void send(const QString& command);
    bool last_spectrum_ok_ = true;
};
