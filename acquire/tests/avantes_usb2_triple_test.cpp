#include "acquire/avantes_usb2_triple.h"
#include "acquire/device_kinds.h"
#include "acquire/spectrometer_list.h"
#include "acquire/tests/acquire_fixture.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/object_generation.h"

#include <QBuffer>
#include <QMenu>
#include <QTableWidget>

namespace {

class avantes_triple_test : public as5216_test {
protected:
    void SetUp() override
    {
        as5216_test::SetUp();
        reset_device_kind_table();
        provide_avantes_usb2_triple_kind();
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        reset_device_kind_table();
        as5216_test::TearDown();
    }
    avantes_USB2_triple& make_device()
    {
        engine.list.grid_row = 0;
        generic_spectrometer* made = engine.list.create_device(QStringLiteral("Avantes USB2 triple"));
        EXPECT_NE(made, nullptr);
        return dynamic_cast<avantes_USB2_triple&>(*made);
    }
    // Two spectrometers, opened and activated, every channel window on 450 to 750 nm.
    avantes_USB2_triple& make_connected_device()
    {
        add_device(avs_port_usb, QStringLiteral("USB0000001"), 128);
        add_device(avs_port_usb, QStringLiteral("USB0000002"), 64);
        avantes_USB2_triple& device = make_device();
        device.the_avantes_spectrometers->btnCommunicationClick();
        device.the_avantes_spectrometers->btnActivateClick();
        for (int32_t channel = 1; channel <= 3; ++channel)
            device.channel_window(channel)->set_range(450.0f, 750.0f, 31, spec_unit_type::nanometer);
        return device;
    }
    engine_stand_in engine;
};

TEST_F(avantes_triple_test, the_channels_take_their_scans_and_work_on_their_own_spectra)
{
    avantes_USB2_triple& device = make_connected_device();
    EXPECT_EQ(device.name(), QStringLiteral("Avantes"));
    EXPECT_EQ(device.name_of_spectrum(3), QStringLiteral("Spectrometer 3"));
    EXPECT_EQ(device.name_of_spectrum(4), QString());
    EXPECT_TRUE(device.slave_1->Timer1->menuAction()->isVisible() == false);
    device.acquire();
    ASSERT_EQ(device.slave_1->raw->y_data.size(), size_t(31));
    EXPECT_EQ(device.slave_3->raw->y_data, device.slave_2->raw->y_data) << "with two devices channel 3 reads the second";
    EXPECT_NE(device.slave_1->raw->y_data, device.slave_2->raw->y_data);

    EXPECT_TRUE(device.object_command(QStringLiteral(" AVANTES "), QStringLiteral("dark all")));
    // Channel 2 gets a background of its own: twice its dark.
    device.slave_2->ref->set_range(450.0f, 750.0f, 31, spec_unit_type::nanometer);
    for (size_t k = 0; k < 31; ++k)
        device.slave_2->ref->y_data[k] = 2.0f * device.slave_2->dark->y_data[k] + 1.0f;
    device.slave_2->corr->set_range(450.0f, 750.0f, 31, spec_unit_type::nanometer);
    std::fill(device.slave_2->corr->y_data.begin(), device.slave_2->corr->y_data.end(), 0.5f);
    for (float& value : device.slave_2->raw->y_data)
        value += 3.0f;
    std::vector<float> copied(1, 99.0f);
    EXPECT_TRUE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("reflectance 2")));
    for (size_t k = 0; k < 31; ++k) {
        const float d = device.slave_2->dark->y_data[k];
        const float b = device.slave_2->ref->y_data[k];
        EXPECT_NEAR(device.slave_2->y_data[k], (device.slave_2->raw->y_data[k] - d) * 0.5f / (b - d), 1e-4f);
    }
    float first = 0.0f;
    float last = 0.0f;
    int32_t points = 0;
    spec_unit_type unit = spec_unit_type::none;
    device.export_spectrum(first, last, points, unit, copied, 2);
    EXPECT_EQ(points, 31);
    EXPECT_EQ(copied, device.slave_2->y_data);
    copied[0] = -1.0f;
    EXPECT_NE(device.slave_2->y_data[0], -1.0f) << "the export hands a copy";

    // Channel 1 has no background yet: the ratio is refused with one message.
    const std::vector<float> before = device.slave_1->y_data;
    scripted_dialogs().clear();
    EXPECT_TRUE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("transmittance 1")));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(device.slave_1->y_data, before);
    EXPECT_FALSE(device.object_command(QStringLiteral("Other"), QStringLiteral("dark all")));
    EXPECT_FALSE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("dark 4")));

    float number = 0.0f;
    EXPECT_TRUE(device.evaluate_request(QStringLiteral("Count maximum 2"), number));
    EXPECT_FLOAT_EQ(number, *std::max_element(device.slave_2->raw->y_data.begin(), device.slave_2->raw->y_data.end()));
    EXPECT_FALSE(device.evaluate_request(QStringLiteral("count maximum 4"), number));
}

