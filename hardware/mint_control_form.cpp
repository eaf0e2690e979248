#include "hardware/mint_control_form.h"

#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace mint_control_form_unit {

constexpr int32_t timer_interval_ms = 1000;

void show_coloured(QLabel* label, const QString& text, const char* colour)
{
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
}

QString one_decimal(float value)
{
    return float_to_text_fixed(value, 15, 1);
}

}  // namespace mint_control_form_unit
}  // namespace

template <class Action>
void TMint_control_form::guarded(Action&& action)
{
    try {
        action();
    } catch (const mint_error& error) {
        show_message(QStringLiteral("MINT control: ") + QString::fromStdString(error.what()));
    }
}

TMint_control_form::TMint_control_form(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("MINT control"));
    auto* layout = new QGridLayout(this);
    const auto button = [](const char* caption, QWidget* owner) {
        return new QPushButton(QString::fromLatin1(caption), owner);
    };
    const auto label = [](const char* text, QWidget* owner) { return new QLabel(QString::fromLatin1(text), owner); };
    const auto edit = [this](const char* text) { return new QLineEdit(QString::fromLatin1(text), this); };

    connect_button = button("Connect", this);
    address_edit = edit("");
    communication_label = label("Not connected", this);
    layout->addWidget(connect_button, 0, 0);
    layout->addWidget(address_edit, 0, 1);
    layout->addWidget(label("Drive communication status:", this), 0, 2);
    layout->addWidget(communication_label, 0, 3);

    calibration_group = new QGroupBox(QStringLiteral("Calibration positions"), this);
    auto* calibration = new QGridLayout(calibration_group);
    dark_label = label("Dark position: ---", calibration_group);
    reference_label = label("Reference position: ---", calibration_group);
    auto* enter_dark = button("Enter dark position", calibration_group);
    auto* enter_reference = button("Enter reference position", calibration_group);
    auto* take_dark = button("Take current pos. as dark", calibration_group);
    auto* take_reference = button("Take current pos. as reference", calibration_group);
    calibration->addWidget(dark_label, 0, 0);
    calibration->addWidget(reference_label, 0, 1);
    calibration->addWidget(enter_dark, 1, 0);
    calibration->addWidget(enter_reference, 1, 1);
    calibration->addWidget(take_dark, 2, 0);
    calibration->addWidget(take_reference, 2, 1);
    layout->addWidget(calibration_group, 1, 0, 1, 2);

    manual_group = new QGroupBox(QStringLiteral("Manual mode"), this);
    auto* manual = new QGridLayout(manual_group);
    jog_plus_button = button("JOG +", manual_group);
    jog_minus_button = button("JOG -", manual_group);
    manual->addWidget(jog_plus_button, 0, 0);
    manual->addWidget(jog_minus_button, 0, 1);
    manual_group->setEnabled(false);
    layout->addWidget(manual_group, 1, 2);

    auto* homing_group = new QGroupBox(QStringLiteral("Homing"), this);
    auto* homing = new QGridLayout(homing_group);
    home_button = button("Home", homing_group);
    home_status_label = label("Home status ...", homing_group);
    homing->addWidget(home_button, 0, 0);
    homing->addWidget(home_status_label, 0, 1);
    layout->addWidget(homing_group, 1, 3);

    position_label = label("---", this);
    reverse_limit_label = label("Reverse limit", this);
    forward_limit_label = label("Forward limit", this);
    drive_label = label("Drive disabled", this);
    layout->addWidget(label("Axis position [mm]:", this), 2, 0);
    layout->addWidget(position_label, 2, 1);
    layout->addWidget(reverse_limit_label, 2, 2);
    layout->addWidget(forward_limit_label, 2, 3);
    layout->addWidget(label("Drive status:", this), 3, 0);
    layout->addWidget(drive_label, 3, 1);

    auto* to_dark = button("Move to dark position", this);
    auto* to_position = button("Move to", this);
    position_edit = edit("200");
    auto* to_reference = button("Move to reference", this);
    auto* set_speed_button = button("Set speed to", this);
    speed_edit = edit("120");
    layout->addWidget(to_dark, 4, 0);
    layout->addWidget(to_position, 4, 1);
    layout->addWidget(position_edit, 4, 2);
    layout->addWidget(to_reference, 4, 3);
    layout->addWidget(set_speed_button, 5, 0);
    layout->addWidget(speed_edit, 5, 1);

    trigger_program_edit = edit("ParentTask");
    trigger_variable_edit = edit("gbStart_trig");
    trigger_threshold_edit = edit("0.5");
    layout->addWidget(label("Trigger program:", this), 6, 0);
    layout->addWidget(trigger_program_edit, 6, 1);
    layout->addWidget(label("Trigger variable:", this), 7, 0);
    layout->addWidget(trigger_variable_edit, 7, 1);
    layout->addWidget(label("Trigger threshold:", this), 8, 0);
    layout->addWidget(trigger_threshold_edit, 8, 1);
    ok_button = button("Ok", this);
    auto* cancel_button = button("Cancel", this);
    layout->addWidget(ok_button, 9, 2);
    layout->addWidget(cancel_button, 9, 3);

    Timer1.setInterval(mint_control_form_unit::timer_interval_ms);
    connect(&Timer1, &QTimer::timeout, this, [this] { timer_event(); });
    connect(connect_button, &QPushButton::clicked, this, [this] {
        ethernet_link = address_edit->text();
        initialize();
    });
    connect(enter_dark, &QPushButton::clicked, this, [this] {
        ask_position(QStringLiteral("Dark position"), QStringLiteral("Enter dark position: "), dark_position, dark_label,
                     QStringLiteral("Dark position: "));
    });
    connect(enter_reference, &QPushButton::clicked, this, [this] {
        ask_position(QStringLiteral("Reference position"), QStringLiteral("Enter reference position: "),
                     reference_position, reference_label, QStringLiteral("Reference position: "));
    });
    connect(take_dark, &QPushButton::clicked, this,
            [this] { take_current_position(dark_position, dark_label, QStringLiteral("Dark position: ")); });
    connect(take_reference, &QPushButton::clicked, this, [this] {
        take_current_position(reference_position, reference_label, QStringLiteral("Reference position: "));
    });
    connect(jog_plus_button, &QPushButton::pressed, this, [this] { jog(jog_speed); });
    connect(jog_plus_button, &QPushButton::released, this, [this] { jog(0.0f); });
    connect(jog_minus_button, &QPushButton::pressed, this, [this] { jog(-jog_speed); });
    connect(jog_minus_button, &QPushButton::released, this, [this] { jog(0.0f); });
    connect(home_button, &QPushButton::clicked, this, [this] { home(); });
    connect(to_dark, &QPushButton::clicked, this, [this] { move_to_dark(); });
    connect(to_position, &QPushButton::clicked, this, [this] { move_to_user_defined_position(); });
    connect(to_reference, &QPushButton::clicked, this, [this] { move_to_reference(); });
    connect(set_speed_button, &QPushButton::clicked, this, [this] { set_speed(); });
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TMint_control_form::~TMint_control_form() = default;

