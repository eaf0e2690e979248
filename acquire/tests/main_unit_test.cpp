/*
 * Tests the measuring window as a whole: a cycle from raw spectrum to evaluated result, timed
 * recording with automatic export, accumulation, auxiliary spectra and the settings stream. A
 * cycle is started by an acquire call or by setting typ and calling record_data; it fills raw,
 * dark or ref and then y_data, guarded by the busy flag. Some tests use the plain window with its
 * simulated signal, others a scripted driver whose counts and hook decide what the detector
 * delivers. The stream tests write a window at a given generation and read it into a new one,
 * which shows what is stored and what falls back to its initial value.
 */
#include "acquire/tests/main_unit_fixture.h"

#include "foundation/byte_stream.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/tests/field_test_support.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Each value is calculated from its index and not from its neighbour, so rounding errors do not
// add up: ramp(8, 100, 1) gives 100 to 107.
std::vector<float> ramp(size_t n, float first, float step)
{
    std::vector<float> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = first + step * float(i);
    return values;
}

TEST_F(main_unit_test, a_window_that_is_not_ready_simulates_at_the_entered_level_every_cycle)
{
    Tmain window;
    window.setWindowTitle(QStringLiteral("Dummy"));
    // The answer has to be queued first, because the box opens in the middle of the measurement.
    // The simulation adds less than 5 to the entered level.
    scripted_dialogs().queue_text(QStringLiteral("5000"));
    window.acquire_sample();

    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption,
              QStringLiteral("Spectrometer Dummy not initialized! Generating simulated data ..."));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter average: "));
    ASSERT_EQ(window.raw->y_data.size(), 512u);
    for (float value : window.raw->y_data) {
        EXPECT_GE(value, 5000.0f);
        EXPECT_LT(value, 5005.0f);
    }
    // Dark 0, background 1 and correction 1 after creation: the result is the raw signal.
    EXPECT_EQ(window.y_data, window.raw->y_data);
    EXPECT_TRUE(window.data_ready);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(window.plotpara.y_axis.text, QStringLiteral("Reflectance"));

    // Asked again at the next cycle; a cancelled box keeps the default level.
    window.acquire_dark();
    // Nothing is queued for this cycle, so the second box counts as cancelled.
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_GE(*std::min_element(window.dark->y_data.begin(), window.dark->y_data.end()), 5000.0f);
}

TEST_F(main_unit_test, after_conf_the_base_window_measures_its_simulated_raw_spectrum)
{
    Tmain window;
    // The window has no parameters to edit and only says so, yet the call marks the spectrometer
    // as ready. From then on a cycle simulates without asking.
    window.edit_parameters();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No parameters to edit!")});
    EXPECT_TRUE(window.spectrometer_ready);

    window.typ = measurement_kind::raw;
    window.record_data();
    ASSERT_EQ(window.raw->y_data.size(), 512u);
    const auto [low, high] = std::minmax_element(window.raw->y_data.begin(), window.raw->y_data.end());
    EXPECT_GE(*low, 100.0f);
    EXPECT_LT(*high, 10100.0f);
    // The extremes are kept as whole numbers, rounded and not cut off.
    EXPECT_EQ(window.min_signal, std::lround(*low));
    EXPECT_EQ(window.max_signal, std::lround(*high));
    // The raw kind skips dark, background and correction, so the result equals the raw spectrum.
    EXPECT_EQ(window.y_data, window.raw->y_data);
    EXPECT_EQ(window.signal_max, window.max_signal);
}

