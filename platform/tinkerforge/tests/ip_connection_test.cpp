#include "platform/tinkerforge/ip_connection.h"
#include "platform/tinkerforge/tinkerforge_devices.h"
#include "test_support/fake_brick_daemon.h"

#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class tinkerforge_client_test : public testing::Test {
protected:
    static void SetUpTestSuite() { daemon = new fake_brick_daemon; }
    static void TearDownTestSuite()
    {
        delete daemon;
        daemon = nullptr;
    }
    void SetUp() override
    {
        daemon->clear_calls();
        connection.set_timeout(300);
        connection.connect(QStringLiteral("127.0.0.1"), daemon->port());
    }
    void TearDown() override
    {
        daemon->set_silent(false);
        ip_connection::remember_silent_daemons(false);
    }
    static fake_brick_daemon* daemon;
    ip_connection connection;
};

// A plain TCP connection to the daemon, for the bytes on the wire.
class raw_client {
public:
    explicit raw_client(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~raw_client() { ::close(socket_); }
    bool connected() const { return connected_; }
    void send(const QByteArray& bytes) const
    {
        ASSERT_EQ(::send(socket_, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
    }
    // The next size bytes; fewer when they do not come within a generous watchdog.
    QByteArray receive(int size) const
    {
        QByteArray got;
        char buffer[64];
        while (got.size() < size) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 10000) <= 0)
                break;
            const ssize_t n = ::recv(socket_, buffer, size_t(std::min<qsizetype>(qsizetype(sizeof buffer), size - got.size())), 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

private:
    int socket_;
    bool connected_ = false;
};

fake_brick_daemon* tinkerforge_client_test::daemon = nullptr;

TEST(tinkerforge_uid, base58_numbers)
{
    EXPECT_EQ(uid_from_base58(QStringLiteral("b1Q")), 33688u);
    EXPECT_EQ(uid_from_base58(QStringLiteral("6JJUT5")), 3765449266u);
    EXPECT_EQ(uid_from_base58(QStringLiteral("1")), 0u);
    for (const char* bad : {"", "0OIl", "zzzzzzzz", "a b"})
        EXPECT_FALSE(uid_from_base58(QString::fromLatin1(bad))) << bad;
}

TEST_F(tinkerforge_client_test, calls_reach_the_device_with_their_fields)
{
    daemon->add_servo(QStringLiteral("sv1"));
    brick_servo servo(QStringLiteral("sv1"), connection);
    servo.set_degree(3, -10000, 10000);
    servo.set_pulse_width(3, 1000, 2000);
    servo.set_output_voltage(5000);
    EXPECT_EQ(servo.get_servo_current(3), 103);
    EXPECT_EQ(servo.get_overall_current(), 1234);
    EXPECT_EQ(daemon->calls(QStringLiteral("sv1")),
              (QStringList{"set_degree 3 -10000 10000", "set_pulse_width 3 1000 2000", "set_output_voltage 5000",
                           "get_servo_current 3", "get_overall_current"}));
}

TEST_F(tinkerforge_client_test, an_unknown_uid_times_out_naming_host_port_and_uid)
{
    brick_servo missing(QStringLiteral("zZz"), connection);
    try {
        missing.enable(0);
        FAIL() << "no time-out";
    } catch (const tinkerforge_error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("127.0.0.1:%1").arg(daemon->port()))) << e.what();
        EXPECT_TRUE(e.text().contains(QStringLiteral("zZz"))) << e.what();
    }
    brick_servo not_a_uid(QStringLiteral("0"), connection);
    EXPECT_THROW(not_a_uid.enable(0), tinkerforge_error);
    EXPECT_TRUE(connection.is_connected()) << "the connection stays usable";
}

TEST_F(tinkerforge_client_test, connecting_where_no_daemon_listens_fails)
{
    // A port of ours that was just closed again: nobody listens there.
    uint16_t closed_port = 0;
    {
        fake_brick_daemon gone;
        closed_port = gone.port();
    }
    ip_connection other;
    try {
        other.connect(QStringLiteral("127.0.0.1"), closed_port);
        FAIL() << "connected";
    } catch (const tinkerforge_error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("127.0.0.1:%1").arg(closed_port))) << e.what();
    }
    EXPECT_FALSE(other.is_connected());
    brick_servo servo(QStringLiteral("sv1"), other);
    EXPECT_THROW(servo.enable(0), tinkerforge_error);
}

