#include "acquire/spectrometer_list.h"

#include "acquire/tests/acquire_fixture.h"
#include "foundation/message_board.h"
#include "foundation/timing.h"
#include "spectra/spectrum_simulation.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class DeviceList : public acquire_test {
protected:
    // A device row of the table answering to a kind name of 31 characters and more.
    static constexpr const char16_t* long_kind = u"Test device with a very long kind name";

    void add_long_kind_row()
    {
        device_kind_row row;
        row.kind_names = {QString::fromUtf16(long_kind)};
        row.first_30 = true;
        row.class_name = QStringLiteral("long_kind_device");
        row.make = [] {
            auto made = std::make_unique<generic_spectrometer>();
            made->type_spec.assign(QString::fromUtf16(long_kind));
            return made;
        };
        device_kind_table().push_back(row);
    }

    static QByteArray hex(const char* text) { return QByteArray::fromHex(text); }
    static QByteArray kind_field(const QString& kind)
    {
        QByteArray field = kind.toLatin1();
        field.resize(31, '\0');
        return field;
    }
};

}  // namespace

TEST_F(DeviceList, NewList)
{
    EXPECT_EQ(list.col_count, 10);
    EXPECT_EQ(list.col_widths, (std::vector<int32_t>{30, 100, 100, 100, 100, 100, 100, 100, 100, 100}));
    EXPECT_EQ(list.row_count, 2);
    EXPECT_EQ(list.status_text(), QStringLiteral("Spectrometer status\n\r"));
    EXPECT_TRUE(list.type_selection_texts.contains(QStringLiteral("QARN shutter")));
    EXPECT_TRUE(list.type_selection_texts.contains(QStringLiteral("Avantes Ethernet (R, int. sphere)")));
    EXPECT_FALSE(list.type_selection_texts.contains(QStringLiteral("Dummy spectrometer")));
    EXPECT_FALSE(list.type_selection_texts.contains(QStringLiteral("HV-SP shutter")));
}

TEST_F(DeviceList, FactoryRefusesWhatItCannotMake)
{
    struct refusal {
        const char* kind;
        QStringList messages;
    };
    const refusal cases[] = {
        {"Bogus", {"Warning: Object of type Bogus could not be created!"}},
        {"dummy spectrometer", {"Warning: Object of type dummy spectrometer could not be created!"}},
        {"OceanOptics USB2000", {"Warning: Object of type OceanOptics USB2000 could not be created!"}},
        {"", {"Warning: Object of type  could not be created!"}},
        {"HV-SP shutter",
         {"Devices of type HV-SP shutter are not available in this version of the program.",
          "Warning: Object of type HV-SP shutter could not be created!"}},
        {"Avantes USB2",
         {"Devices of type Avantes USB2 are not available in this version of the program.",
          "Warning: Object of type Avantes USB2 could not be created!"}},
        {"Jeti spectrometer",
         {"Jeti DLL missing - no spectrometer object created.",
          "Warning: Object of type Jeti spectrometer could not be created!"}},
    };
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Kept"));
    for (const refusal& c : cases) {
        scripted_dialogs().clear();
        EXPECT_EQ(list.create_device(QString::fromLatin1(c.kind)), nullptr) << c.kind;
        EXPECT_EQ(scripted_dialogs().messages(), c.messages) << c.kind;
    }
    // A maker that fails makes nothing either.
    provide_device_kind(QStringLiteral("spegg"), [] { return std::unique_ptr<generic_spectrometer>(); });
    scripted_dialogs().clear();
    EXPECT_EQ(list.create_device(QStringLiteral("spegg")), nullptr);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: Object of type spegg could not be created!")});
    EXPECT_EQ(names(), QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(list.row_count, 2);
}

TEST_F(DeviceList, FactoryPlacesTheDeviceAndRunsTheKindsSteps)
{
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("one"));
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("two"));
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("three"));
    EXPECT_EQ(list.row_count, 4);
    for (const auto& [row, expected] : {std::pair{2, QStringList{"one", "new", "two", "three"}},
                                        std::pair{0, QStringList{"one", "two", "three", "new"}},
                                        std::pair{5, QStringList{"one", "two", "three", "new"}}}) {
        list.grid_row = row;
        generic_spectrometer* made = list.create_device(QStringLiteral("Dummy spectrometer"));
        ASSERT_NE(made, nullptr);
        made->set_new_name(QStringLiteral("new"));
        EXPECT_EQ(names(), expected) << row;
        EXPECT_EQ(list.row_count, 5);
        EXPECT_EQ(made->the_boss, &engine);
        EXPECT_EQ(made->owner, &list);
        list.grid_row = int32_t(expected.indexOf(QStringLiteral("new"))) + 1;
        list.delete_item();
    }

    // A kind provided later: its maker, the hand-over of the list and the Avantes windows.
    QStringList steps;
    create_avantes_auxiliary_windows = [&steps] { steps << QStringLiteral("avantes windows"); };
    const auto maker = [] { return std::make_unique<recording_device>(); };
    const auto take_list = [&steps](generic_spectrometer& device, nv_spectrometer_list& devices) {
        steps << device.type_spec.text() + QStringLiteral(" gets the list of %1").arg(devices.count());
    };
    EXPECT_TRUE(provide_device_kind(QStringLiteral("qarn_traverse"), maker, take_list));
    EXPECT_TRUE(provide_device_kind(QStringLiteral("GRBL_actuator"), maker, take_list));
    EXPECT_TRUE(provide_device_kind(QStringLiteral("avantes_usb2"), maker));
    EXPECT_FALSE(provide_device_kind(QStringLiteral("no_such_class"), maker));
    list.grid_row = 0;
    ASSERT_NE(list.create_device(QStringLiteral("HV-SP traverse")), nullptr);
    ASSERT_NE(list.create_device(QStringLiteral("GRBL actuator")), nullptr);
    ASSERT_NE(list.create_device(QStringLiteral("Avantes USB2")), nullptr);
    EXPECT_EQ(steps, (QStringList{"Test device gets the list of 3", "Test device gets the list of 5",
                                  "avantes windows"}));
    // The kind stored is the one the class writes, not the name asked for.
    EXPECT_EQ(list.device(3)->type_spec.text(), test_kind);
}

