// Devices of the brick daemon set up by a configuration load in the program's engine window: a
// daemon that does not answer holds the load up once, the program runs on meanwhile, and the
// failures come in one message after it.

#include "hardware/qarn_shutter.h"
#include "foundation/running_work.h"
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
    const QString file = saved_configuration([this](Tkeldo_main_window& window) {
        for (const char* name : {"S1", "S2", "S3"}) {
            auto& shutter = dynamic_cast<qarn_shutter&>(*window.the_spectrometers().create_device(QStringLiteral("QARN shutter")));
            rename_object(shutter, QString::fromLatin1(name));
            connect_to_daemon(*shutter.the_control, QStringLiteral("sv1"));
        }
    });
    scripted_dialogs().clear();
    daemon->set_silent(true);
    daemon->clear_calls();

    int ticks = 0;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    // The program's engine window loads the file as it loads any configuration.
    Tkeldo_main_window window;
    window.FormCreate({file});
    ASSERT_EQ(window.the_spectrometers().count(), 3);
    // One tick shows the event loop ran during the wait; how many fit in depends on the machine's load.
    EXPECT_GE(ticks, 1) << "the timer fired while the load waited for the daemon";
    EXPECT_EQ(daemon->unanswered_requests(), 1) << "one wait for the silent daemon, not one per device";
    EXPECT_TRUE(messages().isEmpty()) << "no message in the middle of the load";

    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages().isEmpty(); }, 20000));
    ASSERT_EQ(messages().size(), 1);
    const QString message = messages().front();
    for (const char* name : {"S1: ", "S2: ", "S3: "})
        EXPECT_TRUE(message.contains(QString::fromLatin1(name))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("port %1").arg(daemon->port()))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("(UID )"))) << "a connection not made names no UID";
    QTest::qWait(100);
    EXPECT_EQ(messages().size(), 1);

    // Once reported, the daemon is waited for again.
    daemon->set_silent(false);
    // New devices go to the top of the list: S3, loaded first, is the one that waited.
    auto& again = dynamic_cast<qarn_shutter&>(*window.the_spectrometers().device(0));
    ASSERT_EQ(again.name(), QStringLiteral("S3"));
    EXPECT_TRUE(again.object_command(QStringLiteral("s3"), QStringLiteral("enable, 0")));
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

TEST_F(brick_load_test, a_second_load_or_exit_while_a_load_waits_for_the_daemon_is_refused)
{
    const QString file = saved_configuration([this](Tkeldo_main_window& window) {
        auto& shutter = dynamic_cast<qarn_shutter&>(*window.the_spectrometers().create_device(QStringLiteral("QARN shutter")));
        connect_to_daemon(*shutter.the_control, QStringLiteral("sv1"));
    });
    scripted_dialogs().clear();
    daemon->set_silent(true);
    Tkeldo_main_window window;
    window.FormCreate({QStringLiteral("-Embedding")});
    bool tried = false;
    QTimer::singleShot(50, &window, [&] {
        tried = true;
        EXPECT_FALSE(window.load_old_configuration(file));
        window.Exit1Click();
    });
    EXPECT_TRUE(window.load_old_configuration(file));
    ASSERT_TRUE(tried) << "the load waited for the daemon";
    const QString wait = QStringLiteral("the wait for the brick daemon (host 127.0.0.1, port %1, UID \"sv1\")").arg(daemon->port());
    ASSERT_GE(messages().size(), 2) << messages().join(u'|').toStdString();
    EXPECT_EQ(messages().mid(0, 2), (QStringList{refused_while_running_text(QStringLiteral("Loading a configuration"), wait),
                                                 refused_while_running_text(QStringLiteral("Closing the program"), wait)}));
    EXPECT_EQ(window.the_spectrometers().count(), 1);
}

}  // namespace
