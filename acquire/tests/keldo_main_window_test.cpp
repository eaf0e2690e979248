/*
 * Runs the completed main window end to end. A test starts a Tkeldo_main_window with FormCreate,
 * usually creates devices by kind name in its real device list, and then drives acquisitions,
 * series, scripts, menu items or the opening of a configuration. Outcomes are read from the
 * devices' recorded calls, the messages of the scripted dialogs, and files or report cells. The
 * dialogs, the device kind table and the engine pointers are shared by the whole process. So
 * answers are queued before the action that asks for them, and the kind table is reset only after
 * the window's scope has closed.
 */
#include "acquire/keldo_main_window.h"

#include "acquire/tests/acquire_fixture.h"
#include "acquire/tests/avaspec_fixture.h"

#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/device_kinds.h"
#include "acquire/generic_spectrometer.h"
#include "acquire/qarn_trigger.h"
#include "acquire/spectrometer_list.h"
#include "fitting/master_model.h"
#include "fitting/master_parameters.h"
#include "foundation/bulk_analysis.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "integral_quantities/u_value.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/action_views.h"
#include "views/report_w.h"
#include "views/batch_control_window.h"
#include "views/view_elements.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include "fitting/batch_sheets.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The engine main window completed by the device layer: one object behind the engine's interfaces
// and the devices' one, with the real device list.
TEST(keldo_main_window, serves_the_devices_with_the_real_device_list)
{
    ASSERT_TRUE(create_startup_folders());
    {
        // The inner block ends the window's life before the last two checks, which look at the
        // global pointers after its destructor has run.
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        // Each interface pointer is compared with the window converted to that same base, because
        // with several base classes a subobject's address may differ from the window's own.
        EXPECT_EQ(the_engine_main_window, static_cast<engine_main_window*>(&window));
        EXPECT_EQ(the_boss, static_cast<engine_main_window_service*>(&window));
        EXPECT_EQ(&window.window_object(), static_cast<generic_keldo_object*>(&window));
        // The accessor's reference and the pointer held by the window must be one object, or
        // devices created through one would be missing from the other.
        EXPECT_EQ(static_cast<generic_list*>(&window.the_spectrometers()), window.the_spectrometers_list.get());
        EXPECT_EQ(window.the_spectrometers().name(), QStringLiteral("Spectrometer list"));

        // Names, numbers and expressions go through the same lookup. 2*3+1 must give 7 and not 8,
        // so multiplication binds first; SPEED finds Speed whatever the case; an unknown name
        // gives 0 rather than an error. The values 2.5 and 4.5 are exact in binary, so plain
        // equality holds even against long double.
        window.masters->create_master_parameter(QStringLiteral("Speed"), 4.5f, 2);
        EXPECT_EQ(window.value_from_name(QStringLiteral("2.5")), 2.5L);
        EXPECT_EQ(window.value_from_name(QStringLiteral("2*3+1")), 7.0L);
        EXPECT_EQ(window.value_from_name(QStringLiteral("SPEED")), 4.5L);
        EXPECT_EQ(window.value_from_name(QStringLiteral("nothing")), 0.0L);

    }
    EXPECT_EQ(the_engine_main_window, nullptr);
    EXPECT_EQ(the_boss, nullptr);
}

// Two recording devices, the second left out of acquisitions.
TEST(keldo_main_window, acquires_on_the_devices_of_the_list)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    {
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        auto& first = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
        auto& second = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
        // The flag keeps the device out of acquire_spectra only: the second device still records
        // its dark and reference below.
        second.acquire_at_automation_steps = false;

        // With this flag set, each acquired spectrum is followed by a save, which is why "save"
        // stands right after "acquire" in the first device's calls.
        window.save_acquired_spectra = true;
        window.acquire_spectra();
        window.acquire_dark_spectra();
        window.acquire_reference_spectra();
        EXPECT_EQ(first.calls, (QStringList{QStringLiteral("acquire"), QStringLiteral("save"), QStringLiteral("dark"),
                                            QStringLiteral("reference")}));
        EXPECT_EQ(second.calls, (QStringList{QStringLiteral("dark"), QStringLiteral("reference")}));

        first.calls.clear();
        second.calls.clear();
        // A running fit blocks all three kinds of acquisition, dark and reference included, so
        // neither device may record a call.
        window.global_fitting = true;
        window.acquire_spectra();
        window.acquire_dark_spectra();
        window.acquire_reference_spectra();
        EXPECT_TRUE(first.calls.isEmpty());
        EXPECT_TRUE(second.calls.isEmpty());
        window.global_fitting = false;

        // An automation step acquires when asked to and ends with the triggers.
        window.automation_acquire = true;
        // Starting the timer runs one step at once, before any event loop turn. The timer is then
        // stopped so that no later step can add calls. Only the first and last calls are checked,
        // since a save may lie between them.
        window.start_automation_timer();
        window.automation_timer.stop();
        EXPECT_EQ(first.calls.first(), QStringLiteral("acquire"));
        EXPECT_EQ(first.calls.last(), QStringLiteral("trigger"));
    }
    reset_device_kind_table();
}