void TMint_control_form::FormCreate()
{
    ethernet_link = mint_default_address;
    address_edit->setText(ethernet_link);
    speed = 100.0f;
}

void TMint_control_form::initialize()
{
    controller.SetEthernetControllerLink(ethernet_link);
    if (controller.DeviceOpen())
        start_operation();
    else
        raise_communication_error();
}

void TMint_control_form::start_operation()
{
    manual_group->setEnabled(true);
    calibration_group->setEnabled(true);
    mint_control_form_unit::show_coloured(communication_label, QStringLiteral("Communication OK"), "green");
    enable_drive();
    Timer1.start();
}

void TMint_control_form::raise_communication_error()
{
    Timer1.stop();
    manual_group->setEnabled(false);
    mint_control_form_unit::show_coloured(communication_label, QStringLiteral("Axis communication error!"), "red");
}

void TMint_control_form::enable_drive()
{
    if (!controller.DeviceOpen())
        return;
    guarded([&] {
        controller.SetDriveEnable(axis, true);
        controller.DoErrorClear(3, 0);
        Delay(drive_enable_wait_ms);
        mint_control_form_unit::show_coloured(drive_label, QStringLiteral("Drive enabled"), "green");
        controller.SetSpeed(axis, speed);
    });
}

void TMint_control_form::move_to_mm(float position)
{
    guarded([&] {
        controller.SetMoveA(axis, position);
        controller.DoGo1(axis);
    });
}

