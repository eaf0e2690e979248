/*
 * Drives one QSerialPort for the controller windows: the entry name is looked up in the map file,
 * its device is opened, and text passes in and out as Latin-1 bytes. A dying line is noticed on
 * two paths, the line watch and the port's own error signal, and both end in lose(), which closes
 * the port and emits lost. Errors raised inside the port's own code are first parked in failure_
 * and taken up by a queued call or by the next read or write. Such a read or write can therefore
 * close the port, so these methods test isOpen() again afterwards.
 */
#include "platform/serial/serial_port.h"

#include "foundation/folders.h"
#include "foundation/key_value_lines.h"
#include "foundation/modal_dialog.h"
#include "foundation/string_list_file.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>

serial_port::serial_port(QObject* parent) : QObject(parent), name_(entry_at(default_entry_index))
{
    connect(&port_, &QSerialPort::readyRead, this, [this] { emit received(port_.bytesAvailable()); });
    connect(&port_, &QSerialPort::errorOccurred, this, &serial_port::port_failed);
    // The watch reports from its own notifier, outside the port's code, so this path may close the
    // port directly, without the detour through failure_.
    connect(&watch_, &line_watch::failed, this, &serial_port::lose);
}

// Members go in reverse order of declaration: watch_ stops its notifier before port_ closes the
// descriptor. Keep port_ declared ahead of watch_.
serial_port::~serial_port() = default;

const QStringList& serial_port::port_entries()
{
    // Windows store indexes into this list, so the order must not change: 0 is COM1, 5 is COM6, 9
    // is \\.\COM10 and 20 is the empty entry.
    static const QStringList entries = [] {
        QStringList list;
        for (int i = 1; i <= 9; ++i)
            list << QStringLiteral("COM%1").arg(i);
        for (int i = 10; i <= 20; ++i)
            list << QStringLiteral("\\\\.\\COM%1").arg(i);
        list << QString();
        return list;
    }();
    return entries;
}

QString serial_port::entry_at(int32_t index)
{
    return index >= 0 && index < port_entries().size() ? port_entries().at(index) : QString();
}

QString serial_port::map_file()
{
    // The name is appended without a separator, so the folder has to end with one.
    return application_directory() + QStringLiteral("serial_ports.ini");
}

QString serial_port::device_of_entry(const QString& entry)
{
    if (entry.isEmpty())
        return QString();
    // The file is read anew on each call, so a changed mapping counts from the next open() on.
    QStringList lines;
    load_string_list(map_file(), lines);
    return value_of_key(lines, entry);
}

bool serial_port::set_devices_of_entries(const std::map<QString, QString>& devices)
{
    QDir().mkpath(application_directory());
    return update_key_value_file(map_file(), devices);
}

QString serial_port::unmapped_message(const QString& entry)
{
    return QStringLiteral("Serial port \"%1\" has no device in %2. Choose its device in Options > Hardware settings > "
                          "Serial ports.")
        .arg(entry, map_file());
}

QString serial_port::unopenable_message(const QString& entry, const QString& device, const QString& reason)
{
    return QStringLiteral("Serial port \"%1\" (%2) could not be opened: %3").arg(entry, device, reason);
}

void serial_port::set_settings(const serial_line_settings& settings)
{
    // Kept even while the port is closed; open() passes them to the device later.
    settings_ = settings;
    if (!port_.isOpen())
        return;
    port_.setBaudRate(settings_.baud);
    port_.setDataBits(settings_.data_bits);
    port_.setParity(settings_.parity);
    port_.setStopBits(settings_.stop_bits);
    port_.setFlowControl(settings_.flow);
}

void serial_port::open()
{
    close();
    const QString device = device_of_entry(name_);
    if (device.isEmpty())
        throw serial_port_error(unmapped_message(name_).toStdString());
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite))
        throw serial_port_error(unopenable_message(name_, device, port_.errorString()).toStdString());
    // A reason left from an earlier opening would make port_failed ignore the errors of this one,
    // and a take_up_failure still queued would close the new line.
    failure_.clear();
    watch_.start(int(port_.handle()));
    set_settings(settings_);
    set_dtr(false);
    set_rts(false);
}

void serial_port::close()
{
    // The notifier has to go while the descriptor is still open; the number could otherwise be
    // reused by another file while it is being watched.
    watch_.stop();
    if (port_.isOpen())
        port_.close();
}

void serial_port::port_failed(QSerialPort::SerialPortError error)
{
    // Errors of a closed port, such as a failed open, are left to open(), which throws. Once a
    // reason is parked, further errors add nothing, so one loss queues one call.
    if (!port_.isOpen() || !failure_.isEmpty())
        return;
    // A hung-up line fails every read with "no data", which the port reports as a read error
    // again and again; a resource error means the device has gone.
    const QString reason = line_failure(int(port_.handle()));
    // The state of the line decides first, whatever the error code. On a sound line only a
    // resource error counts as a loss; a timeout from a zero wait, for example, is passed over.
    if (!reason.isEmpty())
        failure_ = reason;
    else if (error == QSerialPort::ResourceError)
        failure_ = port_.errorString();
    else
        return;
    // Closing the port inside its own error handling would pull its buffer away under it.
    QMetaObject::invokeMethod(this, &serial_port::take_up_failure, Qt::QueuedConnection);
}

