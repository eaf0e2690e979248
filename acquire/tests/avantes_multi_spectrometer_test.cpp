/*
 * Runs the Avantes multi-channel devices against a simulated spectrometer library, from creation
 * by kind name to finished ratios. A test first adds simulated spectrometers, since creating a
 * device already connects to the library, and then sets scenes and acquires. Scans are resampled
 * to 2048 points from 300 to 1100 nm into the raw spectrum of a channel window, from which darks,
 * backgrounds, ratios and the numbered sphere buffers are made. Dialogs, the message board and the
 * library's call log show what the device reported and asked for. Two window tests at the end
 * cover the object tree and the order of destruction.
 */
#include "acquire/avantes_integrating_sphere.h"
#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/device_kinds.h"
#include "acquire/keldo_main_window.h"
#include "acquire/tests/acquire_fixture.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

namespace {

// Holds an engine list in which the tests create devices by kind name, next to the simulator of
// the base fixture. Channels and rows of the settings grid count from 1, while the simulator's
// devices and the device's own arrays count from 0.
class avantes_multi_test : public avaspec_test {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the helpers below need its simulator. The kind
        // table is reset before this family is registered, so that kinds left by another test do
        // not take part in the lookup by name.
        avaspec_test::SetUp();
        reset_device_kind_table();
        provide_avantes_multi_spectrometer_kinds();
        engine.list.grid_row = 0;
    }
    void TearDown() override
    {
        // The list is a member and is destroyed only after TearDown, so its devices are removed
        // here while the simulated library still stands. Row 1 is chosen anew for each deletion
        // because the remaining devices move up; the loop relies on each deletion removing one.
        while (engine.list.count() > 0) {
            engine.list.grid_row = 1;
            engine.list.delete_item();
        }
        reset_device_kind_table();
        avaspec_test::TearDown();
    }
    // A noiseless spectrometer over the whole resampling range.
    simulated_avaspec_device& add_spectrometer(int32_t port, const QString& serial, double first_nm = 300.0,
                                               double last_nm = 1100.0)
    {
        // With gain and read noise at 0, two scans of the same scene give the same counts. That is
        // what lets the tests compare whole spectra with exact equality instead of tolerances.
        simulated_avaspec_device device = simulated_avaspec_device::make(port, serial, 256, first_nm, last_nm);
        device.simulator.detector.gain = 0.0;
        device.simulator.detector.read_noise = 0.0;
        return simulator->add_device(std::move(device));
    }
    template <class Kind>
    Kind& make(const QString& kind_name)
    {
        // Creation runs the same path as in the program, including the connection to the library.
        // EXPECT is used because ASSERT needs a function returning void. A device of another class
        // ends the test with std::bad_cast from the reference cast.
        generic_spectrometer* made = engine.list.create_device(kind_name);
        EXPECT_NE(made, nullptr) << kind_name.toStdString();
        return dynamic_cast<Kind&>(*made);
    }
    void every_scene(const scene_script& scene)
    {
        // Reaches the spectrometers present at the time of the call; one added later keeps the
        // scene it was made with.
        for (simulated_avaspec_device& device : simulator->devices)
            device.simulator.scene = scene;
    }
    // Takes the column first and the row second, the reverse of QTableWidget::item, which is
    // called with the row first.
    static QString grid(const avantes_multi_spectrometer& device, int column, int row)
    {
        return grid_cell(device.the_avantes_spectrometers->settings_grid, column, row);
    }
    static void set_grid(avantes_multi_spectrometer& device, int column, int row, const QString& text)
    {
        // Changes only the text of the cell, as typing would, so the device's value may differ
        // from it until the grid is read. The cell must already have an item, since item() returns
        // null for one without.
        device.the_avantes_spectrometers->settings_grid->item(row, column)->setText(text);
    }
    engine_stand_in engine;
};

