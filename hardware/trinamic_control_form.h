#pragma once

// Ttrinamic_control_form ("Trinamic motion control"): the window of a stepper module that speaks
// TMCL over a serial port. A command is a frame of 9 bytes: module address, command, type, motor,
// the value (signed, most significant byte first) and the sum of the eight as checksum; every
// command is answered by a frame of the same shape. The window finds the origin with a colour
// sensor of the device list, moves to positions relative to it and converts them to a glass
// position in mm. A port whose device goes away closes: the status names the port and the reason,
// the positions read "---" and the controls go to the closed state.

#include "platform/serial/comm32.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class nv_spectrometer_list;
class qarn_color_sensor;

class Ttrinamic_control_form : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t reply_limit_ms = 2000;
    static constexpr int32_t reply_poll_ms = 100;
    static constexpr int32_t move_wait_ms = 20000;
    static constexpr int32_t search_wait_ms = 50000;
    static constexpr int32_t wait_period_ms = 100;
    // The origin search gives up after this many moves (the sensor never changed sides).
    static constexpr int32_t max_search_moves = 100;
    // The settings of a new window, and of a stream written before they were stored.
    static constexpr float default_position_range = 400000.0f;
    static constexpr const char* default_color_sensor_name = "cs";
    static constexpr float default_position_reference_value = 0.5f;
    static constexpr float default_sensor_intensity_threshold = 5000.0f;
    static constexpr float default_glass_position_mm_factor = 0.00390625f;
    static constexpr float default_glass_position_mm_offset = 1000.0f;

    explicit Ttrinamic_control_form(QWidget* parent = nullptr);
    ~Ttrinamic_control_form() override;

    TComm32 Comm32_control;
    QComboBox* CbCOM;
    QPushButton* initialize_button;
    QPushButton* disconnect_button;
    QPushButton* move_button;
    QLineEdit* position_edit;
    QPushButton* speed_button;
    QLineEdit* speed_edit;
    QPushButton* acceleration_button;
    QLineEdit* acceleration_edit;
    QPushButton* get_position_button;
    QPushButton* show_response_button;
    QPushButton* set_home_button;
    QPushButton* go_home_button;
    QPushButton* set_reference_button;
    QPushButton* go_reference_button;
    QPushButton* set_dark_button;
    QPushButton* go_dark_button;
    QPushButton* find_origin_button;
    QPushButton* reset_axis_button;
    QPushButton* ok_button;
    QCheckBox* safety_checks;
    QLineEdit* color_sensor_edit;
    QLineEdit* position_range_edit;
    QLineEdit* reference_value_edit;
    QLineEdit* intensity_threshold_edit;
    QLineEdit* search_threshold_edit;
    QLineEdit* opc_client_edit;
    // Reply address, module address, status, command number, value.
    std::array<QLabel*, 5> reply_labels{};
    QLabel* position_label;
    QLabel* home_label;
    QLabel* reference_label;
    QLabel* dark_label;
    QLabel* status_label;
    QLabel* glass_position_label;

    QByteArray TMCLReply = QByteArray(9, '\0');
    float trinamic_offset = 0.0f;
    float glass_position_mm_offset = default_glass_position_mm_offset;
    float glass_position_mm_factor = default_glass_position_mm_factor;
    float dark_position = 0.0f;
    float reference_position = 0.0f;
    float user_position = 0.0f;
    float current_position = 0.0f;
    float home_position = 0.0f;
    float position_range = default_position_range;
    float position_reference_value = default_position_reference_value;
    float sensor_intensity_threshold = default_sensor_intensity_threshold;
    float search_threshold = 0.0f;
    uint32_t max_positioning_speed = 0;
    uint32_t max_positioning_acceleration = 0;
    int32_t last_value = 0;
    int32_t comm_port_index;
    bool origin_searched = false;
    bool ready_flag = false;
    int32_t error_code = 0;
    uint32_t warning = 0;
    uint32_t activity = 0;
    QString color_sensor_name = QString::fromLatin1(default_color_sensor_name);
    QString opc_tag_error_code;
    QString opc_tag_position;
    QString opc_tag_ready;
    qarn_color_sensor* color_sensor = nullptr;
    nv_spectrometer_list* my_spectrometer_list = nullptr;

    // The frame of the command; false (error_code 2) when the output queue did not drain in time
    // and nothing was sent.
    bool SendTMCL(uint8_t address, uint8_t command, uint8_t type, uint8_t motor, int32_t value);
    // Waits for a reply frame; without one the five reply labels show "---" and the result is false.
    bool show_response_from_trinamic();
    // Shows a reply frame of 9 bytes in the reply labels and keeps its value in last_value.
    void take_reply(const QByteArray& frame);
    // Reads the module position into current_position (relative to the origin); false without a
    // reply, which keeps the previous value.
    bool get_position();
    bool position_reached();
    // Asks every period_ms whether the target is reached, until timeout_ms have passed (error_code 2
    // with the safety checks) or at once when the port is lost (error_code 2).
    void wait_for_position_reached(int32_t timeout_ms, int32_t period_ms);
    // Refused (error_code 1, a message) until the origin has been searched.
    void move_to_position(float position);
    float glass_position_mm() const;
    float position_from_glass_position_mm(float mm) const;
    void move_to_glass_position(float mm);
    void move_to_glass_position_and_wait(float mm);
    float get_position_mm();
    void set_speed();
    void set_acceleration();
    void set_speed_zero();
    void initialize();
    void disconnect();
    bool find_origin();
    // Takes the current module position as the origin; the axis is ready afterwards. Without a
    // reply nothing changes and the position label shows "---".
    void reset_axis_position();
    void controls_to_parameters();
    void parameters_to_controls();
    // Blue / red of the colour sensor; 0 without a sensor or while red reads 0.
    float position_function_value();
    float color_sensor_intensity();
    bool color_sensor_functional_check();
    // The controls of the closed port, the open port and the axis with an origin.
    void set_closed_state();
    void set_active_state();
    void set_ready_state();

private:
    // The edit's whole number (the field keeps its value when it is none) sent as the parameter.
    void send_axis_parameter(const QLineEdit& edit, uint32_t& field, uint8_t type);
    qarn_color_sensor* find_color_sensor();
    // Reads the module position into a stored position (home, reference, dark) and shows it;
    // without a reply the stored position stays and the position label shows "---".
    void take_current_position(float& field, QLabel* label);
    void ask_glass_position_factor();
    void ask_glass_position_offset();
    void set_port_controls(bool open, bool ready);
    void port_lost(const QString& reason);
    // The origin search's own give-up: the search stops with the message.
    bool stop_search(const QString& message);
};

// A whole number of steps: rounded to the nearest (halves to even), held within the 32 bits of a
// frame; not-a-number gives 0.
int32_t module_step(long double position);

// The frame of a TMCL command.
QByteArray tmcl_frame(uint8_t address, uint8_t command, uint8_t type, uint8_t motor, int32_t value);