// The batch window acquires through the devices; while a fit runs, or without a device that
// acquires, it is told so and the sample's files are not written with old data.
TEST(keldo_main_window, a_batch_acquisition_answers_whether_the_devices_acquired)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    {
        scripted_dialogs().clear();
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        // With an empty device list the answer is false and the user gets one message. The message
        // list was cleared before, so the comparison covers this call alone.
        EXPECT_FALSE(window.batch_acquire_spectra());
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Error: No acquisition device is set to acquire spectra!"});

        auto& device = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
        EXPECT_TRUE(window.batch_acquire_spectra());
        EXPECT_EQ(device.calls, QStringList{QStringLiteral("acquire")});

        scripted_dialogs().clear();
        // Both ways in are refused during a fit, the window's own call and the batch window's for
        // sample 2. Each shows its message, hence two, and the device's record keeps the single
        // acquire from before.
        window.global_fitting = true;
        EXPECT_FALSE(window.batch_acquire_spectra());
        EXPECT_FALSE(window.the_batch_control->acquire_spectra_at(2));
        EXPECT_EQ(device.calls, QStringList{QStringLiteral("acquire")});
        EXPECT_EQ(scripted_dialogs().messages().size(), 2);
        EXPECT_EQ(scripted_dialogs().messages().front(),
                  "Spectra cannot be acquired while a fit runs: stop the fit first.");
        window.global_fitting = false;
    }
    reset_device_kind_table();
}

// A batch series of three samples that fails at the second, its device delivering nothing or its
// file not writable: the series stops there with the device's or the writer's message, and the
// second and third samples' files are not written.
TEST(keldo_main_window, a_batch_series_stops_at_the_first_sample_without_a_new_spectrum_or_file)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    struct failure_case {
        const char* what;
        bool device_fails;
        const char* message;
    };
    // A null message means that the text before the closing one is not compared, so the writer's
    // wording stays open in the second case.
    const failure_case cases[] = {
        {"no new spectrum", true, "No response from the test device."},
        {"file not writable", false, nullptr},
    };
    for (const failure_case& each : cases) {
        SCOPED_TRACE(each.what);
        // A new folder for each case keeps the files of the first out of the directory listing of
        // the second.
        QTemporaryDir folder;
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        auto& device = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
        TSpectrum_simulation& spectrum = *window.the_spectra->spectrum(0);
        // File names are built from the prefix, the sample number padded to five digits, an
        // underscore and the spectrum's name, so sample 2 with prefix S begins with S00002_.
        const QString second_file = QStringLiteral("S00002_") + spectrum.name() + QStringLiteral(".spc");
        // Either the device fails its second acquisition, or a directory already occupies the
        // second file's name, so that no file can be opened for writing there.
        if (each.device_fails)
            device.failing_acquisition = 2;
        else
            ASSERT_TRUE(QDir(folder.path()).mkdir(second_file));
        spectrum.import_measured_data = true;
        Tbatch_control& batch = *window.the_batch_control;
        batch.prepare_new_batch();
        batch.write_cell_text(batch_sheets::input_options_sheet, 2, 2, folder.path());
        batch.write_cell_number(batch_sheets::input_options_sheet, 2, 3, 4);
        batch.write_cell_text(batch_sheets::input_options_sheet, 2, 5, QStringLiteral("spc"));
        scripted_dialogs().clear();
        // The series runs to its end inside one call, so every answer has to be waiting
        // beforehand. The text answers are taken in the order queued: "3" is the number of samples
        // and "S" the prefix of the file names.
        scripted_dialogs().queue_text(QStringLiteral("3"));
        scripted_dialogs().queue_text(QStringLiteral("S"));
        scripted_dialogs().queue_button(dialog_answer::yes);
        scripted_dialogs().queue_text(QStringLiteral("0"));

        batch.acquire_series_of_spectra();

        // Two in both cases: a failed acquisition is recorded as well, and the third sample is
        // never tried.
        EXPECT_EQ(device.calls.count(QStringLiteral("acquire")), 2);
        QStringList expected{QStringLiteral("S00001_") + spectrum.name() + QStringLiteral(".spc")};
        if (!each.device_fails)
            expected << second_file;
        // The listing includes directories, so the one blocking the second name is expected in the
        // second case. QDir sorts by name by default, which puts S00001 before S00002.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), expected);
        // The two conditions must be opposite. When the device fails, nothing may exist under the
        // second name; when writing fails, the directory must still be there and not have been
        // replaced by a file.
        EXPECT_TRUE(QFileInfo(folder.filePath(second_file)).isDir() != each.device_fails);
        const QStringList messages = scripted_dialogs().messages();
        // At least two messages are needed before the index size - 2 is used below; with fewer it
        // would be negative.
        ASSERT_GE(messages.size(), 2);
        if (each.message) {
            EXPECT_EQ(messages[messages.size() - 2], QString::fromLatin1(each.message));
        }
        EXPECT_EQ(messages.back(), QStringLiteral("Data acquisition stopped at sample S00002."));
        EXPECT_FALSE(messages.contains(QStringLiteral("All spectra have been measured!")));
    }
    reset_device_kind_table();
}

