#include "acquire/generic_spectrometer.h"

#include "acquire/tests/acquire_fixture.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "test_support/manual_ticks.h"
#include "views/report_w.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class DeviceBase : public acquire_test {};

// A device with something in every stored field.
void fill(generic_spectrometer& device)
{
    device.set_new_name(QStringLiteral("Lamp"));
    device.color_in_list = 0x00123456;
    device.acquire_at_automation_steps = false;
    device.spectrum_buffer = {{}, {1.5f, -2.0f}, {7.0f}};
    device.tolerated_number_of_seconds_after_calibration = 77;
}

}  // namespace

TEST_F(DeviceBase, NewDeviceAndItsRow)
{
    generic_spectrometer device;
    EXPECT_EQ(device.name(), QStringLiteral("Dummy name"));
    EXPECT_EQ(device.type_spec.text(), QStringLiteral("Dummy spectrometer"));
    EXPECT_EQ(device.no_spectra, 2);
    EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("First"));
    EXPECT_EQ(device.name_of_spectrum(2), QStringLiteral("Second"));
    EXPECT_EQ(device.name_of_spectrum(3), QString());
    EXPECT_EQ(device.color_in_list, 0x00C0C0C0u);
    EXPECT_TRUE(device.acquire_at_automation_steps);
    EXPECT_EQ(device.my_color_in_list(), 255u);
    device.acquire_at_automation_steps = false;
    EXPECT_EQ(device.my_color_in_list(), 0x00C0C0C0u);
    EXPECT_EQ(device.status(), QStringLiteral("---"));

    EXPECT_FALSE(device.accept_value(2, QStringLiteral("Other")));
    EXPECT_EQ(device.name(), QStringLiteral("Dummy name"));
    EXPECT_TRUE(device.accept_value(1, QStringLiteral("Other")));
    EXPECT_EQ(device.name(), QStringLiteral("Other"));

    device.view_edit();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Dummy spectrometer: Nothing to edit!")});
}

TEST_F(DeviceBase, DummyRecordings)
{
    generic_spectrometer device;
    float first = 0.0f;
    float last = 0.0f;
    int32_t points = 0;
    spec_unit_type unit = spec_unit_type::none;

    std::vector<float> data;
    device.export_spectrum(first, last, points, unit, data, 3);
    EXPECT_EQ(first, 400.0f);
    EXPECT_EQ(last, 700.0f);
    EXPECT_EQ(points, 200);
    EXPECT_EQ(unit, spec_unit_type::nanometer);
    EXPECT_EQ(data, std::vector<float>(200, 0.0f));

    // Other recordings keep what the caller's array held.
    data = {1.0f, 2.0f};
    device.export_spectrum(first, last, points, unit, data, 0);
    ASSERT_EQ(data.size(), 200u);
    EXPECT_EQ(data[0], 1.0f);
    EXPECT_EQ(data[1], 2.0f);
    EXPECT_EQ(data[2], 0.0f);

    for (const auto& [recording, low, high] : {std::tuple{1, 0.3f, 0.31f}, std::tuple{2, 0.5f, 0.6f}}) {
        data.clear();
        device.export_spectrum(first, last, points, unit, data, recording);
        ASSERT_EQ(data.size(), 200u);
        for (const float value : data) {
            EXPECT_GE(value, low);
            EXPECT_LE(value, high);
        }
        EXPECT_NE(data.front(), data.back());
    }
}

