#include "hardware/trinamic_control_form.h"

#include "acquire/spectrometer_list.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "hardware/color_sensor_control.h"
#include "hardware/comm32_exchange.h"
#include "hardware/qarn_color_sensor.h"
#include "hardware/serial_controller_window.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"
#include "platform/serial/serial_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {
namespace trinamic_control_form_unit {

constexpr uint8_t module_address = 1;
constexpr uint8_t move_absolute = 4;
constexpr uint8_t set_axis_parameter = 5;
constexpr uint8_t get_axis_parameter = 6;
constexpr uint8_t maximum_speed = 4;
constexpr uint8_t maximum_acceleration = 5;
constexpr uint8_t actual_position = 1;
constexpr uint8_t target_reached = 8;
constexpr int32_t settle_after_setting_ms = 500;

QString rounded_text(float value)
{
    return QString::number(module_step(value));
}

}  // namespace trinamic_control_form_unit
}  // namespace

int32_t module_step(long double position)
{
    if (std::isnan(position))
        return 0;
    const long double limit_low = std::numeric_limits<int32_t>::min();
    const long double limit_high = std::numeric_limits<int32_t>::max();
    return int32_t(std::nearbyint(std::clamp(position, limit_low, limit_high)));
}

QByteArray tmcl_frame(uint8_t address, uint8_t command, uint8_t type, uint8_t motor, int32_t value)
{
    const uint32_t bits = uint32_t(value);
    QByteArray frame(9, '\0');
    frame[0] = char(address);
    frame[1] = char(command);
    frame[2] = char(type);
    frame[3] = char(motor);
    for (int i = 0; i < 4; ++i)
        frame[4 + i] = char(uint8_t(bits >> (24 - 8 * i)));
    uint32_t sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += uint8_t(frame[i]);
    frame[8] = char(uint8_t(sum % 256));
    return frame;
}