TEST(avantes_resampling, flat_below_the_first_wavelength_and_extrapolated_beyond_the_last)
{
    // Counts rising by 2 per nm from 340 to 1000 nm.
    std::vector<double> wavelengths;
    std::vector<double> values;
    // Gives 67 points, the last being 1420 counts at 1000 nm, so both ends of the 300 to 1100 nm
    // target range lie outside the data.
    for (double w = 340.0; w <= 1000.0; w += 10.0) {
        wavelengths.push_back(w);
        values.push_back(100.0 + 2.0 * (w - 340.0));
    }
    std::vector<float> raw(2048, -1.0f);
    resample_scan(wavelengths, values, int32_t(values.size()), 300.0f, 1100.0f, raw);
    for (size_t i = 0; i < raw.size(); ++i) {
        // The 2048 points are 800/2047, or about 0.39 nm, apart and include both ends. Points 0 to
        // 102 lie below 340 nm and stay at 100; from point 103 on the line is followed.
        const float x = 300.0f + 800.0f * float(i) / 2047.0f;
        const double expected = x <= 340.0f ? 100.0 : 100.0 + 2.0 * (double(x) - 340.0);
        ASSERT_NEAR(raw[i], expected, 1e-2) << "point " << i;
    }
    // At 1100 nm the slope of the last points is carried on: 100 + 2 * 760 = 1620, although the
    // highest count given is 1420.
    EXPECT_NEAR(raw.back(), 100.0 + 2.0 * 760.0, 1e-2);

    // A count beyond the kept values, a single point or none at all read nothing past the end.
    std::vector<float> few(5, -1.0f);
    // The count says 3 but one value exists, so that value fills the whole result. With no values
    // the result is left as it was, which is why the second check still finds the sevens of the
    // first.
    resample_scan({500.0}, {7.0}, 3, 300.0f, 1100.0f, few);
    EXPECT_EQ(few, std::vector<float>(5, 7.0f));
    resample_scan({}, {}, 0, 300.0f, 1100.0f, few);
    EXPECT_EQ(few, std::vector<float>(5, 7.0f));
}

TEST_F(avantes_multi_test, a_triple_resamples_each_channel_and_shares_the_last_spectrometer)
{
    add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000001"));
    simulated_avaspec_device& second = add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000002"), 340.0, 1000.0);
    // The spectrometers must be in the simulator before this line, because the device lists them
    // while it is being created. Only two are there for three channels, so channel 3 has to reuse
    // the last one.
    auto& device = make<avantes_ethernet_triple>(QStringLiteral("Avantes Ethernet triple"));
    EXPECT_EQ(device.type_spec.text(), "Avantes Ethernet triple");
    EXPECT_EQ(device.name(), "Avantes");
    EXPECT_EQ(device.no_spectra, 3);
    EXPECT_FLOAT_EQ(device.required_object_generation, 4.64f);
    EXPECT_EQ(device.name_of_spectrum(3), "Spectrometer 3");
    EXPECT_EQ(device.name_of_spectrum(4), QString());
    ASSERT_EQ(device.the_avantes_spectrometers->records.m_NrOfDevices, 2);
    // The kind decides the port argument of the library: 256 for this one, 0 for the USB triple
    // and -1 for the Ethernet double, as the later tests check.
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Init(256)")));
    // Only the second spectrometer gets the sample, so channel 1 must differ from channels 2 and
    // 3.
    second.simulator.scene = scene_script::sample(0.5);

    // The flag is global, so it is on just for this acquisition and off again before other code
    // can write further lines. One "Max counts" line per channel is expected, also for the channel
    // that shares a spectrometer.
    debug_info_in_message_board = true;
    message_board->clear();
    EXPECT_TRUE(device.acquire());
    debug_info_in_message_board = false;
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("Max counts")).size(), 3);
    EXPECT_TRUE(message_board->lines().contains(QStringLiteral("avantes_slave")));
    const Tavaspec_multi_form_hv& window = *device.the_avantes_spectrometers;
    for (int32_t k = 1; k <= 3; ++k) {
        const Tgeneric_y_field& raw = *device.channel_window(k)->raw;
        ASSERT_EQ(raw.no_points, 2048);
        EXPECT_EQ(raw.min, 300.0f);
        EXPECT_EQ(device.channel_window(k)->dev_nop, 2048);
    }
    // Channel 3 takes the second spectrometer's scan: flat below its first wavelength.
    const std::vector<float>& third = device.channel_window(3)->raw->y_data;
    EXPECT_EQ(device.channel_window(2)->raw->y_data, third);
    EXPECT_EQ(third[0], float(window.my_spectral_data[1][0]));
    // Point 50 lies at about 319.5 nm, still below the 340 nm where this spectrometer starts, so
    // it repeats the first count.
    EXPECT_EQ(third[50], third[0]);
    EXPECT_NE(device.channel_window(1)->raw->y_data, third);

    // Requests on each channel's own raw spectrum.
    float number = 0.0f;
    // The channel is the number at the end of the request, and upper or lower case makes no
    // difference. Channel 4 does not exist and is refused, just as its raw data come back as an
    // invalid QVariant.
    ASSERT_TRUE(device.evaluate_request(QStringLiteral("Count maximum 3"), number));
    EXPECT_EQ(number, *std::max_element(third.begin(), third.end()));
    EXPECT_FALSE(device.evaluate_request(QStringLiteral("count maximum 4"), number));
    EXPECT_TRUE(device.evaluate_request(QStringLiteral("seconds since last calibration"), number));
    EXPECT_EQ(device.raw_data(3).toList().size(), 2048);
    EXPECT_FALSE(device.raw_data(4).isValid());
    EXPECT_NEAR(device.spectral_positions(1).toList().last().toFloat(), 1100.0f, 1e-3);
}

