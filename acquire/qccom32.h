#pragma once

// T_QCCom32: one serial port of the MiniScan and Minolta driver windows, with a line reader that
// gives up after 8.5 s and the two fixed-length readers of the MiniScan conversation. Port n is
// the port entry "COM" + n (serial_port.h maps it to a device of this machine); every character
// of a text is one byte on the wire and every received byte one character. The readers wait on
// the main thread with the application's events handled; InUse refuses a second reader that a
// handled event would start meanwhile. The response timer runs on the tick source, so that its
// time-out is the same in tests as on the line. A port whose device goes away is closed by the
// port itself; the loss is reported (as an error message while errors are shown, else on the
// message board) and a reader that waits on it ends at once.

#include "platform/serial/serial_port.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QWidget;

class T_QCCom32;

// The "Serial Port Settings" dialog: port, baud rate, data bits, parity and stop bits.
class TformPickCom : public QDialog {
    Q_OBJECT

public:
    explicit TformPickCom(QWidget* parent = nullptr);

    QComboBox* Port_editor;
    QComboBox* baudrate_editor;
    QComboBox* Bits_editor;
    QComboBox* parity_editor;
    QComboBox* stopbits_editor;
    QLabel* port_label;
    QLabel* baudrate_label;
    QLabel* bits_label;
    QLabel* parity_label;
    QLabel* stopbits_label;
    QDialogButtonBox* buttons;

    // Hides every setting but the port and moves the buttons up.
    void show_port_only();
};

class T_QCCom32 {
public:
    // The texts the MiniScan readers give back besides the data block.
    static inline const QString miniscan_ready = QStringLiteral("MiniScan ready!");
    static inline const QString incorrect_response = QStringLiteral("Incorrect MiniScan response!");
    // The line reader's waiting step and its limit.
    static constexpr int32_t attempt_poll_ms = 500;
    // The MiniScan readers look for bytes this often while the response timer runs.
    static constexpr int32_t timer_poll_ms = 20;
    static constexpr int32_t miniscan_data_length = 219;

    T_QCCom32();
    virtual ~T_QCCom32();
    T_QCCom32(const T_QCCom32&) = delete;
    T_QCCom32& operator=(const T_QCCom32&) = delete;

    // ---- Settings ----
    int32_t nPort = 1;
    int32_t lBaud = 9600;
    uint8_t lbytesize = 8;
    uint8_t lparity = 0;
    uint8_t lstopbits = 0;
    QString sInTerminator;
    bool boolExpired = false;
    bool boolShowErrors = true;
    bool boolInUse = false;
    int32_t timeouttime = 8000;
    // Called with the component when the response timer runs out.
    std::function<void(T_QCCom32&)> pmOnTimeout;

    // The response timer: its interval (ResponseTime) and, while it runs, when it started.
    struct response_timer {
        int32_t interval = 8000;
        bool enabled = false;
        int64_t started = 0;
    } Timer;

    int32_t GetTimeout() const { return Timer.interval; }
    void SetTimeout(int32_t ms) { Timer.interval = ms; }
    // Nothing when unchanged; otherwise stored, and an open port is closed and opened again.
    void SetPort(int32_t n);
    void SetBaud(int32_t rate);
    bool IsOpen() const { return port_.connected(); }
    bool InUse() const { return boolInUse; }
    bool TimedOut() const { return boolExpired; }
    uint32_t GetInCount();

    // Closes an open port first; opens "COM" + nPort at lBaud, 8 data bits, no parity, one stop
    // bit. A failure asks Abort or Retry while errors are shown.
    bool Open();
    void Close();
    // The text and one LF; false (nothing sent) while the port is closed.
    bool Write(const QString& text);
    // Drops everything received and not yet sent.
    void Flush();

    // ---- Readers ----
    // The characters before the first CR or LF, waiting on the response timer; a time-out asks
    // Abort or Retry while errors are shown.
    QString Read();
    // The line reader of the Minolta drivers: true with everything received up to and including
    // the poll that brought a CR or LF; false with an empty text after 17 polls without one (or when
    // another reader runs). A closed port gives true and an empty text at once.
    bool Read_attempt(QString& text);
    // The MiniScan handshake: ends at a byte 0 or 0xAA ("MiniScan ready!") or on the response
    // timer ("Incorrect MiniScan response!").
    QString Read_miniscan_ok();
    // The MiniScan data block: exactly 219 characters, or "Incorrect MiniScan response!".
    QString Read_miniscan_data();

    // ---- Dialogs ----
    void Pick();
    void Pick_port_only();

    // The response timer ran out: TimedOut is set, the timer stops and Timeout runs.
    void TimesUp();
    // "Timeout of serial port" (while errors are shown), then OnTimeout.
    virtual void Timeout();

    // The port entry of port number n.
    static QString port_entry(int32_t n);

private:
    // Runs the reader unless another one runs; false when it was refused.
    bool run_reader(const std::function<void()>& reader);
    void start_timer();
    // Handles events for one poll step and runs TimesUp once the interval has passed.
    void wait_on_timer();
    // Waits on the response timer until done says so; after a time-out, while errors are shown, the
    // user may wait again with what was collected. True when done, false on giving up.
    bool wait_with_retry(QString& collected, const std::function<bool(QString&)>& done);
    void pick(bool port_only);
    void port_lost(const QString& reason);
    // A MiniScan reader: success (the text collected when null) once done says so, or
    // "Incorrect MiniScan response!".
    QString read_miniscan(const std::function<bool(QString&)>& done, const QString& success);

    serial_port port_;
};