void serial_port::take_up_failure()
{
    // Empty when a read or write has already taken the failure up before the queued call arrived.
    if (!failure_.isEmpty())
        lose(failure_);
}

void serial_port::lose(QString reason)
{
    // Both paths may report the same loss; the second finds the port closed and stays silent.
    if (!port_.isOpen())
        return;
    close();
    failure_.clear();
    // Emitted last, so that a slot finds the port closed and may call open() at once.
    emit lost(reason);
}

bool serial_port::connected() const
{
    return port_.isOpen();
}

bool serial_port::write_text(const QString& text)
{
    if (!port_.isOpen())
        return false;
    const QByteArray bytes = text.toLatin1();
    const qint64 written = port_.write(bytes);
    // write() only buffers the bytes; flush() passes on what the device takes now. An error on the
    // way is parked by port_failed and taken up on the next line, so lost may be emitted from
    // within this call.
    port_.flush();
    take_up_failure();
    return port_.isOpen() && written == bytes.size();
}

int64_t serial_port::bytes_waiting()
{
    if (!port_.isOpen())
        return 0;
    // Bytes the event loop has not fetched yet count as well.
    if (port_.bytesAvailable() == 0)
        port_.waitForReadyRead(0);
    take_up_failure();
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

QString serial_port::read_text()
{
    // Called for its effects, not its count: it fetches bytes the event loop has not seen and
    // closes a line that has gone.
    bytes_waiting();
    return port_.isOpen() ? QString::fromLatin1(port_.readAll()) : QString();
}

QString serial_port::read_text(int64_t max_bytes)
{
    if (max_bytes <= 0)
        return QString();
    bytes_waiting();
    return port_.isOpen() ? QString::fromLatin1(port_.read(max_bytes)) : QString();
}

void serial_port::purge()
{
    if (!port_.isOpen())
        return;
    port_.clear();
    port_.readAll();
}

void serial_port::set_dtr(bool on)
{
    if (port_.isOpen() && !port_.setDataTerminalReady(on))
        port_.clearError();
}

void serial_port::set_rts(bool on)
{
    if (port_.isOpen() && !port_.setRequestToSend(on))
        port_.clearError();
}

void serial_port::set_break(bool on)
{
    if (port_.isOpen() && !port_.setBreakEnabled(on))
        port_.clearError();
}

bool serial_port::show_setup_dialog(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Serial port %1").arg(name_));
    auto* layout = new QFormLayout(&dialog);
    auto* baud = new QComboBox(&dialog);
    for (int32_t rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        baud->addItem(QString::number(rate), rate);
    // findData gives -1 for a rate that is not listed, and max turns that into the first item:
    // 14400 is shown as 1200.
    baud->setCurrentIndex(std::max(0, baud->findData(settings_.baud)));
    auto* bits = new QComboBox(&dialog);
    for (int32_t n : {5, 6, 7, 8})
        bits->addItem(QString::number(n), n);
    // Needs no fallback, since the DataBits values are the bit counts 5 to 8 themselves and all
    // four are listed.
    bits->setCurrentIndex(bits->findData(int32_t(settings_.data_bits)));
    auto* parity = new QComboBox(&dialog);
    parity->addItem(QStringLiteral("None"), int32_t(QSerialPort::NoParity));
    parity->addItem(QStringLiteral("Even"), int32_t(QSerialPort::EvenParity));
    parity->addItem(QStringLiteral("Odd"), int32_t(QSerialPort::OddParity));
    parity->setCurrentIndex(std::max(0, parity->findData(int32_t(settings_.parity))));
    auto* stops = new QComboBox(&dialog);
    stops->addItem(QStringLiteral("1"), int32_t(QSerialPort::OneStop));
    stops->addItem(QStringLiteral("2"), int32_t(QSerialPort::TwoStop));
    stops->setCurrentIndex(std::max(0, stops->findData(int32_t(settings_.stop_bits))));
    auto* flow = new QComboBox(&dialog);
    flow->addItem(QStringLiteral("None"), int32_t(QSerialPort::NoFlowControl));
    flow->addItem(QStringLiteral("Hardware"), int32_t(QSerialPort::HardwareControl));
    flow->addItem(QStringLiteral("Software"), int32_t(QSerialPort::SoftwareControl));
    flow->setCurrentIndex(std::max(0, flow->findData(int32_t(settings_.flow))));
    layout->addRow(QStringLiteral("Baud rate"), baud);
    layout->addRow(QStringLiteral("Data bits"), bits);
    layout->addRow(QStringLiteral("Parity"), parity);
    layout->addRow(QStringLiteral("Stop bits"), stops);
    layout->addRow(QStringLiteral("Flow control"), flow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    serial_line_settings chosen;
    // The item data holds the numeric values and enumerators, so the visible texts can change
    // freely. The boxes belong to the dialog and must be read before it is destroyed on return.
    chosen.baud = baud->currentData().toInt();
    chosen.data_bits = QSerialPort::DataBits(bits->currentData().toInt());
    chosen.parity = QSerialPort::Parity(parity->currentData().toInt());
    chosen.stop_bits = QSerialPort::StopBits(stops->currentData().toInt());
    chosen.flow = QSerialPort::FlowControl(flow->currentData().toInt());
    set_settings(chosen);
    return true;
}