// With d = raw - dark, reflectance is corr * d / ref, transmittance is d / ref and emission is d
// alone. ref is already free of dark when stored, so it is not reduced a second time.
TEST_F(main_unit_test, the_evaluation_of_each_kind)
{
    scripted_driver window;
    window.dev_nop = 5;
    window.counts = {100, 200, 300, 400, 500};
    window.dark->set_range(400, 900, 5, spec_unit_type::nanometer);
    window.dark->y_data = {10, 10, 10, 10, 10};
    window.ref->set_range(400, 900, 5, spec_unit_type::nanometer);
    // The entries 0, -5 and 0.005 all fall under the lower limit for the divisor; 100 and 50 are
    // used as they are. The first point gives 2 * (100 - 10) / 100 = 1.8.
    window.ref->y_data = {100, 0, -5, 0.005f, 50};
    window.corr->set_range(400, 900, 5, spec_unit_type::nanometer);
    window.corr->y_data = {2, 2, 2, 2, 2};

    window.acquire_sample();
    // A background of 0.01 or less counts as 0.01.
    EXPECT_EQ(window.y_data, (std::vector<float>{2 * 90 / 100.0f, 2 * 190 / 0.01f, 2 * 290 / 0.01f, 2 * 390 / 0.01f,
                                                 2 * 490 / 50.0f}));
    window.TransmittanceClick();
    // The factor 2 of the correction spectrum is gone: (500 - 10) / 50 = 9.8.
    EXPECT_FLOAT_EQ(window.y_data[4], 490 / 50.0f);
    EXPECT_EQ(window.plotpara.y_axis.text, QStringLiteral("Transmittance"));
    window.EmissionClick();
    EXPECT_EQ(window.y_data, (std::vector<float>{90, 190, 290, 390, 490}));
    EXPECT_EQ(window.plotpara.y_axis.unit_str, QStringLiteral("a.u."));

    window.acquire_background();
    // The background is stored after subtracting the dark of 10, while background_max keeps the
    // raw maximum of 500 and not 490.
    EXPECT_EQ(window.ref->y_data, (std::vector<float>{90, 190, 290, 390, 490}));
    EXPECT_EQ(window.background_max, 500);
    window.acquire_dark();
    // The dark is stored as measured, without subtracting the previous dark.
    EXPECT_EQ(window.dark->y_data, window.counts);
    EXPECT_EQ(window.dark_max, 500);

    // 100, 200 and 300 name no dynamic range: nothing is evaluated.
    const std::vector<float> before = window.y_data;
    const std::vector<float> dark_before = window.dark->y_data;
    // The new level makes a mistaken evaluation visible: y_data or the dark would change to values
    // based on 7. The kinds 0 and 400 are tried too, and must have as little effect.
    window.counts = {7, 7, 7, 7, 7};
    for (int32_t kind : {100, 200, 300, 0, 400}) {
        window.typ = kind;
        window.record_data();
        EXPECT_EQ(window.y_data, before) << kind;
        EXPECT_EQ(window.dark->y_data, dark_before) << kind;
        EXPECT_TRUE(window.hdr_dark[0].empty() && window.hdr_sample[0].empty()) << kind;
    }
    window.counts = {1.9f, 2.5f, -3.7f, 4, 5};
    // Ranges are numbered from 1 but stored from index 0. The counts are cut towards zero on the
    // way to whole numbers: 1.9 becomes 1 and -3.7 becomes -3.
    window.hdr_sample_measurement(1);
    EXPECT_EQ(window.hdr_sample[0], (std::vector<int32_t>{1, 2, -3, 4, 5}));
}

TEST_F(main_unit_test, a_cycle_running_ignores_a_second_one_and_a_failing_driver_ends_its_cycle)
{
    scripted_driver window;
    window.counts = ramp(8, 100, 1);
    // The hook runs while the driver delivers its spectrum, so record_data is called from inside a
    // running cycle. Without the busy guard the two would call each other without end.
    window.during_raw_spectrum = [&window] {
        EXPECT_TRUE(window.busy);
        window.record_data();
    };
    window.acquire_sample();
    EXPECT_EQ(window.raw_spectrum_calls, 1);
    EXPECT_FALSE(window.busy);

    // The cycle catches the exception, shows its text and releases busy, but leaves data_ready
    // false so that the old result does not pass for a new one.
    window.during_raw_spectrum = [] { throw std::runtime_error("Detector lost"); };
    window.acquire_sample();
    EXPECT_FALSE(window.busy);
    EXPECT_FALSE(window.data_ready);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Detector lost")});

    // A normal cycle after the failure shows that nothing stays blocked.
    window.during_raw_spectrum = nullptr;
    window.counts = ramp(8, 300, 1);
    window.typ = measurement_kind::raw;
    window.record_data();
    EXPECT_TRUE(window.data_ready);
    EXPECT_EQ(window.y_data, window.counts);
}