TEST_F(DeviceList, LongKindNamesCompareOnThirtyCharacters)
{
    add_long_kind_row();
    const QString asked = QString::fromUtf16(long_kind).left(30) + QStringLiteral(" and more");
    generic_spectrometer* made = list.create_device(asked);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->type_spec.text(), QString::fromUtf16(long_kind).left(30));
    EXPECT_EQ(list.create_device(QString::fromUtf16(long_kind).left(29)), nullptr);

    // The 30 characters stored find the row again.
    nv_spectrometer_list copy(QStringLiteral("Copy"));
    EXPECT_EQ(load(copy, stored(list, 5.24f), 5.24f), 0);
    ASSERT_EQ(copy.count(), 1);
    EXPECT_EQ(copy.device(0)->type_spec.text(), made->type_spec.text());

    // The Avantes rows of that kind: the second name of the row is found by its first 30 characters.
    EXPECT_EQ(device_kind_for(QStringLiteral("Avantes Ethernet (integrating sphere measurement)"))->class_name,
              QStringLiteral("avantes_ethernet_integrating_sphere_R_only"));
    EXPECT_EQ(device_kind_for(QStringLiteral("Avantes Ethernet (int. sphere)"))->class_name,
              QStringLiteral("avantes_ethernet_integrating_sphere"));
    EXPECT_EQ(device_kind_for(QStringLiteral("Avantes Ethernet (int. sph")), nullptr);
}

