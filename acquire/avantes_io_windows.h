#pragma once

// The auxiliary windows of the AvaSpec drivers ("EEprom Settings" in avantes_eeprom_window.h) and
// the test windows for the connector lines of an AvaSpec spectrometer: "Test Analog IO" sets the
// two analog outputs and reads the analog inputs and the onboard sensors, "Test Digital IO" switches
// the ten digital outputs (six of them as pulse-width modulated outputs) and reads the three
// digital inputs. Each exists once per process, created hidden when the first device of an AvaSpec
// kind is made; the AvaSpec windows show them for their selected device (avaspec_window.h). All act
// on the process-wide device handle m_DeviceHandle.

#include <QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The AvaSpec device the auxiliary windows act on: the one selected in the AvaSpec window that
// opened them (0 until one does).
extern int32_t m_DeviceHandle;

class TfrmAnIO : public QWidget {
    Q_OBJECT

public:
    explicit TfrmAnIO(QWidget* owner = nullptr);

    QLineEdit* edtAO1;
    QLineEdit* edtAO2;
    QLineEdit* edtAI1;
    QLineEdit* edtAI2;
    // Ids 0, 1, 2, 3, 6 and 7: "thermistor X11", "1V2", "5VIO", "5VUSB", "NTC1 X8", "NTC2 X9".
    std::array<QLineEdit*, 6> onboard{};
    QPushButton* btnSetAnalogOut;
    QPushButton* btnGetAnalogIn;
    QPushButton* btnGetOnboardAI;

    void SetAnalogOutClick();
    void GetAnalogInClick();
    void GetOnboardAIClick();
};

class TfrmDigIO : public QWidget {
    Q_OBJECT

public:
    explicit TfrmDigIO(QWidget* owner = nullptr);

    // DO1 to DO10: ports 0 to 9.
    std::array<QCheckBox*, 10> digital_out{};
    // The "PWM" box and "DutyCycle %" of the outputs that can modulate (DO1-3, DO5-7); null for
    // the others.
    std::array<QCheckBox*, 10> pwm{};
    std::array<QLineEdit*, 10> duty_cycle{};
    // The common frequency of DO1-3 and of DO5-7.
    QLineEdit* frequency_1_3;
    QLineEdit* frequency_5_7;
    std::array<QCheckBox*, 3> digital_in{};
    QPushButton* btnGetDigitalInputs;

    // Sets output port as its boxes say.
    void apply_output(int32_t port);
    void GetDigitalInputsClick();
};

// Gives the device list the creation of the auxiliary windows (at start-up).
void provide_avantes_auxiliary_windows();
// The windows once created; null before.
TfrmAnIO* frmAnIO();
TfrmDigIO* frmDigIO();
// Frees the three windows (program end, tests).
void release_avantes_auxiliary_windows();