TEST_F(avantes_multi_test, silent_spectrometers_and_a_completion_at_the_last_poll_are_no_answer)
{
    // One spectrometer serves all three channels here.
    add_spectrometer(avs_port_usb, QStringLiteral("USB0000001"));
    auto& device = make<avantes_avaspec_usb_triple>(QStringLiteral("Avantes Avaspec USB triple"));
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Init(0)")));
    ASSERT_TRUE(device.acquire_raw_data());
    // A copy, because the later acquisition that succeeds overwrites the channel's spectrum.
    const std::vector<float> before = device.channel_window(1)->raw->y_data;
    // A scan due after 250 ms reaches the window during the fifth poll of 100 ms (the polls handle
    // the events before they wait).
    set_grid(device, avaspec_column::integration_time, 1, QStringLiteral("250"));
    every_scene(scene_script::sample(0.2));
    // With 5 polls the scan arrives in the last one and still counts as no answer. With 6, further
    // down, the same scan leaves one poll in hand and is taken.
    device.time_out_check_repetitions = 5;
    scripted_dialogs().clear();
    EXPECT_FALSE(device.acquire());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No response from spectrometer hardware!")});
    // The flag must be down after a time-out, because an acquisition that finds it set is turned
    // away. The successful run below shows that no new connection is needed.
    EXPECT_FALSE(device.the_avantes_spectrometers->measurement_in_progress_flag);
    EXPECT_EQ(device.channel_window(1)->raw->y_data, before);
    device.time_out_check_repetitions = 6;
    EXPECT_TRUE(device.acquire());
    EXPECT_NE(device.channel_window(1)->raw->y_data, before);
}

TEST_F(avantes_multi_test, channel_commands_evaluate_their_own_spectra)
{
    add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000001"));
    add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000002"));
    add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000003"));
    auto& device = make<avantes_ethernet_triple>(QStringLiteral("Avantes Ethernet triple"));
    // Raises the counts of spectrometer 2 alone, so that using the dark or background of a wrong
    // channel would spoil the ratio checked below.
    simulator->devices[1].simulator.detector.dark_offset += 300.0;
    every_scene(scene_script::dark());
    device.acquire();
    // The device name in lower case and the blanks and capitals in the command are deliberate:
    // neither may keep the command from being recognised.
    EXPECT_TRUE(engine.list.object_command(QStringLiteral("avantes"), QStringLiteral(" Dark All ")));
    // Dark and background are copied right after their commands, since the next acquisition
    // replaces the raw spectrum they were taken from.
    const std::vector<float> dark_2 = device.channel_window(2)->raw->y_data;
    every_scene(scene_script::reference());
    device.acquire();
    ASSERT_TRUE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("background 2")));
    const std::vector<float> background_2 = device.channel_window(2)->raw->y_data;
    every_scene(scene_script::sample(0.4));
    device.acquire();
    ASSERT_TRUE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("transmittance 2")));
    const Tavantes_slave& channel = *device.channel_window(2);
    const std::vector<float>& r = channel.raw->y_data;
    ASSERT_EQ(channel.y_data.size(), 2048u);
    // Checks every 97th point, 22 in all, against (raw - dark) / (background - dark), which
    // cancels the raised offset. For the sample scene of 0.4 the result is close to 0.4.
    for (size_t i = 0; i < r.size(); i += 97)
        EXPECT_NEAR(channel.y_data[i], (r[i] - dark_2[i]) / (background_2[i] - dark_2[i]), 1e-6);
    EXPECT_NEAR(channel.y_data[1000], 0.4, 0.01);

    // An engine spectrum takes a copy of the channel's spectrum.
    float first = 0.0f;
    float last = 0.0f;
    int32_t points = 0;
    spec_unit_type unit{};
    std::vector<float> data;
    device.export_spectrum(first, last, points, unit, data, 2);
    EXPECT_EQ(points, 2048);
    EXPECT_EQ(data, channel.y_data);
    data[0] = 99.0f;
    EXPECT_NE(channel.y_data[0], 99.0f);

    // Channel 1 has no background apart from its dark at every point: refused, spectrum kept.
    device.channel_window(1)->ref->y_data = device.channel_window(1)->dark->y_data;
    const std::vector<float> kept = device.channel_window(1)->y_data;
    scripted_dialogs().clear();
    // The command returns true even though the ratio is refused: true says that the words were
    // meant for this device, while the failure is told in the dialog. Words for another device or
    // channel return false.
    EXPECT_TRUE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("reflectance 1")));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(device.channel_window(1)->y_data, kept);
    // Words of another device's name and channels beyond three are not this device's.
    EXPECT_FALSE(device.object_command(QStringLiteral("other"), QStringLiteral("dark all")));
    EXPECT_FALSE(device.object_command(QStringLiteral("Avantes"), QStringLiteral("dark 4")));
}

