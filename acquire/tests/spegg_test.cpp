#include "acquire/spegg.h"
#include "acquire/tests/serial_line_fixture.h"

#include "foundation/stream_string.h"

#include <QBuffer>

#include <cmath>

namespace {

class spegg_test : public serial_line_test {
protected:
    spegg_test() : serial_line_test(QStringLiteral("COM5"))
    {
        provide_spegg_kind();
        answer("get_flash c", "a1.5b2.25c900sf1\r\n");
        answer("measure", "1A 0100 0200 0300 ");
    }

    spegg& connected()
    {
        auto& device = add<spegg>(QStringLiteral("spegg"), QStringLiteral("nir"));
        device.the_spegg_spectrometer->connect();
        for (int i = 0; i < 1000 && !lines().contains("set_measurement_cycles 1"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        peer.clear_lines();
        return device;
    }
};

TEST_F(spegg_test, connecting_reads_the_calibration_and_sends_the_settings)
{
    auto& device = add<spegg>(QStringLiteral("spegg"), QStringLiteral("nir"));
    Tspegg_main& w = *device.the_spegg_spectrometer;
    EXPECT_FALSE(w.spectrometer_ready);
    w.connect();
    EXPECT_TRUE(w.spectrometer_ready);
    // Every command ends with LF and then CR, so each further line starts with the CR.
    EXPECT_EQ(peer.texts(), (QList<QByteArray>{"set_offset r 300", "\rget_flash c", "\rset_integration_time 250",
                                               "\rset_measurement_cycles 1"}));
    EXPECT_EQ(w.coeff_a, 1.5f);
    EXPECT_EQ(w.coeff_b, 2.25f);
    EXPECT_EQ(w.coeff_c, 900.0f);
    EXPECT_EQ(w.dev_spec, spec_unit_type::nanometer);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(spegg_test, a_measurement_is_read_after_integration_and_averaging_and_keeps_every_pixel)
{
    spegg& device = connected();
    Tspegg_main& w = *device.the_spegg_spectrometer;
    EXPECT_TRUE(list.object_command(QStringLiteral(" NIR "), QStringLiteral("Set averaging,1,4")));
    EXPECT_EQ(w.averaging, 4);
    EXPECT_EQ(device.milliseconds_for_data_acquisition(), 1001);
    const uint32_t before = ticks.source().now;
    w.raw_spectrum();
    EXPECT_EQ(ticks.source().now - before, 1100u);
    EXPECT_EQ(w.dev_nop, 3);
    EXPECT_EQ(w.temperature, 26);
    EXPECT_EQ(w.raw->y_data, (std::vector<float>{256.0f, 512.0f, 768.0f}));
    EXPECT_EQ(w.dev_min, 1.5f + 2.25f + 900.0f);
    EXPECT_EQ(w.dev_max, 3.0f * 2.25f + 900.0f);
    EXPECT_EQ(w.raw->min, w.dev_min);
    EXPECT_EQ(device.count_maximum(), 768.0f);
    EXPECT_EQ(device.count_minimum(), 256.0f);
    EXPECT_EQ(device.count_average(), 512.0f);
    EXPECT_EQ(lines(), (QList<QByteArray>{"set_measurement_cycles 4", "measure"}));

    // Through the device, the cycle turns raw into the spectrum (dark 0, background 1 at first).
    device.acquire();
    EXPECT_EQ(w.y_data, (std::vector<float>{256.0f, 512.0f, 768.0f}));
    std::vector<float> values;
    float first = 0.0f;
    float last = 0.0f;
    int32_t points = 0;
    spec_unit_type unit = spec_unit_type::none;
    device.export_spectrum(first, last, points, unit, values, 1);
    EXPECT_EQ(points, 3);
    EXPECT_EQ(values, w.y_data);
    device.acquire_spectrum_buffer(2);
    ASSERT_EQ(device.spectrum_buffer.size(), 3u);
    EXPECT_EQ(device.spectrum_buffer[2], w.y_data);
    device.set_spectrum_buffer_to_zero(4);
    EXPECT_EQ(device.spectrum_buffer[4], std::vector<float>(3, 0.0f));
}

TEST_F(spegg_test, bad_answers_leave_raw_as_it_was_with_a_message)
{
    spegg& device = connected();
    Tspegg_main& w = *device.the_spegg_spectrometer;
    w.raw_spectrum();
    const std::vector<float> kept = w.raw->y_data;
    for (const QByteArray& answer_text : {QByteArray("1A 01G0 0200 "), QByteArray("1A ")}) {
        SCOPED_TRACE(answer_text.toStdString());
        forget_answers();
        answer("measure", answer_text);
        scripted_dialogs().clear();
        device.acquire();
        EXPECT_EQ(messages().size(), 1);
        EXPECT_EQ(w.raw->y_data, kept);
        EXPECT_EQ(w.dev_nop, 3);
        EXPECT_FALSE(w.OK);
    }
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("No spectrum")));
}

TEST_F(spegg_test, a_device_without_calibration_or_port_stays_unready)
{
    forget_answers();
    auto& device = add<spegg>(QStringLiteral("spegg"), QStringLiteral("nir"));
    Tspegg_main& w = *device.the_spegg_spectrometer;
    const uint32_t before = ticks.source().now;
    w.connect();
    EXPECT_FALSE(w.spectrometer_ready);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_GE(ticks.source().now - before, uint32_t(Tspegg_main::calibration_wait_ms));
    EXPECT_LT(ticks.source().now - before, 3000u);

    scripted_dialogs().clear();
    w.spegg_com.set_name(QStringLiteral("COM7"));
    w.connect();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("not connected\n\r") +
                                      serial_port::unmapped_message(QStringLiteral("COM7"))});
    EXPECT_FALSE(w.spectrometer_ready);
}

