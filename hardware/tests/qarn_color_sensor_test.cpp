#include "hardware/qarn_color_sensor.h"
#include "hardware/tests/hardware_fixture.h"

#include <QComboBox>

namespace {

class qarn_color_sensor_test : public hardware_test {
protected:
    qarn_color_sensor_test() { daemon->add_color(QStringLiteral("xTK"), {1000, 2000, 500, 4000, 4000}); }

    qarn_color_sensor& connected_sensor(const QString& name)
    {
        auto& sensor = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), name);
        connect_to_daemon(*sensor.the_control, QStringLiteral("xTK"));
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        sensor.edit();
        return sensor;
    }
};

TEST_F(qarn_color_sensor_test, acquire_keeps_the_channels_relative_to_clear)
{
    qarn_color_sensor& sensor = connected_sensor(QStringLiteral("csz"));
    struct reading_case {
        fake_brick_daemon::color_values values;
        float r, g, b, brightness;
    };
    for (const reading_case& c : {reading_case{{1000, 2000, 500, 4000, 4000}, 0.25f, 0.5f, 0.125f, 0.06103515625f},
                                  {{300, 600, 1200, 2400, 2400}, 0.125f, 0.25f, 0.5f, 0.03662109375f},
                                  {{300, 600, 1200, 0, 0}, 0.0f, 0.0f, 0.0f, 0.0f}}) {
        daemon->set_color(QStringLiteral("xTK"), c.values);
        engine.acquire_spectra();
        EXPECT_EQ(sensor.r_relative, c.r) << c.values.r;
        EXPECT_EQ(sensor.g_relative, c.g) << c.values.r;
        EXPECT_EQ(sensor.b_relative, c.b) << c.values.r;
        EXPECT_EQ(sensor.brightness_relative, c.brightness) << c.values.r;
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(qarn_color_sensor_test, requests_answer_stored_relatives_or_fresh_channels)
{
    qarn_color_sensor& sensor = connected_sensor(QStringLiteral("csz"));
    sensor.acquire();
    daemon->set_color(QStringLiteral("xTK"), {7, 8, 9, 10, 10});
    struct request_case {
        const char* request;
        float answer;
    };
    for (const request_case& c : {request_case{"R_relative", 0.25f}, {"brightness_relative", 0.06103515625f},
                                  {"red", 7.0f}, {"rx", 7.0f}, {"green", 8.0f}, {"b", 9.0f}, {"clear", 10.0f},
                                  {"illuminance", 70.0f}}) {
        float number = -1.0f;
        EXPECT_TRUE(list.evaluate_string(QStringLiteral("csz"), QString::fromLatin1(c.request), number)) << c.request;
        EXPECT_EQ(number, c.answer) << c.request;
    }
    float number = -1.0f;
    EXPECT_FALSE(sensor.evaluate_request(QStringLiteral("x"), number));

    auto& unconnected = add<qarn_color_sensor>(QStringLiteral("HV-SP color sensor"), QStringLiteral("none"));
    EXPECT_TRUE(unconnected.evaluate_request(QStringLiteral("r"), number));
    EXPECT_EQ(number, 0.0f) << "no connection reads 0";
    EXPECT_TRUE(unconnected.evaluate_request(QStringLiteral("illuminance"), number));
    EXPECT_EQ(number, -1.0f);
    EXPECT_TRUE(messages().isEmpty()) << "nothing is reported";

    EXPECT_TRUE(list.object_command(QStringLiteral("CSZ"), QStringLiteral("Light on")));
    EXPECT_TRUE(list.object_command(QStringLiteral("csz"), QStringLiteral("light off")));
    EXPECT_FALSE(list.object_command(QStringLiteral("csz"), QStringLiteral("light")));
}

TEST_F(qarn_color_sensor_test, a_4_22_file_gives_gain_16x_and_154_ms)
{
    qarn_color_sensor& sensor = connected_sensor(QStringLiteral("csz"));
    sensor.the_control->gain_editor->setCurrentIndex(0);
    sensor.the_control->integration_time_editor->setCurrentIndex(4);
    const QByteArray old_file = stored(sensor, 4.22f);
    const QByteArray new_file = stored(sensor, 5.24f);
    EXPECT_TRUE(daemon->calls(QStringLiteral("xTK")).contains(QStringLiteral("set_config 0 4")));

    auto& read = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), QStringLiteral("x"));
    EXPECT_EQ(load(read, old_file, 4.22f), 0);
    EXPECT_EQ(read.the_control->gain_selection, 2);
    EXPECT_EQ(read.the_control->integration_time_selection, 3);
    EXPECT_EQ(read.the_control->gain_editor->currentText(), QStringLiteral("16x"));
    EXPECT_EQ(read.the_control->integration_time_editor->currentText(), QStringLiteral("154 ms"));
    EXPECT_TRUE(read.the_control->hardware_available()) << "connected after loading";
    EXPECT_EQ(load(read, new_file, 5.24f), 0);
    EXPECT_EQ(read.the_control->integration_time_editor->currentText(), QStringLiteral("700 ms"));
}

TEST_F(qarn_color_sensor_test, the_functional_check_wants_dark_off_and_bright_on)
{
    qarn_color_sensor& sensor = connected_sensor(QStringLiteral("csz"));
    struct check_case {
        uint16_t off, on;
        bool passes;
        const char* message;
    };
    const check_case cases[] = {
        {200, 40000, true, nullptr},
        {200, 30000, false,
         "Color sensor intensity too low with light on!\n\rValue: 30000\n\r\n\rCheck color sensor!"},
        {30000, 40000, false,
         "Color sensor intensity too high with light off!\n\rValue: 30000\n\r\n\rCheck color sensor!"},
    };
    for (const check_case& c : cases) {
        scripted_dialogs().clear();
        daemon->clear_calls();
        daemon->set_color(QStringLiteral("xTK"), {1, 1, 1, c.off, c.on});
        EXPECT_EQ(color_sensor_functional_check(sensor.the_control.get(), 30000.0f, color_sensor_check_wait_ms),
                  c.passes)
            << c.off << " " << c.on;
        EXPECT_EQ(messages(), c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
    }
    EXPECT_FALSE(color_sensor_functional_check(nullptr, 30000.0f, color_sensor_check_wait_ms));
    EXPECT_EQ(messages().last(), QStringLiteral("Warning! No color sensor in operation for traverse system!"));
}

}  // namespace
