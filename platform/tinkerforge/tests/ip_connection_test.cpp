#include "platform/tinkerforge/ip_connection.h"
#include "platform/tinkerforge/tinkerforge_devices.h"
#include "test_support/fake_brick_daemon.h"

#include <gtest/gtest.h>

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
    static fake_brick_daemon* daemon;
    ip_connection connection;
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

}  // namespace