// Follows a setting from the command to the grid, to the device's value, into the stream and back.
TEST_F(avantes_multi_test, settings_go_through_grid_and_stream)
{
    add_spectrometer(avs_port_usb, QStringLiteral("USB0000001"));
    add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000002"));
    auto& device = make<avantes_ethernet_double>(QStringLiteral("Avantes Ethernet double"));
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Init(-1)")));
    // Connecting again uses the kind's own choice, whatever the window shows.
    device.the_avantes_spectrometers->connect_usb->setChecked(true);
    simulator->call_log.clear();
    device.connect_to_spectrometer_hardware();
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Init(-1)")));
    EXPECT_EQ(device.no_spectra, 2);
    // The command carries its arguments after commas, first the channel and then the value. The
    // text reaches the grid as given, so 12.5 is shown here, while loading writes the same value
    // as 12.50.
    ASSERT_TRUE(device.object_command(QStringLiteral("avantes"), QStringLiteral("Set integration time,2,12.5")));
    ASSERT_TRUE(device.object_command(QStringLiteral("avantes"), QStringLiteral("set averaging,1,4")));
    EXPECT_EQ(grid(device, avaspec_column::integration_time, 2), "12.5");
    EXPECT_EQ(device.get_integration_time_using_strings(QStringLiteral("2")), 12.5f);
    EXPECT_EQ(device.get_averaging_using_strings(QStringLiteral("1")), 4);
    // A channel that is not a number gives 0, and so does reading the threshold of channel 3 on a
    // device with two channels. Setting that threshold is ignored, and the dark check answers -1
    // for it.
    EXPECT_EQ(device.get_averaging_using_strings(QStringLiteral("one")), 0);
    device.set_overload_threshold(QStringLiteral("2"), QStringLiteral("12000"));
    device.set_overload_threshold(QStringLiteral("3"), QStringLiteral("1"));
    EXPECT_EQ(device.get_overload_threshold(QStringLiteral("2")), 12000.0f);
    EXPECT_EQ(device.get_overload_threshold(QStringLiteral("3")), 0.0f);
    EXPECT_EQ(device.dark_signal_check(3), -1);
    scripted_dialogs().clear();
    ASSERT_TRUE(device.object_command(QStringLiteral("avantes"), QStringLiteral("show serial number")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("USB0000001\n\rETH0000002")});

    // A cell that does not convert keeps the value it had and is reported.
    device.averaging[1] = 6;
    set_grid(device, avaspec_column::averages, 2, QStringLiteral("six"));
    // Values unlike the 100 and 30 expected after loading, to show that these two settings do not
    // come back from the stream as they were set.
    device.time_out_check_ms = 500;
    device.time_out_check_repetitions = 10;
    scripted_dialogs().clear();
    const QByteArray bytes = stored(device, current_program_object_version);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Check Avantes parameters: six could not be converted to a number.")});
    EXPECT_EQ(device.averaging[1], 6);
    // After storing, serial_number holds the name of the detector and not a serial such as
    // USB0000001. Loading compares this name with the connected spectrometer.
    EXPECT_EQ(device.serial_number[0], "Sony-ILX554");

    // Meanwhile the second spectrometer was exchanged for one of another detector.
    simulator->devices[1].config.m_Detector_SensorType = 10;
    read_debug_info = true;
    message_board->clear();
    scripted_dialogs().clear();
    // Puts a different value into the cell, so the 12.50 found later can only have been written by
    // the loading.
    set_grid(device, avaspec_column::integration_time, 2, QStringLiteral("1"));
    EXPECT_EQ(load(device, bytes, current_program_object_version), 0);
    read_debug_info = false;
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: Current Avantes configuration contains a different spectrometer!\n\r\n\r"
                                         "Now it is Sony-ILX511\n\rWhen the configuration was made it was Sony-ILX554")});
    EXPECT_EQ(device.time_out_check_ms, 100);
    EXPECT_EQ(device.time_out_check_repetitions, 30);
    // The stored settings are taken over in spite of the warning; a different detector does not
    // stop the loading.
    EXPECT_EQ(device.integration_time[1], 12.5f);
    EXPECT_EQ(device.channel_window(2)->overload_threshold, 12000.0f);
    EXPECT_EQ(grid(device, avaspec_column::integration_time, 2), "12.50");
    EXPECT_EQ(grid(device, avaspec_column::averages, 2), "6");
    EXPECT_TRUE(message_board->lines().contains(
        QStringLiteral("Avantes double spectrometer: 2nd spectrometer is Sony-ILX554")));
    EXPECT_TRUE(message_board->lines().contains(QStringLiteral("Avantes double spectrometer: reading finished!")));
}