TEST_F(main_unit_test, continuous_export_numbers_its_files_from_one_at_each_start)
{
    QTemporaryDir folder;
    // The folder name contains the file extension on purpose: the number must go before the
    // extension at the end of the path, not at the first ".txt" in it.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("runs.txt")));
    scripted_driver window;
    window.counts = ramp(16, 1000, 10);
    window.export_dialog.file_name = folder.path() + QStringLiteral("/runs.txt/spectrum.txt");
    window.export_dialog.filter_index = 2;

    // Checked, but the timer is off: nothing written.
    window.export_to_file->setChecked(true);
    window.increment_filename->setChecked(true);
    window.acquire_sample();
    EXPECT_EQ(window.last_filename->text(), QStringLiteral("Not saved yet"));
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/runs.txt")).entryList(QDir::Files).isEmpty());

    window.start_continuous_recording();
    // The slot is called directly, so the test does not wait for the timer. Ten ticks show the
    // padding to five digits: 00001 to 00010.
    for (int i = 0; i < 10; ++i)
        window.Timer2Timer();
    const QString tenth = folder.path() + QStringLiteral("/runs.txt/spectrum00010.txt");
    EXPECT_EQ(window.last_filename->text(), tenth);
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/runs.txt/spectrum00001.txt")));
    EXPECT_TRUE(QFile::exists(tenth));
    EXPECT_EQ(QDir(folder.path() + QStringLiteral("/runs.txt")).entryList(QDir::Files).size(), 10);

    // Each tick measures the kind checked in the Timer menu.
    window.timer_emission->setChecked(true);
    window.Timer2Timer();
    EXPECT_EQ(window.plotpara.y_axis.text, QStringLiteral("Emission"));
    EXPECT_FALSE(window.timer_reflectance->isChecked());

    // The first click stops the running timer and the second starts it again. The restart sets the
    // number back to 1 although spectrum00001.txt already exists.
    window.timer_ledClick();
    EXPECT_FALSE(window.Timer2->isActive());
    EXPECT_FALSE(window.timer_led->isChecked());
    window.timer_ledClick();
    EXPECT_TRUE(window.timer_led->isChecked());
    EXPECT_EQ(window.automatic_export_file_name(), folder.path() + QStringLiteral("/runs.txt/spectrum00001.txt"));
    window.stop_continuous_recording();
}

TEST_F(main_unit_test, automatic_export_writes_the_four_formats_that_read_back)
{
    QTemporaryDir folder;
    scripted_driver window;
    window.counts = ramp(32, 0.1f, 0.025f);
    window.export_to_file->setChecked(true);
    // Automatic export needs the running timer besides the checked item. The cycles themselves are
    // started by hand below.
    window.start_continuous_recording();
    const struct {
        int32_t export_format;
        int32_t import_format;
    } formats[] = {{1, 1}, {2, 2}, {3, 4}, {4, 5}};
    for (const auto& format : formats) {
        // The ending is the same for each format, so only filter_index decides what is written.
        // Numbering is off, and the file name is used unchanged.
        const QString file = folder.filePath(QStringLiteral("auto%1.dat").arg(format.export_format));
        window.export_dialog.file_name = file;
        window.export_dialog.filter_index = format.export_format;
        window.typ = measurement_kind::raw;
        window.record_data();
        EXPECT_EQ(window.last_filename->text(), file);
        Tgeneric_y_field back;
        ASSERT_TRUE(import_data_from_file(back, file, format.import_format, 1)) << format.export_format;
        ASSERT_EQ(back.y_data.size(), window.counts.size()) << format.export_format;
        for (size_t i = 0; i < back.y_data.size(); ++i)
            EXPECT_NEAR(back.y_data[i], window.counts[i], 1e-4) << format.export_format << " " << i;
    }
    window.stop_continuous_recording();
}

