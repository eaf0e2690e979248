// The demonstration as shipped ("start.kq2"): the generator's output, one click on "Acquire new
// spectra" of the tool bar in the program's engine window measures "R" with the demonstration's
// device and "Start" fits it, and a recording dragged by the mouse from the device-list window onto
// "T"'s window is assigned to it.
#include "acquire/demonstration_device.h"

#include "acquire/keldo_main_window.h"
#include "acquire/spectrometer_list.h"
#include "acquire/spectrometer_list_window.h"
#include "acquire/virtual_devices.h"
#include "engine/fit_routine.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "integral_quantities/u_value.h"
#include "test_support/drop_events.h"
#include "test_support/scripted_user_dialogs.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"
#include "views/view_elements.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Built from the path the compiler gives in __FILE__, so acquire/tests/../../data/start.kq2 leads
// to the data folder beside acquire, wherever the tests are started from. It needs the source tree
// to be in place when the test runs.
QString shipped_demo_path()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../data/start.kq2"));
}

// A file that can't be opened gives an empty array and no error here; the size or content checks
// of the caller have to notice it.
QByteArray shipped_demo_bytes()
{
    QFile file(shipped_demo_path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class demonstration_test : public testing::Test {
protected:
    // Runs once, ahead of the first test of the suite, so the kinds are registered before any
    // window loads the shipped configuration and aren't registered again for each test.
    static void SetUpTestSuite()
    {
        register_view_elements();
        register_master_model_kind();
        register_u_value_factory();
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no window is created
        // without its folders.
        ASSERT_TRUE(create_startup_folders());
        // Nothing set: no instrument library and no simulator asked for.
        qunsetenv("TOVRA_INSTRUMENTS");
        // The result is ignored on purpose: remove also returns false when there is no such file,
        // which is a good state here.
        QFile::remove(file_in_application_directory(QStringLiteral("instrument_libraries.ini")));
    }
};

TEST_F(demonstration_test, the_shipped_file_is_the_generators_output)
{
    // Compared byte for byte, so a change to what the generator writes, however small, needs
    // start.kq2 to be written again.
    EXPECT_EQ(shipped_demo_bytes(), demo_configuration_bytes());
}

TEST_F(demonstration_test, one_click_on_acquire_measures_r_with_the_virtual_spectrometer_and_start_fits_it)
{
    // The dialogs are shared by the tests of the program; cleared here, they hold only this test's
    // messages when the end of the test expects none.
    scripted_dialogs().clear();
    Tkeldo_main_window window;
    window.FormCreate({shipped_demo_path()});
    window.show();
    ASSERT_EQ(window.the_spectrometers().count(), 1);
    // The cast gives null for a device of another kind, and the assertion below stops the test
    // before the pointer is used.
    auto* device = dynamic_cast<virtual_array_spectrometer*>(window.the_spectrometers().device(0));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->name(), QStringLiteral("Virtual array spectrometer"));
    TSpectrum_simulation& r = *window.the_spectra->spectrum(0);
    TSpectrum_simulation& t = *window.the_spectra->spectrum(1);
    ASSERT_EQ(r.name(), QStringLiteral("R"));
    EXPECT_EQ(r.my_spectrometer, device);
    EXPECT_EQ(r.spectrometer_spectrum_index, 1);
    EXPECT_EQ(t.my_spectrometer, nullptr);
    // The measured data as shipped are the model with the thicker film.
    const std::vector<float> model = r.experiment->y_data;
    // A copy, since T has no device assigned: the click on the button must leave its data exactly
    // as they are here.
    const std::vector<float> t_before = t.experiment->y_data;
    // From 300 to 2500 nm in steps of 10 nm: 2200 / 10 + 1 = 221 points.
    ASSERT_EQ(model.size(), 221u);

    ASSERT_TRUE(window.acquire_button->isVisible()) << "the tool bar shows \"Acquire new spectra\"";
    // The click goes to the middle of the part that really shows. The middle of the whole button
    // could be cut off by a narrow tool bar, and an empty region means that the user couldn't
    // reach the button at all.
    const QRect shown_area = window.acquire_button->visibleRegion().boundingRect();
    ASSERT_FALSE(shown_area.isEmpty()) << "the button lies outside its tool bar";
    QTest::mouseClick(window.acquire_button, Qt::LeftButton, {}, shown_area.center());

    const Tgeneric_y_field& measured = *r.experiment;
    EXPECT_EQ(measured.no_points, 221);
    EXPECT_FLOAT_EQ(measured.min, 300.0f);
    EXPECT_FLOAT_EQ(measured.max, 2500.0f);
    EXPECT_EQ(measured.spectral_unit, spec_unit_type::nanometer);
    ASSERT_EQ(measured.y_data.size(), model.size());
    // Different from the shipped data, which proves that a measurement took place; the mean
    // deviation below then proves that it is still a measurement of the same film.
    EXPECT_NE(measured.y_data, model);
    double deviation = 0.0;
    for (size_t i = 0; i < model.size(); ++i)
        deviation += std::fabs(double(measured.y_data[i]) - double(model[i]));
    // A mean of the absolute differences, so deviations of opposite sign don't cancel. With 221
    // points their sum has to stay below 221 * 0.03 = 6.63.
    EXPECT_LT(deviation / double(model.size()), 0.03);
    EXPECT_EQ(t.experiment->y_data, t_before);

    ASSERT_TRUE(window.start_button->isVisible());
    // The label must not show the final text yet, or the wait below could take an earlier text for
    // the end of this fit.
    ASSERT_FALSE(window.fit_label->text().startsWith(QStringLiteral("Fit done!")));
    const float deviation_before = window.fit_deviation();
    QTest::mouseClick(window.start_button, Qt::LeftButton);
    // Checked right after the click because fit_done also accepts a null my_fit, so it can't tell
    // a fit that is over from one that never began.
    ASSERT_TRUE(window.my_fit) << "the click started no fit";
    // The label's text alone doesn't count as the end: the window must also have left its fitting
    // state, and the fit object must be gone or finished, before the deviation is read.
    const auto fit_done = [&window] {
        return window.fit_label->text().startsWith(QStringLiteral("Fit done!")) && !window.global_fitting &&
               (!window.my_fit || window.my_fit->isFinished());
    };
    // qWaitFor keeps the event loop running, which lets the window update its label, and returns
    // as soon as the condition holds. The 300000 ms are an upper limit of five minutes, not a
    // fixed wait.
    EXPECT_TRUE(QTest::qWaitFor(fit_done, 300000)) << "the fit shows \"" << window.fit_label->text().toStdString() << '"';
    EXPECT_LT(window.fit_deviation(), deviation_before);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
}

TEST_F(demonstration_test, a_recording_dragged_from_the_device_list_onto_a_spectrum_window_is_assigned)
{
    Tkeldo_main_window window;
    window.FormCreate({shipped_demo_path()});
    window.show();
    nv_spectrometer_list& devices = window.the_spectrometers();
    ASSERT_EQ(devices.count(), 1);
    generic_spectrometer& device = *devices.device(0);
    TSpectrum_simulation& t = *window.the_spectra->spectrum(1);
    ASSERT_EQ(t.name(), QStringLiteral("T"));
    ASSERT_EQ(t.my_spectrometer, nullptr);
    t.show();

    // The entry is found by its visible text, so renaming it in the menu makes the assertion below
    // fail.
    QAction* spectrometers = nullptr;
    for (QAction* item : window.MainMenu1->findChildren<QAction*>())
        if (item->text() == QStringLiteral("Spectrometers"))
            spectrometers = item;
    ASSERT_NE(spectrometers, nullptr);
    spectrometers->trigger();
    // Read only after the menu entry was triggered, which is what has to bring up the list window.
    auto* list_window = dynamic_cast<Tv_spectrometer_list*>(devices.v_object.data());
    ASSERT_NE(list_window, nullptr);
    ASSERT_TRUE(list_window->isVisible());
    // Cleared once the windows are open, because the end of the test compares the whole list of
    // messages with the single one about the assignment.
    scripted_dialogs().clear();

    // The mouse takes the device's first recording (row 1, column 3) and moves it past the drag
    // distance: the drag begins.
    QTableView& grid = *list_window->grid;
    // Mouse events of a table go to its viewport, and visualRect gives positions in the viewport's
    // coordinates, so both the press and the move are sent there.
    QWidget& cells = *grid.viewport();
    // Model indices count from 0, so row 1 and column 3 of the grid are index (0, 2).
    const QPoint recording = grid.visualRect(grid.model()->index(0, 2)).center();
    QTest::mousePress(&cells, Qt::LeftButton, Qt::NoModifier, recording);
    // One pixel more than the drag distance, with the left button reported as held: at a distance
    // of 10 the pointer moves 11 pixels to the right. A shorter move would still count as a click.
    QMouseEvent move(QEvent::MouseMove, QPointF(recording + QPoint(QApplication::startDragDistance() + 1, 0)),
                     cells.mapToGlobal(QPointF(recording)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&cells, &move);
    const QList<QDrag*> started = grid.findChildren<QDrag*>();
    ASSERT_EQ(started.size(), 1);
    // The mime data belong to the QDrag, so this reference may be used only while the drag object
    // exists.
    const QMimeData& carried = *started[0]->mimeData();
    // Position of the device in the list, counted from 0, then the recording: the same pair that T
    // is bound to at the end, device(0) and index 1.
    EXPECT_EQ(carried.data(QLatin1String(device_recording_drag_format)), QByteArray("0,1"));
    EXPECT_EQ(t.my_spectrometer, nullptr) << "the windowing system here ends a drag at once, with no target";

    // The drag ends over T's window, which takes it, as it would where the windowing system carries it.
    const QPoint over_t(20, 20);
    EXPECT_TRUE(takes_drop(t, carried, over_t));
    list_window->gridEndDrag(&t, over_t.x(), over_t.y());
    QTest::mouseRelease(&cells, Qt::LeftButton, Qt::NoModifier, recording);

    EXPECT_EQ(t.my_spectrometer, &device);
    EXPECT_EQ(t.spectrometer_spectrum_index, 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Spectrometer ") + device.name() + QStringLiteral(" (recording ") +
                          device.name_of_spectrum(1) + QStringLiteral(") assigned to spectrum T!")});
}

// The batch window's "Acquire a series of spectra" of three samples, run from the main window's
// "Show batch control": every sample's R and T are saved as xy files in the user's data folder,
// which the series makes, and read back by the batch into the spectra as they were measured.
TEST_F(demonstration_test, the_batch_series_saves_every_sample_in_the_users_data_folder)
{
    const QDir folder(GetRoamingUserAppDataPath() + QStringLiteral("/KELDO/Acquired spectra"));
    // The folder's whole content is compared below, so samples of an earlier run have to go first.
    // Removing the folder itself also makes the series create it. The copy is needed because
    // removeRecursively can't be called on a const QDir.
    ASSERT_TRUE(!folder.exists() || QDir(folder).removeRecursively());
    scripted_dialogs().clear();
    Tkeldo_main_window window;
    window.FormCreate({shipped_demo_path()});
    window.show();
    TSpectrum_simulation& r = *window.the_spectra->spectrum(0);
    const std::vector<float> model = r.experiment->y_data;

    QAction* show_batch = nullptr;
    for (QAction* item : window.MainMenu1->findChildren<QAction*>())
        if (item->text() == QStringLiteral("Show batch control"))
            show_batch = item;
    ASSERT_NE(show_batch, nullptr);
    show_batch->trigger();
    Tbatch_control& batch = *window.the_batch_control;
    ASSERT_TRUE(batch.isVisible());
    QAction* series = nullptr;
    for (QAction* item : batch.findChildren<QAction*>())
        if (item->text() == QStringLiteral("Acquire a series of spectra"))
            series = item;
    ASSERT_NE(series, nullptr);
    // Answers are queued before the trigger, since the series asks while it runs: number of
    // samples, their name, yes to going on without prompts, and the delay of 0 ms. The texts must
    // stand in the order of the questions.
    scripted_dialogs().queue_text(QStringLiteral("3"));
    scripted_dialogs().queue_text(QStringLiteral("Sample"));
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(QStringLiteral("0"));
    series->trigger();

    // The trigger returns only when the series is over, so the closing message is already the last
    // in the list.
    const QStringList messages = scripted_dialogs().messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), QStringLiteral("All spectra have been measured!")) << messages.join('|').toStdString();
    // The number is padded to five digits, and the names are built in the order in which
    // QDir::Name sorts them, sample by sample with R before T.
    QStringList expected;
    for (const char* sample : {"Sample00001", "Sample00002", "Sample00003"})
        for (const char* spectrum : {"_R.xy", "_T.xy"})
            expected << QLatin1String(sample) + QLatin1String(spectrum);
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), expected);

    // The last sample's file holds R as it stands; each sample is a measurement of its own.
    const std::vector<float> last = r.experiment->y_data;
    std::vector<std::vector<float>> read;
    // Columns 2 to 4 of the batch hold samples 1 to 3, so the last one read is the sample measured
    // last.
    for (int32_t column = 2; column <= 4; ++column) {
        SCOPED_TRACE(column);
        scripted_dialogs().clear();
        batch.loadspectra_at(column);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
        const Tgeneric_y_field& measured = *r.experiment;
        EXPECT_EQ(measured.no_points, 221);
        EXPECT_FLOAT_EQ(measured.min, 300.0f);
        EXPECT_FLOAT_EQ(measured.max, 2500.0f);
        ASSERT_EQ(measured.y_data.size(), model.size());
        double deviation = 0.0;
        for (size_t i = 0; i < model.size(); ++i)
            deviation += std::fabs(double(measured.y_data[i]) - double(model[i]));
        EXPECT_LT(deviation / double(model.size()), 0.03);
        read.push_back(measured.y_data);
    }
    // A small tolerance instead of equality, as the values went through an xy file and back.
    for (size_t i = 0; i < last.size(); ++i)
        ASSERT_NEAR(read.back()[i], last[i], 1e-5f) << i;
    // Neighbouring samples must differ; equal ones would mean that one measurement was saved or
    // loaded twice.
    EXPECT_NE(read[0], read[1]);
    EXPECT_NE(read[1], read[2]);
}

}  // namespace