void TMint_control_form::move_to_dark()
{
    move_to_mm(dark_position);
}

void TMint_control_form::move_to_reference()
{
    move_to_mm(reference_position);
}

bool TMint_control_form::edit_number(const QLineEdit& edit, float& value) const
{
    if (number_from_string(edit.text().trimmed(), value))
        return true;
    show_message(edit.text() + QStringLiteral(" could not be converted to a number. Enter again ..."));
    return false;
}

void TMint_control_form::set_speed()
{
    float value = 0.0f;
    if (!edit_number(*speed_edit, value))
        return;
    speed = value;
    guarded([&] { controller.SetSpeed(axis, speed); });
}

void TMint_control_form::move_to_user_defined_position()
{
    float value = 0.0f;
    if (!edit_number(*position_edit, value))
        return;
    user_position = value;
    move_to_mm(user_position);
}

void TMint_control_form::home()
{
    guarded([&] {
        controller.SetNetInteger(mint_simulated_controller::homing_request, 1);
        controller.Home(axis);
    });
}

void TMint_control_form::timer_event()
{
    using mint_control_form_unit::show_coloured;
    try {
        axis_position = controller.Pos(axis);
        position_label->setText(mint_control_form_unit::one_decimal(axis_position));
        reverse_limit = controller.LimitReverse(axis);
        forward_limit = controller.LimitForward(axis);
        show_coloured(reverse_limit_label, reverse_limit_label->text(), reverse_limit ? "red" : "green");
        show_coloured(forward_limit_label, forward_limit_label->text(), forward_limit ? "red" : "green");
        home_status_val = controller.NetInteger(mint_simulated_controller::home_status);
        if (home_status_val == 1)
            show_coloured(home_status_label, QStringLiteral("Homing is required"), "yellow");
        else if (home_status_val == 2)
            show_coloured(home_status_label, QStringLiteral("Homing in progress ..."), "yellow");
        else if (home_status_val == 3) {
            show_coloured(home_status_label, QStringLiteral("Homing complete"), "green");
            manual_group->setEnabled(true);
        }
        if (controller.DriveEnable(axis))
            show_coloured(drive_label, QStringLiteral("Drive enabled"), "green");
        else
            show_coloured(drive_label, QStringLiteral("Drive disabled"), "red");
    } catch (const mint_error&) {
        // A read that fails leaves this tick's display as far as it came.
    }
}

bool TMint_control_form::read_trigger()
{
    try {
        trigger_value = float(controller.VariableData(trigger_program_edit->text(), trigger_variable_edit->text()));
        return true;
    } catch (const mint_error&) {
        return false;
    }
}

void TMint_control_form::parameters_to_controls()
{
    address_edit->setText(ethernet_link);
    speed_edit->setText(mint_control_form_unit::one_decimal(speed));
    position_edit->setText(mint_control_form_unit::one_decimal(user_position));
    trigger_threshold_edit->setText(float_to_text_fixed(trigger_threshold, 15, 2));
}

void TMint_control_form::controls_to_parameters()
{
    ethernet_link = address_edit->text();
    speed = single_from_string_nan(speed_edit->text());
    user_position = single_from_string_nan(position_edit->text());
    trigger_threshold = single_from_string_nan(trigger_threshold_edit->text());
}

void TMint_control_form::jog(float speed_while_held)
{
    guarded([&] {
        if (controller.DeviceOpen() && controller.DriveEnable(axis))
            controller.SetJog(axis, speed_while_held);
    });
}

void TMint_control_form::ask_position(const QString& caption, const QString& prompt, float& field, QLabel* label,
                                      const QString& label_text)
{
    QString answer = mint_control_form_unit::one_decimal(field);
    float value = 0.0f;
    do {
        if (!dialogs().input_box(caption, prompt, answer))
            return;
    } while (!number_from_string(answer.trimmed(), value));
    field = value;
    label->setText(label_text + mint_control_form_unit::one_decimal(field));
}

void TMint_control_form::take_current_position(float& field, QLabel* label, const QString& label_text)
{
    guarded([&] {
        field = controller.Pos(axis);
        label->setText(label_text + mint_control_form_unit::one_decimal(field));
    });
}