Ttrinamic_control_form::Ttrinamic_control_form(QWidget* parent)
    : QDialog(parent), comm_port_index(serial_port::default_entry_index)
{
    setWindowTitle(QStringLiteral("Trinamic motion control"));
    Comm32_control.SetSimple(true);
    Comm32_control.SetOptions(0);
    Comm32_control.SetFlowControl(fcNone);

    auto* layout = new QGridLayout(this);
    const auto button = [this](const char* caption) { return new QPushButton(QString::fromLatin1(caption), this); };
    const auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    const auto edit = [this](const char* text) { return new QLineEdit(QString::fromLatin1(text), this); };
    CbCOM = new QComboBox(this);
    CbCOM->addItems(serial_port::port_entries());
    CbCOM->setCurrentIndex(comm_port_index);
    initialize_button = button("Initialize");
    disconnect_button = button("Disconnect");
    move_button = button("Move to");
    position_edit = edit("20000");
    speed_button = button("Speed");
    speed_edit = edit("0");
    acceleration_button = button("Acceleration");
    acceleration_edit = edit("0");
    get_position_button = button("Get position");
    position_label = label("---");
    show_response_button = button("Show response");
    set_home_button = button("Set current positon as home");
    go_home_button = button("Go home");
    home_label = label("---");
    set_reference_button = button("Set current positon as reference position");
    go_reference_button = button("Go to reference mirror");
    reference_label = label("---");
    set_dark_button = button("Set current positon as dark position");
    go_dark_button = button("Go to dark position");
    dark_label = label("---");
    find_origin_button = button("Find origin");
    reset_axis_button = button("Reset axis position");
    auto* factor_button = button("Set glass position factor");
    auto* offset_button = button("Set glass position offset");
    auto* test_button = button("Test button");
    ok_button = button("Ok");
    auto* cancel_button = button("Cancel");
    safety_checks = new QCheckBox(QStringLiteral("Safety checks"), this);
    color_sensor_edit = edit("cs");
    position_range_edit = edit("");
    reference_value_edit = edit("");
    intensity_threshold_edit = edit("");
    search_threshold_edit = edit("");
    opc_client_edit = edit("");
    for (QLabel*& reply : reply_labels)
        reply = label("---");
    status_label = label("Status: Not ready");
    glass_position_label = label("Position [mm]: ---");

    int row = 0;
    layout->addWidget(CbCOM, row, 0);
    layout->addWidget(initialize_button, row, 1);
    layout->addWidget(disconnect_button, row, 2);
    layout->addWidget(make_serial_ports_button(*this), row++, 3);
    layout->addWidget(move_button, row, 0);
    layout->addWidget(position_edit, row++, 1);
    layout->addWidget(speed_button, row, 0);
    layout->addWidget(speed_edit, row++, 1);
    layout->addWidget(acceleration_button, row, 0);
    layout->addWidget(acceleration_edit, row++, 1);
    layout->addWidget(get_position_button, row, 0);
    layout->addWidget(position_label, row++, 1);
    layout->addWidget(show_response_button, row, 0);
    for (int i = 0; i < 5; ++i)
        layout->addWidget(reply_labels[size_t(i)], row, 1 + i);
    ++row;
    for (auto [set, go, shown] : {std::tuple{set_home_button, go_home_button, home_label},
                                  std::tuple{set_reference_button, go_reference_button, reference_label},
                                  std::tuple{set_dark_button, go_dark_button, dark_label}}) {
        layout->addWidget(set, row, 0);
        layout->addWidget(go, row, 1);
        layout->addWidget(shown, row++, 2);
    }
    layout->addWidget(find_origin_button, row, 0);
    layout->addWidget(reset_axis_button, row, 1);
    layout->addWidget(safety_checks, row++, 2);
    for (auto [caption, field] : {std::pair{"Color sensor:", color_sensor_edit},
                                  std::pair{"Position range:", position_range_edit},
                                  std::pair{"Position function at origin:", reference_value_edit},
                                  std::pair{"Sensor intensity threshold:", intensity_threshold_edit},
                                  std::pair{"Search threshold:", search_threshold_edit},
                                  std::pair{"OPC client object:", opc_client_edit}}) {
        layout->addWidget(label(caption), row, 0);
        layout->addWidget(field, row++, 1);
    }
    layout->addWidget(factor_button, row, 0);
    layout->addWidget(offset_button, row, 1);
    layout->addWidget(test_button, row++, 2);
    layout->addWidget(status_label, row, 0);
    layout->addWidget(glass_position_label, row++, 1);
    layout->addWidget(ok_button, row, 1);
    layout->addWidget(cancel_button, row, 2);

    connect(initialize_button, &QPushButton::clicked, this, [this] {
        controls_to_parameters();
        initialize();
    });
    connect(disconnect_button, &QPushButton::clicked, this, [this] { disconnect(); });
    connect(move_button, &QPushButton::clicked, this, [this] {
        float target = 0.0f;
        if (!number_from_string(position_edit->text().trimmed(), target))
            target = 0.0f;
        move_to_position(target);
    });
    connect(speed_button, &QPushButton::clicked, this, [this] { set_speed(); });
    connect(acceleration_button, &QPushButton::clicked, this, [this] { set_acceleration(); });
    connect(get_position_button, &QPushButton::clicked, this, [this] {
        position_label->setText(get_position() ? trinamic_control_form_unit::rounded_text(current_position)
                                               : QStringLiteral("---"));
    });
    connect(show_response_button, &QPushButton::clicked, this, [this] { show_response_from_trinamic(); });
    connect(set_home_button, &QPushButton::clicked, this, [this] { take_current_position(home_position, home_label); });
    connect(set_reference_button, &QPushButton::clicked, this,
            [this] { take_current_position(reference_position, reference_label); });
    connect(set_dark_button, &QPushButton::clicked, this, [this] { take_current_position(dark_position, dark_label); });
    connect(go_home_button, &QPushButton::clicked, this, [this] { move_to_position(home_position); });
    connect(go_reference_button, &QPushButton::clicked, this, [this] { move_to_position(reference_position); });
    connect(go_dark_button, &QPushButton::clicked, this, [this] { move_to_position(dark_position); });
    connect(find_origin_button, &QPushButton::clicked, this, [this] {
        if (find_origin())
            set_ready_state();
    });
    connect(reset_axis_button, &QPushButton::clicked, this, [this] { reset_axis_position(); });
    connect(factor_button, &QPushButton::clicked, this, [this] { ask_glass_position_factor(); });
    connect(offset_button, &QPushButton::clicked, this, [this] { ask_glass_position_offset(); });
    connect(test_button, &QPushButton::clicked, this, [this] {
        wait_for_position_reached(move_wait_ms, wait_period_ms);
        show_message(QStringLiteral("We are here!"));
    });
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(&Comm32_control, &TCustomComm32::lost, this, &Ttrinamic_control_form::port_lost);
    parameters_to_controls();
    set_closed_state();
}

Ttrinamic_control_form::~Ttrinamic_control_form() = default;