TEST_F(DeviceBase, StreamBlocksFollowTheGeneration)
{
    struct generation_case {
        float generation;
        bool colour;
        bool flag;
        bool buffers;
        bool seconds;
    };
    const generation_case cases[] = {
        {2.26f, false, false, false, false}, {3.0f, true, false, false, false}, {4.19f, true, true, false, false},
        {4.52f, true, true, false, false},   {5.16f, true, true, true, false},  {5.24f, true, true, true, true},
    };
    for (const generation_case& c : cases) {
        SCOPED_TRACE(c.generation);
        generic_spectrometer original;
        fill(original);
        const QByteArray bytes = stored(original, c.generation);
        const qint64 name_bytes = c.generation < 3.19f ? 61 : 4 + 2 * 4;
        const qint64 buffer_bytes = 4 + 4 + (4 + 8) + (4 + 4);
        EXPECT_EQ(bytes.size(), name_bytes + (c.colour ? 4 : 0) + (c.flag ? 4 : 0) + (c.buffers ? buffer_bytes : 0) +
                                    (c.seconds ? 4 : 0));

        generic_spectrometer copy;
        copy.color_in_list = 0x00ABCDEF;
        copy.acquire_at_automation_steps = false;
        copy.spectrum_buffer = {{9.0f}};
        copy.tolerated_number_of_seconds_after_calibration = 5;
        EXPECT_EQ(load(copy, bytes, c.generation), 0);
        EXPECT_EQ(copy.name(), QStringLiteral("Lamp"));
        EXPECT_EQ(copy.color_in_list, c.colour ? 0x00123456u : 0x00ABCDEFu);
        // Streams without the flag leave it on.
        EXPECT_EQ(copy.acquire_at_automation_steps, !c.flag);
        EXPECT_EQ(copy.spectrum_buffer, c.buffers ? original.spectrum_buffer : std::vector<std::vector<float>>{{9.0f}});
        EXPECT_EQ(copy.tolerated_number_of_seconds_after_calibration, c.seconds ? 77 : 0);
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(DeviceBase, FlagIsOnOnlyForOne)
{
    generic_spectrometer device;
    device.acquire_at_automation_steps = false;
    QByteArray bytes = stored(device, 4.19f);
    for (const auto& [stored_value, expected] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false},
                                                 std::pair{-1, false}}) {
        const int32_t le = stored_value;
        bytes.replace(bytes.size() - 4, 4, reinterpret_cast<const char*>(&le), 4);
        load(device, bytes, 4.19f);
        EXPECT_EQ(device.acquire_at_automation_steps, expected) << stored_value;
    }
}

TEST_F(DeviceBase, ShortNameFormKeepsSixtyCharacters)
{
    generic_spectrometer device;
    const QString long_name = QString(70, u'x').replace(0, 3, QStringLiteral("abc"));
    device.set_new_name(long_name);
    const QByteArray bytes = stored(device, 3.0f);
    EXPECT_EQ(uint8_t(bytes[0]), 60);
    generic_spectrometer copy;
    load(copy, bytes, 3.0f);
    EXPECT_EQ(copy.name(), long_name.left(60));
}

TEST_F(DeviceBase, TooLowGenerationIsReportedAndWrittenAllTheSame)
{
    generic_spectrometer device;
    device.set_new_name(QStringLiteral("Lamp"));
    device.required_object_generation = 5.3f;
    const QByteArray bytes = stored(device, 5.24f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Lamp\n\rSpectrometer object reports error!!\n\rObject generation of file is "
                                         "too low to save the object.\n\rRequired object generation: 5.3000")});
    generic_spectrometer copy;
    EXPECT_EQ(load(copy, bytes, 5.24f), 0);
    EXPECT_EQ(copy.name(), QStringLiteral("Lamp"));
}

