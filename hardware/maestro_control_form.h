#pragma once

// Tmaestro_control_form ("Maestro servo control"): the window of a servo controller on a serial
// port. It sends the controller's commands "set position" (255, channel, position; 254 is fully
// open, 0 closed) and "get position" (144, channel), whose reply is a 16-bit number, low byte
// first. Before a command the output queue must drain within 2 s; otherwise both queues are
// purged, a message says so and the command is not sent. A port whose device goes away closes;
// the status line names the port and the reason and the position reads "---".

#include "platform/serial/comm32.h"

#include <QByteArray>
#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tmaestro_control_form : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t reply_limit_ms = 2000;
    static constexpr int32_t reply_poll_ms = 100;
    static constexpr int32_t after_position_ms = 20;
    static constexpr uint8_t fully_open = 254;

    explicit Tmaestro_control_form(QWidget* parent = nullptr);

    TComm32 Comm32_control;
    QComboBox* CbCOM;
    QLineEdit* position_edit;
    QLineEdit* channel_edit;
    QLabel* position_label;
    // Empty unless the port was lost.
    QLabel* status_label;
    QPushButton* initialize_button;
    QPushButton* disconnect_button;
    QPushButton* move_button;
    QPushButton* get_position_button;
    QByteArray TMCLReply;
    int32_t last_value = 0;
    int32_t comm_port_index;

    void set_position_command(uint8_t channel, uint8_t position);
    void get_position_command(uint8_t channel);
    // Waits for the two reply bytes; false (the label shows "---") when they did not come in time.
    bool show_response_from_maestro();
    // Opens the selected port; the controls follow whether it opened.
    void initialize();
    void disconnect();
    void parameters_to_controls();
    void controls_to_parameters();

private:
    void send(const QByteArray& command);
    void set_port_controls(bool open);
    void port_lost(const QString& reason);
};
