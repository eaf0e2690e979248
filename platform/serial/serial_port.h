#pragma once

// serial_port: one serial line as the controller windows use it. The windows store the index of
// an entry of port_entries ("COM1".."COM9", "\\.\COM10".."\\.\COM20", empty); the file
// "serial_ports.ini" in the user's application folder maps an entry to a device of this machine,
// one "COM6=/dev/ttyUSB0" a line. An entry without a line there opens nothing.
// Received bytes are announced by `received` on the thread that owns the port (the main thread),
// while it handles events. Modem lines (DTR, RTS, break) are set where the device has them; on a
// pseudo terminal they are silently left alone.
// A line that goes away (the device hung up, the port reports a resource error) is closed at once
// and announced once by `lost`; open() starts anew.

#include "platform/serial/line_watch.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <stdexcept>

class QWidget;

class serial_port_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct serial_line_settings {
    int32_t baud = 9600;
    QSerialPort::DataBits data_bits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stop_bits = QSerialPort::OneStop;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
};

class serial_port : public QObject {
    Q_OBJECT
public:
    explicit serial_port(QObject* parent = nullptr);
    ~serial_port() override;

    // The 21 entries of a port list, and the entry selected at start ("COM6").
    static const QStringList& port_entries();
    static constexpr int32_t default_entry_index = 5;
    // The entry of an index; empty outside the list.
    static QString entry_at(int32_t index);
    // The file that maps entries to devices, and the device of an entry (empty when unmapped).
    static QString map_file();
    static QString device_of_entry(const QString& entry);
    // Sets the device of each given entry in the file, key by key (key_value_lines.h): an empty
    // device removes the entry's line, every other line stays as it stands. false when the file
    // could not be read or written.
    static bool set_devices_of_entries(const std::map<QString, QString>& devices);
    // What the user is told when an entry has no device (and where to choose one), or when its
    // device did not open.
    static QString unmapped_message(const QString& entry);
    static QString unopenable_message(const QString& entry, const QString& device, const QString& reason);

    QString name() const { return name_; }
    void set_name(const QString& entry) { name_ = entry; }
    const serial_line_settings& settings() const { return settings_; }
    // Applied at once when the port is open.
    void set_settings(const serial_line_settings& settings);

    // Opens the device of the entry; serial_port_error names the entry, the device and the reason.
    void open();
    void close();
    bool connected() const;
    // The text as single bytes (Latin-1); nothing happens while the port is closed. True when
    // every byte went out.
    bool write_text(const QString& text);
    // Bytes received and not read yet.
    int64_t bytes_waiting();
    // Everything waiting, as Latin-1 text.
    QString read_text();
    // At most max_bytes of what waits; the rest stays waiting.
    QString read_text(int64_t max_bytes);
    // Drops everything received and not sent yet.
    void purge();
    void set_dtr(bool on);
    void set_rts(bool on);
    void set_break(bool on);

    // Our own dialog of the line settings; true when it was closed with "Ok".
    bool show_setup_dialog(QWidget* parent);

signals:
    // Bytes arrived; count is what waits now.
    void received(int64_t count);
    // The line went away and the port has been closed; reason says how ("the device hung up").
    void lost(const QString& reason);

private:
    // An error of the port: a failed line is closed once the port's own handling has returned.
    void port_failed(QSerialPort::SerialPortError error);
    // Closes the port and announces the loss, once per opening. By value: the reason may be
    // failure_, which this clears.
    void lose(QString reason);
    // A loss the port reported from inside its own handling, taken up now.
    void take_up_failure();

    QSerialPort port_;
    line_watch watch_;
    // The reason of a failure not taken up yet.
    QString failure_;
    QString name_;
    serial_line_settings settings_;
};
