// The five tec5 device kinds: creation through the device kinds, commands and requests, the common
// recording and its messages, the acquisition steps and the integrating-sphere ratios.

#include "acquire/device_kinds.h"
#include "acquire/tec5_devices.h"
#include "acquire/tests/tec5_fixture.h"

#include "foundation/object_generation.h"

#include <QBuffer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class tec5_devices_test : public tec5_test {
protected:
    void SetUp() override
    {
        tec5_test::SetUp();
        reset_device_kind_table();
        provide_tec5_kinds();
    }
    void TearDown() override
    {
        reset_device_kind_table();
        tec5_test::TearDown();
    }
    // Every channel's scene.
    void scene_everywhere(const scene_script& scene)
    {
        for (simulated_tec5_channel& channel : simulator->channels)
            channel.simulator.scene = scene;
    }
};

TEST_F(tec5_devices_test, the_five_kinds_are_made_by_their_names)
{
    const struct {
        const char* kind;
        int32_t spectra;
        float generation;
        size_t buffers;
    } kinds[] = {{"tec5 USB (single)", 1, 3.41f, 0},
                 {"tec5 USB (double)", 2, 3.41f, 0},
                 {"tec5 USB (triple)", 3, 4.21f, 0},
                 {"tec5 (integrating sphere, R)", 2, 4.36f, 10},
                 {"tec5 (integrating sphere)", 3, 4.21f, 10}};
    for (const auto& k : kinds) {
        const device_kind_row* row = device_kind_for(QLatin1String(k.kind));
        ASSERT_TRUE(row && row->make) << k.kind;
        const std::unique_ptr<generic_spectrometer> device = row->make();
        EXPECT_EQ(device->type_spec.text(), QLatin1String(k.kind));
        EXPECT_EQ(device->name(), QStringLiteral("Dummy name"));
        EXPECT_EQ(device->no_spectra, k.spectra);
        EXPECT_EQ(device->required_object_generation, k.generation);
        EXPECT_EQ(device->spectrum_buffer.size(), k.buffers);
        EXPECT_EQ(device->name_of_spectrum(k.spectra), QStringLiteral("Channel ") + QString::number(k.spectra));
        EXPECT_EQ(device->name_of_spectrum(k.spectra + 1), QString());
        EXPECT_NE(device->get_subobject(), nullptr);
    }
}

TEST_F(tec5_devices_test, the_tree_node_of_a_controller_kind_carries_its_channel_windows)
{
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Spectrometer list")});
    {
        tec5_USB_triple device;
        device.create_treeview_item(root);
        ASSERT_NE(device.my_tree_node, nullptr);
        ASSERT_EQ(device.my_tree_node->childCount(), 3);
        EXPECT_EQ(device.my_tree_node->child(2)->text(0), QStringLiteral("Channel 3"));
        EXPECT_EQ(object_of_tree_node(device.my_tree_node->child(2)), &device.channel(3));
    }
    EXPECT_EQ(root->childCount(), 0);
    use_treeview = false;
}

TEST_F(tec5_devices_test, a_device_stream_reads_back_into_a_new_device)
{
    for (const char* kind : {"tec5 USB (single)", "tec5 USB (double)", "tec5 (integrating sphere)"}) {
        const device_kind_row* row = device_kind_for(QLatin1String(kind));
        ASSERT_TRUE(row && row->make);
        const std::unique_ptr<generic_spectrometer> stored = row->make();
        stored->set_new_name(QStringLiteral("probe"));
        auto* window = dynamic_cast<Ttec5_main*>(stored->get_subobject());
        if (auto* controller = dynamic_cast<Ttec5_spectrometer_controller*>(stored->get_subobject())) {
            controller->graphics_options = QStringList{QStringLiteral("raw signals")};
            window = &controller->slave(2);
        }
        ASSERT_NE(window, nullptr) << kind;
        window->my_channel = 3;
        window->int_time = 44;
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        stored->store_config(stream);
        stream.seek(0);
        file_object_version = program_object_version;
        const std::unique_ptr<generic_spectrometer> loaded = row->make();
        loaded->load_config(stream);
        EXPECT_TRUE(stream.atEnd()) << kind;
        EXPECT_EQ(loaded->name(), QStringLiteral("probe"));
        auto* read = dynamic_cast<Ttec5_main*>(loaded->get_subobject());
        if (auto* controller = dynamic_cast<Ttec5_spectrometer_controller*>(loaded->get_subobject())) {
            EXPECT_EQ(controller->graphics_options, QStringList{QStringLiteral("raw signals")});
            read = &controller->slave(2);
        }
        ASSERT_NE(read, nullptr) << kind;
        EXPECT_EQ(read->my_channel, 3) << kind;
        EXPECT_EQ(read->int_time, 44) << kind;
    }
}

