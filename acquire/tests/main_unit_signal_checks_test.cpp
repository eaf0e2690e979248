/*
 * Tests how a measuring window judges its signal levels and corrects the raw spectrum before
 * evaluation. The scripted driver delivers the counts vector as its raw spectrum, so a test sets
 * counts, runs a measurement and reads flags, labels and spectra. Other tests write raw, dark or
 * ref directly and call a single check. Dialogs take their answers from a shared script, which
 * must be queued before the call that opens the box. The logging test works on real files whose
 * names contain the window title.
 */
#include "acquire/tests/main_unit_fixture.h"

#include "foundation/folders.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <functional>

namespace {

class signal_checks_test : public main_unit_test {
protected:
    signal_checks_test()
    {
        // The title becomes part of the log file names that the logging test compares.
        window.setWindowTitle(QStringLiteral("Checked spectrometer"));
        window.counts.assign(512, 10.0f);
    }
    scripted_driver window;
};

// The threshold itself still passes: with the initial 64000, a maximum of 64000 is fine and 64001
// is not.
TEST_F(signal_checks_test, an_extreme_strictly_above_the_threshold_is_an_overload)
{
    window.check_signal(10, 64000);
    EXPECT_TRUE(window.signal_ok);
    EXPECT_TRUE(window.signal_ok_label->text().isEmpty());
    window.check_signal(10, 64001);
    EXPECT_FALSE(window.signal_ok);
    EXPECT_EQ(window.signal_ok_label->text(), QStringLiteral("Overload!"));

    // A cycle checks with the raw spectrum's extremes.
    window.counts[100] = 64001;
    window.acquire_sample();
    EXPECT_EQ(window.signal_ok_label->text(), QStringLiteral("Overload!"));
    // The average of raw, not its extremes, decides the raw check.
    EXPECT_FALSE(window.raw_signal_check());
    // Over the whole spectrum the average is (511 * 10 + 64001) / 512, about 135. That is far
    // below 64000, so the check also clears the text the cycle left in the label.
    EXPECT_TRUE(window.signal_ok_label->text().isEmpty());
    // Lowering the threshold to 5 puts the same average above it. The method returns true for an
    // overload, the opposite sense of signal_ok, and uses its own wording.
    window.overload_threshold = 5;
    EXPECT_TRUE(window.raw_signal_check());
    EXPECT_EQ(window.signal_ok_label->text(), QStringLiteral("Signal overload!"));
}

// The two check methods return 0 inside the band, 1 above its maximum and 2 below its minimum, and
// they update the label as they go. check_signal runs both besides the overload check.
TEST_F(signal_checks_test, dark_and_background_averages_against_their_bands)
{
    // New window: dark 0 lies in [0, 1], background 1 below 10.
    window.check_signal(0, 0);
    EXPECT_TRUE(window.dark_ok);
    EXPECT_FALSE(window.background_ok);
    EXPECT_EQ(window.background_ok_label->text(), QStringLiteral("Check background spectrum!"));
    EXPECT_EQ(window.background_signal_check(), 2);

    // Both averages now lie above their bands: 1.5 over the dark maximum of 1, and 2000 over the
    // background maximum.
    window.dark->y_data.assign(512, 1.5f);
    window.ref->y_data.assign(512, 2000.0f);
    window.check_signal(0, 0);
    EXPECT_FALSE(window.dark_ok);
    EXPECT_EQ(window.dark_ok_label->text(), QStringLiteral("Check dark spectrum!"));
    EXPECT_EQ(window.dark_signal_check(), 1);
    EXPECT_EQ(window.background_signal_check(), 1);
    // 500 lies inside the background band. Calling the check directly is enough to empty the label
    // that the last failure filled.
    window.ref->y_data.assign(512, 500.0f);
    EXPECT_EQ(window.background_signal_check(), 0);
    EXPECT_TRUE(window.background_ok_label->text().isEmpty());
    window.dark->y_data.assign(512, -0.5f);
    EXPECT_EQ(window.dark_signal_check(), 2);
}

// Six points from 400 to 900 stand 100 apart, so the value at 500 is 100, at 600 it is 200 and at
// 700 it is 300. The interval from 500 to 700 therefore averages 200. An interval of zero width
// gives the value at that place instead of a division by zero.
TEST_F(signal_checks_test, the_check_range_average_and_its_zero_width)
{
    window.raw->set_range(400, 900, 6, spec_unit_type::nanometer);
    window.raw->y_data = {0, 100, 200, 300, 400, 500};
    window.check_range_minimum = 500;
    window.check_range_maximum = 700;
    EXPECT_NEAR(window.check_range_average(*window.raw), 200.0f, 0.5f);
    window.check_range_maximum = 500;
    EXPECT_FLOAT_EQ(window.check_range_average(*window.raw), 100.0f);
    // 750 falls between two points, so the result is interpolated: halfway between 300 at 700 and
    // 400 at 800 is 350.
    window.check_range_minimum = 750;
    window.check_range_maximum = 750;
    EXPECT_FLOAT_EQ(window.check_range_average(*window.raw), 350.0f);
}

TEST_F(signal_checks_test, the_dynamic_dark_factor_uses_the_pixels_around_the_centre)
{
    window.raw->y_data.assign(512, 0.0f);
    window.dark->y_data.assign(512, 0.0f);
    // Pixels 1 to 11 are the initial centre 6 plus and minus the range 5. Their raw average of 30
    // over the dark average of 10 gives the factor 3.
    for (int i = 1; i <= 11; ++i) {
        window.raw->y_data[size_t(i)] = 30;
        window.dark->y_data[size_t(i)] = 10;
    }
    // Pixels 0 and 12 lie just outside the window. One pixel too many on either side would pull in
    // 1000 and spoil the factor.
    window.raw->y_data[0] = window.raw->y_data[12] = 1000;
    window.compute_dark_signal_factor();
    // With the correction switched off the factor stays 1, so the dark is subtracted unscaled.
    EXPECT_EQ(window.dark_signal_factor, 1.0f);
    window.dynamic_dark_correction = true;
    window.compute_dark_signal_factor();
    EXPECT_FLOAT_EQ(window.dark_signal_factor, 3.0f);

    struct {
        int32_t center;
        int32_t range;
        float factor;
    } const cases[] = {{600, 5, 1.0f}, {6, -1, 1.0f}, {0, 2, 60.0f / 20.0f + 1000.0f / 20.0f}, {300, 3, 1.0f}};
    for (const auto& c : cases) {
        window.dark_signal_correction_center_point = c.center;
        window.dark_signal_correction_range = c.range;
        window.compute_dark_signal_factor();
        EXPECT_FLOAT_EQ(window.dark_signal_factor, c.factor) << c.center << " " << c.range;
    }

    // The evaluation subtracts the scaled dark.
    window.dark_signal_correction_center_point = 6;
    window.dark_signal_correction_range = 5;
    // The driver must deliver the same spectrum as raw holds, so that a new measurement keeps the
    // factor 3. Pixel 5 then gives 30 - 3 * 10 = 0.
    window.counts = window.raw->y_data;
    window.EmissionClick();
    EXPECT_FLOAT_EQ(window.y_data[5], 0.0f);
}

TEST_F(signal_checks_test, straylight_subtracts_a_share_of_the_interval_average)
{
    window.raw->y_data.assign(512, 40.0f);
    // The initial straylight factor is 0, so the first call leaves raw as it was.
    window.subtract_straylight_from_raw_signal();
    EXPECT_EQ(window.raw->y_data, std::vector<float>(512, 40.0f));
    window.straylight_factor = 0.5f;
    // The average has to be taken before the call, because the subtraction changes raw itself. It
    // is only close to 40, so the exact comparison below uses the computed value and not 20.
    const float average = window.raw->average_of_interval(300, 1000);
    EXPECT_NEAR(average, 40.0f, 0.1f);
    window.subtract_straylight_from_raw_signal();
    EXPECT_EQ(window.raw->y_data, std::vector<float>(512, 40.0f - 0.5f * average));
    // At a level of 20 and a factor of 0.5 the message shows -0.5 * 20 = -10.
    window.raw->y_data.assign(512, 20.0f);
    window.show_straylight_correction();
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages()[0].startsWith(QStringLiteral("Straylight correction: -10.0")));
}

