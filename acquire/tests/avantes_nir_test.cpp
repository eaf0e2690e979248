// The Avantes NIR driver window: the scan wait with its time-out, the initialisation from a fresh
// scan, the refused scans, "Conf." with the configuration file in the stream, and an instrument
// program that cannot be reached.

#include "acquire/avantes_nir.h"
#include "foundation/object_generation.h"
#include "platform/nir_instrument/nir_instrument_simulator.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Gives each driver window a simulated instrument and a clock moved by hand, so that waits of
// several seconds cost no real time.
class avantes_nir_test : public testing::Test {
protected:
    avantes_nir_test()
    {
        // The maker runs whenever a window is constructed and reads scan_ms at that time, so a
        // test sets the duration before it creates the window.
        install_nir_instrument_maker([this] {
            auto made = std::make_unique<nir_instrument_simulator>();
            made->scan_ms = scan_ms;
            made->points = 64;
            made->first_nm = 1000.0;
            made->last_nm = 1630.0;
            // Kept without ownership. It points to the instrument made last and is valid only as
            // long as the window that owns it.
            instrument = made.get();
            return made;
        });
    }
    ~avantes_nir_test() override
    {
        // The maker captures this fixture and must not outlive it. The file version is global too
        // and is put back for the next test.
        install_nir_instrument_maker(nullptr);
        file_object_version = current_program_object_version;
    }

    int64_t scan_ms = 1000;
    nir_instrument_simulator* instrument = nullptr;
    manual_ticks ticks;
};

TEST_F(avantes_nir_test, a_scan_completing_at_the_last_poll_initialises_and_one_still_busy_then_fails)
{
    // Both cases ask for the status 39 times, which works out at 200 ms per poll: 39 * 200 = 7800.
    // A scan of 7800 ms is finished at the last question; one of 8000 ms is still busy, and after
    // a final 200 ms the wait is given up without asking again.
    for (int64_t duration : {7800, 8000}) {
        scan_ms = duration;
        scripted_dialogs().clear();
        Tavantes_nir_main window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Avantes NIR spectrometer"));
        EXPECT_FALSE(window.spectrometer_ready);
        const uint32_t before = ticks.source().now;
        const bool ready = window.Initialize_spectrometer();
        EXPECT_EQ(instrument->call_log.count(QStringLiteral("status")), 39) << duration;
        if (duration == 7800) {
            EXPECT_TRUE(ready);
            EXPECT_EQ(ticks.source().now - before, 7800u);
            // Size and range come from the scan just taken, not from fixed settings, and later
            // scans are measured against them.
            EXPECT_EQ(window.dev_nop, 64);
            EXPECT_EQ(window.dev_min, 1000.0f);
            EXPECT_EQ(window.dev_max, 1630.0f);
            EXPECT_EQ(window.no_points, 64);
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
        } else {
            EXPECT_FALSE(ready);
            EXPECT_FALSE(window.spectrometer_ready);
            EXPECT_EQ(ticks.source().now - before, 8000u);
            EXPECT_EQ(scripted_dialogs().messages(),
                      (QStringList{QStringLiteral("No response from Avantes NIR spectrometer!"),
                                   QStringLiteral("Initialization of spectrometer failed!")}));
        }
    }
}

TEST_F(avantes_nir_test, scans_of_another_size_are_ignored_and_of_another_range_refused)
{
    Tavantes_nir_main window;
    ASSERT_TRUE(window.Initialize_spectrometer());
    window.raw_spectrum();
    const std::vector<float> taken = window.raw->y_data;
    ASSERT_EQ(taken.size(), 64u);
    EXPECT_GT(taken[32], 800.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // The mark of -1 must survive the three scans that follow: 65 points are dropped silently, an
    // end at 1640 instead of 1630 nm is reported, and a busy instrument runs into the time-out.
    std::fill(window.raw->y_data.begin(), window.raw->y_data.end(), -1.0f);
    instrument->points = 65;
    window.raw_spectrum();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    // Back to the right size, so that the range alone is the reason for the refusal.
    instrument->points = 64;
    instrument->last_nm = 1640.0;
    window.raw_spectrum();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Spectral range of the received spectrum does not match the expected "
                                         "range!\n\rPlease contact Halvik Hard- and Software.")});
    instrument->busy = true;
    window.raw_spectrum();
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("No response from NIR spectrometer!\n\r\n\rPlease check if test_ocx_hv.exe is running "
                             "properly!"));
    EXPECT_EQ(window.raw->y_data, std::vector<float>(64, -1.0f));
}

TEST_F(avantes_nir_test, conf_takes_the_configuration_file_which_the_stream_keeps)
{
    Tavantes_nir_main window;
    // The instrument exists as soon as the window is constructed; no initialisation is needed
    // before.
    instrument->configuration_file = QStringLiteral("C:\\NIR\\line 3.stp");
    // The click takes over the path held by the instrument and also initialises the spectrometer,
    // which is ready afterwards.
    window.conf_button->click();
    EXPECT_EQ(window.the_config_file, QStringLiteral("C:\\NIR\\line 3.stp"));
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.import_dialog.filter, QStringLiteral("Avantes NIR configuration|*.stp"));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    window.store_config(stream);
    stream.seek(0);
    file_object_version = current_program_object_version;
    // Constructing this window makes a second instrument, and the fixture's pointer now refers to
    // that one.
    Tavantes_nir_main read;
    read.load_config(stream);
    // Loading must read exactly what storing wrote, or data that follow in the same stream would
    // be read from the wrong place.
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(read.the_config_file, QStringLiteral("C:\\NIR\\line 3.stp"));
    EXPECT_EQ(read.import_dialog.file_name, QStringLiteral("C:\\NIR\\line 3.stp"));
    EXPECT_TRUE(read.spectrometer_ready);
}

TEST_F(avantes_nir_test, without_the_instrument_program_the_device_exists_unready)
{
    // Replaces the fixture's maker before the device is created. The return type has to be written
    // out, because a lambda that only throws would be taken as returning void.
    install_nir_instrument_maker([]() -> std::unique_ptr<nir_instrument_object> {
        throw automation_object_error(QStringLiteral("Invalid class string"));
    });
    avantes_nir device;
    EXPECT_EQ(device.type_spec.text(), QStringLiteral("Avantes NIR"));
    Tavantes_nir_main& window = *device.the_avantes_spectrometer;
    EXPECT_EQ(window.the_spectrometer, nullptr);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().endsWith(QStringLiteral("Invalid class string")));
    // Without an instrument the call returns false instead of waiting or throwing.
    EXPECT_FALSE(window.Initialize_spectrometer());
    EXPECT_FALSE(window.spectrometer_ready);
}

}  // namespace
