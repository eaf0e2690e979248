/*
 * Exercises TComm32 on pseudo terminals: a pty_peer plays the device in the transfer and event
 * tests, while the pending-write test opens its own pty and leaves the far end unread. Two tests
 * need no device and check the defaults and a failed opening. Data arrives at a time of its own,
 * so the helpers poll with Delay for up to 200 rounds and return what is there, leaving the
 * verdict to the caller's expectation.
 */
#include "platform/serial/comm32.h"

#include "foundation/timing.h"
#include "test_support/pty_peer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A peer that keeps every byte as a command of its own and answers nothing.
pty_peer::frame_function byte_by_byte()
{
    return [](const QByteArray&, QByteArray&) -> qsizetype { return 1; };
}

// The peer takes one byte per command, so the size of texts() is a count of bytes.
QByteArray received_by(const pty_peer& peer, qsizetype count)
{
    for (int i = 0; i < 200 && peer.texts().size() < count; ++i)
        Delay(5);
    return peer.texts().join();
}

int32_t wait_for_input(TComm32& port, int32_t count)
{
    for (int i = 0; i < 200 && port.InQueCount() < count; ++i)
        Delay(5);
    return port.InQueCount();
}

TEST(comm32, the_baud_rates_and_defaults_are_those_of_the_enumeration)
{
    // Counting starts at 0 with cbr110, which makes 9600 number 6 and 256000 number 14, the last;
    // 15 is the first value outside.
    EXPECT_EQ(baud_of(TBaudRate(6)), 9600);
    EXPECT_EQ(baud_of(TBaudRate(12)), 115200);
    EXPECT_EQ(baud_of(TBaudRate(14)), 256000);
    EXPECT_EQ(baud_of(TBaudRate(15)), 0);
    TComm32 port;
    EXPECT_EQ(port.DeviceName(), QStringLiteral("COM3"));
    EXPECT_EQ(port.BaudRate(), cbr9600);
    EXPECT_EQ(port.Databits(), da8);
    EXPECT_EQ(port.FlowControl(), fcDefault);
    // All nine event bits together: 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 = 511.
    EXPECT_EQ(port.MonitorEvents(), 511u);
    EXPECT_EQ(port.XonChar(), 17);
    EXPECT_EQ(port.XoffChar(), 19);
    EXPECT_EQ(port.ReadBufferSize(), 4096);
    EXPECT_EQ(port.WriteBufferSize(), 2048);
    EXPECT_FALSE(port.Simple());
}

TEST(comm32, a_missing_port_stays_closed_and_reports_file_not_found)
{
    TComm32 port;
    // Two ways to fail: a port entry, which must have no device in the map file here, and a path
    // that does not exist.
    for (const QString& name : {QStringLiteral("COM4"), QStringLiteral("/dev/no_such_port")}) {
        port.SetDeviceName(name);
        std::vector<std::pair<int32_t, int32_t>> reports;
        port.OnOpen = [&](TCustomComm32&, int32_t subtype, int32_t error) { reports.emplace_back(subtype, error); };
        port.Open();
        EXPECT_FALSE(port.Enabled());
        ASSERT_EQ(reports.size(), 1u);
        // Subtype 0 because no port opened, and system error 2, which is ENOENT, in both cases.
        EXPECT_EQ(reports[0], std::make_pair(0, 2));
        EXPECT_EQ(port.Write("x", 1), -1);
        char byte = 0;
        EXPECT_EQ(port.Read(&byte, 1), -1);
        EXPECT_FALSE(port.CTS());
        EXPECT_FALSE(port.DTR(true));
    }
}

