#include "hardware/grbl_actuator_form.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace {
namespace grbl_actuator_unit {

QString position_text(const axis_position& p)
{
    return single_to_string(p.x, 6, 1).trimmed() + u',' + single_to_string(p.y, 6, 1).trimmed() + u','
           + single_to_string(p.z, 6, 1).trimmed();
}

}  // namespace grbl_actuator_unit
}  // namespace

Tgrbl_actuator_form::Tgrbl_actuator_form(QWidget* parent) : Tgrbl_window(parent)
{
    setWindowTitle(QStringLiteral("GRBL actuator"));
    auto* layout = new QGridLayout(this);

    auto* init = new QGroupBox(QStringLiteral("Initialization"), this);
    auto* init_layout = new QGridLayout(init);
    init_layout->addWidget(make_port_box(), 0, 0, 1, 4);
    init_layout->addWidget(add_button(QStringLiteral("Homing"), [this] { homing(); }), 1, 0);
    init_layout->addWidget(add_button(QStringLiteral("Set origin"), [this] { set_origin(); }), 1, 1);
    home_all_box = new QCheckBox(QStringLiteral("All"), init);
    home_x_box = new QCheckBox(QStringLiteral("X"), init);
    home_y_box = new QCheckBox(QStringLiteral("Y"), init);
    home_z_box = new QCheckBox(QStringLiteral("Z"), init);
    int column = 0;
    for (QCheckBox* box : {home_all_box, home_x_box, home_y_box, home_z_box})
        init_layout->addWidget(box, 2, column++);
    layout->addWidget(init, 0, 0);

    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    auto* status_layout = new QGridLayout(status);
    status_layout->addWidget(status_label, 0, 0);
    status_layout->addWidget(position_label, 1, 0);
    status_layout->addWidget(add_button(QStringLiteral("Update position and speed"), [this] { update_status(); }), 2, 0);
    layout->addWidget(status, 1, 0);

    auto* fixed = new QGroupBox(QStringLiteral("Fixed positions"), this);
    auto* fixed_layout = new QGridLayout(fixed);
    add_fixed_positions(
        *fixed_layout, 0, [this] { move_to_home_position(); }, [this] { move_to_reference(); },
        [this] { move_to_dark(); });
    fixed_layout->addWidget(add_button(QStringLiteral("Set current positon as home"), [this] { set_current_position_as_home(); }), 0, 2);
    fixed_layout->addWidget(add_button(QStringLiteral("Set current positon as reference position"),
                                   [this] { set_current_position_as_reference(); }), 1, 2);
    fixed_layout->addWidget(add_button(QStringLiteral("Set current positon as dark position"),
                                   [this] { set_current_position_as_dark(); }), 2, 2);
    layout->addWidget(fixed, 2, 0);

    auto* motion = new QGroupBox(QStringLiteral("Interactive motion"), this);
    auto* motion_layout = new QGridLayout(motion);
    QLineEdit** editors[] = {&x_edit, &y_edit, &z_edit};
    QLineEdit** steps[] = {&x_step_edit, &y_step_edit, &z_step_edit};
    for (int axis = 0; axis < 3; ++axis) {
        motion_layout->addWidget(new QLabel(QString(QChar(u'x' + axis)), motion), 0, axis);
        *editors[axis] = new QLineEdit(QStringLiteral("20"), motion);
        motion_layout->addWidget(*editors[axis], 1, axis);
        motion_layout->addWidget(add_button(QStringLiteral("+"), [this, axis] { do_step(axis, 1); }), 2, axis);
        motion_layout->addWidget(add_button(QStringLiteral("-"), [this, axis] { do_step(axis, -1); }), 3, axis);
        motion_layout->addWidget(new QLabel(QStringLiteral("Step [mm]"), motion), 4, axis);
        *steps[axis] = new QLineEdit(QStringLiteral("1"), motion);
        motion_layout->addWidget(*steps[axis], 5, axis);
    }
    motion_layout->addWidget(add_button(QStringLiteral("Move to"), [this] { move_to_user_position(); }), 1, 3);
    layout->addWidget(motion, 3, 0);

    auto* direct = new QGroupBox(QStringLiteral("Direct communication"), this);
    auto* direct_layout = new QGridLayout(direct);
    command_edit = new QLineEdit(direct);
    direct_layout->addWidget(add_button(QStringLiteral("Send command:"), [this] { send_command(command_edit->text()); }), 0, 0);
    direct_layout->addWidget(command_edit, 0, 1);
    direct_layout->addWidget(new QLabel(QStringLiteral("GRBL response:"), direct), 1, 0);
    direct_layout->addWidget(reception, 2, 0, 1, 2);
    direct_layout->addWidget(add_button(QStringLiteral("Update system info"), [this] {
                                 reception->clear();
                                 send_command(QStringLiteral("$$"));
                             }), 3, 0);
    direct_layout->addWidget(add_button(QStringLiteral("Pass GRBL parameters below to machine"),
                                    [this] { send_grbl_parameters_to_machine(); }), 3, 1);
    grbl_parameters = new QPlainTextEdit(direct);
    direct_layout->addWidget(grbl_parameters, 4, 0, 1, 2);
    layout->addWidget(direct, 0, 1, 4, 1);

    add_ok_cancel(*layout, 4, 0);

    connect(&my_comport, &serial_port::received, this, [this] { my_comportRxChar(); });
    parameters_to_controls();
    set_port_controls(false);
}