TEST_F(main_unit_test, the_timer_interval_is_asked_until_it_is_a_whole_number)
{
    Tmain window;
    EXPECT_EQ(window.Timer2->interval(), 2000);
    // "2.5 s" is refused with a message, the button closes it, and the same call asks again and
    // takes 1500. The entries must be queued in this order.
    scripted_dialogs().queue_text(QStringLiteral("2.5 s"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("1500"));
    window.set_timer_interval();
    EXPECT_EQ(window.Timer2->interval(), 1500);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Wrong user input. Try again")});
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Timer setting"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter timer interval"));
}

TEST_F(main_unit_test, accumulation_averages_the_added_spectra)
{
    Tmain window;
    window.accumulated_spectral_data.assign(3, 0.0f);
    std::vector<float> target = {-1, -1, -1};
    // Nothing has been added yet. The target keeps its values, which avoids dividing by a count of
    // zero.
    window.copy_accumulated_spectral_data_to_object(target);
    EXPECT_EQ(target, (std::vector<float>{-1, -1, -1}));
    Tgeneric_y_field field;
    field.set_range(1, 5, 5, spec_unit_type::nanometer);
    field.y_data = {1, 2, 3, 4, 5};
    // The sums have three places while the field has five points, so only the first three are
    // added. The mean of 1, 2, 3 and 3, 4, 5 is 2, 3, 4.
    window.add_to_accumulated_spectral_data(field);
    field.y_data = {3, 4, 5, 6, 7};
    window.add_to_accumulated_spectral_data(field);
    window.copy_accumulated_spectral_data_to_object(target);
    EXPECT_EQ(target, (std::vector<float>{2, 3, 4}));
    window.set_accumulated_spectral_data_to_zero();
    EXPECT_EQ(window.accumulated_spectral_data, (std::vector<float>{0, 0, 0}));
    // Setting the data to zero clears the sums only; the counter still holds the 2 spectra added
    // before.
    EXPECT_EQ(window.spectrum_accumulation_counter, 2);
}

TEST_F(main_unit_test, the_device_range_sets_up_the_spectra_and_the_auxiliary_files_read_back_scaled)
{
    QTemporaryDir folder;
    Tmain window;
    window.dev_min = 1000;
    window.dev_max = 2000;
    window.dev_nop = 11;
    // The range has to be set first, since the spectra and the ole arrays take their size and
    // limits from it.
    window.initialize_subobjects();
    // The window is itself a spectrum field, its y_data being the result, so it can stand in one
    // list with dark and raw.
    for (Tgeneric_y_field* field : {static_cast<Tgeneric_y_field*>(&window), window.dark.get(), window.raw.get()})
        EXPECT_EQ(field->y_data, std::vector<float>(11, 0.0f));
    // The background starts at 1 and not 0, so that dividing by it leaves the signal unchanged
    // until one is measured.
    EXPECT_EQ(window.ref->y_data, std::vector<float>(11, 1.0f));
    EXPECT_EQ(window.ref->min, 1000.0f);
    EXPECT_EQ(window.ole_raw_data.size(), 11u);
    EXPECT_EQ(window.ole_spectral_points.size(), 11u);

    window.corr->set_range(1000, 2000, 11, spec_unit_type::nanometer);
    window.corr->y_data = ramp(11, 0.5f, 0.05f);
    const QString file = folder.filePath(QStringLiteral("correction.spc"));
    // Format 3 for export is format 4 for import, as in the automatic export.
    window.export_correction_spectrum(file, 3);
    // The last argument is a scale factor: the dark comes back doubled, from 1.0 up to 2.0, and
    // the background unchanged.
    window.import_dark_spectrum(file, 4, 0, 2.0f);
    window.import_background_spectrum(file, 4, 0, 1.0f);
    ASSERT_EQ(window.dark->y_data.size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(window.dark->y_data[i], 2 * window.corr->y_data[i]);
        EXPECT_FLOAT_EQ(window.ref->y_data[i], window.corr->y_data[i]);
    }
}