TEST_F(signal_checks_test, each_measurement_appends_its_average_to_the_switched_on_log)
{
    const QString dark_log = window.dark_log_file();
    EXPECT_TRUE(dark_log.endsWith(QStringLiteral("Checked spectrometer dark signal.txt")));
    EXPECT_TRUE(window.background_log_file().endsWith(QStringLiteral("Checked spectrometer background raw signal.txt")));
    // The folder may not exist yet, and the log is appended to, so a file left by an earlier run
    // would break the count of two lines.
    QDir().mkpath(QFileInfo(dark_log).path());
    QFile::remove(dark_log);
    QFile::remove(window.sample_log_file());

    // Only the dark log is switched on. The sample measured below still updates its average, but
    // must not create a sample log.
    window.toggle_log_dark_signal();
    EXPECT_TRUE(window.log_dark_item->isChecked());
    window.counts.assign(512, 12.5f);
    window.acquire_dark();
    window.counts.assign(512, 20.0f);
    window.acquire_dark();
    window.acquire_sample();
    QFile file(dark_log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // A line starts with the average and a tab; the time of measurement plays no part in the
    // comparison.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("12.5\t")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("20\t")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("  ")));
    EXPECT_NEAR(window.average_dark_signal, 20.0f, 1e-3);
    EXPECT_NEAR(window.average_sample_signal, 20.0f, 1e-3);
    EXPECT_FALSE(QFile::exists(window.sample_log_file()));

    // A log that cannot be written: one board line, the measurement goes on.
    window.sample_logging_on();
    QFile::remove(window.sample_log_file());
    // A folder under the log file's own name makes opening it for writing fail. The file has to be
    // removed first, or the folder could not be created.
    ASSERT_TRUE(QDir().mkpath(window.sample_log_file()));
    window.acquire_sample();
    EXPECT_TRUE(window.data_ready);
    EXPECT_EQ(board_lines().filter(QStringLiteral("Signal log could not be written")).size(), 1);
    // QFile::remove does not delete a folder, so one left behind would make the next run fail
    // where it expects no sample log.
    QDir(window.sample_log_file()).removeRecursively();
    QFile::remove(dark_log);
}

// The input boxes: caption, prompt and what a bad answer does.
TEST_F(signal_checks_test, the_input_boxes_ignore_or_ask_again_as_each_one_does)
{
    // One row for each input box. The value is read through a function returning float, so that
    // whole-number and float settings go through the same comparisons.
    struct box {
        std::function<void()> open;
        QString caption;
        QString prompt;
        std::function<float()> value;
        QString bad_answer;
        QString complaint;  // empty: a bad answer is ignored
        float good;
    };
    Tmain& w = window;
    // The message puts the refused answer in front of this text, so an empty answer leaves it
    // starting with the blank.
    const QString scans = QStringLiteral(" could not be converted to a number of scans. Try again!");
    const box boxes[] = {
        {[&w] { w.edit_overload_threshold(); }, "Overload threshold", "Set threshold for overload warning: ",
         [&w] { return w.overload_threshold; }, "high", "", 50000},
        {[&w] { w.edit_check_setting(Tmain::check_setting::range_minimum); }, "Signal check: Spectral interval",
         "Set minimum of spectral interval for signal check: ", [&w] { return w.check_range_minimum; }, "", "", 450},
        {[&w] { w.edit_check_setting(Tmain::check_setting::dark_maximum); }, "Signal check: Dark spectrum",
         "Set maximum of tolerated dark signal average: ", [&w] { return w.tolerated_dark_average_maximum; }, "x", "",
         3},
        {[&w] { w.edit_check_setting(Tmain::check_setting::background_minimum); }, "Signal check: Background spectrum",
         "Set minimum of tolerated background signal average: ",
         [&w] { return w.tolerated_background_average_minimum; }, "x", "", 20},
        {[&w] { w.edit_nonlinearity_coefficient(2); }, "Nonlinearity correction", "Coefficient 2: ",
         [&w] { return w.nonlinearity_coefficient_2; }, "x", "", 0.25f},
        {[&w] { w.edit_dark_correction_range(); }, "Dynamic dark correction", "Range: ",
         [&w] { return float(w.dark_signal_correction_range); }, "2.5", "", 4},
        {[&w] { w.edit_glass_gap_training_scans(); }, "Glass gap detection", "Number of training scans: ",
         [&w] { return float(w.glass_gap_training_scans); }, "many", "many" + scans, 40},
        {[&w] { w.edit_glass_gap_max_sample_scans(); }, "Glass gap detection",
         "Maximum number of scans when searching sample: ", [&w] { return float(w.glass_gap_max_sample_scans); }, "",
         scans, 30},
        {[&w] { w.edit_glass_gap_threshold(); }, "Glass gap detection",
         "Threshold for average signal to separate gaps and samples: ",
         [&w] { return w.glass_gap_avg_signal_threshold; }, "low", "low could not be converted to a number. Try again!",
         0.5f},
    };
    for (const box& b : boxes) {
        SCOPED_TRACE(b.prompt.toStdString());
        // Clearing for each box makes log[0] the first prompt of this box and keeps unused answers
        // from reaching the next one.
        scripted_dialogs().clear();
        const float before = b.value();
        scripted_dialogs().queue_text(b.bad_answer);
        if (!b.complaint.isEmpty()) {
            // A box that complains asks again within the same call, so the button for the message
            // and the good answer must be queued before open runs.
            scripted_dialogs().queue_button(dialog_answer::ok);
            scripted_dialogs().queue_text(QString::number(double(b.good)));
        }
        b.open();
        ASSERT_FALSE(scripted_dialogs().log.empty());
        EXPECT_EQ(scripted_dialogs().log[0].caption, b.caption);
        EXPECT_EQ(scripted_dialogs().log[0].text, b.prompt);
        if (b.complaint.isEmpty()) {
            // A box that ignores the bad answer closes with the setting unchanged, and only a
            // second call takes the good one.
            EXPECT_EQ(b.value(), before);
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
            scripted_dialogs().queue_text(QString::number(double(b.good)));
            b.open();
        } else {
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{b.complaint});
        }
        EXPECT_FLOAT_EQ(b.value(), b.good);
    }
}

TEST_F(signal_checks_test, the_straylight_boxes_ask_again_then_show_the_correction)
{
    window.raw->y_data.assign(512, 8.0f);
    // The boxes ask for minimum, maximum and factor in turn. "x" is refused as the maximum and 950
    // is taken later; the empty entry between them adds no complaint of its own.
    for (const char* answer : {"350", "x", "", "950", "0.25"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    window.edit_straylight_correction();
    EXPECT_EQ(window.straylight_min, 350.0f);
    EXPECT_EQ(window.straylight_max, 950.0f);
    EXPECT_EQ(window.straylight_factor, 0.25f);
    ASSERT_EQ(scripted_dialogs().messages().size(), 2);
    EXPECT_EQ(scripted_dialogs().messages()[0], QStringLiteral("x could not be converted to a number. Try again."));
    // The closing message uses the new factor: -0.25 * 8 = -2.
    EXPECT_TRUE(scripted_dialogs().messages()[1].startsWith(QStringLiteral("Straylight correction: -2.00")));
}

}  // namespace