TEST_F(avantes_multi_test, without_spectrometers_the_kinds_warn_as_they_should)
{
    // A null warning means that the kind must stay silent. Only the Ethernet triple does so here;
    // the others each give a single message, and the wording depends on the kind.
    struct expectation {
        const char* kind;
        const char* warning;
    };
    for (const expectation& c : {expectation{"Avantes Ethernet triple", nullptr},
                                 expectation{"Avantes Ethernet double", "Warning: No Avantes spectrometer found!"},
                                 expectation{"Avantes Avaspec USB (int. sphere)", "Warning: No Avantes spectrometer found!"},
                                 expectation{"Avantes USB (int. sphere R only)", "No spectrometers found - check hardware!"}}) {
        error_messages_clear();
        generic_spectrometer* made = engine.list.create_device(QString::fromLatin1(c.kind));
        ASSERT_NE(made, nullptr) << c.kind;
        if (c.warning) {
            EXPECT_EQ(error_messages_text, QStringList{QString::fromLatin1(c.warning)}) << c.kind;
        } else {
            EXPECT_TRUE(error_messages_text.isEmpty()) << c.kind;
        }
        // Nothing listed: an acquisition reports no answer and keeps the raw spectra.
        auto& device = dynamic_cast<avantes_multi_spectrometer&>(*made);
        // The channel windows and their raw spectra exist even when no spectrometer was found, so
        // they can be read before and after the attempt.
        const std::vector<float> before = device.channel_window(1)->raw->y_data;
        device.acquire_raw_data();
        EXPECT_EQ(device.channel_window(1)->raw->y_data, before);
    }
}

TEST_F(avantes_multi_test, every_kind_comes_back_from_a_saved_configuration)
{
    add_spectrometer(avs_port_usb, QStringLiteral("USB0000001"));
    add_spectrometer(avs_port_ethernet, QStringLiteral("ETH0000002"));
    const QStringList kinds{QStringLiteral("Avantes Ethernet triple"),
                            QStringLiteral("Avantes Avaspec USB triple"),
                            QStringLiteral("Avantes Ethernet double"),
                            QStringLiteral("Avantes Ethernet (int. sphere)"),
                            QStringLiteral("Avantes Avaspec USB (int. sphere)"),
                            QStringLiteral("Avantes USB (int. sphere R only)"),
                            QStringLiteral("Avantes Ethernet (R, int. sphere")};
    // typeid compares the exact class of the object, so a kind derived from another cannot pass
    // for it, as it would with dynamic_cast. On a null pointer it throws std::bad_typeid.
    const std::vector<std::function<bool(generic_spectrometer*)>> is_kind{
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_ethernet_triple); },
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_avaspec_usb_triple); },
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_ethernet_double); },
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_ethernet_integrating_sphere); },
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_avaspec_usb_integrating_sphere); },
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_avaspec_usb_integrating_sphere_r_only); },
        [](generic_spectrometer* d) { return typeid(*d) == typeid(avantes_ethernet_integrating_sphere_R_only); }};
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        // With row 0 chosen a new device goes behind those already there. The order of the list
        // thus matches the order of the names, on which the checks by index rely.
        engine.list.grid_row = 0;
        generic_spectrometer* made = engine.list.create_device(kinds[k]);
        ASSERT_NE(made, nullptr) << kinds[k].toStdString();
        EXPECT_TRUE(is_kind[size_t(k)](made)) << kinds[k].toStdString();
        // Distinct names show that each device gets its own data back and not just the right
        // class.
        made->set_new_name(QStringLiteral("Device %1").arg(k));
    }
    EXPECT_EQ(engine.list.device(3)->type_spec.text(), "Avantes Ethernet (int. sphere)");
    const QByteArray bytes = stored(engine.list, current_program_object_version);
    nv_spectrometer_list copy(QStringLiteral("Copy"));
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    ASSERT_EQ(copy.count(), int32_t(kinds.size()));
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        EXPECT_TRUE(is_kind[size_t(k)](copy.device(int32_t(k)))) << kinds[k].toStdString();
        EXPECT_EQ(copy.device(int32_t(k))->name(), QStringLiteral("Device %1").arg(k));
    }
    // A stored name cut from the long sphere name comes back as the two-channel kind.
    generic_spectrometer* older = copy.create_device(QStringLiteral("Avantes Ethernet (integrating sphere)").left(30));
    EXPECT_TRUE(is_kind[6](older));
}

