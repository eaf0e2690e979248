#include "hardware/maestro_control_form.h"

#include "hardware/comm32_exchange.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/serial/serial_port.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tmaestro_control_form::Tmaestro_control_form(QWidget* parent)
    : QDialog(parent), comm_port_index(serial_port::default_entry_index)
{
    setWindowTitle(QStringLiteral("Maestro servo control"));
    Comm32_control.SetSimple(true);
    Comm32_control.SetOptions(0);
    Comm32_control.SetFlowControl(fcDefault);

    auto* layout = new QGridLayout(this);
    CbCOM = new QComboBox(this);
    CbCOM->addItems(serial_port::port_entries());
    CbCOM->setCurrentIndex(comm_port_index);
    initialize_button = new QPushButton(QStringLiteral("Initialize"), this);
    disconnect_button = new QPushButton(QStringLiteral("Disconnect"), this);
    move_button = new QPushButton(QStringLiteral("Move to"), this);
    position_edit = new QLineEdit(QStringLiteral("254"), this);
    channel_edit = new QLineEdit(QStringLiteral("0"), this);
    get_position_button = new QPushButton(QStringLiteral("Get position"), this);
    position_label = new QLabel(QStringLiteral("---"), this);
    status_label = new QLabel(this);
    auto* ok_button = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(CbCOM, 0, 0);
    layout->addWidget(initialize_button, 0, 1);
    layout->addWidget(disconnect_button, 0, 2);
    layout->addWidget(make_serial_ports_button(*this), 0, 3);
    layout->addWidget(move_button, 1, 0);
    layout->addWidget(position_edit, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Channel:"), this), 1, 2);
    layout->addWidget(channel_edit, 1, 3);
    layout->addWidget(get_position_button, 2, 0);
    layout->addWidget(position_label, 2, 1);
    layout->addWidget(status_label, 3, 0, 1, 2);
    layout->addWidget(ok_button, 3, 2);
    layout->addWidget(cancel_button, 3, 3);

    connect(initialize_button, &QPushButton::clicked, this, [this] {
        controls_to_parameters();
        initialize();
    });
    connect(disconnect_button, &QPushButton::clicked, this, [this] { disconnect(); });
    connect(move_button, &QPushButton::clicked, this, [this] {
        set_position_command(uint8_t(integer_from_string_minus_one_as_default(channel_edit->text())),
                             uint8_t(integer_from_string_minus_one_as_default(position_edit->text())));
    });
    connect(get_position_button, &QPushButton::clicked, this, [this] {
        get_position_command(uint8_t(integer_from_string_minus_one_as_default(channel_edit->text())));
        show_response_from_maestro();
    });
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(&Comm32_control, &TCustomComm32::lost, this, &Tmaestro_control_form::port_lost);
    set_port_controls(false);
}

void Tmaestro_control_form::send(const QByteArray& command)
{
    if (!comm32_output_drained(Comm32_control, windowTitle()))
        return;
    Comm32_control.PurgeIn();
    Comm32_control.Write(command.constData(), int32_t(command.size()));
}

void Tmaestro_control_form::set_position_command(uint8_t channel, uint8_t position)
{
    const char command[] = {char(255), char(channel), char(position)};
    send(QByteArray(command, 3));
    Delay(after_position_ms);
}

void Tmaestro_control_form::get_position_command(uint8_t channel)
{
    const char command[] = {char(144), char(channel)};
    send(QByteArray(command, 2));
}

bool Tmaestro_control_form::show_response_from_maestro()
{
    if (!comm32_wait_for_input(Comm32_control, 2, reply_limit_ms, reply_poll_ms)) {
        position_label->setText(QStringLiteral("---"));
        return false;
    }
    TMCLReply = QByteArray(2, '\0');
    if (Comm32_control.Read(TMCLReply.data(), 2) != 2) {
        position_label->setText(QStringLiteral("---"));
        return false;
    }
    last_value = int32_t(uint8_t(TMCLReply[0])) + 256 * int32_t(uint8_t(TMCLReply[1]));
    position_label->setText(QString::number(last_value));
    return true;
}

void Tmaestro_control_form::initialize()
{
    status_label->clear();
    set_port_controls(comm32_open_entry(Comm32_control, CbCOM->currentText()));
}

void Tmaestro_control_form::disconnect()
{
    Comm32_control.Close();
    set_port_controls(false);
}

void Tmaestro_control_form::port_lost(const QString& reason)
{
    const QString message = line_loss_message(Comm32_control.DeviceName(), reason);
    message_board_message(message);
    status_label->setText(message);
    position_label->setText(QStringLiteral("---"));
    set_port_controls(false);
}

void Tmaestro_control_form::parameters_to_controls()
{
    CbCOM->setCurrentIndex(comm_port_index);
}

void Tmaestro_control_form::controls_to_parameters()
{
    comm_port_index = CbCOM->currentIndex();
}

void Tmaestro_control_form::set_port_controls(bool open)
{
    CbCOM->setEnabled(!open);
    initialize_button->setEnabled(!open);
    disconnect_button->setEnabled(open);
    move_button->setEnabled(open);
    get_position_button->setEnabled(open);
}
