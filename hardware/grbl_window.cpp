#include "hardware/grbl_window.h"

#include "foundation/numerics/equation.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QLabel>

#include <cmath>
#include <limits>

grbl_report read_grbl_report(const QString& text, const QString& position_key)
{
    grbl_report report;
    if (text.mid(1, 4) == QStringLiteral("Idle"))
        report.machine = grbl_report::state::idle;
    else if (text.mid(1, 3) == QStringLiteral("Run"))
        report.machine = grbl_report::state::run;
    const qsizetype key = text.indexOf(position_key);
    if (key >= 0) {
        const qsizetype from = key + position_key.size();
        qsizetype to = from;
        while (to < text.size() && text.at(to) != u'|' && text.at(to) != u'>')
            ++to;
        report.coordinates = text.mid(from, to - from);
    }
    const qsizetype fs = text.indexOf(QStringLiteral("FS:"));
    if (fs >= 0)
        report.speed_text = text.mid(fs + 3).section(u',', 0, 0);
    return report;
}

void Tgrbl_window::time_out()
{
    add_reply_line(QStringLiteral("Time out occurred ..."));
    error_code = 2;
}

Tgrbl_window::Tgrbl_window(QWidget* parent) : Tserial_controller_window(115200, parent) {}

bool Tgrbl_window::update_status()
{
    send_command(QStringLiteral("?"));
    const int64_t start = my_gettickcount();
    const int64_t batches = received_batches;
    while (my_comport.bytes_waiting() == 0) {
        if (received_batches != batches)
            return true;
        // A port that is closed or went away answers nothing.
        if (!my_comport.connected()) {
            error_code = 2;
            return false;
        }
        if (my_gettickcount() - start > wait_limit_ms) {
            time_out();
            return false;
        }
        Delay(100);
    }
    analyze_direct_response(my_comport.read_text());
    return true;
}

void Tgrbl_window::get_current_position()
{
    if (update_status())
        set_position_label();
    else
        position_label->setText(QStringLiteral("Position: ---"));
}

bool Tgrbl_window::wait_for_arrival()
{
    Delay(200);
    if (!my_comport.connected()) {
        error_code = 2;
        return false;
    }
    status_label->setText(QStringLiteral("Going ..."));
    const int64_t start = my_gettickcount();
    while (status_label->text() != QStringLiteral("Status: Idle")) {
        if (my_gettickcount() - start > wait_limit_ms) {
            time_out();
            return false;
        }
        Delay(0);
        if (!update_status())
            return false;
        Delay(200);
    }
    return true;
}

std::optional<float> position_from_formula(const QString& text)
{
    const long double value = funktionsberechnung_aus_string(text);
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        show_message(QStringLiteral("\"%1\" gives no position - no move!").arg(text));
        return std::nullopt;
    }
    return float(value);
}