TEST_F(DeviceList, StreamOfTwoDummiesIsExact)
{
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("A"));
    generic_spectrometer& b = add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Bb"));
    b.color_in_list = 255;
    b.acquire_at_automation_steps = false;
    b.spectrum_buffer = {{1.0f}};
    b.tolerated_number_of_seconds_after_calibration = 3600;

    const QByteArray kind = kind_field(QStringLiteral("Dummy spectrometer"));
    const QByteArray list_section = hex("1e000000") + hex("64000000").repeated(9) + hex("0200");
    struct golden_case {
        float generation;
        QByteArray devices;
    };
    const golden_case cases[] = {
        {5.24f, kind + hex("02000000" "4100" "c0c0c000" "01000000" "00000000" "00000000") + kind +
                    hex("04000000" "42006200" "ff000000" "00000000" "01000000" "01000000" "0000803f" "100e0000")},
        {3.0f, kind + hex("01") + QByteArray("A") + QByteArray(59, '\0') + hex("c0c0c000") + kind + hex("02") +
                   QByteArray("Bb") + QByteArray(58, '\0') + hex("ff000000")},
    };
    for (const golden_case& c : cases) {
        SCOPED_TRACE(c.generation);
        nv_spectrometer_list empty(list.name());
        const QByteArray base_block = stored(empty, c.generation).chopped(list_section.size());
        const QByteArray bytes = stored(list, c.generation);
        EXPECT_EQ(bytes.toHex(), (base_block + list_section + c.devices).toHex());

        nv_spectrometer_list copy(QStringLiteral("Copy"));
        copy.owner = &engine.main_window;
        EXPECT_EQ(load(copy, bytes, c.generation), 0);
        EXPECT_EQ(copy.name(), list.name());
        ASSERT_EQ(copy.count(), 2);
        EXPECT_EQ(copy.grid_row, 1);
        EXPECT_EQ(copy.row_count, 3);
        EXPECT_TRUE(copy.data_changed);
        const generic_spectrometer& read_b = *copy.device(1);
        EXPECT_EQ(copy.device(0)->name(), QStringLiteral("A"));
        EXPECT_EQ(read_b.name(), QStringLiteral("Bb"));
        EXPECT_EQ(read_b.the_boss, &engine);
        EXPECT_EQ(read_b.color_in_list, 255u);
        const bool young = c.generation > 5.0f;
        EXPECT_EQ(read_b.acquire_at_automation_steps, !young);
        EXPECT_EQ(read_b.spectrum_buffer.size(), young ? 1u : 0u);
        EXPECT_EQ(read_b.tolerated_number_of_seconds_after_calibration, young ? 3600 : 0);
        EXPECT_EQ(stored(copy, c.generation).toHex(), bytes.toHex());
    }
}

TEST_F(DeviceList, StreamWithEveryKindOfDeviceReadsBackByteForByte)
{
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Lamp"));
    recording_device& recorder = add_recorder(QStringLiteral("Recorder"));
    recorder.spectrum_buffer = {{}, {0.5f, 0.25f}, {}};
    add_long_kind_row();
    add(QString::fromUtf16(long_kind), QStringLiteral("Long"));
    const QByteArray bytes = stored(list, current_program_object_version);

    nv_spectrometer_list copy(QStringLiteral("Copy"));
    create_message_board();
    read_debug_info = true;
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    read_debug_info = false;
    EXPECT_TRUE(message_board->lines().contains(QStringLiteral("Element called: 1 name:Test device")));
    destroy_message_board();
    EXPECT_EQ(stored(copy, current_program_object_version), bytes);
    ASSERT_NE(dynamic_cast<recording_device*>(copy.device(1)), nullptr);
    EXPECT_EQ(copy.device(1)->spectrum_buffer, recorder.spectrum_buffer);
}

