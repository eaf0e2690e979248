#include "hardware/shutter_control.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
namespace shutter_control_unit {

constexpr long double pulse_width_above = 4.16L;
constexpr long double output_voltage_above = 5.10L;
constexpr uint32_t older_pulse_width = 1000;
constexpr uint32_t older_pulse_width_delta = 10;
constexpr uint32_t older_output_voltage = 5000;

constexpr uint16_t sent_output_voltage = 5000;
constexpr int16_t degree_minimum = -10000;
constexpr int16_t degree_maximum = 10000;
constexpr uint16_t pulse_minimum = 1000;
constexpr uint16_t pulse_maximum = 2000;
constexpr uint16_t servo_period = 19500;

void show_number(QLineEdit* edit, int64_t value)
{
    edit->setText(QString::number(value));
}

template <class Field>
void read_number(const QLineEdit* edit, Field& field)
{
    int32_t value = int32_t(field);
    if (integer_from_string(edit->text(), value))
        field = Field(value);
}

}  // namespace shutter_control_unit
}  // namespace

Tshutter_control::Tshutter_control(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Shutter control"));
    auto* outer = new QVBoxLayout(this);
    heading = new QLabel(QStringLiteral("HV-SP shutter control"), this);
    outer->addWidget(heading);
    auto* buttons = new QHBoxLayout;
    open_button = new QPushButton(QStringLiteral("Open shutter"), this);
    close_button = new QPushButton(QStringLiteral("Close shutter"), this);
    buttons->addWidget(open_button);
    buttons->addWidget(close_button);
    outer->addLayout(buttons);
    grid_ = new QGridLayout;
    outer->addLayout(grid_);
    host_edit = add_edit(QStringLiteral("Host"), QStringLiteral("localhost"));
    uid_edit = add_edit(QStringLiteral("UID"), QString());
    channel_edit = add_edit(QStringLiteral("Channel"), QStringLiteral("0"));
    port_edit = add_edit(QStringLiteral("Port"), QStringLiteral("4223"));
    open_position_edit = add_edit(QStringLiteral("Open position"), QStringLiteral("-8500"));
    closed_position_edit = add_edit(QStringLiteral("Closed position"), QStringLiteral("7000"));
    speed_edit = add_edit(QStringLiteral("Speed"), QStringLiteral("40000"));
    acceleration_edit = add_edit(QStringLiteral("Acceleration"), QStringLiteral("40000"));
    pulse_width_edit = add_edit(QStringLiteral("Pulse width"), QStringLiteral("1000"));
    pulse_width_delta_edit = add_edit(QStringLiteral("Pulse width delta"), QStringLiteral("1000"));
    output_voltage_edit = add_edit(QStringLiteral("Outputvoltage [mV]"), QStringLiteral("5000"));
    auto* closing = new QHBoxLayout;
    ok_button = new QPushButton(QStringLiteral("Ok"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    closing->addWidget(ok_button);
    closing->addWidget(cancel_button);
    outer->addLayout(closing);
    on_click(open_button, [this] { open_shutter(); });
    on_click(close_button, [this] { close_shutter(); });
    connect(ok_button, &QPushButton::clicked, this, [this] { run_guarded(*this, [this] { ok_clicked(); }); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

Tshutter_control::~Tshutter_control()
{
    servo.reset();
    ipcon.reset();
}

QLineEdit* Tshutter_control::add_edit(const QString& label, const QString& text)
{
    auto* caption = new QLabel(label, this);
    auto* edit = new QLineEdit(text, this);
    grid_->addWidget(caption, rows_, 0);
    grid_->addWidget(edit, rows_, 1);
    ++rows_;
    labels_[edit] = caption;
    return edit;
}

void Tshutter_control::add_row(QWidget* control)
{
    grid_->addWidget(control, rows_++, 0, 1, 2);
}

void Tshutter_control::show_edit(QLineEdit* edit, bool visible)
{
    edit->setVisible(visible);
    labels_.at(edit)->setVisible(visible);
}

void Tshutter_control::show_connection_edits_only(const QString& default_uid)
{
    for (QLineEdit* edit : {channel_edit, open_position_edit, closed_position_edit, speed_edit, acceleration_edit,
                            pulse_width_edit, pulse_width_delta_edit, output_voltage_edit})
        show_edit(edit, false);
    uid_edit->setText(default_uid);
}

void Tshutter_control::rewire(QPushButton* button, const QString& caption)
{
    button->setText(caption);
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
}

void Tshutter_control::parameters_to_controls()
{
    using shutter_control_unit::show_number;
    host_edit->setText(host);
    uid_edit->setText(uid);
    show_number(channel_edit, channel);
    show_number(port_edit, port);
    show_number(open_position_edit, shutter_open_position);
    show_number(closed_position_edit, shutter_closed_position);
    show_number(speed_edit, shutter_speed);
    show_number(acceleration_edit, shutter_acceleration);
    show_number(pulse_width_edit, pulse_width);
    show_number(pulse_width_delta_edit, pulse_width_delta);
    show_number(output_voltage_edit, output_voltage);
}

void Tshutter_control::controls_to_parameters()
{
    using shutter_control_unit::read_number;
    host = host_edit->text();
    uid = uid_edit->text();
    read_number(channel_edit, channel);
    read_number(port_edit, port);
    read_number(open_position_edit, shutter_open_position);
    read_number(closed_position_edit, shutter_closed_position);
    read_number(speed_edit, shutter_speed);
    read_number(acceleration_edit, shutter_acceleration);
    read_number(pulse_width_edit, pulse_width);
    read_number(pulse_width_delta_edit, pulse_width_delta);
    read_number(output_voltage_edit, output_voltage);
}

void Tshutter_control::initialize()
{
    using namespace shutter_control_unit;
    servo.reset();
    ipcon.reset();
    ipcon = std::make_unique<ip_connection>();
    servo = std::make_unique<brick_servo>(uid, *ipcon);
    ipcon->connect(host, uint16_t(port));
    servo->set_output_voltage(sent_output_voltage);
    servo->set_degree(channel, degree_minimum, degree_maximum);
    servo->set_pulse_width(channel, pulse_minimum, pulse_maximum);
    servo->set_period(channel, servo_period);
    servo->set_acceleration(channel, uint16_t(shutter_acceleration));
    servo->set_velocity(channel, uint16_t(shutter_speed));
    servo->set_pulse_width(channel, uint16_t(pulse_width), uint16_t(pulse_width + pulse_width_delta));
    servo->enable(channel);
}

brick_servo& Tshutter_control::the_servo()
{
    if (!servo)
        throw tinkerforge_error(QStringLiteral("The servo brick is not set up yet"));
    return *servo;
}

void Tshutter_control::open_shutter()
{
    the_servo().set_position(channel, int16_t(shutter_open_position));
    servo->enable(channel);
}

void Tshutter_control::close_shutter()
{
    the_servo().set_position(channel, int16_t(shutter_closed_position));
    servo->enable(channel);
}

float Tshutter_control::channel_current(uint8_t output)
{
    return float(the_servo().get_servo_current(output));
}

float Tshutter_control::overall_current()
{
    return float(the_servo().get_overall_current());
}

QString Tshutter_control::connection_text() const
{
    return QStringLiteral("(host %1, port %2, UID \"%3\")").arg(host).arg(uint16_t(port)).arg(uid);
}

running_work Tshutter_control::daemon_call() const
{
    return running_work(QStringLiteral("the wait for the brick daemon ") + connection_text(),
                        device ? std::vector<const void*>{this, device} : std::vector<const void*>{this});
}

void Tshutter_control::report(const tinkerforge_error& error) const
{
    show_message(windowTitle() + QStringLiteral(": ") + error.text() + QStringLiteral("\n\r") + connection_text());
}

void Tshutter_control::ok_clicked()
{
    accept();
    controls_to_parameters();
}

void store_connection_and_motion(const Tshutter_control& window, QIODevice& stream)
{
    save_string_to_stream(window.host, stream);
    save_string_to_stream(window.uid, stream);
    write_uint32(stream, window.port);
    write_int32(stream, window.channel);
    write_int32(stream, window.shutter_open_position);
    write_int32(stream, window.shutter_closed_position);
    write_uint32(stream, window.shutter_speed);
    write_uint32(stream, window.shutter_acceleration);
}

void load_connection_and_motion(Tshutter_control& window, QIODevice& stream)
{
    load_checked_string(window.host, stream);
    load_checked_string(window.uid, stream);
    window.port = read_uint32(stream);
    window.channel = uint8_t(read_int32(stream));
    window.shutter_open_position = read_int32(stream);
    window.shutter_closed_position = read_int32(stream);
    window.shutter_speed = read_uint32(stream);
    window.shutter_acceleration = read_uint32(stream);
}

void store_servo_settings(Tshutter_control& window, QIODevice& stream, bool with_output_voltage)
{
    using namespace shutter_control_unit;
    window.controls_to_parameters();
    store_connection_and_motion(window, stream);
    if (generation_above(program_object_version, pulse_width_above)) {
        write_uint32(stream, window.pulse_width);
        write_uint32(stream, window.pulse_width_delta);
    }
    if (with_output_voltage && generation_above(program_object_version, output_voltage_above))
        write_uint32(stream, window.output_voltage);
}

void load_servo_settings(Tshutter_control& window, QIODevice& stream, bool with_output_voltage)
{
    using namespace shutter_control_unit;
    load_connection_and_motion(window, stream);
    window.pulse_width = older_pulse_width;
    window.pulse_width_delta = older_pulse_width_delta;
    if (generation_above(file_object_version, pulse_width_above)) {
        window.pulse_width = read_uint32(stream);
        window.pulse_width_delta = read_uint32(stream);
    }
    if (with_output_voltage)
        window.output_voltage = generation_above(file_object_version, output_voltage_above) ? read_uint32(stream)
                                                                                            : older_output_voltage;
}
