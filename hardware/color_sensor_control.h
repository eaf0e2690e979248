#pragma once

// Tcolor_sensor_control: the window of a colour bricklet (red, green, blue and clear channels, a
// white light, an illuminance). It derives from the traverse window, whose motion settings it
// carries without using them. The motion devices that search an origin read it through get_r,
// get_b and get_c and check it with color_sensor_functional_check. Without a connection every
// channel reads 0 and the illuminance -1.

#include "hardware/traverse_control.h"

class QComboBox;

// The waits of the functional check of the QARN traverse (ms).
inline constexpr int32_t color_sensor_check_wait_ms = 500;

class Tcolor_sensor_control : public Ttraverse_control {
public:
    explicit Tcolor_sensor_control(QWidget* parent = nullptr);
    ~Tcolor_sensor_control() override;

    QPushButton* color_values_button;
    QComboBox* gain_editor;
    QComboBox* integration_time_editor;
    QLabel* r_label;
    QLabel* g_label;
    QLabel* b_label;
    QLabel* c_label;
    std::unique_ptr<bricklet_color> my_color_sensor;
    uint8_t gain_selection = 0;
    uint8_t integration_time_selection = 0;

    // The traverse's defaults and initialize; a connection object exists afterwards.
    void FormCreate() override;
    // A new connection and bricklet handle, connected when a host is given.
    void initialize() override;
    // Connects when a host is given and the connection is not up.
    void establish_connection();
    bool hardware_available() const;
    // Host, UID, channel, port and the two list indexes.
    void parameters_to_controls() override;
    // The same back; gain and integration time go to the bricklet when it is connected.
    void controls_to_parameters() override;
    // The light on (off) when a handle exists.
    void open_shutter() override;
    void close_shutter() override;
    void light_on();
    void light_off();
    // All four 0 unless the bricklet is connected.
    void get_color_values(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t& clear);
    uint16_t get_r();
    uint16_t get_g();
    uint16_t get_b();
    uint16_t get_c();
    // -1 without connection.
    float illuminance();
    // " Get color values": the four channels into their labels.
    void show_color_values();

protected:
    // "Ok": initialize.
    void ok_clicked() override;

private:
    // A fresh get_color_values.
    color_reading reading();
};

// The check before an origin search: with the light off the clear channel must stay below the
// threshold, with the light on rise above it (each read after the wait); the light stays on when
// the check passes. A failure, and a missing sensor, is shown and gives false; the axis text (e.g.
// "x-direction ") names the sensor in the messages.
bool color_sensor_functional_check(
    Tcolor_sensor_control* sensor, float intensity_threshold, int32_t wait_ms,
    const QString& missing = QStringLiteral("Warning! No color sensor in operation for traverse system!"),
    const QString& axis = QString());