TEST_F(tinkerforge_client_test, button_callbacks_arrive_on_the_receiving_thread_until_unregistered)
{
    daemon->add_rgb_button(QStringLiteral("Dsp"));
    std::atomic<int> presses = 0;
    std::atomic<bool> other_thread = false;
    const std::thread::id caller = std::this_thread::get_id();
    {
        bricklet_rgb_led_button button(QStringLiteral("Dsp"), connection);
        button.on_button_state_changed([&](uint8_t state) {
            other_thread = std::this_thread::get_id() != caller;
            if (state == bricklet_rgb_led_button::button_pressed)
                ++presses;
        });
        button.set_color(0, 0, 255);
        daemon->send_button_state(QStringLiteral("Dsp"), 0);
        daemon->send_button_state(QStringLiteral("Dsp"), 1);
        uint8_t r = 1, g = 1, b = 0;
        button.get_color(r, g, b);  // answered after both callbacks went out
        EXPECT_EQ(presses, 1);
        EXPECT_TRUE(other_thread);
        EXPECT_EQ(b, 255);
    }
    daemon->send_button_state(QStringLiteral("Dsp"), 0);
    brick_servo(QStringLiteral("sv1"), connection).disable(0);
    EXPECT_EQ(presses, 1);
}

// The layout of the brick daemon's published description: UID (little-endian 32 bits), packet length,
// function ID, sequence number (high nibble) with the response-expected bit (0x08), flags with the
// error code in the top two bits; "b1Q" is 33688. Our client's request and our daemon's answer and
// callback byte for byte.
TEST_F(tinkerforge_client_test, packets_have_the_published_layout_byte_for_byte)
{
    daemon->add_temperature(QStringLiteral("b1Q"), 2345);
    bricklet_temperature temperature(QStringLiteral("b1Q"), connection);
    EXPECT_EQ(temperature.get_temperature(), 2345);
    ASSERT_EQ(daemon->packets(QStringLiteral("b1Q")).size(), 1);
    EXPECT_EQ(daemon->packets(QStringLiteral("b1Q")).front().toHex(), QByteArray("9883000008011800"))
        << "get_temperature, the first call of the connection";

    raw_client raw(daemon->port());
    ASSERT_TRUE(raw.connected());
    raw.send(QByteArray::fromHex("9883000008012800"));
    EXPECT_EQ(raw.receive(10).toHex(), QByteArray("988300000a0128002909")) << "sequence 2 answered with 2345";

    daemon->add_rgb_button(QStringLiteral("Dsp"));
    QByteArray uid(4, '\0');
    qToLittleEndian(*uid_from_base58(QStringLiteral("Dsp")), uid.data());
    daemon->send_button_state(QStringLiteral("Dsp"), 1);
    EXPECT_EQ(raw.receive(9).toHex(), (uid + QByteArray::fromHex("0904000001")).toHex())
        << "the state-changed callback (function 4) has sequence 0";
}

TEST_F(tinkerforge_client_test, a_wait_of_the_gui_thread_keeps_its_event_loop_running_and_refuses_a_nested_call)
{
    daemon->add_servo(QStringLiteral("sv1"));
    brick_servo servo(QStringLiteral("sv1"), connection);
    daemon->set_silent(true);
    int ticks = 0;
    int waits_seen = 0;
    QString nested;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks != 1)
            return;
        waits_seen = ip_connection::gui_waits_under_way();
        try {
            servo.disable(0);
        } catch (const tinkerforge_error& e) {
            nested = e.text();
        }
    });
    timer.start();
    EXPECT_THROW(servo.enable(0), tinkerforge_error);
    EXPECT_GE(ticks, 2) << "the timer fired while the call waited";
    EXPECT_EQ(waits_seen, 1);
    EXPECT_TRUE(nested.contains(QStringLiteral("busy"))) << nested.toStdString();
    EXPECT_EQ(ip_connection::gui_waits_under_way(), 0);
}

TEST_F(tinkerforge_client_test, a_silent_daemon_remembered_is_waited_for_once)
{
    daemon->add_servo(QStringLiteral("sv1"));
    ip_connection::remember_silent_daemons(true);
    daemon->set_silent(true);
    brick_servo servo(QStringLiteral("sv1"), connection);
    EXPECT_THROW(servo.enable(0), tinkerforge_error);

    ip_connection other;
    other.set_timeout(300);
    try {
        other.connect(QStringLiteral("127.0.0.1"), daemon->port());
        FAIL() << "connected to a daemon that did not answer";
    } catch (const tinkerforge_error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("not waited for again"))) << e.what();
    }
    EXPECT_THROW(servo.disable(0), tinkerforge_error);
    EXPECT_EQ(daemon->unanswered_requests(), 1) << "one wait for the silent daemon";

    ip_connection::remember_silent_daemons(false);
    EXPECT_NO_THROW(other.connect(QStringLiteral("127.0.0.1"), daemon->port())) << "forgotten";
}

}  // namespace