TEST_F(avantes_triple_test, a_wait_ending_at_the_last_repetition_is_no_answer)
{
    avantes_USB2_triple& device = make_connected_device();
    device.time_out_check_ms = 2000;
    device.time_out_check_repetitions = 1;
    scripted_dialogs().clear();
    device.acquire();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No response from spectrometer hardware!")});
    EXPECT_TRUE(device.slave_1->raw->y_data.empty() || device.slave_1->raw->no_points != 31)
        << "the raw spectra keep their old values";
}

TEST_F(avantes_triple_test, grid_settings_by_text_and_the_stream_with_fixed_time_outs)
{
    avantes_USB2_triple& device = make_connected_device();
    device.set_integration_time_using_strings(QStringLiteral("2"), QStringLiteral("12.5"));
    device.set_averaging_using_strings(QStringLiteral("2"), QStringLiteral("7"));
    device.set_averaging_using_strings(QStringLiteral("4"), QStringLiteral("9"));
    EXPECT_FLOAT_EQ(device.get_integration_time_using_strings(QStringLiteral("2")), 12.5f);
    EXPECT_EQ(device.get_averaging_using_strings(QStringLiteral("2")), 7);
    EXPECT_EQ(device.get_averaging_using_strings(QStringLiteral("4")), 0);
    device.set_overload_threshold(QStringLiteral("3"), QStringLiteral("4000"));
    EXPECT_FLOAT_EQ(device.slave_3->overload_threshold, 4000.0f);
    EXPECT_EQ(device.dark_signal_check(5), -1);

    // A cell that does not convert keeps the field and says so.
    device.the_avantes_spectrometers->settings_grid->item(3, avaspec_column::averages)->setText(QStringLiteral("x"));
    device.averaging_3 = 5;
    device.time_out_check_ms = 7;
    device.time_out_check_repetitions = 9;
    scripted_dialogs().clear();
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    device.store_config(stream);
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Check Avantes parameters: x could not be converted to a number.")));
    EXPECT_EQ(device.averaging_3, 5);
    EXPECT_EQ(device.averaging_2, 7);
    stream.seek(0);
    error_messages_clear();
    avantes_USB2_triple& copy = make_device();
    file_object_version = current_program_object_version;
    copy.load_config(stream);
    EXPECT_EQ(stream.pos(), stream.size());
    EXPECT_EQ(copy.time_out_check_ms, 100);
    EXPECT_EQ(copy.time_out_check_repetitions, 30);
    EXPECT_FLOAT_EQ(copy.integration_time_2, 12.5f);
    EXPECT_EQ(copy.the_avantes_spectrometers->settings_grid->item(2, avaspec_column::integration_time)->text(),
              QStringLiteral("  12.50"));
    EXPECT_EQ(copy.slave_1->no_points, 31);
    // The spectrometers are still held by the first device, so the copy's rows read no detector.
    ASSERT_FALSE(error_messages_text.isEmpty());
    EXPECT_EQ(error_messages_text[0],
              QStringLiteral("Warning: Current Avantes configuration contains a different spectrometer!  Now it is ."
                             "    When the configuration was made it was Sony-ILX554."));
    EXPECT_TRUE(scripted_dialogs().messages().filter(QStringLiteral("different spectrometer")).isEmpty())
        << "collected, not shown";
}

}  // namespace