TEST_F(DeviceBase, DamagedStreamsEndTheRead)
{
    generic_spectrometer device;
    fill(device);
    const QByteArray bytes = stored(device, 5.24f);
    // name (12), colour, flag, then the buffer count.
    const qsizetype count_at = 12 + 4 + 4;
    for (const int32_t bad_count : {-1, 1000000, 0x7FFFFFFF}) {
        QByteArray damaged = bytes;
        damaged.replace(count_at, 4, reinterpret_cast<const char*>(&bad_count), 4);
        generic_spectrometer copy;
        EXPECT_THROW(load(copy, damaged, 5.24f), stream_read_error) << bad_count;
    }
    const int32_t bad_length = 1000;
    QByteArray damaged = bytes;
    damaged.replace(count_at + 4, 4, reinterpret_cast<const char*>(&bad_length), 4);
    generic_spectrometer copy;
    EXPECT_THROW(load(copy, damaged, 5.24f), stream_read_error);
    EXPECT_THROW(load(copy, bytes.left(bytes.size() - 2), 5.24f), stream_read_error);

    // A name announcing more bytes than there are reads as empty.
    EXPECT_THROW(load(copy, QByteArray::fromHex("ff000000") + QByteArray(10, 'a'), 5.24f), stream_read_error);
    EXPECT_EQ(copy.name(), QString());
}

TEST_F(DeviceBase, CalibrationClock)
{
    const manual_ticks ticks;
    generic_spectrometer device;
    device.store_last_calibration_time();
    Delay(61000);
    EXPECT_EQ(device.seconds_since_last_calibration(), 61);
    EXPECT_EQ(device.minutes_since_last_calibration(), 1);

    for (const int32_t tolerated : {0, -5}) {
        device.tolerated_number_of_seconds_after_calibration = tolerated;
        EXPECT_FALSE(device.calibration_needed()) << tolerated;
        EXPECT_EQ(device.seconds_to_next_calibration(), 0);
    }
    device.tolerated_number_of_seconds_after_calibration = 61;
    EXPECT_FALSE(device.calibration_needed());
    device.check_calibration_time();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    device.tolerated_number_of_seconds_after_calibration = 60;
    EXPECT_TRUE(device.calibration_needed());
    EXPECT_EQ(device.seconds_to_next_calibration(), 0);
    EXPECT_EQ(device.minutes_to_next_calibration(), 0);
    device.check_calibration_time();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: Calibration needs to be re-done")});

    device.tolerated_number_of_seconds_after_calibration = 3600;
    EXPECT_EQ(device.seconds_to_next_calibration(), 3539);
    EXPECT_EQ(device.minutes_to_next_calibration(), 58);
    device.store_last_calibration_time();
    EXPECT_EQ(device.seconds_since_last_calibration(), 0);
}

TEST_F(DeviceBase, BaseAnswersOfTheChannelOperations)
{
    generic_spectrometer device;
    const QString ch = QStringLiteral("A");
    const QString n = QStringLiteral("12.5");
    device.set_integration_time_using_strings(ch, n);
    device.set_averaging_using_strings(ch, n);
    device.set_tolerated_minimum_dark_average(ch, n);
    device.set_tolerated_maximum_dark_average(ch, n);
    device.set_tolerated_minimum_background_average(ch, n);
    device.set_tolerated_maximum_background_average(ch, n);
    device.set_check_range_minimum(ch, n);
    device.set_check_range_maximum(ch, n);
    device.set_overload_threshold(ch, n);
    device.acquire_dark_by_channel(3);
    device.acquire_background_by_channel(3);
    device.acquire_sample_by_channel(-2);
    EXPECT_EQ(device.dark_signal_check(3), 0);
    EXPECT_EQ(device.background_signal_check(3), 0);
    EXPECT_EQ(device.raw_signal_check(3), 0);
    device.sample_logging_on(10);
    device.sample_logging_off(10);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{
                  "New integration time for channel A: 12.5",
                  "New averaging for A: 12.5",
                  "New tolerated minimum for dark average of A: 12.5",
                  "New tolerated maximum for dark average of A: 12.5",
                  "New tolerated minimum for background average of A: 12.5",
                  "New tolerated maximum for background average of A: 12.5",
                  "New range check minimum of A: 12.5",
                  "New range check maximum of A: 12.5",
                  "New overload threshold of A: 12.5",
                  "Generic spectrometer: Dark measurement of channel 3",
                  "Generic spectrometer: Backgroun measurement of channel 3",
                  "Generic spectrometer: Sample measurement of channel -2",
                  "Generic spectrometer: Dark signal check of channel 3",
                  "Generic spectrometer: Background signal check of channel 3",
                  "Generic spectrometer: Raw signal check of channel 3",
                  "Generic spectrometer: Sample logging on for channel 10",
                  "Generic spectrometer: Sample logging off for channel 10",
              }));

    const QList<float> raw = device.raw_data(1).value<QList<float>>();
    EXPECT_EQ(raw, QList<float>(100, 0.0f));
    const QList<float> positions = device.spectral_positions(1).value<QList<float>>();
    ASSERT_EQ(positions.size(), 100);
    EXPECT_EQ(positions.front(), 300.0f);
    EXPECT_EQ(positions.back(), 1290.0f);
}

