#include "hardware/qarn_shutter.h"
#include "hardware/tests/hardware_fixture.h"

#include <QTest>

namespace {

class qarn_shutter_test : public hardware_test {
protected:
    qarn_shutter_test() { daemon->add_servo(QStringLiteral("sv1")); }

    // A shutter on the daemon's servo brick, initialized through its window.
    qarn_shutter& connected_shutter(const QString& name)
    {
        auto& shutter = add<qarn_shutter>(QStringLiteral("QARN shutter"), name);
        connect_to_daemon(*shutter.the_control, QStringLiteral("sv1"));
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        shutter.edit();
        daemon->clear_calls();
        return shutter;
    }
    QStringList servo_calls() const { return daemon->calls(QStringLiteral("sv1")); }
};

TEST_F(qarn_shutter_test, both_kind_names_make_the_shutter_and_it_stores_its_own)
{
    for (const QString& kind : {QStringLiteral("QARN shutter"), QStringLiteral("HV-SP shutter")}) {
        auto& made = add<qarn_shutter>(kind, QStringLiteral("s"));
        EXPECT_EQ(made.type_spec.text(), QStringLiteral("QARN shutter"));
        EXPECT_EQ(made.no_spectra, 1);
        EXPECT_EQ(made.name_of_spectrum(1), QStringLiteral("Reflectance"));
        EXPECT_EQ(made.the_control->windowTitle(), QStringLiteral("Shutter control"));
    }
}

TEST_F(qarn_shutter_test, a_4_16_file_loads_the_older_servo_settings_and_initializes_the_brick)
{
    auto& written = add<qarn_shutter>(QStringLiteral("QARN shutter"), QStringLiteral("Shutter"));
    connect_to_daemon(*written.the_control, QStringLiteral("sv1"));
    written.the_control->channel_edit->setText(QStringLiteral("2"));
    written.the_control->output_voltage_edit->setText(QStringLiteral("6000"));
    written.the_control->speed_edit->setText(QStringLiteral("70000"));  // low 16 bits: 4464
    const QByteArray old_file = stored(written, 4.16f);
    const QByteArray new_file = stored(written, 5.24f);
    EXPECT_EQ(new_file.size() - old_file.size(), 12 + 12) << "three fields of the base block; pulse width, delta, voltage";

    auto& read = add<qarn_shutter>(QStringLiteral("QARN shutter"), QStringLiteral("other"));
    EXPECT_EQ(load(read, old_file, 4.16f), 0);
    EXPECT_EQ(read.name(), QStringLiteral("Shutter"));
    EXPECT_EQ(read.the_control->pulse_width, 1000u);
    EXPECT_EQ(read.the_control->pulse_width_delta, 10u);
    EXPECT_EQ(read.the_control->output_voltage, 5000u);
    EXPECT_EQ(read.the_control->pulse_width_delta_edit->text(), QStringLiteral("10"));
    EXPECT_EQ(servo_calls(),
              (QStringList{"set_output_voltage 5000", "set_degree 2 -10000 10000", "set_pulse_width 2 1000 2000",
                           "set_period 2 19500", "set_acceleration 2 40000", "set_velocity 2 4464",
                           "set_pulse_width 2 1000 1010", "enable 2"}));

    daemon->clear_calls();
    auto& current = add<qarn_shutter>(QStringLiteral("QARN shutter"), QStringLiteral("third"));
    EXPECT_EQ(load(current, new_file, 5.24f), 0);
    EXPECT_EQ(current.the_control->output_voltage, 6000u);
    EXPECT_EQ(servo_calls().first(), QStringLiteral("set_output_voltage 5000")) << "whatever the setting holds";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(qarn_shutter_test, commands_open_close_and_move_within_their_ranges)
{
    qarn_shutter& shutter = connected_shutter(QStringLiteral("Shutter"));
    struct command_case {
        const char* command;
        bool accepted;
        QStringList sent;
    };
    const command_case cases[] = {
        {" OPEN ", true, {"set_position 0 -8500", "enable 0"}},
        {"Close", true, {"set_position 0 7000", "enable 0"}},
        {"open,1", false, {}},
        {"move to position,0,40000", false, {}},
        {"move to position,0,-8500", true, {"set_position 0 -8500"}},
        {"set degree,1,-9000,9000", true, {"set_degree 1 -9000 9000"}},
        {"set pulse width,256,1000,2000", false, {}},
        {"set velocity,3,x", true, {"set_velocity 3 0"}},
        {"disable,4", true, {"disable 4"}},
        {"wiggle", false, {}},
    };
    for (const command_case& c : cases) {
        daemon->clear_calls();
        scripted_dialogs().clear();
        EXPECT_EQ(list.object_command(QStringLiteral(" shutter "), QString::fromLatin1(c.command)), c.accepted)
            << c.command;
        EXPECT_EQ(servo_calls(), c.sent) << c.command;
    }
    EXPECT_FALSE(shutter.object_command(QStringLiteral("another"), QStringLiteral("open")));
    scripted_dialogs().clear();
    EXPECT_FALSE(list.object_command(QStringLiteral("Shutter"), QStringLiteral("move to position,0,40000")));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("range error"))) << messages()[0].toStdString();
}

TEST_F(qarn_shutter_test, requests_answer_the_currents)
{
    qarn_shutter& shutter = connected_shutter(QStringLiteral("Shutter"));
    float number = -1.0f;
    EXPECT_TRUE(shutter.evaluate_request(QStringLiteral("Channel Current 3"), number));
    EXPECT_EQ(number, 103.0f);
    number = -1.0f;
    EXPECT_TRUE(shutter.evaluate_request(QStringLiteral("channel current x"), number));
    EXPECT_EQ(number, -1.0f) << "answered without a value";
    EXPECT_TRUE(shutter.evaluate_request(QStringLiteral("overall current"), number));
    EXPECT_EQ(number, 1234.0f);
    EXPECT_FALSE(shutter.evaluate_request(QStringLiteral("position"), number));
    EXPECT_EQ(servo_calls(), (QStringList{"get_servo_current 3", "get_overall_current"}));
}

TEST_F(qarn_shutter_test, an_unreachable_daemon_or_unknown_uid_is_reported_and_loading_goes_on)
{
    auto& written = add<qarn_shutter>(QStringLiteral("QARN shutter"), QStringLiteral("Lost"));
    connect_to_daemon(*written.the_control, QStringLiteral("nUne"));
    add_recorder(QStringLiteral("after"));
    const QByteArray configuration = stored(list, 5.24f);

    engine_stand_in other;
    EXPECT_EQ(load(other.list, configuration, 5.24f), 0);
    ASSERT_EQ(other.list.count(), 2) << "the device stays and the next one is read";
    EXPECT_EQ(other.list.device(1)->name(), QStringLiteral("after"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages().isEmpty(); }, 20000)) << "reported after the load";
    ASSERT_EQ(messages().size(), 1);
    const QString message = messages()[0];
    EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::number(daemon->port()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("nUne"))) << message.toStdString();

    scripted_dialogs().clear();
    EXPECT_FALSE(other.list.object_command(QStringLiteral("Lost"), QStringLiteral("open")));
    EXPECT_EQ(messages().size(), 1) << "a command on a brick that does not answer fails with a message";
}

}  // namespace