TEST_F(spegg_test, the_dialogs_ask_until_a_whole_number_above_0)
{
    spegg& device = connected();
    for (const char* answer_text : {"0", "-5", "x", "300", "0", "2"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer_text));
    EXPECT_TRUE(list.object_command(QStringLiteral("nir"), QStringLiteral("edit integration time,1")));
    EXPECT_TRUE(list.object_command(QStringLiteral("nir"), QStringLiteral("edit averaging,1")));
    const Tspegg_main& w = *device.the_spegg_spectrometer;
    EXPECT_EQ(w.integration_time, 300);
    EXPECT_EQ(w.averaging, 2);
    EXPECT_EQ(scripted_dialogs().log.size(), 6u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Integration time"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter integration time in ms: "));
    EXPECT_EQ(scripted_dialogs().log[4].text, QStringLiteral("Enter number of scans to average: "));

    // Cancel keeps the setting.
    scripted_dialogs().queue_cancel();
    EXPECT_TRUE(list.object_command(QStringLiteral("nir"), QStringLiteral("edit integration time,1")));
    EXPECT_EQ(w.integration_time, 300);

    EXPECT_TRUE(list.object_command(QStringLiteral("nir"), QStringLiteral("set integration time,1,12.5")));
    EXPECT_EQ(w.integration_time, 12);
    EXPECT_EQ(device.get_integration_time_using_strings(QStringLiteral("7")), 12.0f);
    device.set_averaging_using_strings(QStringLiteral("7"), QStringLiteral("5.5"));
    EXPECT_EQ(device.get_averaging_using_strings(QString()), 6);
    EXPECT_FALSE(list.object_command(QStringLiteral("nir"), QStringLiteral("calibrate")));
    EXPECT_FALSE(list.object_command(QStringLiteral("other"), QStringLiteral("set averaging,1,3")));
    EXPECT_EQ(w.averaging, 6);
}

TEST_F(spegg_test, the_stream_keeps_the_settings_and_loading_connects)
{
    spegg& from = connected();
    Tspegg_main& w = *from.the_spegg_spectrometer;
    w.raw_spectrum();
    w.integration_time = 40;
    w.averaging = 3;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    from.store_config(buffer);
    const QByteArray bytes = buffer.data();
    QBuffer port;
    port.open(QIODevice::WriteOnly);
    save_string_to_stream(QStringLiteral("COM5"), port);
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x1A\0\0\0\x28\0\0\0\x03\0\0\0", 12) + port.data()))
        << bytes.right(24).toHex().toStdString();

    // The port opens for one window at a time.
    w.spegg_com.close();
    auto& to = add<spegg>(QStringLiteral("spegg"), QStringLiteral("copy"));
    peer.clear_lines();
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    to.load_config(buffer);
    EXPECT_TRUE(buffer.atEnd());
    const Tspegg_main& t = *to.the_spegg_spectrometer;
    EXPECT_EQ(t.temperature, 26);
    EXPECT_EQ(t.integration_time, 40);
    EXPECT_EQ(t.averaging, 3);
    EXPECT_TRUE(t.spectrometer_ready);
    EXPECT_TRUE(lines().contains("set_integration_time 40"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(to.required_object_generation, 4.55f);
    EXPECT_EQ(to.name_of_spectrum(1), QStringLiteral("NIR spectrum"));
}

}  // namespace
