// The OMT driver window and its device kind on our simulated OMT spectrometer: initialization,
// resampling onto the even axis, polling on the tick source, the status line, the flags, the
// parameter dialog and the mode without hardware.

#include "acquire/omt_devices.h"
#include "acquire/tests/acquire_fixture.h"

#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/spectral_unit.h"
#include "platform/omt/omt_simulator.h"
#include "test_support/manual_ticks.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

// Gives each test the OMT kind, a manual clock and helpers for a simulated device. The library is
// global and creating a device initializes the hardware at once, so install has to be called
// before made; errors and limits for the initialization must be set between the two.
class omt_test : public acquire_test {
protected:
    omt_test()
    {
        scripted_dialogs().clear();
        provide_omt_kind();
        seed_random_gauss(3);
    }
    ~omt_test() override
    {
        // Both hooks are global. The modal runner of the dialog test refers to a local variable of
        // that test and must not outlive it.
        install_omt_library(nullptr);
        install_modal_runner(nullptr);
    }

    // A simulated device of pixels at the wavelengths, noiseless.
    omt_simulator& install(std::vector<double> wavelengths)
    {
        auto made = std::make_unique<omt_simulator>();
        made->wavelengths = std::move(wavelengths);
        // With gain and read noise at zero the counts do not scatter, so tests can compare them
        // exactly.
        made->simulator.detector.gain = 0.0;
        made->simulator.detector.read_noise = 0.0;
        // Taken before the ownership moves to the library. The reference must not be used once
        // another library is installed.
        omt_simulator& simulator = *made;
        install_omt_library(std::move(made));
        return simulator;
    }
    static std::vector<double> even(int32_t pixels, double first, double step)
    {
        std::vector<double> values(static_cast<size_t>(pixels));
        for (int32_t i = 0; i < pixels; ++i)
            values[size_t(i)] = first + step * i;
        return values;
    }
    omt_USB_single& made() { return add<omt_USB_single>(QStringLiteral("omt USB (single)"), QStringLiteral("omt")); }

    // Time passes only as the code under test waits on these ticks, which lets a test compare
    // durations exactly and run through a time-out without real delay.
    manual_ticks ticks;
};