bool Ttrinamic_control_form::SendTMCL(uint8_t address, uint8_t command, uint8_t type, uint8_t motor, int32_t value)
{
    if (!comm32_output_drained(Comm32_control, windowTitle())) {
        error_code = 2;
        return false;
    }
    Comm32_control.PurgeIn();
    const QByteArray frame = tmcl_frame(address, command, type, motor, value);
    return Comm32_control.Write(frame.constData(), int32_t(frame.size())) >= 0;
}

bool Ttrinamic_control_form::show_response_from_trinamic()
{
    if (!comm32_wait_for_input(Comm32_control, 9, reply_limit_ms, reply_poll_ms)
        || Comm32_control.Read(TMCLReply.data(), 9) != 9) {
        for (QLabel* reply : reply_labels)
            reply->setText(QStringLiteral("---"));
        return false;
    }
    take_reply(TMCLReply);
    return true;
}

void Ttrinamic_control_form::take_reply(const QByteArray& frame)
{
    int32_t value = 0;
    for (int i = 4; i < 8; ++i)
        value = int32_t((uint32_t(value) << 8) | uint8_t(frame[i]));
    for (int i = 0; i < 4; ++i)
        reply_labels[size_t(i)]->setText(QString::number(uint8_t(frame[i])));
    reply_labels[4]->setText(QString::number(value));
    last_value = value;
}

bool Ttrinamic_control_form::get_position()
{
    using namespace trinamic_control_form_unit;
    Comm32_control.PurgeIn();
    if (!SendTMCL(module_address, get_axis_parameter, actual_position, 0, 0))
        return false;
    Delay(reply_poll_ms);
    if (!show_response_from_trinamic())
        return false;
    current_position = float(last_value) - trinamic_offset;
    return true;
}

bool Ttrinamic_control_form::position_reached()
{
    using namespace trinamic_control_form_unit;
    Comm32_control.PurgeIn();
    const bool reached = SendTMCL(module_address, get_axis_parameter, target_reached, 0, 0)
                         && show_response_from_trinamic() && last_value == 1;
    if (read_debug_info)
        read_debug_info_message((reached ? QStringLiteral("Position reached! Traverse position difference: ")
                                         : QStringLiteral("Position not yet reached! Traverse position difference: "))
                                + QString::number(last_value));
    return reached;
}

void Ttrinamic_control_form::wait_for_position_reached(int32_t timeout_ms, int32_t period_ms)
{
    activity = 2;
    read_debug_info_message(QStringLiteral("wait for position reached started ..."));
    const int64_t start = my_gettickcount();
    while (true) {
        Delay(period_ms);
        if (position_reached()) {
            read_debug_info_message(QStringLiteral("position reached."));
            return;
        }
        // A lost port is no time-out; the window already shows the loss.
        if (!Comm32_control.Enabled()) {
            error_code = 2;
            return;
        }
        if (my_gettickcount() - start > timeout_ms)
            break;
    }
    read_debug_info_message(QStringLiteral("wait for position reached: timeout"));
    if (safety_checks->isChecked())
        error_code = 2;
}

void Ttrinamic_control_form::move_to_position(float position)
{
    using namespace trinamic_control_form_unit;
    activity = 1;
    if (!origin_searched) {
        error_code = 1;
        show_message(QStringLiteral("Origin of traverse needs to be determined. No motion possible.\n\r"
                                    "Execute the routine to find origin first!"));
        return;
    }
    SendTMCL(module_address, move_absolute, 0, 0, module_step((long double)trinamic_offset + position));
}

float Ttrinamic_control_form::glass_position_mm() const
{
    return current_position * glass_position_mm_factor + glass_position_mm_offset;
}

float Ttrinamic_control_form::position_from_glass_position_mm(float mm) const
{
    return (mm - glass_position_mm_offset) / glass_position_mm_factor;
}

void Ttrinamic_control_form::move_to_glass_position(float mm)
{
    move_to_position(position_from_glass_position_mm(mm));
}

void Ttrinamic_control_form::move_to_glass_position_and_wait(float mm)
{
    move_to_glass_position(mm);
    wait_for_position_reached(move_wait_ms, wait_period_ms);
}

float Ttrinamic_control_form::get_position_mm()
{
    const bool read = get_position();
    const float mm = glass_position_mm();
    glass_position_label->setText(QStringLiteral("Position [mm]: ")
                                  + (read ? float_to_text_general(mm, 15) : QStringLiteral("---")));
    return mm;
}