TEST_F(tec5_devices_test, commands_reach_the_device_by_its_name_in_any_case)
{
    tec5_USB_double device;
    device.accept_value(1, QStringLiteral("Line Probe"));
    EXPECT_EQ(device.channel(2).windowTitle(), QStringLiteral("Line Probe channel 2"));
    EXPECT_TRUE(device.object_command(QStringLiteral("  line probe "), QStringLiteral(" SET Averaging, 2, 16")));
    EXPECT_EQ(simulator->channels[1].averages, 16);
    EXPECT_EQ(device.channel(2).averaging, 1);
    EXPECT_FALSE(device.object_command(QStringLiteral("other probe"), QStringLiteral("set averaging, 2, 4")));
    EXPECT_FALSE(device.object_command(QStringLiteral("other probe"), QStringLiteral("export spectrum buffer")));
    EXPECT_EQ(simulator->channels[1].averages, 16);

    EXPECT_TRUE(device.object_command(QStringLiteral("Line Probe"), QStringLiteral("set integration time, 1, 12.5")));
    EXPECT_EQ(simulator->channels[0].integration_ms, 12.5);

    // "edit integration time" asks until the answer is a number.
    scripted_dialogs().queue_text(QStringLiteral("fast"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("30"));
    EXPECT_TRUE(device.object_command(QStringLiteral("Line Probe"), QStringLiteral("edit integration time, 2")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("fast is not a valid choice. Please try again.")});
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Set integration time"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Enter integration time [ms]: "));
    EXPECT_EQ(simulator->channels[1].integration_ms, 30.0);
}

TEST_F(tec5_devices_test, requests_and_the_time_for_data_acquisition)
{
    tec5_USB_double device;
    device.channel(2).int_time = 40;
    float number = -1.0f;
    EXPECT_TRUE(device.evaluate_request(QStringLiteral(" integration time 2 "), number));
    EXPECT_EQ(number, 40.0f);
    EXPECT_FALSE(device.evaluate_request(QStringLiteral("Integration time 2"), number));
    device.channel(1).raw->y_data = {1.0f, 5.0f, 3.0f};
    EXPECT_TRUE(device.evaluate_request(QStringLiteral("COUNT MAXIMUM 1 of the probe"), number));
    EXPECT_EQ(number, 5.0f);
    EXPECT_TRUE(device.evaluate_request(QStringLiteral("count average 1"), number));
    EXPECT_EQ(number, 3.0f);

    tec5_USB_triple triple;
    EXPECT_FALSE(triple.evaluate_request(QStringLiteral("integration time 1"), number));

    SDPROC32_Set_AverageNumber(2, 10);
    SDPROC32_Set_Inttime(2, 12.5);
    EXPECT_EQ(device.milliseconds_for_data_acquisition(), 126);
    tec5_USB_single single;
    EXPECT_EQ(single.milliseconds_for_data_acquisition(), 11);
}

TEST_F(tec5_devices_test, the_common_recording_reports_warnings_and_errors)
{
    tec5_USB_triple device;
    simulator->take_spectra_results = {tec5_take_spectra_warning, tec5_take_spectra_error};
    // A warning leaves spectra to read; an error none.
    EXPECT_TRUE(device.take_all_spectra());
    EXPECT_FALSE(device.take_all_spectra());
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Trying to record spectra,a warning from tec5 drivers has been received!\n\r\n\r"
                                          "Warning code: 2"),
                           QStringLiteral("Trying to record spectra,an error from tec5 drivers has been received!\n\r\n\r"
                                          "Error code: -1")}));
    message_board->show();
    device.take_all_spectra();
    EXPECT_EQ(message_board->lines().back(), QStringLiteral("Time for data acquisition [ms]: 0"));
    message_board->hide();

    // One recording serves every channel of an acquisition.
    simulator->call_log.clear();
    EXPECT_TRUE(device.acquire());
    EXPECT_EQ(calls_of(QStringLiteral("SDPROC32_Take_Spectra")), 1);
    EXPECT_EQ(calls_of(QStringLiteral("SDPROC32_Channel_GetSpectra")), 3);

    // A recording the driver refuses delivers nothing: no channel reads what the driver holds.
    simulator->take_spectra_results = {tec5_take_spectra_error};
    simulator->call_log.clear();
    scripted_dialogs().clear();
    EXPECT_FALSE(device.acquire());
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(calls_of(QStringLiteral("SDPROC32_Channel_GetSpectra")), 0);
}

