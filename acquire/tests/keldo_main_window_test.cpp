#include "acquire/keldo_main_window.h"

#include "acquire/spectrometer_list.h"
#include "fitting/master_parameters.h"
#include "foundation/folders.h"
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

        window.acquire_spectra();
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_EQ(scripted_dialogs().messages().front(),
                  QStringLiteral("Acquisition is not available in this version of the program."));
    }
    EXPECT_EQ(the_engine_main_window, nullptr);
    EXPECT_EQ(the_boss, nullptr);
}

}  // namespace