TEST_F(DeviceList, UnreadableDeviceRefusesTheLoadAndKeepsTheList)
{
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("A"));
    add_recorder(QStringLiteral("B"));
    const QByteArray good = stored(list, 5.24f);
    const qsizetype second_kind = good.indexOf(kind_field(test_kind));
    ASSERT_GT(second_kind, 0);

    for (const QString& kind : {QStringLiteral("QARN shutter"), QStringLiteral("Bogus")}) {
        QByteArray bad = good;
        bad.replace(second_kind, 31, kind_field(kind));
        nv_spectrometer_list held(QStringLiteral("Held"));
        held.owner = &engine.main_window;
        held.grid_row = 0;
        held.create_device(QStringLiteral("Dummy spectrometer"))->set_new_name(QStringLiteral("X"));
        held.create_device(QStringLiteral("Dummy spectrometer"))->set_new_name(QStringLiteral("Y"));
        scripted_dialogs().clear();
        try {
            load(held, bad, 5.24f);
            ADD_FAILURE() << "the load went through";
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(QString::fromStdString(failure.what()),
                      QStringLiteral("Error: Device list could not be loaded: device 2 is of type ") + kind +
                          QStringLiteral(", which this program cannot create!"));
        }
        EXPECT_EQ(scripted_dialogs().messages().last(),
                  QStringLiteral("Warning: Object of type ") + kind + QStringLiteral(" could not be created!"));
        ASSERT_EQ(held.count(), 2);
        EXPECT_EQ(held.device(0)->name(), QStringLiteral("X"));
        EXPECT_EQ(held.device(1)->name(), QStringLiteral("Y"));
        EXPECT_EQ(held.name(), QStringLiteral("Held"));
    }

    // A device count beyond the bytes left ends the read before any device is made.
    QByteArray too_many = good;
    nv_spectrometer_list empty(list.name());
    const qsizetype count_offset = stored(empty, 5.24f).size() - 2;
    too_many[count_offset] = char(0x7F);
    nv_spectrometer_list other(QStringLiteral("Other"));
    EXPECT_ANY_THROW(load(other, too_many, 5.24f));
    EXPECT_EQ(other.count(), 0);
}

TEST_F(DeviceList, LookupsByName)
{
    recording_device& upper = add_recorder(QStringLiteral("Lamp"));
    recording_device& lower = add_recorder(QStringLiteral("lamp"));
    EXPECT_TRUE(list.object_exists(QStringLiteral("lamp")));
    EXPECT_FALSE(list.object_exists(QStringLiteral("LAMP")));
    EXPECT_EQ(list.object_by_name(QStringLiteral("lamp")), &upper);
    EXPECT_EQ(list.object_by_name(QStringLiteral("nothing")), nullptr);

    EXPECT_TRUE(list.object_command(QStringLiteral("LAMP"), QStringLiteral("acquire")));
    EXPECT_EQ(upper.calls, QStringList{QStringLiteral("acquire")});
    EXPECT_TRUE(lower.calls.isEmpty());
    EXPECT_FALSE(list.object_command(QStringLiteral("LAMP"), QStringLiteral("no such word")));
    EXPECT_FALSE(list.object_command(QStringLiteral("Nothing"), QStringLiteral("acquire")));

    // Requests go to the device named exactly so, and the answer is the device's.
    float number = -1.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("lamp"), QStringLiteral("count maximum"), number));
    EXPECT_EQ(number, 1.0f);
    number = -1.0f;
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("lamp"), QStringLiteral("unknown request"), number));
    EXPECT_FALSE(list.evaluate_string(QStringLiteral("LAMP"), QStringLiteral("count maximum"), number));
    EXPECT_EQ(number, -1.0f);

    lower.tolerated_number_of_seconds_after_calibration = -1;
    upper.tolerated_number_of_seconds_after_calibration = 1;
    upper.ms_after_windows_start_at_last_calibration = my_gettickcount() - 5000;
    EXPECT_TRUE(list.calibration_needed(QStringLiteral("LAMP")));
    EXPECT_FALSE(list.calibration_needed(QStringLiteral("Nothing")));

    list.store_angle_dependent_reference(QStringLiteral("LAMP"), 2, 1.5f, 0.0f, -3.0f);
    list.load_angle_dependent_reference(QStringLiteral("lamp"), 1, 0.0f, 0.0f, 0.0f);
    list.load_angle_dependent_reference(QStringLiteral("Nothing"), 1, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(upper.calls.mid(1), (QStringList{"store reference 2 1.5 0 -3", "load reference 1 0 0 0"}));
}