// ---- Settings stream ----

struct stream_case {
    // The flags say which blocks a stream of this generation contains. Where a flag is false, the
    // reading window must show its initial values.
    float generation;
    bool signal_checks;
    bool time_out;
    bool stability;
    bool hdr;
    bool nonlinearity_switch;
    bool dark_correction;
    bool glass_gap;
    bool straylight;
};

TEST_F(main_unit_test, the_settings_stream_keeps_what_each_generation_stores_and_defaults_the_rest)
{
    using field_test_support::load;
    using field_test_support::stored;
    const field_test_support::generation_guard guard;
    // The flags only ever switch on from one row to the next: a block, once introduced, stays in
    // the later generations. A new block needs a column here and a row on each side of its first
    // generation.
    const stream_case cases[] = {
        {2.9f, false, false, false, false, false, false, false, false},
        {3.39f, true, true, false, false, false, false, false, false},
        {4.0f, true, true, false, false, false, false, false, false},
        {4.34f, true, true, true, true, false, false, false, false},
        {4.43f, true, true, true, true, false, false, false, false},
        {4.95f, true, true, true, true, true, true, false, false},
        {5.15f, true, true, true, true, true, true, true, true},
        {5.24f, true, true, true, true, true, true, true, true},
    };
    for (const stream_case& c : cases) {
        SCOPED_TRACE(c.generation);
        Tmain written;
        // The values below differ from those of a new window. Otherwise a field that was never
        // stored would look as if it had been read back.
        written.Timer2->setInterval(1234);
        written.dark->y_data.assign(512, 3.0f);
        written.dev_min = 350;
        written.dev_nop = 256;
        written.overload_threshold = 30000;
        written.log_sample_signal = true;
        written.average_dark_signal = 1.5f;
        written.time_out_check_ms = 20;
        written.time_out_check_repetitions = 7;
        written.stability_check = true;
        written.ring_buffer->set_buffer_size(4);
        written.ring_buffer->tolerated_deviation_in_percent = 2.5f;
        written.hdr_no_dynamic_ranges = 3;
        // The arrays are brought to three ranges before they are filled, so that the number of
        // ranges and the array lengths agree when they are stored.
        written.hdr_adjust_arrays();
        written.hdr_integration_time = {10, 20, 30};
        written.hdr_averaging = {4, 5, 6};
        written.hdr_max_counts = 65535;
        written.apply_nonlinearity_correction = true;
        written.nonlinearity_coefficient_2 = 0.5f;
        written.dynamic_dark_correction = true;
        written.dark_signal_correction_range = 2;
        written.glass_gap_training_scans = 9;
        written.glass_gap_avg_signal_threshold = 0.5f;
        written.straylight_factor = 0.25f;

        const QByteArray bytes = stored(written, c.generation);
        Tmain read;
        EXPECT_EQ(load(read, bytes, c.generation), 0);
        // The timer interval, the dark spectrum and the device range are stored in each generation
        // tested, so they are compared without a flag.
        EXPECT_EQ(read.Timer2->interval(), 1234);
        EXPECT_EQ(read.dark->y_data, written.dark->y_data);
        EXPECT_EQ(read.dev_min, 350.0f);
        EXPECT_EQ(read.dev_nop, 256);
        EXPECT_EQ(read.overload_threshold, c.signal_checks ? 30000.0f : 64000.0f);
        // This limit is never changed above, so 1000 is right whether it was read or left at its
        // initial value.
        EXPECT_EQ(read.check_range_maximum, 1000.0f);
        EXPECT_EQ(read.log_sample_signal, c.signal_checks);
        // The menu item has to follow the loaded setting, or the menu would show a state that is
        // not in effect.
        EXPECT_EQ(read.log_sample_item->isChecked(), c.signal_checks);
        EXPECT_EQ(read.average_dark_signal, c.signal_checks ? 1.5f : 0.0f);
        EXPECT_EQ(read.time_out_check_ms, c.time_out ? 20 : 100);
        EXPECT_EQ(read.time_out_check_repetitions, c.time_out ? 7 : 500);
        EXPECT_EQ(read.stability_check, c.stability);
        EXPECT_EQ(read.ring_buffer->buffer_size, c.stability ? 4 : 1);
        EXPECT_EQ(read.ring_buffer->tolerated_deviation_in_percent, c.stability ? 2.5f : 5.0f);
        EXPECT_EQ(read.hdr_no_dynamic_ranges, c.hdr ? 3 : 1);
        // Without the block a window has one dynamic range, with an integration time of 100 and an
        // averaging of 1.
        EXPECT_EQ(read.hdr_integration_time, c.hdr ? (std::vector<int32_t>{10, 20, 30}) : std::vector<int32_t>{100});
        EXPECT_EQ(read.hdr_averaging, c.hdr ? (std::vector<int32_t>{4, 5, 6}) : std::vector<int32_t>{1});
        EXPECT_EQ(read.hdr_dark.size(), c.hdr ? 3u : 1u);
        EXPECT_EQ(read.hdr_max_counts, c.hdr ? 65535 : 32767);
        EXPECT_EQ(read.apply_nonlinearity_correction, c.nonlinearity_switch);
        EXPECT_EQ(read.nonlinearity_item->isChecked(), c.nonlinearity_switch);
        // The coefficients belong to the dark correction column and not to the switch of the
        // nonlinearity correction, which is stored separately.
        EXPECT_EQ(read.nonlinearity_coefficient_2, c.dark_correction ? 0.5f : 0.1552717f);
        EXPECT_EQ(read.dynamic_dark_correction, c.dark_correction);
        EXPECT_EQ(read.dark_signal_correction_range, c.dark_correction ? 2 : 5);
        EXPECT_EQ(read.glass_gap_training_scans, c.glass_gap ? 9 : 100);
        EXPECT_EQ(read.glass_gap_avg_signal_threshold, c.glass_gap ? 0.5f : 0.02f);
        EXPECT_EQ(read.straylight_factor, c.straylight ? 0.25f : 0.0f);
        EXPECT_EQ(read.straylight_min, 300.0f);
    }
}

