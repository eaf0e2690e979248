#include "platform/serial/serial_port.h"

#include "foundation/modal_dialog.h"
#include "foundation/timing.h"
#include "test_support/pty_peer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>

namespace {

// Handles events until the port has something waiting or a second has passed.
QString read_when_there(serial_port& port)
{
    for (int i = 0; i < 100 && port.bytes_waiting() == 0; ++i)
        Delay(10);
    return port.read_text();
}

TEST(serial_port, the_port_list_holds_twenty_one_entries)
{
    const QStringList& entries = serial_port::port_entries();
    ASSERT_EQ(entries.size(), 21);
    EXPECT_EQ(entries.at(0), QStringLiteral("COM1"));
    EXPECT_EQ(serial_port::entry_at(serial_port::default_entry_index), QStringLiteral("COM6"));
    EXPECT_EQ(entries.at(9), QStringLiteral("\\\\.\\COM10"));
    EXPECT_EQ(entries.at(19), QStringLiteral("\\\\.\\COM20"));
    EXPECT_TRUE(entries.at(20).isEmpty());
    EXPECT_TRUE(serial_port::entry_at(21).isEmpty());
    EXPECT_TRUE(serial_port::entry_at(-1).isEmpty());
}

TEST(serial_port, a_peer_gets_lines_and_its_answers_arrive_as_received_events)
{
    pty_peer peer([](const QByteArray& line) { return line == "?" ? QByteArray("<Idle>\r\n") : QByteArray(); });
    peer.map_entry();
    serial_port port;
    port.set_settings({115200});
    int64_t announced = 0;
    QObject::connect(&port, &serial_port::received, [&announced](int64_t count) { announced += count; });
    port.open();
    ASSERT_TRUE(port.connected());
    // Modem lines of a pseudo terminal are left alone without a fault.
    port.set_dtr(true);
    port.set_rts(true);
    port.set_break(false);
    port.write_text(QStringLiteral("$H\r\n?\r\n"));
    EXPECT_EQ(read_when_there(port), QStringLiteral("<Idle>\r\n"));
    EXPECT_GT(announced, 0);
    EXPECT_EQ(peer.texts(), (QList<QByteArray>{"$H", "?"}));
    port.close();
    EXPECT_FALSE(port.connected());
    EXPECT_EQ(port.bytes_waiting(), 0);
    EXPECT_TRUE(port.read_text().isEmpty());
}

TEST(serial_port, purge_drops_what_waits)
{
    pty_peer peer([](const QByteArray&) { return QByteArray("noise\r\n"); });
    peer.map_entry(QStringLiteral("COM2"));
    serial_port port;
    port.set_name(QStringLiteral("COM2"));
    port.open();
    port.write_text(QStringLiteral("a\r\n"));
    for (int i = 0; i < 100 && port.bytes_waiting() == 0; ++i)
        Delay(10);
    port.purge();
    EXPECT_EQ(port.bytes_waiting(), 0);
}

TEST(serial_port, an_entry_without_a_device_or_with_a_missing_one_is_refused_by_name)
{
    serial_port port;
    port.set_name(QStringLiteral("COM9"));
    try {
        port.open();
        FAIL() << "opened";
    } catch (const serial_port_error& e) {
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(QStringLiteral("\"COM9\" has no device")), -1) << e.what();
    }
    map_serial_entry(QStringLiteral("COM8"), QStringLiteral("/dev/no_such_serial_device"));
    port.set_name(QStringLiteral("COM8"));
    EXPECT_THROW(port.open(), serial_port_error);
    EXPECT_FALSE(port.connected());
    port.write_text(QStringLiteral("lost"));
}

TEST(serial_port, two_ports_linked_by_socat_talk_at_their_line_settings)
{
    socat_link link;
    ASSERT_TRUE(link.ready());
    map_serial_entry(QStringLiteral("COM3"), link.path_a());
    map_serial_entry(QStringLiteral("\\\\.\\COM13"), link.path_b());
    serial_port a;
    serial_port b;
    a.set_name(QStringLiteral("COM3"));
    b.set_name(serial_port::entry_at(12));
    a.set_settings({19200});
    b.set_settings({19200});
    a.open();
    b.open();
    a.write_text(QStringLiteral("   12.5    7.25\r\n"));
    QString got;
    for (int i = 0; i < 20 && !got.endsWith(QStringLiteral("\r\n")); ++i)
        got += read_when_there(b);
    EXPECT_EQ(got, QStringLiteral("   12.5    7.25\r\n"));
    b.write_text(QStringLiteral("p\r\n"));
    EXPECT_EQ(read_when_there(a), QStringLiteral("p\r\n"));
}

TEST(serial_port, the_settings_dialog_changes_the_line_only_with_ok)
{
    serial_port port;
    port.set_settings({115200});
    const auto choose = [](QDialog& dialog) {
        const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
        lists.at(0)->setCurrentIndex(lists.at(0)->findText(QStringLiteral("19200")));
        lists.at(2)->setCurrentIndex(lists.at(2)->findText(QStringLiteral("Even")));
        return QDialog::Rejected;
    };
    modal_runner previous = install_modal_runner(choose);
    EXPECT_FALSE(port.show_setup_dialog(nullptr));
    EXPECT_EQ(port.settings().baud, 115200);
    install_modal_runner([&choose](QDialog& dialog) {
        choose(dialog);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(port.show_setup_dialog(nullptr));
    install_modal_runner(previous);
    EXPECT_EQ(port.settings().baud, 19200);
    EXPECT_EQ(port.settings().parity, QSerialPort::EvenParity);
    EXPECT_EQ(port.settings().data_bits, QSerialPort::Data8);
}

}  // namespace