// ---- Integrating sphere ----

TEST_F(avantes_multi_test, three_channel_sphere_ratios_of_equal_channels_are_one)
{
    // Three like spectrometers seeing the same scene give equal counts in all channels, so any
    // ratio between channels must cancel to 1.
    for (const char* serial : {"ETH0000001", "ETH0000002", "ETH0000003"})
        add_spectrometer(avs_port_ethernet, QString::fromLatin1(serial));
    auto& device = make<avantes_ethernet_integrating_sphere>(QStringLiteral("Avantes Ethernet (int. sphere)"));
    EXPECT_EQ(device.spectrum_buffer.size(), 10u);
    // Step 1 and step 2 both run in the dark on purpose. Step 2 leaves a transmittance reference
    // of zero, which the refused ratio below needs.
    every_scene(scene_script::dark());
    device.acquire_1();
    device.acquire_2();
    EXPECT_EQ(device.channel_window(3)->dark->y_data, device.channel_window(3)->raw->y_data) << "step 2 darkens channel 3 again";
    every_scene(scene_script::reference());
    device.acquire_3();
    every_scene(scene_script::sample(0.3));
    device.acquire_4();
    for (size_t b : {1u, 2u, 3u, 4u, 5u, 6u, 7u})
        EXPECT_EQ(device.spectrum_buffer[b].size(), 2048u) << b;
    EXPECT_TRUE(device.spectrum_buffer[9].empty());

    // Steps 2 and 1 saw the dark: the transmittance reference is 0 and the ratio is refused.
    scripted_dialogs().clear();
    device.compute_integrating_sphere_transmittance();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    // Reflectance needs steps 3 and 4. The channels see the same lamp in one and the same 0.3
    // sample in the other, so the ratio between channels is 1 both times and their quotient is 1
    // as well.
    device.compute_integrating_sphere_reflectance();
    const std::vector<float>& r = device.channel_window(3)->y_data;
    ASSERT_EQ(r.size(), 2048u);
    for (float value : r)
        ASSERT_NEAR(value, 1.0f, 1e-5f);
    // The three-channel kinds never fill buffer 9: the straylight ratio is refused.
    scripted_dialogs().clear();
    // The fives mark the spectrum; finding them again shows that the refused computation wrote
    // nothing.
    device.channel_window(3)->y_data.assign(2048, 5.0f);
    device.compute_integrating_sphere_reflectance_subtract_straylight();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(device.channel_window(3)->y_data, std::vector<float>(2048, 5.0f));

    // Transmittance: channels 1 and 2 alike at the reference and with the sample.
    every_scene(scene_script::reference());
    // Step 2 is repeated with the lamp on to replace the zero reference, and step 4 follows for
    // the sample. The transmittance appears in channel 1, the reflectance in channel 3.
    device.acquire_2();
    every_scene(scene_script::sample(0.6));
    device.acquire_4();
    device.compute_integrating_sphere_transmittance();
    for (float value : device.channel_window(1)->y_data)
        ASSERT_NEAR(value, 1.0f, 1e-5f);
}

