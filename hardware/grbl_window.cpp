#include "hardware/grbl_window.h"

#include "foundation/numerics/equation.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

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

Tgrbl_window::Tgrbl_window(QWidget* parent) : QDialog(parent)
{
    my_comport.set_settings({115200});
    reception = new QPlainTextEdit(this);
    reception->setReadOnly(true);
    status_label = new QLabel(QStringLiteral("Status: Not ready"), this);
    position_label = new QLabel(QStringLiteral("Position: ---"), this);
}

Tgrbl_window::~Tgrbl_window()
{
    my_comport.close();
}

QWidget* Tgrbl_window::make_port_box()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    port_list = new QComboBox(box);
    port_list->addItems(serial_port::port_entries());
    port_list->setCurrentIndex(comm_port_index);
    initialize_button = new QPushButton(QStringLiteral("Initialize"), box);
    disconnect_button = new QPushButton(QStringLiteral("Disconnect"), box);
    auto* settings_button = new QPushButton(QStringLiteral("Set communiction parameters"), box);
    row->addWidget(port_list);
    row->addWidget(initialize_button);
    row->addWidget(disconnect_button);
    row->addWidget(settings_button);
    connect(initialize_button, &QPushButton::clicked, this, [this] { guarded([this] { initialize(); }); });
    connect(disconnect_button, &QPushButton::clicked, this, [this] { disconnect(); });
    connect(settings_button, &QPushButton::clicked, this, [this] { my_comport.show_setup_dialog(this); });
    return box;
}

void Tgrbl_window::add_reply_line(const QString& text)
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

void Tgrbl_window::send_command(const QString& text)
{
    add_reply_line(text);
    my_comport.write_text(text + QStringLiteral("\r\n"));
    waiting_for_response = true;
}

void Tgrbl_window::time_out()
{
    add_reply_line(QStringLiteral("Time out occurred ..."));
    error_code = 2;
}

bool Tgrbl_window::update_status()
{
    send_command(QStringLiteral("?"));
    const int64_t start = my_gettickcount();
    const int64_t batches = received_batches;
    while (my_comport.bytes_waiting() == 0) {
        if (received_batches != batches)
            return true;
        if (my_gettickcount() - start > wait_limit_ms || !my_comport.connected()) {
            time_out();
            return false;
        }
        Delay(100);
    }
    analyze_direct_response(my_comport.read_text());
    return true;
}

void Tgrbl_window::wait_for_response(int32_t timeout_ms)
{
    if (!waiting_for_response)
        return;
    const int64_t start = my_gettickcount();
    while (waiting_for_response) {
        if (my_gettickcount() - start > timeout_ms) {
            add_reply_line(QStringLiteral("Time out occurred ..."));
            return;
        }
        Delay(100);
    }
}

void Tgrbl_window::get_current_position()
{
    update_status();
    set_position_label();
}

bool Tgrbl_window::wait_for_arrival()
{
    Delay(200);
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

void Tgrbl_window::initialize()
{
    comm_port_index = port_list->currentIndex();
    my_comport.set_name(serial_port::entry_at(comm_port_index));
    try {
        my_comport.open();
    } catch (const serial_port_error&) {
        set_port_controls(false);
        throw;
    }
    set_port_controls(my_comport.connected());
}

void Tgrbl_window::disconnect()
{
    my_comport.close();
    set_port_controls(false);
}

void Tgrbl_window::set_port_controls(bool open)
{
    port_list->setEnabled(!open);
    initialize_button->setEnabled(!open);
    disconnect_button->setEnabled(open);
}

void Tgrbl_window::show_port_error(const serial_port_error& error)
{
    show_message(QString::fromStdString(error.what()));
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
