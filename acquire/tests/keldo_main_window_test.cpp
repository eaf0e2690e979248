#include "acquire/keldo_main_window.h"

#include "acquire/tests/acquire_fixture.h"

#include "acquire/generic_spectrometer.h"
#include "acquire/spectrometer_list.h"
#include "fitting/master_parameters.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

namespace {

// The engine main window completed by the device layer: one object behind the engine's interfaces
// and the devices' one, with the real device list.
TEST(keldo_main_window, serves_the_devices_with_the_real_device_list)
{
    ASSERT_TRUE(create_startup_folders());
    {
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        EXPECT_EQ(the_engine_main_window, static_cast<engine_main_window*>(&window));
        EXPECT_EQ(the_boss, static_cast<engine_main_window_service*>(&window));
        EXPECT_EQ(&window.window_object(), static_cast<generic_keldo_object*>(&window));
        EXPECT_EQ(static_cast<generic_list*>(&window.the_spectrometers()), window.the_spectrometers_list.get());
        EXPECT_EQ(window.the_spectrometers().name(), QStringLiteral("Spectrometer list"));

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
        second.acquire_at_automation_steps = false;

        window.save_acquired_spectra = true;
        window.acquire_spectra();
        window.acquire_dark_spectra();
        window.acquire_reference_spectra();
        EXPECT_EQ(first.calls, (QStringList{QStringLiteral("acquire"), QStringLiteral("save"), QStringLiteral("dark"),
                                            QStringLiteral("reference")}));
        EXPECT_EQ(second.calls, (QStringList{QStringLiteral("dark"), QStringLiteral("reference")}));

        first.calls.clear();
        second.calls.clear();
        window.global_fitting = true;
        window.acquire_spectra();
        window.acquire_dark_spectra();
        window.acquire_reference_spectra();
        EXPECT_TRUE(first.calls.isEmpty());
        EXPECT_TRUE(second.calls.isEmpty());
        window.global_fitting = false;

        // An automation step acquires when asked to and ends with the triggers.
        window.automation_acquire = true;
        window.start_automation_timer();
        window.automation_timer.stop();
        EXPECT_EQ(first.calls.first(), QStringLiteral("acquire"));
        EXPECT_EQ(first.calls.last(), QStringLiteral("trigger"));
    }
    reset_device_kind_table();
}

// The calibration words of scripts ask the real device list.
TEST(keldo_main_window, a_device_due_for_calibration_stops_the_script)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    const manual_ticks ticks;
    {
        Tkeldo_main_window window;
        window.FormCreate({QStringLiteral("-Embedding")});
        generic_spectrometer& device = *window.the_spectrometers().create_device(test_kind);
        rename_object(device, QStringLiteral("Probe"));
        device.tolerated_number_of_seconds_after_calibration = 60;
        device.store_last_calibration_time();
        const QStringList script{QStringLiteral("set temporary string, first"),
                                 QStringLiteral("exit if calibration needed, PROBE, Calibrate the probe"),
                                 QStringLiteral("set temporary string, third")};
        scripted_dialogs().clear();
        window.execute_script(script);
        EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("third"));
        ticks.source().now += 61000;
        window.execute_script(script);
        EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("first"));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Calibrate the probe")});

        window.Donotactivatehardwarecomponentswhenloading1Click();
        EXPECT_FALSE(initizaliz_hardware_components_when_loading);
        initizaliz_hardware_components_when_loading = true;
    }
    reset_device_kind_table();
}

}  // namespace