TEST_F(avantes_multi_test, two_channel_roles_follow_the_serial_numbers)
{
    struct order_case {
        const char* first;
        const char* second;
        bool reversed;
        int row_of_channel_1;
        const char* line;
    };
    // The larger serial number belongs to the monitor. 1903 before 1812 is the expected order;
    // with 1711 before 1812 the monitor is the second spectrometer, and channel 1 of a command
    // then means row 2 of the grid.
    for (const order_case& c : {order_case{"1903", "1812", false, 1, "Original spectrometer order is correct"},
                                order_case{"1711", "1812", true, 2, "Spectrometer order must be reversed!"}}) {
        simulator->devices.clear();
        add_spectrometer(avs_port_usb, QString::fromLatin1(c.first));
        add_spectrometer(avs_port_ethernet, QString::fromLatin1(c.second));
        // Makes the two spectrometers differ by their offset. Without it, buffers 4 and 6 would be
        // equal and exchanged roles would go unnoticed.
        simulator->devices[1].simulator.detector.dark_offset += 500.0;
        // Cleared before the creation, because the line about the order is written while the
        // device connects.
        message_board->clear();
        auto& device = make<avantes_ethernet_integrating_sphere_R_only>(QStringLiteral("Avantes Ethernet (R, int. sphere"));
        // The type text keeps 30 characters, "Avantes Ethernet (R, int. sphe", which is shorter
        // than the name used to create the device.
        EXPECT_EQ(device.type_spec.text(), QStringLiteral("Avantes Ethernet (R, int. sphere)").left(30));
        EXPECT_TRUE(message_board->lines().contains(QString::fromLatin1(c.line))) << c.first;
        EXPECT_EQ(device.reverse_spectrometer_order(), c.reversed);
        ASSERT_TRUE(device.object_command(device.name(), QStringLiteral("set integration time,1,20")));
        EXPECT_EQ(grid(device, avaspec_column::integration_time, c.row_of_channel_1), "20") << c.first;

        every_scene(scene_script::reference());
        device.acquire_4();
        // The monitor is the spectrometer with the larger serial number.
        const Tavantes_slave& monitor = *device.channel_window(c.reversed ? 2 : 1);
        const Tavantes_slave& sample = *device.channel_window(c.reversed ? 1 : 2);
        // Compares addresses: monitor() must be that very window, not one with equal content.
        EXPECT_EQ(&device.monitor(), &monitor);
        EXPECT_EQ(device.spectrum_buffer[4], monitor.y_data);
        EXPECT_EQ(device.spectrum_buffer[6], sample.y_data);
        EXPECT_NE(device.spectrum_buffer[4], device.spectrum_buffer[6]);

        // While a run is on, an acquisition only says so.
        const auto buffers = device.spectrum_buffer;
        device.the_avantes_spectrometers->measurement_in_progress_flag = true;
        message_board->clear();
        EXPECT_FALSE(device.acquire());
        EXPECT_EQ(message_board->lines().filter(QStringLiteral("Avantes")),
                  QStringList{QStringLiteral("Avantes measurement requeste while measurement is still going on ...")});
        EXPECT_EQ(device.spectrum_buffer, buffers);
        device.the_avantes_spectrometers->measurement_in_progress_flag = false;
        // The device goes before the next pass clears the simulator's list. Row 0 is then
        // restored, as SetUp left it, for the next creation.
        engine.list.grid_row = 1;
        engine.list.delete_item();
        engine.list.grid_row = 0;
    }
}

TEST_F(avantes_multi_test, two_channel_reflectance_with_straylight)
{
    add_spectrometer(avs_port_usb, QStringLiteral("1903"));
    add_spectrometer(avs_port_usb, QStringLiteral("1812"));
    auto& device = make<avantes_avaspec_usb_integrating_sphere_r_only>(QStringLiteral("Avantes USB (int. sphere R only)"));
    every_scene(scene_script::dark());
    // Step 1 takes the darks and step 9 the straylight into buffer 9, both without light. Step 3
    // then takes the reference, and the plain acquire() at the end measures the sample and
    // computes the reflectance.
    device.acquire_1();
    device.acquire_9();
    every_scene(scene_script::reference());
    device.acquire_3();
    // The monitor (the larger serial number, spectrometer 1) sees the lamp, the sample port the sample.
    simulator->devices[1].simulator.scene = scene_script::sample(0.25);
    debug_info_in_message_board = true;
    message_board->clear();
    device.acquire();
    debug_info_in_message_board = false;
    const std::vector<float>& r = device.channel_window(1)->y_data;
    ASSERT_EQ(r.size(), 2048u);
    EXPECT_NEAR(r[1000], 0.25, 0.01);
    const auto& b = device.spectrum_buffer;
    // Straylight (9) is taken from sample (6) and reference (5), and the quotient is corrected by
    // the monitor at the reference (7) over the monitor with the sample (4). The monitor sees the
    // same lamp both times, so that factor is 1 and 0.25 remains.
    EXPECT_FLOAT_EQ(r[5], (b[6][5] - b[9][5]) * b[7][5] / (b[5][5] - b[9][5]) / b[4][5]);
    EXPECT_EQ(message_board->lines().filter(QStringLiteral("Point ")).size(), 2);

    // With dynamic dark correction on, "acquire 1" measures the straylight instead of the darks.
    device.channel_window(1)->dynamic_dark_correction = true;
    // Emptied so that its 2048 points afterwards prove a new measurement; buffers 5 and 6 are
    // treated the same way below. The copied dark shows that step 1 now leaves it alone.
    device.spectrum_buffer[9].clear();
    const std::vector<float> dark = device.channel_window(1)->dark->y_data;
    device.acquire_1();
    EXPECT_EQ(device.spectrum_buffer[9].size(), 2048u);
    EXPECT_EQ(device.channel_window(1)->dark->y_data, dark);
    // ... and the per-channel steps run the device's steps, whatever the channel.
    device.spectrum_buffer[5].clear();
    // There is no channel 7, yet the reference step runs, because the number is not used to choose
    // a channel.
    device.acquire_background_by_channel(7);
    EXPECT_EQ(device.spectrum_buffer[5].size(), 2048u);
    device.spectrum_buffer[6].clear();
    device.acquire_sample_by_channel(1);
    EXPECT_EQ(device.spectrum_buffer[6].size(), 2048u);
}