TEST_F(DeviceBase, ReadingLogsTheNameWithEitherForm)
{
    create_message_board();
    read_debug_info = true;
    generic_spectrometer device;
    device.set_new_name(QStringLiteral("Lamp"));
    load(device, stored(device, 3.0f), 3.0f);
    load(device, stored(device, 5.24f), 5.24f);
    read_debug_info = false;
    const QStringList lines = message_board->lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(QStringLiteral(" 3   Current object:Lamp")))
        << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral(" 5.23999977111816    Current object:Lamp")))
        << lines.back().toStdString();
    destroy_message_board();
}

TEST_F(DeviceBase, SpectrumBuffersGoToTheDevicesSheet)
{
    Treport_window* workbook = install_report_window();
    generic_spectrometer device;
    device.set_new_name(QStringLiteral("Lamp"));
    device.spectrum_buffer = {{5.0f, 5.0f, 5.0f}, {1.25f, 2.5f}, {3.0f}};
    device.export_spectrum_buffer_data_to_workbook();
    const QString sheet = QStringLiteral("Lamp");
    EXPECT_EQ(workbook->active_sheet_name(), sheet);
    EXPECT_EQ(workbook->read_cell_number(sheet, 1, 2), 1.0L);
    EXPECT_EQ(workbook->read_cell_number(sheet, 1, 3), 2.0L);
    EXPECT_EQ(workbook->read_cell_number(sheet, 2, 1), 1.0L);
    EXPECT_EQ(workbook->read_cell_number(sheet, 3, 1), 2.0L);
    EXPECT_EQ(workbook->read_cell_number(sheet, 2, 2), 1.25L);
    EXPECT_EQ(workbook->read_cell_number(sheet, 3, 2), 2.5L);
    EXPECT_EQ(workbook->read_cell_number(sheet, 2, 3), 3.0L);
    // Buffer 0 is never written; its longer length adds no rows.
    EXPECT_TRUE(workbook->cell_is_empty(sheet, 1, 1));
    EXPECT_TRUE(workbook->cell_is_empty(sheet, 4, 1));
    EXPECT_TRUE(workbook->cell_is_empty(sheet, 1, 4));
    remove_report_window();
}

TEST_F(DeviceBase, TreeNodesFollowTheDevice)
{
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Spectrometer list")});
    {
        recording_device device;
        device.create_treeview_item(root);
        ASSERT_NE(device.my_tree_node, nullptr);
        EXPECT_EQ(device.my_tree_node->text(0), test_kind);
        ASSERT_EQ(device.my_tree_node->childCount(), 3);
        EXPECT_EQ(device.my_tree_node->child(1)->text(0), QStringLiteral("Second"));
        EXPECT_EQ(object_of_tree_node(device.my_tree_node), &device);
        device.set_new_name(QStringLiteral("Renamed"));
        EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Renamed"));
    }
    EXPECT_EQ(root->childCount(), 0);
    use_treeview = false;

    // Without the tree in use no node is made.
    generic_spectrometer device;
    device.create_treeview_item(root);
    EXPECT_EQ(device.my_tree_node, nullptr);
}