void Ttrinamic_control_form::send_axis_parameter(const QLineEdit& edit, uint32_t& field, uint8_t type)
{
    int32_t value = 0;
    if (integer_from_string(edit.text(), value))
        field = uint32_t(value);
    SendTMCL(trinamic_control_form_unit::module_address, trinamic_control_form_unit::set_axis_parameter, type, 0,
             int32_t(field));
}

void Ttrinamic_control_form::set_speed()
{
    send_axis_parameter(*speed_edit, max_positioning_speed, trinamic_control_form_unit::maximum_speed);
}

void Ttrinamic_control_form::set_acceleration()
{
    send_axis_parameter(*acceleration_edit, max_positioning_acceleration,
                        trinamic_control_form_unit::maximum_acceleration);
}

void Ttrinamic_control_form::set_speed_zero()
{
    using namespace trinamic_control_form_unit;
    SendTMCL(module_address, set_axis_parameter, maximum_speed, 0, 0);
}

void Ttrinamic_control_form::initialize()
{
    using namespace trinamic_control_form_unit;
    if (!comm32_open_entry(Comm32_control, CbCOM->currentText())) {
        set_closed_state();
        return;
    }
    status_label->setText(QStringLiteral("Status: Not ready"));
    set_active_state();
    set_speed();
    Delay(settle_after_setting_ms);
    set_acceleration();
    Delay(settle_after_setting_ms);
}

void Ttrinamic_control_form::disconnect()
{
    Comm32_control.Close();
    set_closed_state();
}

void Ttrinamic_control_form::port_lost(const QString& reason)
{
    const QString message = line_loss_message(Comm32_control.DeviceName(), reason);
    message_board_message(message);
    status_label->setText(message);
    position_label->setText(QStringLiteral("---"));
    glass_position_label->setText(QStringLiteral("Position [mm]: ---"));
    set_closed_state();
}

bool Ttrinamic_control_form::stop_search(const QString& message)
{
    show_message(message);
    return false;
}

bool Ttrinamic_control_form::find_origin()
{
    const QString sensor_warning =
        QStringLiteral("Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position information!!!");
    controls_to_parameters();
    if (!color_sensor_functional_check())
        return stop_search(sensor_warning);
    origin_searched = true;
    trinamic_offset = 0.0f;
    const auto read_position = [this] {
        get_position();
        if (safety_checks->isChecked())
            show_message(QStringLiteral("Current position: ") + trinamic_control_form_unit::rounded_text(current_position));
    };
    read_position();
    // A red channel of 0 gives no position function: the sensor has failed.
    const auto function_readable = [this] {
        return color_sensor && color_sensor->the_control->get_r() != 0;
    };
    if (!function_readable())
        return stop_search(sensor_warning);
    float f = position_function_value();
    float s = position_range / 3.0f;
    if (f >= position_reference_value)
        s = -s;
    const float smallest = search_threshold > 0.0f ? search_threshold : 1.0f;
    int32_t moves = 0;
    while (std::fabs(s) > smallest) {
        const float target = current_position + s;
        if (safety_checks->isChecked()
            && dialogs().message_box(QStringLiteral("Go to new position ")
                                         + trinamic_control_form_unit::rounded_text(target) + QStringLiteral("?"),
                                     QStringLiteral("Verify next move ..."), dialog_buttons::yes_no,
                                     dialog_icon::question)
                   != dialog_answer::yes)
            break;
        if (++moves > max_search_moves)
            return stop_search(QStringLiteral("%1: the origin search gave up after %2 moves; the color sensor did "
                                              "not change sides.")
                                   .arg(windowTitle())
                                   .arg(max_search_moves));
        move_to_position(target);
        wait_for_position_reached(search_wait_ms, wait_period_ms);
        read_position();
        // The window already shows a lost port.
        if (!Comm32_control.Enabled())
            return false;
        if (!function_readable())
            return stop_search(sensor_warning);
        f = position_function_value();
        if ((f >= position_reference_value && s > 0.0f) || (f < position_reference_value && s < 0.0f))
            s = -s / 2.0f;
    }
    if (!get_position())
        return stop_search(QStringLiteral("%1: the module did not tell its position; the origin was not taken.")
                               .arg(windowTitle()));
    trinamic_offset = current_position;
    current_position = 0.0f;
    return true;
}

void Ttrinamic_control_form::reset_axis_position()
{
    const float offset = trinamic_offset;
    trinamic_offset = 0.0f;
    if (!get_position()) {
        trinamic_offset = offset;
        position_label->setText(QStringLiteral("---"));
        return;
    }
    trinamic_offset = current_position;
    current_position = 0.0f;
    set_ready_state();
}