TEST_F(DeviceList, PositionsAreRoundedHalvesToEven)
{
    recording_device& traverse = add_recorder(QStringLiteral("Traverse"));
    for (const auto& [answer, expected] : {std::pair{12.5f, 12.0f}, std::pair{13.5f, 14.0f}, std::pair{2.5f, 2.0f},
                                           std::pair{3.5f, 4.0f}, std::pair{-2.5f, -2.0f}, std::pair{7.4f, 7.0f}}) {
        traverse.position = answer;
        EXPECT_EQ(list.traverse_position(QStringLiteral("traverse")), expected) << answer;
    }
    traverse.position = 20.5f;
    traverse.calls.clear();
    EXPECT_EQ(list.table_position_x(QStringLiteral("TRAVERSE")), 20.0f);
    EXPECT_EQ(list.table_position_y(QStringLiteral("Traverse")), 20.0f);
    EXPECT_EQ(traverse.calls, (QStringList{"user_position_x_mm", "user_position_y_mm"}));
    // A device that does not answer, and no device: 0.
    traverse.position.reset();
    EXPECT_EQ(list.traverse_position(QStringLiteral("Traverse")), 0.0f);
    EXPECT_EQ(list.traverse_position(QStringLiteral("Nothing")), 0.0f);
}

TEST_F(DeviceList, StatusTriggersOpcAndCorrectionSpectra)
{
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Lamp"));
    recording_device& first = add_recorder(QStringLiteral("First"));
    recording_device& second = add_recorder(QStringLiteral("Opc"));
    EXPECT_EQ(list.status_text(), QStringLiteral("Spectrometer status\n\r\n\r---\n\rready First\n\rready Opc"));

    list.execute_triggers();
    EXPECT_EQ(first.calls, QStringList{QStringLiteral("trigger")});
    EXPECT_EQ(second.calls, QStringList{QStringLiteral("trigger")});

    engine.opc_send_integer(QStringLiteral("Opc"), QStringLiteral("tag.a"), -4);
    engine.opc_send_boolean(QStringLiteral("Opc"), QStringLiteral("tag.b"), true);
    engine.opc_send_integer(QStringLiteral("opc"), QStringLiteral("tag.c"), 1);
    engine.opc_send_integer(QStringLiteral("Lamp"), QStringLiteral("tag.d"), 1);
    EXPECT_EQ(second.calls.mid(1), (QStringList{"opc tag.a -4", "opc tag.b true"}));

    list.all_import_the_same_correction_spectrum(QStringLiteral("c.spc"), 3, 2, 0.5f);
    EXPECT_EQ(first.calls.last(), QStringLiteral("import correction c.spc 3 2 0.5"));
    EXPECT_EQ(second.calls.last(), QStringLiteral("import correction c.spc 3 2 0.5"));

    EXPECT_EQ(list.the_field_of_object_by_index(0), nullptr);
    EXPECT_EQ(list.the_field_of_object_by_index(7), nullptr);
}

TEST_F(DeviceList, SettingsByDeviceNameAndChannel)
{
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Spec"));
    list.set_integration_time(QStringLiteral("SPEC"), 2, 0.1f);
    list.set_overload_threshold(QStringLiteral("spec"), 1, 15000.0f);
    list.set_averaging(QStringLiteral("Nothing"), 1, 3.0f);
    list.acquire_background(QStringLiteral("spec"), 4);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"New integration time for channel 2: 0.100000001490116",
                           "New overload threshold of 1: 15000",
                           "Generic spectrometer: Backgroun measurement of channel 4"}));

    EXPECT_EQ(list.get_integration_time(QStringLiteral("spec"), 1), 10.0f);
    EXPECT_EQ(list.get_averaging(QStringLiteral("spec"), 1), 3);
    EXPECT_EQ(list.get_tolerated_maximum_background_average(QStringLiteral("spec"), 1), 21.45f);
    EXPECT_EQ(list.get_check_range_maximum(QStringLiteral("spec"), 1), 820.0f);
    EXPECT_EQ(list.get_integration_time(QStringLiteral("Nothing"), 1), 0.0f);
    EXPECT_EQ(list.get_averaging(QStringLiteral("Nothing"), 1), 0);
    EXPECT_EQ(list.dark_signal_check(QStringLiteral("Nothing"), 1), 0);
    EXPECT_EQ(list.raw_data(QStringLiteral("Nothing"), 1), QVariant(0));
    EXPECT_EQ(list.spectral_positions(QStringLiteral("spec"), 1).value<QList<float>>().at(1), 310.0f);
}