TEST_F(main_unit_test, a_damaged_stream_is_refused_before_anything_is_sized)
{
    using field_test_support::stored;
    const field_test_support::generation_guard guard;
    Tmain written;
    written.hdr_no_dynamic_ranges = 2;
    written.hdr_adjust_arrays();
    QByteArray bytes = stored(written, 5.24f);
    // The number of dynamic ranges stands behind the stability block; claim a huge one.
    Tmain probe;
    const QByteArray head = stored(probe, 5.24f);
    // The position is counted from the end of the stream: 74 bytes from the number of ranges
    // onwards, of which 2 * 8 belong to the two ranges. A field added behind the ranges makes this
    // sum wrong until its size is included.
    const qsizetype tail_size = 4 + 4 + 2 * 8 + 1 + 3 * 4 + 2 * 4 + 1 + 3 * 4 + 4 + 3 * 4;
    const qsizetype ranges_at = bytes.size() - tail_size;
    const int32_t huge = 100000000;
    // A window with one range is the yardstick: the second range must add exactly 8 bytes, two
    // whole numbers of 4 bytes each. This confirms the size used for a range in the sum above.
    ASSERT_EQ(bytes.size(), head.size() + 8);
    bytes.replace(ranges_at, 4, QByteArray(reinterpret_cast<const char*>(&huge), 4));
    Tmain read;
    // The reader has to compare the claimed number with what the stream can hold. Sizing first
    // would ask for 100000000 entries in each array, 800 MB for integration times and averaging
    // alone.
    EXPECT_THROW(field_test_support::load(read, bytes, 5.24f), stream_read_error);
}

}  // namespace