Tgrbl_actuator_form::~Tgrbl_actuator_form() = default;

void Tgrbl_actuator_form::analyze_direct_response(const QString& text)
{
    const grbl_report report = read_grbl_report(text, QStringLiteral("MPos:"));
    if (report.machine == grbl_report::state::other)
        return;
    status_label->setText(report.machine == grbl_report::state::idle ? QStringLiteral("Status: Idle")
                                                                     : QStringLiteral("Status: Moving"));
    if (!text.contains(u'>') || !report.coordinates || !report.speed_text)
        return;
    float value = 0.0f;
    number_from_string(report.coordinates->section(u',', 0, 0), current_position.x);
    number_from_string(report.coordinates->section(u',', 1, 1), current_position.y);
    number_from_string(report.coordinates->section(u',', 2, 2), current_position.z);
    number_from_string(*report.speed_text, value);
    current_speed = value;
    position_label->setText(QStringLiteral("Position: ") + single_to_string(current_position.x, 5, 1) + u','
                            + single_to_string(current_position.y, 5, 1) + u','
                            + single_to_string(current_position.z, 5, 1) + QStringLiteral("    Speed:")
                            + *report.speed_text);
    if (read_debug_info) {
        read_debug_info_message(text);
        read_debug_info_message(*report.speed_text);
        read_debug_info_message(QStringLiteral("speed_pos: %1").arg(text.indexOf(QStringLiteral("FS:")) + 1));
    }
}

void Tgrbl_actuator_form::go_to_position(const axis_position& p)
{
    const QString command = u'x' + single_to_string(p.x, 7, 1).trimmed() + u'y' + single_to_string(p.y, 7, 1).trimmed()
                            + u'z' + single_to_string(p.z, 7, 1).trimmed();
    send_command(command);
    if (read_debug_info)
        read_debug_info_message(command);
}

void Tgrbl_actuator_form::go_to_user_position_as_strings(const QString& x, const QString& y, const QString& z)
{
    QString command;
    const QString texts[] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        if (texts[axis].trimmed().isEmpty())
            continue;
        const std::optional<float> value = position_from_formula(texts[axis]);
        if (!value)
            return;
        command += QChar(u'X' + axis) + single_to_string(*value, 6, 2).trimmed();
    }
    send_command(command);
}

void Tgrbl_actuator_form::go_to_user_position_as_strings_and_wait_for_arrival(const QString& x, const QString& y,
                                                                              const QString& z)
{
    QString command;
    const QString texts[] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis)
        if (!texts[axis].trimmed().isEmpty())
            command += QChar(u'X' + axis) + texts[axis];
    send_command(command);
    if (read_debug_info)
        read_debug_info_message(command);
    wait_for_arrival();
}

