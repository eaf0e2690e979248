// Devices of the brick daemon set up by a configuration load: a daemon that does not answer holds
// the load up once, the program runs on meanwhile, and the failures come in one message after it.

#include "hardware/qarn_shutter.h"
#include "hardware/tests/hardware_fixture.h"

#include <QTest>
#include <QTimer>

namespace {

class brick_load_test : public hardware_test {
protected:
    brick_load_test() { daemon->add_servo(QStringLiteral("sv1")); }
    ~brick_load_test() override { daemon->set_silent(false); }
};

TEST_F(brick_load_test, devices_on_a_silent_daemon_wait_once_and_are_reported_together_after_the_load)
{
    for (const char* name : {"S1", "S2", "S3"}) {
        auto& shutter = add<qarn_shutter>(QStringLiteral("QARN shutter"), QString::fromLatin1(name));
        connect_to_daemon(*shutter.the_control, QStringLiteral("sv1"));
    }
    const QByteArray configuration = stored(list, 5.24f);
    daemon->set_silent(true);
    daemon->clear_calls();

    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    engine_stand_in fresh;
    EXPECT_EQ(load(fresh.list, configuration, 5.24f), 0);
    ASSERT_EQ(fresh.list.count(), 3);
    EXPECT_GE(ticks, 2) << "the timer fired while the load waited for the daemon";
    EXPECT_EQ(daemon->unanswered_requests(), 1) << "one wait for the silent daemon, not one per device";
    EXPECT_TRUE(messages().isEmpty()) << "no message in the middle of the load";

    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages().isEmpty(); }, 20000));
    ASSERT_EQ(messages().size(), 1);
    const QString message = messages().front();
    for (const char* name : {"S1: ", "S2: ", "S3: "})
        EXPECT_TRUE(message.contains(QString::fromLatin1(name))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("port %1").arg(daemon->port()))) << message.toStdString();
    QTest::qWait(100);
    EXPECT_EQ(messages().size(), 1);

    // Once reported, the daemon is waited for again.
    daemon->set_silent(false);
    auto& again = dynamic_cast<qarn_shutter&>(*fresh.list.device(0));
    EXPECT_TRUE(again.object_command(QStringLiteral("s1"), QStringLiteral("enable, 0")));
    EXPECT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
}

TEST_F(brick_load_test, a_device_waiting_for_a_silent_daemon_has_its_window_disabled_while_the_program_runs)
{
    auto& shutter = add<qarn_shutter>(QStringLiteral("QARN shutter"), QStringLiteral("Gate"));
    connect_to_daemon(*shutter.the_control, QStringLiteral("sv1"));
    daemon->set_silent(true);
    int ticks = 0;
    int disabled_ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        disabled_ticks += shutter.the_control->isEnabled() ? 0 : 1;
    });
    timer.start();
    runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
    shutter.edit();  // "Ok" sets the servo up, which waits for the daemon
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(disabled_ticks, ticks) << "the window took no click while it waited";
    EXPECT_TRUE(shutter.the_control->isEnabled());
    ASSERT_EQ(messages().size(), 1) << "a wait outside a load is reported at once";
    EXPECT_TRUE(messages().front().contains(QStringLiteral("sv1"))) << messages().front().toStdString();
}

}  // namespace
