#include "hardware/corvus_control_form.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <cmath>

Tcorvus_control_form::Tcorvus_control_form(QWidget* parent) : Tserial_controller_window(19200, parent)
{
    setWindowTitle(QStringLiteral("MICOS corvus motion control"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(make_port_box(), 0, 0, 1, 4);
    auto* move_edit = new QLineEdit(QStringLiteral("20000"), this);
    layout->addWidget(add_button(QStringLiteral("Move to"), [] {
                          show_message(QStringLiteral("The table moves by the command \"go to user position\"."));
                      }), 1, 0);
    layout->addWidget(move_edit, 1, 1);
    speed_edit = new QLineEdit(QStringLiteral("200000"), this);
    acceleration_edit = new QLineEdit(QStringLiteral("10000"), this);
    layout->addWidget(add_button(QStringLiteral("Speed"), [this] { set_speed(); }, false), 2, 0);
    layout->addWidget(speed_edit, 2, 1);
    layout->addWidget(add_button(QStringLiteral("Acceleration"), [this] { set_acceleration(); }, false), 2, 2);
    layout->addWidget(acceleration_edit, 2, 3);
    layout->addWidget(add_button(QStringLiteral("Get position"), [this] { get_current_position(); }), 3, 0);
    layout->addWidget(status_label, 3, 1);
    layout->addWidget(position_label, 3, 2, 1, 2);

    const auto no_fixed_moves = [] { show_message(QStringLiteral("The Corvus table has no move to this position.")); };
    add_fixed_positions(*layout, 4, no_fixed_moves, no_fixed_moves, no_fixed_moves);
    layout->addWidget(add_button(QStringLiteral("Search origin"), [this] { send_command(QStringLiteral("cal")); }, false), 4, 2);
    layout->addWidget(add_button(QStringLiteral("Search axis maxima"), [this] { send_command(QStringLiteral("rm")); }, false), 5, 2);
    layout->addWidget(add_button(QStringLiteral("Set user origin dialog"), [this] { set_user_origin_dialog(); }, false), 6, 2);

    command_edit = new QLineEdit(this);
    layout->addWidget(new QLabel(QStringLiteral("Direct communication:"), this), 7, 0);
    layout->addWidget(add_button(QStringLiteral("Send"), [this] { send_command(command_edit->text()); }), 7, 1);
    layout->addWidget(command_edit, 7, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Corvus response:"), this), 8, 0);
    layout->addWidget(reception, 9, 0, 1, 4);
    add_ok_cancel(*layout, 10, 2);

    QLineEdit** hidden[] = {&range_edit, &sensor_name_edit, &reference_value_edit, &intensity_threshold_edit,
                            &search_threshold_edit, &opc_client_edit};
    for (QLineEdit** edit : hidden) {
        *edit = new QLineEdit(this);
        (*edit)->hide();
    }

    connect(&my_comport, &serial_port::received, this, [this] { my_comportRxChar(); });
    parameters_to_controls();
    set_port_controls(false);
}

Tcorvus_control_form::~Tcorvus_control_form() = default;

void Tcorvus_control_form::my_comportRxChar()
{
    const QString text = my_comport.read_text();
    if (text.isEmpty())
        return;
    waiting_for_response = false;
    // The log's lines each end with a line break, so that the reply starts on a line of its own.
    reception->moveCursor(QTextCursor::End);
    const QString log = reception->toPlainText();
    if (!log.isEmpty() && !log.endsWith(u'\n'))
        reception->insertPlainText(QStringLiteral("\n"));
    reception->insertPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    last_response = text;
}

bool Tcorvus_control_form::convert_string_with_blank_separator_to_coordinates(const QString& text, float& x, float& y)
{
    const QString first = item_from_string_blank(text.trimmed(), 1);
    const QString second = item_from_string_blank(text.trimmed(), 2);
    if (debug_info_in_message_board) {
        add_reply_line(QStringLiteral("Determine current position from ..."));
        add_reply_line(text);
        add_reply_line(first);
        add_reply_line(second);
    }
    const bool x_read = number_from_string(first.trimmed(), x);
    if (!x_read)
        x = 0.0f;
    const bool y_read = number_from_string(second.trimmed(), y);
    if (!y_read)
        y = 0.0f;
    return x_read && y_read;
}

void Tcorvus_control_form::get_current_position()
{
    // An earlier reply must not pass for the answer.
    last_response.clear();
    send_command(QStringLiteral("p"));
    wait_for_response(position_reply_limit_ms);
    float x = 0.0f;
    float y = 0.0f;
    if (waiting_for_response || !convert_string_with_blank_separator_to_coordinates(last_response, x, y)) {
        error_code = 2;
        position_label->setText(QStringLiteral("---"));
        return;
    }
    current_position_x = x;
    current_position_y = y;
    set_position_label();
}

void Tcorvus_control_form::set_position_label()
{
    position_label->setText(single_to_string(user_position_x(), 7, 2) + u' ' + single_to_string(user_position_y(), 7, 2));
}

void Tcorvus_control_form::go_to_user_position(float x, float y)
{
    const float table_x = x + user_origin_x;
    const float table_y = y + user_origin_y;
    send_command(single_to_string(table_x, 7, 2) + u' ' + single_to_string(table_y, 7, 2) + QStringLiteral(" m"));
    current_position_x = table_x;
    current_position_y = table_y;
}

void Tcorvus_control_form::go_to_user_position_as_string(const QString& text)
{
    float x = 0.0f;
    float y = 0.0f;
    convert_string_with_blank_separator_to_coordinates(text, x, y);
    go_to_user_position(x, y);
}

void Tcorvus_control_form::set_speed()
{
    bool whole = false;
    const int32_t value = speed_edit->text().trimmed().toInt(&whole);
    if (whole)
        max_positioning_speed = value;
}

void Tcorvus_control_form::set_acceleration()
{
    bool whole = false;
    const int32_t value = acceleration_edit->text().trimmed().toInt(&whole);
    if (whole)
        max_positioning_acceleration = value;
}

void Tcorvus_control_form::set_user_origin_dialog()
{
    if (ask_user_origin(QStringLiteral("Input x-coordinate of user origin: "), user_origin_x, 10))
        ask_user_origin(QStringLiteral("Input y-coordinate of user origin: "), user_origin_y, 10);
}

void Tcorvus_control_form::parameters_to_controls()
{
    home_label->setText(QString::number(std::lround(home_position)));
    dark_label->setText(QString::number(std::lround(dark_position)));
    reference_label->setText(QString::number(std::lround(reference_position)));
    speed_edit->setText(QString::number(max_positioning_speed));
    acceleration_edit->setText(QString::number(max_positioning_acceleration));
    port_list->setCurrentIndex(comm_port_index);
    range_edit->setText(single_to_string(position_range, 10, 0));
    sensor_name_edit->setText(color_sensor_name);
    reference_value_edit->setText(single_to_string(position_reference_value, 10, 2));
    intensity_threshold_edit->setText(single_to_string(sensor_intensity_threshold, 10, 1));
    search_threshold_edit->setText(single_to_string(search_threshold, 10, 0));
}

void Tcorvus_control_form::controls_to_parameters()
{
    comm_port_index = port_list->currentIndex();
    number_from_edit(*range_edit, position_range);
    color_sensor_name = sensor_name_edit->text();
    number_from_edit(*reference_value_edit, position_reference_value);
    number_from_edit(*intensity_threshold_edit, sensor_intensity_threshold);
    number_from_edit(*search_threshold_edit, search_threshold);
}