TEST_F(omt_test, creation_initializes_the_device_in_four_steps)
{
    omt_simulator& simulator = install(even(16, 400.0, 1.5));
    simulator.minimum_integration_ms = 200;  // the device answers 21 to the default of 100 ms
    omt_USB_single& device = made();
    Tomt_main& w = *device.the_omt_spectrometer;
    // The answer 21 to the integration time does not end the initialization: the other three calls
    // follow and no message appears. The wavelength array is requested with one element more than
    // there are pixels, 17 for 16.
    EXPECT_EQ(simulator.call_log, (QStringList{"osp_SetIntTime(0, 100)", "osp_SetAverage(0, 1)", "osp_GetPixels(0)",
                                               "osp_GetWlArray(0, 17)"}));
    EXPECT_TRUE(w.spectrometer_ready);
    EXPECT_TRUE(w.hardware_check);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(w.dev_nop, 16);
    EXPECT_EQ(w.dev_min, 400.0f);
    // The last of the 16 pixels lies at 400 + 15 * 1.5 = 422.5 nm.
    EXPECT_EQ(w.dev_max, 422.5f);
    EXPECT_EQ(w.wavelengths.size(), 17u);
    EXPECT_EQ(device.required_object_generation, 3.48f);
    EXPECT_EQ(device.name_of_spectrum(1), QStringLiteral("Channel 1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("omt"));
    // Nothing measured yet: every flag is down.
    EXPECT_FALSE(w.dark_ok || w.background_ok || w.signal_ok);
    EXPECT_EQ(w.dark_max, 70000);
    EXPECT_EQ(w.corr->y_data.size(), 20u);
    EXPECT_EQ(w.spectrometer_info->text(), QStringLiteral("Spectrometer status"));
}

// Each step runs only if the one before succeeded, so the number of logged calls equals the
// position of the failing step. The message of that step is followed by a general one, and the
// window stays unready.
TEST_F(omt_test, the_first_failing_step_ends_the_initialization)
{
    const struct {
        const char* call;
        int32_t error;
        const char* message;
        int32_t calls;
    } cases[] = {
        {"osp_SetIntTime", 4, "osp_setinttime error 4", 1},
        {"osp_SetAverage", 5, "osp_setaverage error 5", 2},
        {"osp_GetPixels", 6, "osp_getpixels error 6", 3},
        {"osp_GetWlArray", 8, "osp_getwlarray error 8", 4},
    };
    for (const auto& c : cases) {
        // A new simulator for each case starts with an empty call log and without the error of the
        // case before.
        omt_simulator& simulator = install(even(8, 500.0, 2.0));
        simulator.injected_errors[QString::fromLatin1(c.call)] = c.error;
        scripted_dialogs().clear();
        // Constructing the window alone calls nothing in the library; otherwise the counts below
        // would be higher.
        Tomt_main w;
        w.hardware_initialization();
        EXPECT_EQ(scripted_dialogs().messages(), (QStringList{c.message, "Initialization failed"})) << c.call;
        EXPECT_EQ(simulator.call_log.size(), c.calls) << c.call;
        EXPECT_FALSE(w.spectrometer_ready);
        EXPECT_FALSE(w.hardware_check);
    }
}

TEST_F(omt_test, pixels_on_the_output_grid_keep_their_counts_exactly)
{
    omt_simulator& simulator = install(even(9, 400.0, 1.5));
    simulator.fixed_counts = {11, 22, 33, 44, 55, 66, 77, 88, 99};
    omt_USB_single& device = made();
    Tomt_main& w = *device.the_omt_spectrometer;
    // Entry j is the position of output point j counted in pixels, with fractions. Here the pixels
    // lie on the even grid already, so each position is a whole number and no count is mixed with
    // its neighbour.
    for (int32_t j = 1; j <= 7; ++j)
        EXPECT_EQ(w.wl_array[size_t(j)], float(j));
    w.raw_spectrum();
    EXPECT_EQ(w.raw->y_data, (std::vector<float>{11, 22, 33, 44, 55, 66, 77, 88, 99}));
    EXPECT_EQ(w.min_signal, 11);
    EXPECT_EQ(w.max_signal, 99);
    EXPECT_EQ(w.spectrometer_info->text(),
              QStringLiteral("Hardware present      Integration time: 100 ms     Signal: 11 ... 99"));
}

TEST_F(omt_test, uneven_pixels_are_interpolated_between_their_neighbours)
{
    // Output grid 400, 402, 404, 406, 408 over pixels at 400, 401, 403, 406, 408.
    omt_simulator& simulator = install({400.0, 401.0, 403.0, 406.0, 408.0});
    simulator.fixed_counts = {100, 200, 400, 700, 900};
    Tomt_main& w = *made().the_omt_spectrometer;
    // 402 nm lies halfway between pixel 1 at 401 and pixel 2 at 403, hence 1.5. 404 nm lies a
    // third of the way from pixel 2 at 403 to pixel 3 at 406. The counts follow the same
    // fractions: 200 + 200 / 2 = 300 and 400 + 300 / 3 = 500.
    EXPECT_FLOAT_EQ(w.wl_array[1], 1.5f);
    EXPECT_FLOAT_EQ(w.wl_array[2], 2.0f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(w.wl_array[3], 3.0f);
    w.raw_spectrum();
    EXPECT_FLOAT_EQ(w.raw->y_data[1], 300.0f);
    EXPECT_FLOAT_EQ(w.raw->y_data[2], 500.0f);
    EXPECT_FLOAT_EQ(w.raw->y_data[3], 700.0f);
    EXPECT_EQ(w.raw->y_data[4], 900.0f);
}

TEST_F(omt_test, a_measurement_waits_for_its_end_or_the_time_out_and_reports_errors)
{
    omt_simulator& simulator = install(even(8, 500.0, 2.0));
    Tomt_main& w = *made().the_omt_spectrometer;
    simulator.integration_ms = 250;
    simulator.averages = 2;
    int64_t before = my_gettickcount();
    w.raw_spectrum();
    // Two averages of 250 ms each have to pass before the device reports its end.
    EXPECT_EQ(my_gettickcount() - before, 500);

    // A device that never finishes is read after the time-out.
    simulator.integration_ms = 100000;
    before = my_gettickcount();
    w.raw_spectrum();
    // Polling ends at the first tick beyond the period, hence the extra one. The time-out shows no
    // message, and the counts are read all the same.
    EXPECT_EQ(my_gettickcount() - before, Tomt_main::osp_timeout_period + 1);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    simulator.integration_ms = 1;
    simulator.injected_errors = {{"osp_Acquire", 2}, {"osp_GetStatus", 3}, {"osp_GetIntTime", 4}};
    w.raw_spectrum();
    // Errors of the acquisition and the status call are shown in message boxes, while a failed
    // query of the integration time only replaces its part of the status line.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"osp_acquire error 2", "osp_getstatus error 3"}));
    EXPECT_TRUE(w.spectrometer_info->text().startsWith(
        QStringLiteral("Hardware present      Error getting device integration time   Signal: ")));

    scripted_dialogs().clear();
    simulator.injected_errors = {{"osp_GetAcquisition", 7}};
    // The failed start and status query of the measurement before do not lower OK. A failure to
    // fetch the counts does, as the second call shows.
    w.get_OK();
    EXPECT_TRUE(w.OK);
    w.raw_spectrum();
    w.get_OK();
    EXPECT_FALSE(w.OK);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"osp_getacquisition error 7"});
}

// The sample flag goes up only if the strongest count is below 65500: 65499 passes, 65500 does
// not. A dark measurement raises its own flag and leaves the sample flag alone.
TEST_F(omt_test, a_signal_above_65500_warns_and_keeps_the_sample_flag_down)
{
    omt_simulator& simulator = install(even(4, 500.0, 2.0));
    omt_USB_single& device = made();
    Tomt_main& w = *device.the_omt_spectrometer;
    simulator.fixed_counts = {1000, 2000, 3000, 4000};
    device.dark_spectrum();
    EXPECT_TRUE(w.dark_ok);
    EXPECT_FALSE(w.signal_ok);
    simulator.fixed_counts = {1000, 65501, 3000, 4000};
    device.acquire();
    EXPECT_FALSE(w.signal_ok);
    EXPECT_EQ(w.spectrometer_info->text(),
              QStringLiteral("Hardware present      Integration time: 100 ms     Signal: 1000 ... 65501"
                             "   !!! Warning: Signal too strong !!!"));
    simulator.fixed_counts = {1000, 65500, 3000, 4000};
    device.acquire();
    EXPECT_FALSE(w.signal_ok);
    simulator.fixed_counts = {1000, 65499, 3000, 4000};
    device.acquire();
    EXPECT_TRUE(w.signal_ok);
}

TEST_F(omt_test, without_a_library_the_window_is_ready_at_once_and_makes_up_counts)
{
    install_omt_library(nullptr);
    omt_USB_single& device = made();
    Tomt_main& w = *device.the_omt_spectrometer;
    EXPECT_FALSE(w.hardware_present);
    EXPECT_TRUE(w.spectrometer_ready);
    EXPECT_EQ(w.spectral_data.size(), size_t(w.dev_nop) + 1);
    // The counts are made up anew in each round, so only their range can be checked, and the
    // status line is compared with the extremes the window itself found.
    for (int round = 0; round < 3; ++round) {
        w.raw_spectrum();
        for (float v : w.raw->y_data) {
            EXPECT_GE(v, 100.0f);
            EXPECT_LE(v, 30100.0f);
        }
    }
    EXPECT_EQ(w.spectrometer_info->text(), QStringLiteral("No hardware        Signal: ") +
                                               QString::number(w.min_signal) + QStringLiteral(" ... ") +
                                               QString::number(w.max_signal));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(omt_test, the_parameter_dialog_takes_whole_numbers_on_ok_and_nothing_on_cancel)
{
    omt_simulator& simulator = install(even(8, 500.0, 2.0));
    Tomt_main& w = *made().the_omt_spectrometer;
    std::function<int(Tomt_parameters&)> fill;
    // The runner holds fill by reference, so assigning a new function below changes what the next
    // dialog does. The cast throws if any other dialog is opened.
    install_modal_runner([&fill](QDialog& dialog) { return fill(dynamic_cast<Tomt_parameters&>(dialog)); });

    fill = [](Tomt_parameters& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
        EXPECT_EQ(dialog.device_id_edit->text(), QStringLiteral("No assignment"));
        EXPECT_EQ(dialog.integration_time_edit->text(), QStringLiteral("100"));
        dialog.integration_time_edit->setText(QStringLiteral("40"));
        dialog.averaging_edit->setText(QStringLiteral("3"));
        return int(QDialog::Rejected);
    };
    simulator.call_log.clear();
    w.edit_parameters();
    EXPECT_EQ(w.integration_time, 100u);
    EXPECT_EQ(w.averaging, 1u);
    EXPECT_TRUE(simulator.call_log.isEmpty());

    // Each field is taken on its own: the word three is no whole number and keeps the old
    // averaging of 1, while the 40 beside it is accepted.
    fill = [](Tomt_parameters& dialog) {
        dialog.integration_time_edit->setText(QStringLiteral("40"));
        dialog.averaging_edit->setText(QStringLiteral("three"));
        return int(QDialog::Accepted);
    };
    w.edit_parameters();
    EXPECT_EQ(w.integration_time, 40u);
    EXPECT_EQ(w.averaging, 1u);
    // The log was cleared before the cancelled dialog, which added nothing, so its first entry
    // comes from this OK.
    EXPECT_EQ(simulator.call_log.first(), QStringLiteral("osp_SetIntTime(0, 40)"));
    EXPECT_EQ(w.device_name, QStringLiteral("No assignment"));
}

TEST_F(omt_test, a_mirror_file_beside_the_program_becomes_the_correction)
{
    const QString file = file_in_executable_directory(QStringLiteral("reference_mirror_reflectance.txt"));
    {
        // The inner block closes the file before the window is constructed. The window reads it
        // during construction, so it can be removed right afterwards and does not affect other
        // tests.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("400 0.9\n500 0.92\n600 0.94\n700 0.95\n");
    }
    install(even(8, 500.0, 2.0));
    Tomt_main w;
    QFile::remove(file);
    // The file lists wavelengths in nm, but the correction is looked up by wavenumber: 1.0e7 / 600
    // is about 16667 per cm, where the file gives 0.94.
    EXPECT_FLOAT_EQ(w.corr->interpol(1.0e7f / 600.0f), 0.94f);
}

}  // namespace
