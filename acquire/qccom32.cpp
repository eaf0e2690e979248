#include "acquire/qccom32.h"

#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "platform/hardware_settings/hardware_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {
namespace qccom32_unit {

const QStringList baud_rates{QStringLiteral("110"),   QStringLiteral("300"),   QStringLiteral("1200"),
                             QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                             QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                             QStringLiteral("115200")};

bool holds_line_end(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// After a time-out: whether the user wants to wait again.
bool retry_after_time_out()
{
    return dialogs().message_box(QStringLiteral("Timeout waiting for response."), QString(),
                                 dialog_buttons::abort_retry, dialog_icon::warning) == dialog_answer::retry;
}

}  // namespace qccom32_unit
}  // namespace

// ---- TformPickCom ----

TformPickCom::TformPickCom(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Serial Port Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    auto* layout = new QGridLayout(this);
    const auto row = [this, layout](const QString& caption, const QStringList& entries, QLabel*& label) {
        label = new QLabel(caption, this);
        auto* box = new QComboBox(this);
        box->addItems(entries);
        box->setCurrentIndex(-1);
        const int r = layout->rowCount();
        layout->addWidget(label, r, 0);
        layout->addWidget(box, r, 1);
        return box;
    };
    QStringList ports;
    for (int i = 1; i <= 9; ++i)
        ports << QStringLiteral("Com%1").arg(i);
    Port_editor = row(QStringLiteral("Port"), ports, port_label);
    layout->addWidget(make_serial_ports_button(*this), layout->rowCount() - 1, 2);
    baudrate_editor = row(QStringLiteral("Baudrate"), qccom32_unit::baud_rates, baudrate_label);
    Bits_editor = row(QStringLiteral("Bits"),
                      {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                       QStringLiteral("8")},
                      bits_label);
    parity_editor = row(QStringLiteral("Parity"),
                        {QStringLiteral("No"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                         QStringLiteral("Space")},
                        parity_label);
    stopbits_editor =
        row(QStringLiteral("Stopbits"), {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")}, stopbits_label);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, layout->rowCount(), 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TformPickCom::show_port_only()
{
    for (QWidget* w : std::initializer_list<QWidget*>{baudrate_editor, Bits_editor, parity_editor, stopbits_editor,
                                                      baudrate_label, bits_label, parity_label, stopbits_label})
        w->hide();
    setFixedHeight(120);
}

// ---- T_QCCom32 ----

T_QCCom32::T_QCCom32()
{
    QObject::connect(&port_, &serial_port::lost, &port_, [this](const QString& reason) { port_lost(reason); });
}

void T_QCCom32::port_lost(const QString& reason)
{
    Timer.enabled = false;
    const QString message = line_loss_message(port_.name(), reason);
    if (boolShowErrors)
        show_error_message(message);
    else
        message_board_message(message);
}

T_QCCom32::~T_QCCom32()
{
    Timer.enabled = false;
    Close();
}

QString T_QCCom32::port_entry(int32_t n)
{
    return QStringLiteral("COM%1").arg(n);
}

void T_QCCom32::SetPort(int32_t n)
{
    if (n == nPort)
        return;
    nPort = n;
    if (IsOpen())
        Open();
}

void T_QCCom32::SetBaud(int32_t rate)
{
    if (rate == lBaud)
        return;
    lBaud = rate;
    if (IsOpen())
        Open();
}

uint32_t T_QCCom32::GetInCount()
{
    return uint32_t(std::max<int64_t>(port_.bytes_waiting(), 0));
}

bool T_QCCom32::Open()
{
    Close();
    port_.set_name(port_entry(nPort));
    serial_line_settings line;
    line.baud = lBaud;
    port_.set_settings(line);
    for (;;) {
        try {
            port_.open();
            return true;
        } catch (const serial_port_error& error) {
            if (!boolShowErrors)
                return false;
            if (dialogs().message_box(QStringLiteral("Error opening COM%1: ").arg(nPort) + QString::fromUtf8(error.what()),
                                      QString(),
                                      dialog_buttons::abort_retry, dialog_icon::warning) != dialog_answer::retry)
                return false;
        }
    }
}

void T_QCCom32::Close()
{
    port_.close();
}

bool T_QCCom32::Write(const QString& text)
{
    if (!IsOpen())
        return false;
    return port_.write_text(text + u'\n');
}

void T_QCCom32::Flush()
{
    port_.purge();
}

// ---- Readers ----

bool T_QCCom32::run_reader(const std::function<void()>& reader)
{
    if (boolInUse) {
        if (boolShowErrors)
            show_message(QStringLiteral("Port is in use -- operation aborted"));
        return false;
    }
    boolInUse = true;
    struct in_use_until_return {
        bool& flag;
        ~in_use_until_return() { flag = false; }
    } const guard{boolInUse};
    reader();
    return true;
}

void T_QCCom32::start_timer()
{
    boolExpired = false;
    Timer.enabled = true;
    Timer.started = my_gettickcount();
}

void T_QCCom32::wait_on_timer()
{
    Delay(timer_poll_ms);
    if (application_terminated) {
        Timer.enabled = false;
        boolExpired = true;
        return;
    }
    if (Timer.enabled && my_gettickcount() - Timer.started >= Timer.interval)
        TimesUp();
}

void T_QCCom32::TimesUp()
{
    boolExpired = true;
    Timer.enabled = false;
    Timeout();
}

void T_QCCom32::Timeout()
{
    if (boolShowErrors)
        show_message(QStringLiteral("Timeout of serial port"));
    if (pmOnTimeout)
        pmOnTimeout(*this);
}

bool T_QCCom32::wait_with_retry(QString& collected, const std::function<bool(QString&)>& done)
{
    for (;;) {
        start_timer();
        bool finished = done(collected);
        while (!finished && !boolExpired && IsOpen()) {
            wait_on_timer();
            finished = done(collected);
        }
        Timer.enabled = false;
        if (finished)
            return true;
        // A lost port has been reported; waiting again would find nothing.
        if (!IsOpen() || !boolShowErrors || application_terminated || !qccom32_unit::retry_after_time_out())
            return false;
    }
}

QString T_QCCom32::Read()
{
    QString line;
    if (!IsOpen())
        return line;
    run_reader([this, &line] {
        QString collected;
        wait_with_retry(collected, [this](QString& text) {
            while (!qccom32_unit::holds_line_end(text) && GetInCount() > 0)
                text += port_.read_text(1);
            return qccom32_unit::holds_line_end(text);
        });
        const auto end = std::find_if(collected.begin(), collected.end(),
                                      [](QChar c) { return c == u'\r' || c == u'\n'; });
        line = collected.left(end - collected.begin());
    });
    return line;
}

bool T_QCCom32::Read_attempt(QString& text)
{
    text.clear();
    if (!IsOpen())
        return true;
    bool line = false;
    const bool ran = run_reader([this, &text, &line] {
        boolExpired = false;
        int32_t elapsed = 0;
        while (!line && !boolExpired && IsOpen()) {
            if (GetInCount() > 0)
                text += port_.read_text();
            line = qccom32_unit::holds_line_end(text);
            if (line)
                break;
            Delay(attempt_poll_ms);
            elapsed += attempt_poll_ms;
            boolExpired = elapsed > timeouttime || application_terminated;
        }
    });
    if (!ran || !line) {
        text.clear();
        return false;
    }
    return true;
}

QString T_QCCom32::read_miniscan(const std::function<bool(QString&)>& done, const QString& success)
{
    QString result;
    if (!IsOpen())
        return result;
    run_reader([this, &result, &done, &success] {
        QString collected;
        if (!wait_with_retry(collected, done))
            result = incorrect_response;
        else
            result = success.isNull() ? collected : success;
    });
    return result;
}

QString T_QCCom32::Read_miniscan_ok()
{
    return read_miniscan(
        [this](QString& text) {
            while (GetInCount() > 0) {
                const QString c = port_.read_text(1);
                text += c;
                if (c == QChar(0) || c == QChar(0xAA))
                    return true;
            }
            return false;
        },
        miniscan_ready);
}

QString T_QCCom32::Read_miniscan_data()
{
    return read_miniscan(
        [this](QString& text) {
            const int64_t missing = miniscan_data_length - text.size();
            if (missing > 0 && GetInCount() > 0)
                text += port_.read_text(missing);
            return text.size() >= miniscan_data_length;
        },
        QString());
}

// ---- Dialogs ----

void T_QCCom32::Pick()
{
    pick(false);
}

void T_QCCom32::Pick_port_only()
{
    pick(true);
}

void T_QCCom32::pick(bool port_only)
{
    TformPickCom form;
    form.Port_editor->setCurrentIndex(nPort >= 1 && nPort <= form.Port_editor->count() ? nPort - 1 : -1);
    form.baudrate_editor->setCurrentIndex(int(qccom32_unit::baud_rates.indexOf(QString::number(lBaud))));
    form.Bits_editor->setCurrentIndex(form.Bits_editor->findText(QString::number(lbytesize)));
    form.parity_editor->setCurrentIndex(lparity < form.parity_editor->count() ? lparity : -1);
    form.stopbits_editor->setCurrentIndex(lstopbits < form.stopbits_editor->count() ? lstopbits : -1);
    if (port_only)
        form.show_port_only();
    centre_on_screen(form);
    if (run_modal(form) == QDialog::Accepted && form.Port_editor->currentIndex() >= 0)
        SetPort(form.Port_editor->currentIndex() + 1);
}
