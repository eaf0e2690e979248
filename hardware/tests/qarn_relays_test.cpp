#include "hardware/qarn_relays.h"
#include "hardware/tests/hardware_fixture.h"

#include <QLabel>

namespace {

class qarn_relays_test : public hardware_test {
protected:
    qarn_relays_test()
    {
        daemon->add_dual_relay(QStringLiteral("wZw"));
        daemon->add_solid_state_relay(QStringLiteral("wZx"));
        daemon->set_dual_relay(QStringLiteral("wZw"), false, false);
    }

    template <class Device>
    Device& relay(const QString& kind, const QString& name, const QString& uid)
    {
        auto& made = add<Device>(kind, name);
        connect_to_daemon(*made.the_control, uid);
        return made;
    }
};

TEST_F(qarn_relays_test, the_dual_relay_switches_one_relay_and_keeps_the_other)
{
    auto& dual = relay<qarn_dual_relay>(QStringLiteral("QARN dual relay"), QStringLiteral("Lamps"), QStringLiteral("wZw"));
    EXPECT_EQ(dual.the_control->windowTitle(), QStringLiteral("Dual relay"));
    EXPECT_EQ(dual.the_control->open_button->text(), QStringLiteral("Close relay 1"));
    daemon->set_dual_relay(QStringLiteral("wZw"), false, true);
    EXPECT_TRUE(list.object_command(QStringLiteral("lamps"), QStringLiteral("Open 1")));
    EXPECT_EQ(dual.the_control->state_label->text(), QStringLiteral("Relay 1 open - relay 2 open"));
    bool relay1 = false;
    bool relay2 = false;
    daemon->get_dual_relay(QStringLiteral("wZw"), relay1, relay2);
    EXPECT_TRUE(relay1 && relay2);

    struct command_case {
        const char* command;
        const char* shown;
    };
    for (const command_case& c : {command_case{"close 2", "Relay 1 open - relay 2 closed"},
                                  {"close", "Relay 1 closed - relay 2 closed"},
                                  {"open 2", "Relay 1 closed - relay 2 open"},
                                  {"open", "Relay 1 open - relay 2 open"},
                                  {"close 1", "Relay 1 closed - relay 2 open"}}) {
        EXPECT_TRUE(list.object_command(QStringLiteral("Lamps"), QString::fromLatin1(c.command))) << c.command;
        EXPECT_EQ(dual.the_control->state_label->text(), QString::fromLatin1(c.shown)) << c.command;
    }
    EXPECT_FALSE(list.object_command(QStringLiteral("Lamps"), QStringLiteral("open 3")));

    daemon->set_dual_relay(QStringLiteral("wZw"), true, false);
    engine.acquire_spectra();
    EXPECT_EQ(dual.the_control->state_label->text(), QStringLiteral("Relay 1 open - relay 2 closed"))
        << "every automation step reads the state back";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(qarn_relays_test, the_solid_state_relay_shows_on_as_closed)
{
    auto& solid = relay<qarn_solid_state_relay>(QStringLiteral("QARN solid state relay"), QStringLiteral("Heater"),
                                                QStringLiteral("wZx"));
    EXPECT_EQ(solid.the_control->state_label->text(), QStringLiteral("Open"));
    EXPECT_TRUE(list.object_command(QStringLiteral("Heater"), QStringLiteral("OPEN")));
    EXPECT_TRUE(daemon->solid_state_relay(QStringLiteral("wZx")));
    EXPECT_EQ(solid.the_control->state_label->text(), QStringLiteral("Closed"));
    EXPECT_FALSE(solid.the_control->is_open);
    solid.the_control->close_button->click();  // "Open relay"
    EXPECT_FALSE(daemon->solid_state_relay(QStringLiteral("wZx")));
    EXPECT_EQ(solid.the_control->state_label->text(), QStringLiteral("Open"));
    EXPECT_EQ(solid.the_control->open_button->text(), QStringLiteral("Close relay"));
    solid.the_control->open_button->click();
    EXPECT_TRUE(daemon->solid_state_relay(QStringLiteral("wZx"))) << "\"Close relay\" switches the relay on";
    EXPECT_FALSE(list.object_command(QStringLiteral("Heater"), QStringLiteral("open 1")));
}

TEST_F(qarn_relays_test, streams_keep_the_unused_servo_numbers)
{
    auto& solid = relay<qarn_solid_state_relay>(QStringLiteral("QARN solid state relay"), QStringLiteral("Heater"),
                                                QStringLiteral("wZx"));
    solid.the_control->speed_edit->setText(QStringLiteral("1234"));
    const QByteArray old_file = stored(solid, 4.16f);
    const QByteArray new_file = stored(solid, 5.24f);
    EXPECT_EQ(new_file.size() - old_file.size(), 12 + 8) << "three base fields, pulse width and its delta";

    auto& read = add<qarn_solid_state_relay>(QStringLiteral("QARN solid state relay"), QStringLiteral("x"));
    EXPECT_EQ(load(read, old_file, 4.16f), 0);
    EXPECT_EQ(read.the_control->shutter_speed, 1234u);
    EXPECT_EQ(read.the_control->pulse_width, 1000u);
    EXPECT_EQ(read.the_control->pulse_width_delta, 10u);
    EXPECT_EQ(read.the_control->uid, QStringLiteral("wZx"));
    auto& dual = add<qarn_dual_relay>(QStringLiteral("QARN dual relay"), QStringLiteral("y"));
    EXPECT_EQ(load(dual, new_file, 5.24f), 0) << "both relays keep one layout";
    EXPECT_EQ(dual.name(), QStringLiteral("Heater"));
}

}  // namespace
