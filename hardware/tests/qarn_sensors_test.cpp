#include "hardware/qarn_sensors.h"
#include "hardware/tests/hardware_fixture.h"

#include <QCoreApplication>
#include <QLabel>

#include <chrono>
#include <thread>

namespace {

class qarn_sensors_test : public hardware_test {
protected:
    qarn_sensors_test()
    {
        daemon->add_temperature(QStringLiteral("zhG"), 2345);
        daemon->add_rgb_button(QStringLiteral("Dsp"));
    }

    qarn_RGB_button& connected_button(const QString& name)
    {
        auto& button = add<qarn_RGB_button>(QStringLiteral("QARN RGB button"), name);
        connect_to_daemon(*button.the_control, QStringLiteral("Dsp"));
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        button.edit();
        return button;
    }
    // Until the callbacks sent so far went through the button's connection: a call on it is
    // answered after them.
    void callbacks_received(qarn_RGB_button& button)
    {
        uint8_t r = 0, g = 0, b = 0;
        button.the_control->my_button->get_color(r, g, b);
    }
};

TEST_F(qarn_sensors_test, the_temperature_is_hundredths_of_a_degree_shown_with_one_decimal)
{
    auto& sensor = add<qarn_temperature_sensor>(QStringLiteral("QARN temperature sensor"), QStringLiteral("T1"));
    connect_to_daemon(*sensor.the_control, QStringLiteral("zhG"));
    EXPECT_EQ(sensor.the_control->temperature_label->text(), QStringLiteral("32.4"));
    engine.acquire_spectra();
    EXPECT_EQ(sensor.the_control->the_temperature, 23.45f);
    EXPECT_EQ(sensor.the_control->temperature_label->text(), QStringLiteral("23.5"));

    daemon->set_temperature(QStringLiteral("zhG"), -512);
    float number = 0.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("T1"), QStringLiteral("Temperature now"), number));
    EXPECT_EQ(number, -5.12f);
    EXPECT_FALSE(sensor.evaluate_request(QStringLiteral("temp"), number));
    daemon->set_temperature(QStringLiteral("zhG"), 0);
    EXPECT_TRUE(list.object_command(QStringLiteral("t1"), QStringLiteral(" Acquire ")));
    EXPECT_EQ(sensor.the_control->temperature_label->text(), QStringLiteral("0.0"));
    EXPECT_FALSE(list.object_command(QStringLiteral("t1"), QStringLiteral("open")));
}

TEST_F(qarn_sensors_test, a_press_runs_the_script_named_after_the_button_on_the_gui_thread)
{
    qarn_RGB_button& button = connected_button(QStringLiteral("Start"));
    button.set_new_name(QStringLiteral("Door"));
    EXPECT_EQ(button.the_control->windowTitle(), QStringLiteral("Door"));

    callbacks_received(button);  // the daemon has taken the connection in
    daemon->send_button_state(QStringLiteral("Dsp"), 0);
    callbacks_received(button);
    EXPECT_TRUE(engine.log.isEmpty()) << "the receiving thread runs no script";
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.log, QStringList{QStringLiteral("script Door: button pressed")});

    daemon->send_button_state(QStringLiteral("Dsp"), 1);
    callbacks_received(button);
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.log.size(), 1) << "a release runs nothing";
}

TEST_F(qarn_sensors_test, the_button_lights_by_command_and_keeps_its_connection_out_of_the_stream)
{
    qarn_RGB_button& button = connected_button(QStringLiteral("Door"));
    daemon->clear_calls();
    for (const char* colour : {"green", "RED", "blue"})
        EXPECT_TRUE(list.object_command(QStringLiteral("door"), QString::fromLatin1(colour))) << colour;
    EXPECT_FALSE(list.object_command(QStringLiteral("door"), QStringLiteral("white")));
    EXPECT_EQ(daemon->calls(QStringLiteral("Dsp")),
              (QStringList{"set_color 0 255 0", "set_color 255 0 0", "set_color 0 0 255"}));

    scripted_dialogs().clear();
    button.the_control->open_button->click();  // "Set color"
    EXPECT_EQ(messages(), QStringList{QStringLiteral("0\n\r0\n\r255")});

    const QByteArray bytes = stored(button, 5.24f);
    generic_spectrometer base;
    base.set_new_name(QStringLiteral("Door"));
    EXPECT_EQ(bytes, stored(base, 5.24f)) << "the base block alone";

    auto& read = add<qarn_RGB_button>(QStringLiteral("QARN RGB button"), QStringLiteral("x"));
    connect_to_daemon(*read.the_control, QStringLiteral("Dsp"));
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    EXPECT_EQ(read.the_control->windowTitle(), QStringLiteral("Door"));
    EXPECT_NE(read.the_control->my_button, nullptr) << "connected with what the window shows";
    EXPECT_EQ(messages().size(), 1) << "no connection error: " << messages().join(u'|').toStdString();
}

TEST_F(qarn_sensors_test, a_loaded_button_connects_where_its_ok_last_pointed_and_runs_its_script)
{
    qarn_RGB_button& button = connected_button(QStringLiteral("Bell"));
    const QByteArray list_bytes = stored(list, 5.24f);
    const QByteArray button_bytes = stored(button, 5.24f);
    generic_spectrometer base;
    base.set_new_name(QStringLiteral("Bell"));
    EXPECT_EQ(button_bytes, stored(base, 5.24f)) << "the stream holds the base block alone";
    button.the_control->my_button.reset();
    button.the_control->button_connection.reset();

    engine_stand_in fresh;
    EXPECT_EQ(load(fresh.list, list_bytes, 5.24f), 0);
    ASSERT_EQ(fresh.list.count(), 1);
    auto& loaded = dynamic_cast<qarn_RGB_button&>(*fresh.list.device(0));
    EXPECT_EQ(loaded.the_control->host_edit->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(loaded.the_control->port_edit->text(), QString::number(daemon->port()));
    ASSERT_NE(loaded.the_control->my_button, nullptr);
    EXPECT_TRUE(loaded.the_control->button_connection->is_connected());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();

    callbacks_received(loaded);
    daemon->send_button_state(QStringLiteral("Dsp"), 0);
    callbacks_received(loaded);
    QCoreApplication::processEvents();
    EXPECT_EQ(fresh.log, QStringList{QStringLiteral("script Bell: button pressed")});
    EXPECT_EQ(stored(loaded, 5.24f), button_bytes) << "stored again unchanged";
}

}  // namespace