// The main window's series of three samples (also the script word's) whose device delivers
// nothing at the second, or whose save of the second fails: the series stops there with the
// device's message, the first sample is saved and has its results column, the second has none.
TEST(keldo_main_window, the_main_windows_series_stops_at_the_first_failed_sample)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    struct failure_case {
        const char* what;
        int32_t failing_acquisition, failing_save;
        const char* message;
        int32_t saves;
    };
    // A 0 means that this step never fails. The last number counts attempted saves: a failed
    // second acquisition is not saved, leaving 1, while a failed second save was still attempted,
    // giving 2.
    const failure_case cases[] = {
        {"no new spectrum", 2, 0, "No response from the test device.", 1},
        {"failed save", 0, 2, "The test device's spectrum could not be written.", 2},
    };
    for (const failure_case& each : cases) {
        SCOPED_TRACE(each.what);
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        auto& device = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
        device.failing_acquisition = each.failing_acquisition;
        device.failing_save = each.failing_save;
        window.save_acquired_spectra = true;
        window.sample_description_text = QStringLiteral("S");
        window.data_acquisition_series_no_points = 3;
        window.data_acquisition_series_delay_ms = 0;
        scripted_dialogs().clear();

        window.execute_script({QStringLiteral("data acquisition: do it")});

        EXPECT_EQ(device.calls.count(QStringLiteral("acquire")), 2);
        EXPECT_EQ(device.calls.count(QStringLiteral("save")), each.saves);
        // The series numbers its samples by adding a dot and the count to the description, so S
        // becomes S.1 and S.2. The next check makes sure that the plain S is back after the stop.
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{QString::fromLatin1(each.message), QStringLiteral("Data acquisition stopped at sample S.2.")}));
        EXPECT_EQ(window.sample_description_text, QStringLiteral("S"));
        Treport_window& book = *engine_report_window();
        const QString sheet = QStringLiteral("Data acquisition results");
        EXPECT_EQ(book.read_cell_text(sheet, 2, 2), QStringLiteral("S.1"));
        EXPECT_TRUE(book.cell_is_empty(sheet, 2, 3)) << book.read_cell_text(sheet, 2, 3).toStdString();
        // clear_sheet takes no sheet name, so the results sheet is selected first. Once emptied,
        // it leaves no S.1 behind that could satisfy the check of the next pass.
        book.select_sheet(sheet);
        book.clear_sheet();
    }
    reset_device_kind_table();
}

