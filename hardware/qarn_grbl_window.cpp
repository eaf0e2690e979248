#include "hardware/qarn_grbl_window.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/stream_string.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "hardware/reference_search.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

Tqarn_grbl_window::Tqarn_grbl_window(QWidget* parent) : Tgrbl_window(parent)
{
    speed_edit = new QLineEdit(this);
    acceleration_edit = new QLineEdit(this);
    safety_checks = new QCheckBox(QStringLiteral("Safety checks"), this);
    command_edit = new QLineEdit(this);
}

Tqarn_grbl_window::~Tqarn_grbl_window() = default;

void Tqarn_grbl_window::set_speed()
{
    bool whole = false;
    const int32_t value = speed_edit->text().trimmed().toInt(&whole);
    if (!whole)
        return;
    max_positioning_speed = value;
    send_command(QStringLiteral("$110=%1").arg(value));
    Delay(500);
    send_command(QStringLiteral("$111=%1").arg(value));
}

void Tqarn_grbl_window::set_acceleration()
{
    bool whole = false;
    const int32_t value = acceleration_edit->text().trimmed().toInt(&whole);
    if (!whole)
        return;
    max_positioning_acceleration = value;
    send_command(QStringLiteral("$120=%1").arg(value));
    send_command(QStringLiteral("$121=%1").arg(value));
}

bool Tqarn_grbl_window::allow_next_move(float position)
{
    if (!safety_checks->isChecked())
        return true;
    return ask_yes_no(QStringLiteral("Go to new position %1?").arg(std::lround(position)),
                      QStringLiteral("Verify next move ..."));
}

void Tqarn_grbl_window::wait_for_position_reached(int32_t timeout_ms, int32_t period_ms)
{
    const int64_t start = my_gettickcount();
    for (;;) {
        Delay(period_ms);
        // A port that went away tells nothing more.
        if (!update_status() && !my_comport.connected())
            return;
        Delay(0);
        const bool still = current_speed <= 0.0001f;
        if (read_debug_info)
            read_debug_info_message(still ? QStringLiteral("speed is zero") : QStringLiteral("running ..."));
        if (still)
            return;
        if (my_gettickcount() - start > timeout_ms) {
            if (safety_checks->isChecked())
                error_code = 2;
            return;
        }
    }
}

void Tqarn_grbl_window::set_step_width_dialog()
{
    QString answer = single_to_string(small_step_width, 1, 3).trimmed();
    float value = 0.0f;
    while (dialogs().input_box(QStringLiteral("x-y-table"), QStringLiteral("Set small step width: "), answer)) {
        if (number_from_string(answer.trimmed(), value)) {
            small_step_width = value;
            return;
        }
        show_message(answer + QStringLiteral(" could be not converted to a number ... try again."));
    }
}

bool Tqarn_grbl_window::take_work_report(const QString& text, grbl_report& report)
{
    report = read_grbl_report(text, QStringLiteral("WPos:"));
    if (report.machine == grbl_report::state::other)
        return false;
    status_label->setText(report.machine == grbl_report::state::idle ? QStringLiteral("Status: Idle")
                                                                     : QStringLiteral("Status: Moving"));
    if (!report.coordinates) {
        position_label->setText(QStringLiteral("No position info"));
        return false;
    }
    if (!report.speed_text) {
        position_label->setText(QStringLiteral("No speed info"));
        return false;
    }
    number_from_string(*report.speed_text, current_speed);
    return true;
}

bool Tqarn_grbl_window::run_reference_search(std::function<float()> position, std::function<float()> function_value,
                                             std::function<void(float)> move_and_wait, float threshold, float range)
{
    search_axis axis;
    axis.update_status = [this] { return update_status(); };
    axis.position = std::move(position);
    axis.function_value = std::move(function_value);
    axis.allow_next_move = [this](float target) { return allow_next_move(target); };
    axis.move_and_wait = std::move(move_and_wait);
    axis.wait_for_standstill = [this] { wait_for_position_reached(standstill_timeout_ms, standstill_period_ms); };
    axis.lost = [this] { return !my_comport.connected(); };
    axis.threshold = threshold;
    axis.range = range;
    return reference_search_v2(axis);
}

void Tqarn_grbl_window::store_opc_tags(QIODevice& stream) const
{
    save_string_to_stream(QString(), stream);
    save_string_to_stream(opc_tag_error_code, stream);
    save_string_to_stream(opc_tag_position, stream);
    save_string_to_stream(opc_tag_ready, stream);
}

void Tqarn_grbl_window::load_opc_tags(QIODevice& stream)
{
    QString ignored;
    load_string_from_stream(ignored, stream);
    load_string_from_stream(opc_tag_error_code, stream);
    load_string_from_stream(opc_tag_position, stream);
    load_string_from_stream(opc_tag_ready, stream);
}

void Tqarn_grbl_window::add_direct_communication(QGridLayout& layout, int row)
{
    layout.addWidget(new QLabel(QStringLiteral("Direct communication:"), this), row, 0);
    layout.addWidget(add_button(QStringLiteral("Send"), [this] { send_command(command_edit->text()); }), row, 1);
    layout.addWidget(command_edit, row, 2, 1, 2);
    layout.addWidget(new QLabel(QStringLiteral("GRBL response:"), this), row + 1, 0);
    layout.addWidget(reception, row + 2, 0, 1, 4);
    layout.addWidget(add_button(QStringLiteral("Update system info"), [this] {
                         reception->clear();
                         send_command(QStringLiteral("$$"));
                     }, false), row + 3, 0);
    add_ok_cancel(layout, row + 3, 2);
}