void Tgrbl_actuator_form::homing()
{
    controls_to_parameters();
    if (home_all_checked == 1)
        send_command(QStringLiteral("$H"));
    if (home_x_checked == 1)
        send_command(QStringLiteral("$HX"));
    if (home_y_checked == 1)
        send_command(QStringLiteral("$HY"));
    if (home_z_checked == 1)
        send_command(QStringLiteral("$HZ"));
}

void Tgrbl_actuator_form::set_origin()
{
    send_command(QStringLiteral("G92 x0y0z0"));
}

void Tgrbl_actuator_form::send_grbl_parameters_to_machine()
{
    for (QTextBlock line = grbl_parameters->document()->begin(); line.isValid(); line = line.next()) {
        const QString text = line.text();
        if (text.startsWith(u'/') || text.startsWith(u'*'))
            continue;
        send_command(text);
        Delay(50);
    }
}

void Tgrbl_actuator_form::set_current_position_as_home()
{
    home_position = current_position;
    update_home_label();
}

void Tgrbl_actuator_form::set_current_position_as_dark()
{
    dark_position = current_position;
    update_dark_label();
}

void Tgrbl_actuator_form::set_current_position_as_reference()
{
    reference_position = current_position;
    update_reference_label();
}

void Tgrbl_actuator_form::update_home_label()
{
    home_label->setText(grbl_actuator_unit::position_text(home_position));
}

void Tgrbl_actuator_form::update_dark_label()
{
    dark_label->setText(grbl_actuator_unit::position_text(dark_position));
}

void Tgrbl_actuator_form::update_reference_label()
{
    reference_label->setText(grbl_actuator_unit::position_text(reference_position));
}

void Tgrbl_actuator_form::move_to_user_position()
{
    for (QLineEdit* editor : {x_edit, y_edit, z_edit}) {
        if (!string_is_number(editor->text())) {
            show_message(editor->text() + QStringLiteral(" could not be converted to a number. Try again ..."));
            return;
        }
    }
    go_to_user_position_as_strings(x_edit->text(), y_edit->text(), z_edit->text());
}

void Tgrbl_actuator_form::do_step(int axis, int direction)
{
    QLineEdit* editor = std::array{x_edit, y_edit, z_edit}.at(size_t(axis));
    QLineEdit* step = std::array{x_step_edit, y_step_edit, z_step_edit}.at(size_t(axis));
    float value = 0.0f;
    float width = 0.0f;
    for (QLineEdit* e : {editor, step}) {
        if (!number_from_string(e->text().trimmed(), e == editor ? value : width)) {
            show_message(e->text() + QStringLiteral(" could not be converted to a number! Try again ..."));
            return;
        }
    }
    editor->setText(single_to_string(value + float(direction) * width, 8, 1));
    move_to_user_position();
}

void Tgrbl_actuator_form::parameters_to_controls()
{
    update_home_label();
    update_dark_label();
    update_reference_label();
    port_list->setCurrentIndex(comm_port_index);
    home_all_box->setChecked(home_all_checked == 1);
    home_x_box->setChecked(home_x_checked == 1);
    home_y_box->setChecked(home_y_checked == 1);
    home_z_box->setChecked(home_z_checked == 1);
}

void Tgrbl_actuator_form::controls_to_parameters()
{
    comm_port_index = port_list->currentIndex();
    home_all_checked = home_all_box->isChecked() ? 1 : 0;
    home_x_checked = home_x_box->isChecked() ? 1 : 0;
    home_y_checked = home_y_box->isChecked() ? 1 : 0;
    home_z_checked = home_z_box->isChecked() ? 1 : 0;
}

void Tgrbl_actuator_form::my_comportRxChar()
{
    const QString text = my_comport.read_text();
    if (text.isEmpty())
        return;
    ++received_batches;
    analyze_direct_response(text);
    add_reply_line(text);
}