// The calibration words of scripts ask the real device list.
TEST(keldo_main_window, a_device_due_for_calibration_stops_the_script)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    // Declared outside the window's block, so the hand-driven clock outlives the window that reads
    // it.
    const manual_ticks ticks;
    {
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        generic_spectrometer& device = *window.the_spectrometers().create_device(test_kind);
        rename_object(device, QStringLiteral("Probe"));
        device.tolerated_number_of_seconds_after_calibration = 60;
        device.store_last_calibration_time();
        // The temporary string shows how far the script came: "third" after a full run, "first"
        // when the calibration line ended it. PROBE in the script also has to find the device
        // named Probe.
        const QStringList script{QStringLiteral("set temporary string, first"),
                                 QStringLiteral("exit if calibration needed, PROBE, Calibrate the probe"),
                                 QStringLiteral("set temporary string, third")};
        scripted_dialogs().clear();
        window.execute_script(script);
        EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("third"));
        // Moves the clock on by 61 s, past the tolerated 60 s, so the same script now stops. On
        // the first run no time had passed since the stored calibration.
        ticks.source().now += 61000;
        window.execute_script(script);
        EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("first"));
        // The messages were cleared before the first run, so a single entry also proves that the
        // first run asked for nothing.
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Calibrate the probe")});

        // The menu items switch the devices' connection while a configuration loads.
        const auto click = [&window](const QString& caption) {
            // The search goes through submenus as well and triggers the first item with this
            // caption. A missing caption is reported as a failure but does not end the test.
            for (QAction* item : window.MainMenu1->findChildren<QAction*>())
                if (item->text() == caption)
                    return item->trigger();
            ADD_FAILURE() << caption.toStdString();
        };
        // Switched off first and on last, so the global flag is true again for the tests that
        // follow.
        click(QStringLiteral("Do not activate hardware components when loading"));
        EXPECT_FALSE(initizaliz_hardware_components_when_loading);
        click(QStringLiteral("Activate hardware components when loading"));
        EXPECT_TRUE(initizaliz_hardware_components_when_loading);
    }
    reset_device_kind_table();
}

// The position and reference words of scripts reach the devices of the real device list.
TEST(keldo_main_window, script_positions_and_references_come_from_the_named_device)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    {
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        auto& traverse = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
        rename_object(traverse, QStringLiteral("Traverse"));
        // A half goes to the even neighbour: 20.5 becomes 20 here and 3.5 becomes 4 below.
        // Rounding up would give 21, and cutting off would give 3.
        traverse.position = 20.5f;
        window.execute_script({QStringLiteral("take sample position y from traverse, TRAVERSE"),
                               QStringLiteral("store angle dependent reference, traverse, 2, 1+1, 3")});
        EXPECT_EQ(window.sample_y, 20.0f);
        // The script's arguments are evaluated before they reach the device, so 1+1 arrives as 2.
        // The script passes three values, and the record ends with 0 for the fourth.
        EXPECT_EQ(traverse.calls, (QStringList{QStringLiteral("position_mm"), QStringLiteral("store reference 2 2 3 0")}));

        traverse.position = 3.5f;
        // This word sets both coordinates, where the traverse word sets only y.
        window.execute_script({QStringLiteral("take sample position from x_y_table, Traverse")});
        EXPECT_EQ(window.sample_x, 4.0f);
        EXPECT_EQ(window.sample_y, 4.0f);
        // An unknown device gives 0, which overwrites the 4 from before instead of leaving it in
        // place.
        window.execute_script({QStringLiteral("take sample position y from traverse, nodevice")});
        EXPECT_EQ(window.sample_y, 0.0f);
    }
    reset_device_kind_table();
}

// A configuration from elsewhere whose trigger device runs a script at every automation step, and
// whose automation starts by itself: the one question names the trigger's script; after "Open
// without running" the automation stays off and the trigger runs nothing, after "Run" both go.
TEST(keldo_main_window, a_configuration_from_elsewhere_starts_its_trigger_only_when_let_run)
{
    ASSERT_TRUE(create_startup_folders());
    register_view_elements();
    register_master_model_kind();
    register_u_value_factory();
    {
        QTemporaryDir folder;
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        auto& trigger = dynamic_cast<qarn_trigger&>(*window.the_spectrometers().create_device(QStringLiteral("Trigger")));
        rename_object(trigger, QStringLiteral("Gate"));
        trigger.formula = QStringLiteral("1");
        // The trigger refers to its script by name only; the script element renamed to Fire below
        // is the one it finds.
        trigger.scripts_above_threshold = {QStringLiteral("Fire")};
        window.views->new_item(QString());
        TView_list& page = *window.views->page(window.views->count() - 1);
        auto* script = dynamic_cast<script_view*>(page.create_element(QStringLiteral("Script")));
        ASSERT_NE(script, nullptr);
        rename_object(*script, QStringLiteral("Fire"));
        script->the_script = {QStringLiteral("show message dialog, trigger script ran")};
        window.automation_autostart = true;
        // Set before saving, so that the autostart and this interval are part of the saved
        // configuration. The interval is long enough that no second step falls into the test,
        // which leaves the run count to the first step alone.
        window.automation_time_interval = 100000000;
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(folder.filePath(QStringLiteral("made.kq2")));
        ASSERT_TRUE(window.SaveAs1Click()) << scripted_dialogs().messages().join(u'|').toStdString();
        // The automation has to be off before the loop, where automation_timer_is_on is to show
        // the effect of opening the file and nothing else.
        window.stop_automation_timer();
        const QString received = folder.filePath(QStringLiteral("received.kq2"));
        // The window wrote made.kq2 itself; the copy has a name it has never saved, so it counts
        // as a configuration from elsewhere.
        ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("made.kq2")), received));
        const auto trigger_runs = [] { return scripted_dialogs().messages().count(QStringLiteral("trigger script ran")); };

        // "No" comes first, because after "yes" the timer is running and would blur the check that
        // it stays off.
        for (const dialog_answer answer : {dialog_answer::no, dialog_answer::yes}) {
            SCOPED_TRACE(answer == dialog_answer::yes ? "run" : "open without running");
            scripted_dialogs().clear();
            scripted_dialogs().queue_file(received);
            scripted_dialogs().queue_button(answer);
            window.Open1Click();
            QStringList questions;
            // Other dialogs may be in the log too, so entries are picked by caption. One question
            // in each pass also shows that the first answer is not remembered for the second
            // opening.
            for (const scripted_user_dialogs::shown& shown : scripted_dialogs().log)
                if (shown.caption == QStringLiteral("Scripts of a configuration"))
                    questions << shown.text;
            ASSERT_EQ(questions.size(), 1);
            EXPECT_TRUE(questions.front().contains(
                QStringLiteral("the script \"Fire\" of the trigger device \"Gate\":\nshow message dialog, trigger script ran")))
                << questions.front().toStdString();
            // The automation's first step comes as it starts: after the answer, and only after "Run".
            const bool runs = answer == dialog_answer::yes;
            EXPECT_EQ(window.automation_timer_is_on(), runs);
            // The log is cleared at the start of each pass, so the count covers this opening
            // alone.
            EXPECT_EQ(trigger_runs(), runs ? 1 : 0);
        }
        window.stop_automation_timer();
    }
    reset_device_kind_table();
}

