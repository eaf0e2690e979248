#include "hardware/serial_controller_window.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

Tserial_controller_window::Tserial_controller_window(int32_t baud, QWidget* parent) : QDialog(parent)
{
    my_comport.set_settings({baud});
    reception = new QPlainTextEdit(this);
    reception->setReadOnly(true);
    status_label = new QLabel(QStringLiteral("Status: Not ready"), this);
    position_label = new QLabel(QStringLiteral("Position: ---"), this);
    home_label = new QLabel(QStringLiteral("---"), this);
    reference_label = new QLabel(QStringLiteral("---"), this);
    dark_label = new QLabel(QStringLiteral("---"), this);
    connect(&my_comport, &serial_port::lost, this, &Tserial_controller_window::port_lost);
}

Tserial_controller_window::~Tserial_controller_window()
{
    my_comport.close();
}

QWidget* Tserial_controller_window::make_port_box()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    port_list = new QComboBox(box);
    port_list->addItems(serial_port::port_entries());
    port_list->setCurrentIndex(comm_port_index);
    initialize_button = new QPushButton(QStringLiteral("Initialize"), box);
    disconnect_button = new QPushButton(QStringLiteral("Disconnect"), box);
    auto* settings_button = new QPushButton(QStringLiteral("Set communiction parameters"), box);
    QPushButton* devices_button = make_serial_ports_button(*this);
    row->addWidget(port_list);
    row->addWidget(devices_button);
    row->addWidget(initialize_button);
    row->addWidget(disconnect_button);
    row->addWidget(settings_button);
    connect(initialize_button, &QPushButton::clicked, this, [this] { guarded([this] { initialize(); }); });
    connect(disconnect_button, &QPushButton::clicked, this, [this] { disconnect(); });
    connect(settings_button, &QPushButton::clicked, this, [this] { my_comport.show_setup_dialog(this); });
    return box;
}

void Tserial_controller_window::add_reply_line(const QString& text)
{
    reception->appendPlainText(text);
    QTextDocument* log = reception->document();
    if (log->blockCount() <= reply_log_lines)
        return;
    QTextCursor cursor(log);
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, log->blockCount() - (reply_log_lines - 1));
    cursor.removeSelectedText();
}

void Tserial_controller_window::send_command(const QString& text)
{
    add_reply_line(text);
    my_comport.write_text(text + QStringLiteral("\r\n"));
    waiting_for_response = true;
}

void Tserial_controller_window::wait_for_response(int32_t timeout_ms)
{
    if (!waiting_for_response)
        return;
    const int64_t start = my_gettickcount();
    const bool on_open_port = my_comport.connected();
    while (waiting_for_response) {
        // The device went away meanwhile: nothing will come.
        if (on_open_port && !my_comport.connected())
            return;
        if (my_gettickcount() - start > timeout_ms) {
            add_reply_line(QStringLiteral("Time out occurred ..."));
            return;
        }
        Delay(100);
    }
}

void Tserial_controller_window::initialize()
{
    comm_port_index = port_list->currentIndex();
    my_comport.set_name(serial_port::entry_at(comm_port_index));
    try {
        my_comport.open();
    } catch (const serial_port_error&) {
        set_port_controls(false);
        throw;
    }
    // Nothing has been reported on the new connection yet.
    status_label->setText(QStringLiteral("Status: Not ready"));
    set_port_controls(my_comport.connected());
}

void Tserial_controller_window::disconnect()
{
    my_comport.close();
    set_port_controls(false);
}

void Tserial_controller_window::port_lost(const QString& reason)
{
    const QString message = line_loss_message(my_comport.name(), reason);
    add_reply_line(message);
    message_board_message(message);
    status_label->setText(message);
    position_label->setText(QStringLiteral("Position: ---"));
    set_port_controls(false);
}

void Tserial_controller_window::set_port_controls(bool open)
{
    port_list->setEnabled(!open);
    initialize_button->setEnabled(!open);
    disconnect_button->setEnabled(open);
    for (QWidget* control : port_bound_controls)
        control->setEnabled(open);
}

void Tserial_controller_window::add_fixed_positions(QGridLayout& layout, int row, const std::function<void()>& home,
                                                    const std::function<void()>& reference,
                                                    const std::function<void()>& dark)
{
    layout.addWidget(add_button(QStringLiteral("Go home"), home), row, 0);
    layout.addWidget(home_label, row, 1);
    layout.addWidget(add_button(QStringLiteral("Go to reference mirror"), reference), row + 1, 0);
    layout.addWidget(reference_label, row + 1, 1);
    layout.addWidget(add_button(QStringLiteral("Go to dark position"), dark), row + 2, 0);
    layout.addWidget(dark_label, row + 2, 1);
}

void Tserial_controller_window::add_ok_cancel(QGridLayout& layout, int row, int column)
{
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout.addWidget(ok, row, column);
    layout.addWidget(cancel, row, column + 1);
}

void Tserial_controller_window::show_port_error(const serial_port_error& error)
{
    show_message(QString::fromStdString(error.what()));
}

int32_t checked_port_index(int32_t index)
{
    return index >= 0 && index < serial_port::port_entries().size() ? index : serial_port::default_entry_index;
}

void number_from_edit(const QLineEdit& edit, float& field)
{
    float value = 0.0f;
    if (number_from_string(edit.text().trimmed(), value))
        field = value;
    else
        show_message(QStringLiteral("Error! This string could not be converted to a floating point number: \n\r")
                     + edit.text());
}

bool ask_user_origin(const QString& prompt, float& value, uint8_t width)
{
    QString answer = single_to_string(value, width, 2);
    float number = 0.0f;
    do {
        if (!dialogs().input_box(QStringLiteral("Set user origin"), prompt, answer))
            return false;
    } while (!number_from_string(answer.trimmed(), number));
    value = number;
    return true;
}