void Ttrinamic_control_form::controls_to_parameters()
{
    comm_port_index = CbCOM->currentIndex();
    number_from_edit(*position_range_edit, position_range);
    number_from_edit(*reference_value_edit, position_reference_value);
    number_from_edit(*intensity_threshold_edit, sensor_intensity_threshold);
    number_from_edit(*search_threshold_edit, search_threshold);
    color_sensor_name = color_sensor_edit->text();
    find_color_sensor();
}

void Ttrinamic_control_form::parameters_to_controls()
{
    using namespace trinamic_control_form_unit;
    home_label->setText(rounded_text(home_position));
    dark_label->setText(rounded_text(dark_position));
    reference_label->setText(rounded_text(reference_position));
    speed_edit->setText(QString::number(max_positioning_speed));
    acceleration_edit->setText(QString::number(max_positioning_acceleration));
    CbCOM->setCurrentIndex(comm_port_index);
    position_range_edit->setText(single_to_string(position_range, 10, 0));
    color_sensor_edit->setText(color_sensor_name);
    reference_value_edit->setText(single_to_string(position_reference_value, 10, 2));
    intensity_threshold_edit->setText(single_to_string(sensor_intensity_threshold, 10, 1));
    search_threshold_edit->setText(single_to_string(search_threshold, 10, 0));
}

qarn_color_sensor* Ttrinamic_control_form::find_color_sensor()
{
    color_sensor = my_spectrometer_list
                       ? dynamic_cast<qarn_color_sensor*>(my_spectrometer_list->object_by_name(color_sensor_name))
                       : nullptr;
    return color_sensor;
}

float Ttrinamic_control_form::position_function_value()
{
    qarn_color_sensor* sensor = find_color_sensor();
    if (!sensor)
        return 0.0f;
    const float red = float(sensor->the_control->get_r());
    if (red == 0.0f)
        return 0.0f;
    return float(sensor->the_control->get_b()) / red;
}

float Ttrinamic_control_form::color_sensor_intensity()
{
    qarn_color_sensor* sensor = find_color_sensor();
    return sensor ? float(sensor->the_control->get_c()) : 0.0f;
}

bool Ttrinamic_control_form::color_sensor_functional_check()
{
    qarn_color_sensor* sensor = find_color_sensor();
    return ::color_sensor_functional_check(sensor ? sensor->the_control.get() : nullptr, sensor_intensity_threshold,
                                           color_sensor_check_wait_ms);
}

void Ttrinamic_control_form::take_current_position(float& field, QLabel* label)
{
    if (!get_position()) {
        position_label->setText(QStringLiteral("---"));
        return;
    }
    field = current_position;
    const QString text = trinamic_control_form_unit::rounded_text(current_position);
    label->setText(text);
    position_label->setText(text);
}

void Ttrinamic_control_form::ask_glass_position_factor()
{
    QString answer = float_to_text_fixed(glass_position_mm_factor, 15, 9);
    float factor = 0.0f;
    do {
        if (!dialogs().input_box(QStringLiteral("Glass position factor"), QStringLiteral("Enter glass position factor: "),
                                 answer))
            return;
    } while (!number_from_string(answer.trimmed(), factor) || std::fabs(factor) <= 1e-20f);
    glass_position_mm_factor = factor;
}

void Ttrinamic_control_form::ask_glass_position_offset()
{
    QString answer = float_to_text_fixed(glass_position_mm_offset, 15, 5);
    float offset = 0.0f;
    do {
        if (!dialogs().input_box(QStringLiteral("Glass position offset"),
                                 QStringLiteral("Enter glass position offset [mm]: "), answer))
            return;
    } while (!number_from_string(answer.trimmed(), offset));
    glass_position_mm_offset = offset;
}

void Ttrinamic_control_form::set_port_controls(bool open, bool ready)
{
    CbCOM->setEnabled(!open);
    initialize_button->setEnabled(!open);
    for (QPushButton* b : {disconnect_button, speed_button, acceleration_button, get_position_button,
                           show_response_button, find_origin_button})
        b->setEnabled(open);
    for (QPushButton* b : {move_button, go_home_button, set_home_button, go_reference_button, set_reference_button,
                           go_dark_button, set_dark_button})
        b->setEnabled(open && ready);
}

void Ttrinamic_control_form::set_closed_state()
{
    set_port_controls(false, false);
}

void Ttrinamic_control_form::set_active_state()
{
    set_port_controls(true, false);
}

void Ttrinamic_control_form::set_ready_state()
{
    origin_searched = true;
    ready_flag = true;
    set_port_controls(true, true);
}