// The device in the program's engine window: its channels in the object tree.
class avantes_multi_tree_test : public avaspec_test {
protected:
    void SetUp() override
    {
        avaspec_test::SetUp();
        // A failure here ends SetUp, and the test body is then skipped. TearDown still runs, and
        // resetting an empty window pointer does nothing.
        ASSERT_TRUE(create_startup_folders());
        use_treeview = true;
        reset_device_kind_table();
        provide_avantes_multi_spectrometer_kinds();
        window = std::make_unique<Tkeldo_main_window>();
        // The argument is the switch that COM passes to a server it starts for a client.
        window->FormCreate({QStringLiteral("-Embedding")});
    }
    void TearDown() override
    {
        // The window owns the device list, so it goes first: removing a device still calls the
        // library, which the base fixture takes down afterwards.
        window.reset();
        reset_device_kind_table();
        avaspec_test::TearDown();
    }
    avantes_multi_spectrometer& make(const QString& kind_name)
    {
        generic_spectrometer* made = window->the_spectrometers().create_device(kind_name);
        EXPECT_NE(made, nullptr) << kind_name.toStdString();
        return dynamic_cast<avantes_multi_spectrometer&>(*made);
    }
    void show_tree() const
    {
        // The click below needs real positions. The window is therefore sized and shown first, and
        // the nodes are expanded, since an item inside a closed node has no visible rectangle.
        window->resize(900, 700);
        window->show();
        window->show_object_tree();
        window->object_treeview->expandAll();
    }
    std::unique_ptr<Tkeldo_main_window> window;
};

TEST_F(avantes_multi_tree_test, a_channel_node_of_the_object_tree_opens_the_channels_window)
{
    // No spectrometer is connected in the tree tests; the number of channels comes from the kind.
    avantes_multi_spectrometer& triple = make(QStringLiteral("Avantes Ethernet triple"));
    show_tree();
    QTreeWidgetItem* device_node = triple.my_tree_node;
    ASSERT_NE(device_node, nullptr);
    ASSERT_EQ(device_node->childCount(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(device_node->child(k)->text(0), QStringLiteral("Spectrometer %1").arg(k + 1));

    QTreeWidget& tree = *window->object_treeview;
    QTreeWidgetItem* second = device_node->child(1);
    // The item must be inside the visible part before its rectangle is taken. That rectangle is in
    // viewport coordinates, so the click goes to the viewport and not to the tree widget.
    tree.scrollToItem(second);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(second).center());
    // The channel window is an engine object: it opens as the object.
    EXPECT_EQ(window->last_object, static_cast<generic_keldo_object*>(triple.channel_window(2)));
    EXPECT_TRUE(triple.channel_window(2)->isVisible());
    EXPECT_FALSE(triple.channel_window(1)->isVisible());
}

TEST_F(avantes_multi_tree_test, a_double_ends_the_library_before_its_channel_windows_go)
{
    avantes_multi_spectrometer& two = make(QStringLiteral("Avantes Ethernet double"));
    show_tree();
    ASSERT_EQ(two.my_tree_node->childCount(), 2);
    EXPECT_EQ(two.my_tree_node->child(1)->text(0), QStringLiteral("Spectrometer 2"));
    QStringList library_calls_when_gone;
    for (int32_t channel = 1; channel <= 2; ++channel)
        QObject::connect(two.channel_window(channel), &QObject::destroyed, [&] {
            library_calls_when_gone << simulator->call_log.filter(QStringLiteral("AVS_Done")).join(u',');
        });
    window->the_spectrometers().grid_row = 1;
    window->the_spectrometers().delete_item();
    // Both windows must be gone when delete_item returns; a deletion put off to the event loop
    // would leave this list short.
    ASSERT_EQ(library_calls_when_gone.size(), 2);
    for (const QString& calls : library_calls_when_gone)
        EXPECT_TRUE(calls.startsWith(QStringLiteral("AVS_Done"))) << calls.toStdString();
}

}  // namespace
