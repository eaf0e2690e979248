// The loops that acquire a series of samples wait between the samples with the event loop running.
// What the user does meanwhile through the windows (delete the device or a spectrum the series
// measures into, File > New) is refused with a message naming the series, and the series ends with
// every sample measured.

#include "acquire/keldo_main_window.h"

#include "acquire/tests/acquire_fixture.h"

#include "acquire/spectrometer_list.h"
#include "fitting/batch_sheets.h"
#include "foundation/folders.h"
#include "foundation/running_work.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/batch_control_window.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int32_t samples = 3;

struct user_action {
    const char* name;
    // The words the refusal starts with.
    QString refused;
    std::function<void(Tkeldo_main_window&)> run;
};

struct series_loop {
    const char* name;
    // The work as the refusal names it.
    QString work;
    std::function<void(Tkeldo_main_window&, const QString& folder)> run;
};

std::vector<user_action> actions_during_a_series()
{
    return {
        {"Delete the device", QStringLiteral("Delete"),
         [](Tkeldo_main_window& window) {
             window.the_spectrometers().grid_row = 1;
             window.the_spectrometers().delete_item();
         }},
        {"Delete the spectrum", QStringLiteral("Delete"),
         [](Tkeldo_main_window& window) {
             window.the_spectra->grid_row = 1;
             window.the_spectra->delete_item();
         }},
        {"File > New", QStringLiteral("A new configuration"),
         [](Tkeldo_main_window& window) { window.Startconfiguration1Click(); }},
    };
}

std::vector<series_loop> series_loops()
{
    return {
        {"batch window", QStringLiteral("the batch window's data acquisition"),
         [](Tkeldo_main_window& window, const QString& folder) {
             Tbatch_control& batch = *window.the_batch_control;
             batch.prepare_new_batch();
             batch.write_cell_text(batch_sheets::input_options_sheet, 2, 2, folder);
             batch.write_cell_number(batch_sheets::input_options_sheet, 2, 3, 4);
             batch.write_cell_text(batch_sheets::input_options_sheet, 2, 5, QStringLiteral("spc"));
             // Samples, their name, no prompts, 500 ms between them.
             scripted_dialogs().queue_text(QString::number(samples));
             scripted_dialogs().queue_text(QStringLiteral("S"));
             scripted_dialogs().queue_button(dialog_answer::yes);
             scripted_dialogs().queue_text(QStringLiteral("500"));
             batch.acquire_series_of_spectra();
         }},
        {"data acquisition series", QStringLiteral("the data acquisition series"),
         [](Tkeldo_main_window& window, const QString&) {
             window.data_acquisition_series_no_points = samples;
             window.data_acquisition_series_delay_ms = 500;
             window.data_acquisition_do_it();
         }},
    };
}

TEST(batch_loops, what_a_series_measures_into_stays_while_it_runs)
{
    ASSERT_TRUE(create_startup_folders());
    register_recording_device_kind();
    for (const series_loop& loop : series_loops())
        for (const user_action& action : actions_during_a_series()) {
            SCOPED_TRACE(std::string(loop.name) + ": " + action.name);
            const manual_ticks ticks;
            QTemporaryDir folder;
            Tkeldo_main_window window;
            window.FormCreate({QStringLiteral("-Embedding")});
            auto& device = dynamic_cast<recording_device&>(*window.the_spectrometers().create_device(test_kind));
            TSpectrum_simulation* spectrum = window.the_spectra->spectrum(0);
            ASSERT_NE(spectrum, nullptr);
            spectrum->import_measured_data = true;
            scripted_dialogs().clear();

            // The user's action comes from the event loop, which only the series runs.
            QString running;
            QTimer::singleShot(0, &window, [&] {
                running = running_work_name();
                action.run(window);
            });
            loop.run(window, folder.path());

            EXPECT_EQ(running, loop.work);
            const QStringList messages = scripted_dialogs().messages();
            EXPECT_TRUE(messages.contains(refused_while_running_text(action.refused, loop.work)))
                << messages.join(u'|').toStdString();
            EXPECT_EQ(device.calls.count(QStringLiteral("acquire")), samples);
            ASSERT_EQ(window.the_spectrometers().count(), 1);
            EXPECT_EQ(window.the_spectrometers().device(0), &device);
            EXPECT_EQ(window.the_spectra->spectrum(0), spectrum);
            EXPECT_TRUE(running_work_name().isEmpty());
        }
    reset_device_kind_table();
}

}  // namespace