TEST_F(tec5_devices_test, debug_info_lists_the_rounded_extremes_of_every_channel)
{
    tec5_USB_triple device;
    device.set_new_name(QStringLiteral("triple"));
    for (int32_t k = 1; k <= 3; ++k) {
        device.channel(k).dark->y_data = {2.5f, float(k), 3.5f};
        device.channel(k).raw->y_data = {100.0f * float(k), 0.5f};
    }
    EXPECT_FALSE(device.object_command(QStringLiteral("other"), QStringLiteral("debug info")));
    message_board->show();
    const qsizetype before = message_board->lines().size();
    EXPECT_TRUE(device.object_command(QStringLiteral("Triple"), QStringLiteral("Debug Info")));
    const QStringList lines = message_board->lines().mid(before);
    message_board->hide();
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], QStringLiteral("triple"));
    EXPECT_EQ(lines[4], QStringLiteral("spectrometer 1, dark signal minimum: 1"));
    EXPECT_EQ(lines[5], QStringLiteral("spectrometer 1, dark signal maximum: 4"));
    EXPECT_EQ(lines[6], QStringLiteral("spectrometer 2, dark signal minimum: 2"));
    EXPECT_EQ(lines[14], QStringLiteral("spectrometer 3, raw signal minimum: 0"));
    EXPECT_EQ(lines[15], QStringLiteral("spectrometer 3, raw signal maximum: 300"));
    EXPECT_EQ(lines[16], QString());
}

TEST_F(tec5_devices_test, equal_recordings_give_a_sphere_transmittance_and_reflectance_of_one)
{
    // Channel 3 takes its dark again in step 2, while only channels 1 and 2 see light.
    tec5_integrating_sphere sphere;
    scene_everywhere(scene_script::dark());
    sphere.acquire_1();
    simulator->channels[0].simulator.scene = scene_script::reference();
    simulator->channels[1].simulator.scene = scene_script::reference();
    sphere.acquire_2();
    scene_everywhere(scene_script::reference());
    sphere.acquire_3();
    sphere.acquire_4();
    sphere.compute_integrating_sphere_transmittance();
    sphere.compute_integrating_sphere_reflectance();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    for (int32_t k : {1, 3}) {
        const std::vector<float>& result = sphere.channel(k).y_data;
        ASSERT_EQ(result.size(), 2048u);
        for (size_t i : {size_t(0), size_t(1024), size_t(2047)})
            EXPECT_NEAR(result[i], 1.0f, 1e-5f) << k << " " << i;
    }

    // A dark equal to the recordings makes every buffer 0: refused with one message, nothing written.
    tec5_integrating_sphere dark_sphere;
    scene_everywhere(scene_script::reference());
    dark_sphere.acquire_1();
    dark_sphere.acquire_2();
    dark_sphere.acquire_3();
    dark_sphere.acquire_4();
    const std::vector<float> before = dark_sphere.channel(1).y_data;
    dark_sphere.compute_integrating_sphere_transmittance();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(dark_sphere.channel(1).y_data, before);
}