// Adds nothing to avaspec_test but a suite name of its own: GoogleTest wants one fixture class per
// suite, and the tests above use plain TEST under keldo_main_window.
class keldo_main_window_avantes : public avaspec_test {};

// The custom acquisition's first step: only a running measurement of an Avantes Ethernet two-channel
// device first in the device list is stopped, and then nothing else happens.
TEST_F(keldo_main_window_avantes, the_custom_acquisition_stops_a_running_two_channel_measurement_first)
{
    ASSERT_TRUE(create_startup_folders());
    reset_device_kind_table();
    provide_avantes_multi_spectrometer_kinds();
    add_device(avs_port_ethernet, QStringLiteral("ETH0000001"));
    add_device(avs_port_ethernet, QStringLiteral("ETH0000002"));
    {
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        // Without a device in the list there is nothing to stop, and the answer is false.
        EXPECT_FALSE(window.bulk_analysis_stop_running_measurement());

        nv_spectrometer_list& devices = window.the_spectrometers();
        auto* made = dynamic_cast<avantes_ethernet_double*>(devices.create_device(QStringLiteral("Avantes Ethernet double")));
        ASSERT_NE(made, nullptr);
        avantes_ethernet_double& avantes = *made;
        const auto stops = [&] { return simulator->call_log.filter(QStringLiteral("AVS_StopMeasure")).size(); };
        // Creating the device may already have logged stops, so later counts are compared with
        // this number and not with zero.
        const qsizetype before = stops();
        EXPECT_FALSE(window.bulk_analysis_stop_running_measurement());
        EXPECT_EQ(stops(), before);

        // The flag is set by hand, so the window takes a measurement to be running without one
        // having been started.
        avantes.the_avantes_spectrometers->measurement_in_progress_flag = true;
        // The mode and the description serve as markers: if the acquisition went on after the
        // stop, it could change them, so both must come back untouched.
        bulk_analysis_file_processing_mode = 3;
        window.set_sample_description(QStringLiteral("kept"));
        window.bulk_analysis_acquire_custom1(QStringLiteral("P_1"), QStringLiteral("7"), 2026, 1, 2, 3, 4, 5, 0);
        EXPECT_GT(stops(), before);
        EXPECT_EQ(bulk_analysis_file_processing_mode, 3);
        EXPECT_EQ(window.sample_description(), QStringLiteral("kept"));
        // The mode is global and would carry over into later tests, so it is put back to 0.
        bulk_analysis_file_processing_mode = 0;
        avantes.the_avantes_spectrometers->measurement_in_progress_flag = false;
        // Removes the devices while the window and the simulator both still exist. Row 1 is chosen
        // anew on each pass, and the loop ends once the list is empty.
        while (devices.count() > 0) {
            devices.grid_row = 1;
            devices.delete_item();
        }
    }
    reset_device_kind_table();
}

}  // namespace
