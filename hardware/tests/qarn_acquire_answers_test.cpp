// What acquire answers for the QARN devices that read their brick at every automation step: true
// after a reading, false (with the connection error shown) when the brick daemon does not answer.

#include "hardware/qarn_color_sensor.h"
#include "hardware/qarn_relays.h"
#include "hardware/qarn_sensors.h"
#include "hardware/tests/hardware_fixture.h"

#include <functional>

namespace {

class qarn_acquire_answers_test : public hardware_test {
protected:
    qarn_acquire_answers_test()
    {
        daemon->add_dual_relay(QStringLiteral("aQ1"));
        daemon->add_solid_state_relay(QStringLiteral("aQ2"));
        daemon->add_temperature(QStringLiteral("aQ3"), 2000);
        daemon->add_color(QStringLiteral("aQ4"), {100, 200, 300, 400, 400});
    }
};

TEST_F(qarn_acquire_answers_test, a_reading_answers_true_and_a_silent_daemon_false)
{
    struct device_case {
        const char* kind;
        const char* uid;
        std::function<Tshutter_control&(generic_spectrometer&)> window;
    };
    const device_case cases[] = {
        {"QARN dual relay", "aQ1",
         [](generic_spectrometer& d) -> Tshutter_control& { return *dynamic_cast<qarn_dual_relay&>(d).the_control; }},
        {"QARN solid state relay", "aQ2",
         [](generic_spectrometer& d) -> Tshutter_control& {
             return *dynamic_cast<qarn_solid_state_relay&>(d).the_control;
         }},
        {"QARN temperature sensor", "aQ3",
         [](generic_spectrometer& d) -> Tshutter_control& {
             return *dynamic_cast<qarn_temperature_sensor&>(d).the_control;
         }},
        {"QARN color sensor", "aQ4",
         [](generic_spectrometer& d) -> Tshutter_control& { return *dynamic_cast<qarn_color_sensor&>(d).the_control; }},
    };
    for (const device_case& c : cases) {
        SCOPED_TRACE(c.kind);
        generic_spectrometer& device = add(QString::fromLatin1(c.kind), QString::fromLatin1(c.uid));
        Tshutter_control& window = c.window(device);
        connect_to_daemon(window, QString::fromLatin1(c.uid));
        runner.queue([](QDialog& shown) { static_cast<Tshutter_control&>(shown).ok_button->click(); });
        device.edit();
        scripted_dialogs().clear();
        EXPECT_TRUE(device.acquire());
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

        daemon->set_silent(true);
        EXPECT_FALSE(device.acquire());
        daemon->set_silent(false);
        EXPECT_EQ(messages().size(), 1) << messages().join(u'|').toStdString();
    }
}

}  // namespace