TEST_F(tec5_devices_test, the_sphere_r_kind_forms_its_ratio_from_two_channels)
{
    tec5_integrating_sphere_R_only sphere;
    scene_everywhere(scene_script::dark());
    sphere.acquire_1();
    scene_everywhere(scene_script::reference());
    sphere.acquire_3();
    simulator->channels[1].simulator.scene = scene_script::sample(0.5);
    sphere.acquire_4();
    simulator->channels[1].simulator.scene = scene_script::dark();
    sphere.acquire_9();
    sphere.compute_integrating_sphere_reflectance();
    // B6 / B5 = 0.5 on channel 2, B7 / B4 = 1 on channel 1.
    EXPECT_NEAR(sphere.channel(2).y_data[1024], 0.5f, 1e-5f);
    sphere.compute_integrating_sphere_reflectance_subtract_straylight();
    EXPECT_NEAR(sphere.channel(2).y_data[1024], 0.5f, 1e-4f);
    // A short buffer refuses.
    sphere.spectrum_buffer[7].resize(100);
    sphere.compute_integrating_sphere_reflectance();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

TEST_F(tec5_devices_test, the_single_kinds_ratios_need_ten_buffer_entries)
{
    tec5_USB_single single;
    std::vector<float>& result = single.the_tec5_spectrometer->y_data;
    single.spectrum_buffer.assign(9, std::vector<float>(result.size(), 2.0f));
    single.spectrum_buffer[1].assign(result.size(), 3.0f);
    std::fill(result.begin(), result.end(), 7.0f);
    single.compute_1_9_2_9();
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](float v) { return v == 0.0f; }));
    single.spectrum_buffer.push_back(std::vector<float>(result.size(), 1.0f));
    single.compute_1_9_2_9();
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](float v) { return v == 2.0f; }));
    // (B3 - B9) / (B4 - B9) with B4 = B9: a zero denominator refuses.
    single.spectrum_buffer[4].assign(result.size(), 1.0f);
    single.compute_3_9_4_9();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](float v) { return v == 2.0f; }));

    // The buffer from acquisition steps of the single kind: emission cycles.
    single.set_spectrum_buffer_to_zero(12);
    EXPECT_EQ(single.spectrum_buffer.size(), 13u);
    EXPECT_EQ(single.spectrum_buffer[12].size(), result.size());
    single.acquire_1();
    EXPECT_EQ(single.spectrum_buffer[1], single.the_tec5_spectrometer->y_data);
}

TEST_F(tec5_devices_test, scan_on_a_single_measures_and_a_record_error_is_told_once_and_stops_the_scan)
{
    const std::unique_ptr<generic_spectrometer> device = device_kind_for(QStringLiteral("tec5 USB (single)"))->make();
    Ttec5_main& window = *dynamic_cast<tec5_USB_single&>(*device).the_tec5_spectrometer;
    ASSERT_TRUE(window.spectrometer_ready);
    window.Timer2->setInterval(10);
    window.show();
    QTest::mouseClick(window.scan_button, Qt::LeftButton);
    ASSERT_EQ(window.scan_button->text(), QStringLiteral("Stop"));
    // Every cycle records and the stable spectrum is evaluated: the window takes the channel's range.
    const int32_t first = calls_of(QStringLiteral("SDPROC32_Take_Spectra"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls_of(QStringLiteral("SDPROC32_Take_Spectra")) >= first + 3; }, 60000));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList());
    EXPECT_TRUE(window.Timer2->isActive());
    EXPECT_EQ(window.stability_check_classification, stability_class::sample);
    EXPECT_EQ(window.ring_buffer->no_points, 2048);
    EXPECT_EQ(window.no_points, 2048);
    EXPECT_EQ(window.min, 300.0f);
    EXPECT_EQ(window.max, 1100.0f);

    // The channel now delivers records of another size than the ring buffer holds.
    simulator->channels[0].data_amount = 1024;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Timer2->isActive(); }, 60000));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Spectral ring buffer error: Unexpected size of data field")});
    EXPECT_EQ(window.scan_button->text(), QStringLiteral("Scan"));
    EXPECT_EQ(window.learn_button->text(), QStringLiteral("Learn"));
    EXPECT_TRUE(window.learn_button->isEnabled());
    EXPECT_FALSE(window.stability_check);
}

TEST_F(tec5_devices_test, without_a_library_the_commands_say_so)
{
    tec5_USB_double device;
    simulator->missing_entry_points = {QStringLiteral("SDPROC32_Set_AverageNumber")};
    ASSERT_TRUE(load_tec5_library());
    EXPECT_TRUE(device.object_command(QStringLiteral("Dummy name"), QStringLiteral("set averaging, 1, 5")));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{tec5_not_available_message()});
    EXPECT_EQ(simulator->channels[0].averages, 1);
}

}  // namespace