TEST_F(DeviceList, TableEditingAndDeleting)
{
    recording_device& device = add_recorder(QStringLiteral("Recorder"));
    EXPECT_EQ(list.cell_name(1, 1), QStringLiteral("Recorder"));
    EXPECT_EQ(list.cell_name(1, 2), test_kind);
    EXPECT_EQ(list.cell_name(1, 3), QStringLiteral("First"));
    EXPECT_EQ(list.cell_name(1, 5), QString());
    EXPECT_EQ(list.cell_name(2, 1), QString());
    EXPECT_EQ(list.cell_color(1, 1), 255u);
    device.acquire_at_automation_steps = false;
    EXPECT_EQ(list.cell_color(1, 4), 0x00C0C0C0u);

    list.gridSetEditText(2, 1, QStringLiteral("ignored"));
    list.gridSetEditText(1, 1, QStringLiteral("Renamed"));
    EXPECT_EQ(device.name(), QStringLiteral("Renamed"));
    list.save_color(0x00112233, 1);
    EXPECT_EQ(device.color_in_list, 0x00112233u);

    list.grid_row = 1;
    list.data_changed = false;
    list.edit_item();
    EXPECT_EQ(device.calls, QStringList{QStringLiteral("edit")});
    EXPECT_TRUE(list.data_changed);

    // A device that a spectrum uses stays.
    TSpectrum_simulation spectrum;
    spectrum.change_name(QStringLiteral("R sample"));
    spectrum.my_spectrometer = &device;
    engine.main_window.spectra_allow = [&spectrum](generic_keldo_object* o) { return spectrum.delete_ok(o); };
    list.delete_item();
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Object cannot be deleted. It is used by the spectrum R sample.")});

    spectrum.my_spectrometer = nullptr;
    list.delete_item();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.row_count, 2);
    list.delete_item();
    EXPECT_EQ(list.row_count, 2);
}

TEST_F(DeviceList, TreeNodesOfTheList)
{
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Engine")});
    list.create_treeview_item(root);
    ASSERT_NE(list.my_tree_node, nullptr);
    add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Lamp"));
    add_recorder(QStringLiteral("Recorder"));
    ASSERT_EQ(list.my_tree_node->childCount(), 2);
    EXPECT_EQ(list.my_tree_node->child(1)->childCount(), 3);
    list.grid_row = 1;
    list.delete_item();
    ASSERT_EQ(list.my_tree_node->childCount(), 1);
    EXPECT_EQ(list.my_tree_node->child(0)->text(0), QStringLiteral("Recorder"));
    list.clear();
    EXPECT_EQ(list.my_tree_node->childCount(), 0);
    use_treeview = false;
}

TEST_F(DeviceList, EngineDrivesTheDevicesInListOrder)
{
    recording_device& on = add_recorder(QStringLiteral("On"));
    recording_device& off = add_recorder(QStringLiteral("Off"));
    generic_spectrometer& dummy = add(QStringLiteral("Dummy spectrometer"), QStringLiteral("Dummy"));
    off.acquire_at_automation_steps = false;
    engine.spectra.push_back({&dummy, 2, {}});
    engine.spectra.push_back({&on, 1, {}});
    engine.save_acquired_spectra = true;

    engine.process_automation_step();
    EXPECT_EQ(on.calls, (QStringList{"acquire", "save", "trigger"}));
    EXPECT_EQ(off.calls, QStringList{QStringLiteral("trigger")});
    EXPECT_EQ(engine.log, (QStringList{"fetched 2 of Dummy", "fetched 1 of On", "update data", "update plot"}));
    EXPECT_EQ(engine.spectra[0].data.size(), 200u);

    on.calls.clear();
    off.calls.clear();
    engine.acquire_dark_spectra();
    engine.acquire_reference_spectra();
    EXPECT_EQ(on.calls, (QStringList{"dark", "reference"}));
    EXPECT_EQ(off.calls, (QStringList{"dark", "reference"}));

    engine.global_fit_running = true;
    on.calls.clear();
    engine.acquire_spectra();
    engine.acquire_dark_spectra();
    EXPECT_TRUE(on.calls.isEmpty());

    // A list whose owner is not the engine main window gives its devices no engine.
    nv_spectrometer_list other(QStringLiteral("Other"));
    generic_spectrometer* stray = other.create_device(QStringLiteral("Dummy spectrometer"));
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->the_boss, nullptr);
}