TEST(comm32, a_simple_port_writes_and_reads_bytes_unchanged_without_events)
{
    pty_peer peer(pty_peer::framed, byte_by_byte());
    peer.map_entry(QStringLiteral("COM3"));
    TComm32 port;
    port.SetSimple(true);
    // This rate has no B constant, so the opening also shows that such a rate is accepted.
    port.SetBaudRate(cbr256000);
    int32_t opened = -1;
    int32_t events = 0;
    port.OnOpen = [&](TCustomComm32&, int32_t, int32_t error) { opened = error; };
    port.OnRxChar = [&](TCustomComm32&, int32_t) { ++events; };
    port.Open();
    ASSERT_TRUE(port.Enabled());
    EXPECT_EQ(opened, 0);
    // Bytes a terminal outside raw mode could swallow or change: line feed, carriage return, and
    // 0x11 and 0x13, the default XON and XOFF characters.
    const char bytes[] = {char(0xFF), 0x00, 0x0A, 0x0D, 0x11, 0x13};
    EXPECT_EQ(port.Write(bytes, 6), 6);
    EXPECT_EQ(received_by(peer, 6), QByteArray(bytes, 6));
    peer.send(QByteArray("\x70\x2E\x00\x13", 4));
    ASSERT_EQ(wait_for_input(port, 4), 4);
    char reply[4] = {};
    EXPECT_EQ(port.Read(reply, 4), 4);
    EXPECT_EQ(QByteArray(reply, 4), QByteArray("\x70\x2E\x00\x13", 4));
    EXPECT_EQ(port.InQueCount(), 0);
    peer.send("rest");
    // The bytes must have arrived before the purge, or the zero count after it would prove
    // nothing.
    wait_for_input(port, 4);
    port.PurgeIn();
    EXPECT_EQ(port.InQueCount(), 0);
    EXPECT_EQ(events, 0);
    // A pseudo terminal keeps no parity; the flow control shows that settings reach an open port.
    port.SetXonChar(0x12);
    // XON was set to 0x12 beforehand because its default is 17 (0x11); only a changed value shows
    // that the setter took effect. XOFF keeps its default 19.
    port.SetFlowControl(fcSoftware);
    termios block{};
    ASSERT_EQ(tcgetattr(port.Handle(), &block), 0);
    EXPECT_TRUE(block.c_iflag & IXON);
    EXPECT_EQ(block.c_cc[VSTART], 0x12);
    EXPECT_EQ(block.c_cc[VSTOP], 19);
    port.Close();
    EXPECT_FALSE(port.Enabled());
}

TEST(comm32, the_event_thread_reports_received_characters_on_the_main_thread)
{
    pty_peer peer(pty_peer::framed, byte_by_byte());
    peer.map_entry(QStringLiteral("COM3"));
    TComm32 port;
    std::vector<int32_t> counts;
    bool on_main_thread = true;
    port.OnRxChar = [&](TCustomComm32&, int32_t count) {
        counts.push_back(count);
        // Once false it stays false, so a single call on another thread fails the test.
        on_main_thread = on_main_thread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    port.Open();
    ASSERT_TRUE(port.Enabled());
    peer.send("abc");
    for (int i = 0; i < 200 && counts.empty(); ++i)
        Delay(5);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 3);
    EXPECT_TRUE(on_main_thread);
    // The handler refers to counts and on_main_thread, which are destroyed before port; closing
    // here ends the events while both still exist.
    port.Close();
}

TEST(comm32, a_write_while_one_is_pending_writes_nothing)
{
    // A pty whose far end never reads fills up, and the write that does not fit stays pending.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
    TComm32 port;
    port.SetSimple(true);
    port.SetDeviceName(QString::fromLocal8Bit(name));
    port.Open();
    ASSERT_TRUE(port.Enabled());
    const QByteArray block(4096, 'a');
    // The pty moves bytes to its far end on its own time: fill it until a pause lets nothing more through.
    int32_t queued = -1;
    // A full block taken means there is still room. Otherwise the queue count is compared across
    // pauses: two equal counts above zero in successive stalled rounds mean the pty is full. The
    // round limit keeps the loop from running forever.
    for (int i = 0; i < 1000; ++i) {
        if (port.Write(block.constData(), int32_t(block.size())) > 0)
            continue;
        usleep(20000);
        const int32_t now = port.OutQueCount();
        if (now > 0 && now == queued)
            break;
        queued = now;
    }
    ASSERT_GT(queued, 0);
    // An earlier block is still waiting, so even one byte is refused. Its letter differs from the
    // filling, which makes it recognisable at the far end.
    EXPECT_EQ(port.Write("b", 1), 0);
    port.PurgeOut();
    port.Close();
    // The far end gets only the blocks' bytes: the refused write never went out.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    QByteArray received;
    char chunk[4096];
    // With the master non-blocking, read returns -1 once the pty is drained and ends the loop; a
    // blocking read would hang, as the slave is still open.
    for (ssize_t n = 0; (n = read(master, chunk, sizeof chunk)) > 0;)
        received.append(chunk, n);
    EXPECT_FALSE(received.isEmpty());
    EXPECT_FALSE(received.contains('b'));
    close(master);
    close(slave);
}

}  // namespace
