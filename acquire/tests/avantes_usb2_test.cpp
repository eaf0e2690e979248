/*
 * Runs the USB2 spectrometer kind against a simulated spectrometer library, from finding a device
 * to the evaluated spectrum. The adapter avantes_usb2 passes commands to its window, the window
 * has its inner my_avantes take a scan and keep it, and take_avantes_data resamples that scan and
 * evaluates it by the kind in typ. Dark and background have to be recorded before a reflectance,
 * since the evaluation uses both. Simulated devices must be added before make_device, because
 * creating the kind already initialises the hardware. Error list, scripted dialogs and generation
 * numbers are shared, so several tests clear or set them between steps.
 */
#include "acquire/avantes_usb2.h"
#include "acquire/device_kinds.h"
#include "acquire/spectrometer_list.h"
#include "acquire/tests/acquire_fixture.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/bulk_analysis.h"
#include "foundation/object_generation.h"
#include "test_support/layout_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTableWidget>

#include <cmath>

namespace {

// The engine with names that are numbers.
class numeric_engine : public engine_stand_in {
public:
    long double value_from_name(const QString& text) override { return text.trimmed().toDouble(); }
};

// Fixture that registers the USB2 kind in an otherwise reset table, so the engine's list can
// create it by name. The base class is set up first and torn down last, and the table is reset
// again at the end so that the kind does not reach other tests.
class avantes_usb2_test : public avaspec_test {
protected:
    void SetUp() override
    {
        avaspec_test::SetUp();
        reset_device_kind_table();
        provide_avantes_usb2_kind();
    }
    void TearDown() override
    {
        reset_device_kind_table();
        avaspec_test::TearDown();
    }
    // A 512-pixel spectrometer from 400 to 800 nm with the model's noise, seeded.
    simulated_avaspec_device& add_spectrometer()
    {
        simulated_avaspec_device device =
            simulated_avaspec_device::make(avs_port_usb, QStringLiteral("1203001U1"), 512, 400.0, 800.0);
        // The fixed seed makes the noise the same in each run, so the statistical limits below
        // cannot fail by chance from one run to the next.
        device.simulator.seed(11);
        return simulator->add_device(std::move(device));
    }
    avantes_usb2& make_device()
    {
        engine.list.grid_row = 0;
        generic_spectrometer* made = engine.list.create_device(QStringLiteral("Avantes USB2"));
        EXPECT_NE(made, nullptr);
        // The cast to a reference throws std::bad_cast if the list creates another kind, so a
        // wrong registration ends the test here.
        return dynamic_cast<avantes_usb2&>(*made);
    }
    // A kept scan of the device window's first device.
    static void keep_scan(Tavantes_main_usb2& window, const std::vector<double>& wavelengths,
                          const std::vector<double>& values)
    {
        // Wavelengths, values and the number of points belong together and are set as one; index 0
        // is the first device. The count is taken from the values, so callers pass two vectors of
        // equal length.
        window.my_avantes->my_wavelengths[0] = wavelengths;
        window.my_avantes->my_spectral_data[0] = values;
        window.my_avantes->my_np[0] = int32_t(values.size());
    }
    numeric_engine engine;
};

TEST_F(avantes_usb2_test, reflectance_of_the_scene_comes_back_through_the_acquisition)
{
    simulated_avaspec_device& spectrometer = add_spectrometer();
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    ASSERT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.dev_nop, 512);
    EXPECT_EQ(device.name_of_spectrum(1), "Reflectance");
    // Recording 1 of this device is the reflectance. The engine records for the spectra in its
    // list, so the entry must exist before the three acquisitions.
    engine.spectra.push_back({&device, 1, {}});

    // The scene is changed before each acquisition: no light, then the full reference, then a
    // sample of 0.3. The sample comes last, as its evaluation divides by the background after
    // taking off the dark.
    spectrometer.simulator.scene = scene_script::dark();
    engine.acquire_dark_spectra();
    spectrometer.simulator.scene = scene_script::reference();
    engine.acquire_reference_spectra();
    spectrometer.simulator.scene = scene_script::sample(0.3);
    engine.acquire_spectra();

    const std::vector<float>& r = engine.spectra[0].data;
    ASSERT_EQ(int32_t(r.size()), window.no_points);
    EXPECT_EQ(window.no_points, 512) << "one point per pixel of the equidistant wavelengths";
    EXPECT_NEAR(window.min, 400.0f, 1e-3);
    // The model's noise of the reflectance at each point, from the noise of sample, background and
    // dark counts, and its mean over the points.
    const detector_model& model = spectrometer.simulator.detector;
    // Reflectance is (s - d) / (b - d). Its derivatives by s, b and d are 1, -0.3 and -0.7, each
    // over (b - d), and their squares give the weights 1, 0.09 and 0.49 in the variance of a
    // point.
    double sum = 0.0;
    double variance = 0.0;
    for (size_t k = 0; k < r.size(); ++k) {
        // The points are spread evenly over the range: k = 0 is 400 nm and k = 511 is 800 nm.
        const double wavelength = 400.0 + 400.0 * double(k) / double(r.size() - 1);
        // The three braces describe dark, reference and sample light in turn, and 50 is the
        // integration time with which the settings grid opens.
        const double d = model.mean_counts(wavelength, 50, {0, 0, false});
        const double b = model.mean_counts(wavelength, 50, {0, 1.0, true});
        const double s = model.mean_counts(wavelength, 50, {0, 0.3, true});
        const double sd = model.noise(d, 10);
        const double sb = model.noise(b, 10);
        const double ss = model.noise(s, 10);
        variance += (ss * ss + 0.09 * sb * sb + 0.49 * sd * sd) / ((b - d) * (b - d));
        sum += r[k];
    }
    const double n = double(r.size());
    // The variance of a mean is the sum of the variances over n squared, so its standard deviation
    // is sqrt(variance) / n. Three of these are allowed; the single point in the middle gets a
    // wider fixed limit.
    EXPECT_NEAR(sum / n, 0.3, 3.0 * std::sqrt(variance) / n);
    EXPECT_NEAR(r[r.size() / 2], 0.3, 0.02);
}

TEST_F(avantes_usb2_test, tool_bar_and_status_row_are_whole_and_apart_at_the_opening_size_and_at_1280_by_800)
{
    add_spectrometer();
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    // The window has to be shown, because isVisible is false for all children of a hidden window.
    window.show();
    // Long texts in both labels make the status row need much of its width, which is where parts
    // would be cut off or overlap.
    window.stability_check_label->setText(QStringLiteral("Stability check on - learning ..."));
    window.dark_ok_label->setText(QStringLiteral("Dark signal not OK"));
    QWidget& status_row = *window.stability_check_label->parentWidget();
    // The opening size is read once, when the list is built, so the later change to 1280 by 800
    // does not affect it.
    for (const QSize size : {window.size(), QSize(1280, 800)}) {
        EXPECT_EQ(layout_faults_at(window, size), QStringList());
        EXPECT_EQ(layout_faults(status_row), QStringList());
        // At both sizes the row holds every button of the window and the name of the last export.
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 window.Reflectance, window.Transmittance, window.Emission, window.DarkSpectrum, window.Background,
                 window.timer_led, window.conf_button, window.scan_button, window.learn_button, window.last_filename})
            EXPECT_TRUE(control->isVisible()) << control->toolTip().toStdString();
    }
}

TEST_F(avantes_usb2_test, without_a_spectrometer_recordings_report_not_initialized)
{
    avantes_usb2& device = make_device();
    EXPECT_TRUE(error_messages_text.contains(
        QStringLiteral("Initialization of spectrometer failed! No USB and ethernet spectrometer detected.")));
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Init(256)")));
    // Creating the device without hardware only reports the failure. The adapter stays usable, and
    // a recording adds an error with its name instead of measuring.
    device.acquire_emission();
    EXPECT_TRUE(error_messages_text.contains(QStringLiteral("Spectrometer Dummy name not initialized!")));
    EXPECT_EQ(device.status().left(0), QString());
}

TEST_F(avantes_usb2_test, initialization_falls_back_to_ethernet_and_asks_unless_silent)
{
    // Only an ethernet device is present, so the search on the USB port, AVS_Init(0), has to come
    // up empty before AVS_Init(256) finds it. The order of the two log entries shows which port is
    // tried first.
    simulator->add_device(simulated_avaspec_device::make(avs_port_ethernet, QStringLiteral("1509004E2"), 128, 400, 800));
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.spectrometer_index, 0);
    EXPECT_EQ(window.dev_nop, 128);
    EXPECT_LT(simulator->call_log.indexOf(QStringLiteral("AVS_Init(0)")),
              simulator->call_log.indexOf(QStringLiteral("AVS_Init(256)")));
    // The first device stands in row 1 of the settings grid.
    EXPECT_EQ(window.my_avantes->settings_grid->item(1, avaspec_column::integration_time)->text(), "50");

    // With false as argument the window asks first. The answer no returns false before the library
    // is called, so the log stays empty.
    scripted_dialogs().queue_button(dialog_answer::no);
    simulator->call_log.clear();
    EXPECT_FALSE(window.Initialize_spectrometer(false));
    EXPECT_TRUE(simulator->call_log.isEmpty());
    // One entry in all means that creating the device above went through without a question.
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].text, "Want to initialize the Avantes spectrometer?");
    EXPECT_EQ(scripted_dialogs().log[0].caption, "Avantes USB spectrometer");
}

TEST_F(avantes_usb2_test, on_a_line_the_gap_gives_the_background_and_the_next_pane_the_reflectance)
{
    simulated_avaspec_device& spectrometer = add_device(avs_port_usb, QStringLiteral("1203001U1"), 256);
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    ASSERT_TRUE(device.object_command(QStringLiteral("Dummy name"), QStringLiteral("set integration time, 10")));
    ASSERT_TRUE(device.object_command(QStringLiteral("Dummy name"), QStringLiteral("set averaging, 1")));
    // The limits are set before learning starts, and kept small so that learning and a search
    // without result end after few scans.
    window.glass_gap_training_scans = 5;
    window.glass_gap_max_reference_scans = 50;
    window.glass_gap_max_sample_scans = 50;
    window.glass_gap_avg_signal_threshold = 0.01f;

    // Dark is recorded before the gap is learned, while the scene has no light. Learning then runs
    // on the bare reference light, which serves as the background. The command also finds its
    // object by a name in lower case.
    spectrometer.simulator.scene = scene_script::dark();
    device.dark_spectrum();
    spectrometer.simulator.scene = scene_script::reference();
    ASSERT_TRUE(device.object_command(QStringLiteral("dummy name"), QStringLiteral("start gap learning")));
    EXPECT_GT(window.my_avantes->max_intensity, 0.0f);
    float mode = -1.0f;
    device.evaluate_request(QStringLiteral("operation mode"), mode);
    EXPECT_EQ(mode, 0.0f);

    // The gap passes for 25 ms, then the pane stays.
    spectrometer.simulator.scene = scene_script{{{25.0, 1.0, true}, {1e9, 0.3, true}}, false};
    // The scene clock has to start again here; otherwise the time used up by learning would count
    // and the gap could be over before the search begins.
    simulator->restart_scenes();
    ASSERT_TRUE(device.object_command(QStringLiteral("Dummy name"), QStringLiteral("find next pane")));
    EXPECT_EQ(window.my_avantes->operation_mode, avaspec_mode::measuring);
    // trunc(range / smallest step) + 1: 255 or 256 points, as the single-precision fit rounds.
    ASSERT_GE(window.no_points, 255);
    // The background comes from the gap, without a reference recording by the user, and still has
    // to give the pane's 0.3 at each point.
    for (float r : window.y_data)
        EXPECT_NEAR(r, 0.3f, 1e-4f);
    EXPECT_NE(device.status().indexOf(QStringLiteral("... idle ...")), -1);

    // Without a pane the search ends at its scan limit.
    spectrometer.simulator.scene = scene_script::reference();
    EXPECT_FALSE(window.find_next_sample());
    EXPECT_EQ(window.my_avantes->operation_mode, avaspec_mode::pane_not_found);
}

TEST_F(avantes_usb2_test, the_kept_scan_is_resampled_onto_equidistant_points)
{
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    window.typ = measurement_kind::raw;
    struct resample_case {
        const char* what;
        std::vector<double> wavelengths;
        std::vector<double> values;
        int32_t points;
        bool zero_interval;
    };
    // 6001 points in steps of 0.01 nm, from 400 to 460 nm, would need 6001 equidistant points and
    // so exceed the limit of 5000.
    std::vector<double> fine(6001);
    std::vector<double> fine_values(6001);
    for (size_t i = 0; i < fine.size(); ++i) {
        fine[i] = 400.0 + 0.01 * double(i);
        fine_values[i] = double(i);
    }
    // The number of points is the range over the smallest step, plus one: 400 to 404 nm with a
    // smallest step of 1 gives 5. Where a step is zero or negative this cannot be used; the number
    // of scan points is kept and the problem is reported.
    const std::vector<resample_case> cases{
        {"uneven steps: the smallest decides", {400, 401, 403, 404}, {0, 10, 30, 40}, 5, false},
        {"repeated wavelength", {400, 401, 401, 402}, {1, 2, 3, 4}, 4, true},
        {"falling wavelengths", {402, 401, 400}, {1, 2, 3}, 3, true},
        {"more than 5000 points", fine, fine_values, 5000, false},
    };
    for (const resample_case& c : cases) {
        error_messages_clear();
        keep_scan(window, c.wavelengths, c.values);
        window.take_avantes_data();
        EXPECT_EQ(window.raw->no_points, c.points) << c.what;
        // The dark field gets the same number of points although a raw scan was taken, so a later
        // evaluation finds matching lengths.
        EXPECT_EQ(window.dark->no_points, c.points) << c.what;
        EXPECT_EQ(error_messages_text.contains(QStringLiteral(
                      "Problem with Avantes wavelength import: data interval is zero! Import continues anyway ... please check spectrum!")),
                  c.zero_interval)
            << c.what;
        // A zero wavelength step would give infinite or undefined values if the interpolation
        // divided by it.
        for (float value : window.raw->y_data)
            EXPECT_TRUE(std::isfinite(value)) << c.what;
    }
    // The first case is repeated because the loop has overwritten its result. There was no scan
    // point at 402 nm; halfway between 10 at 401 and 30 at 403 it becomes 20.
    keep_scan(window, cases[0].wavelengths, cases[0].values);
    window.take_avantes_data();
    EXPECT_EQ(window.raw->y_data, (std::vector<float>{0, 10, 20, 30, 40}));
}

TEST_F(avantes_usb2_test, evaluation_by_kind_busy_cycles_and_the_average_request)
{
    add_spectrometer();
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    // A dark of 100 and a sample of 100.5 leave a net count of exactly 0.5. Over the floor of
    // 0.01, in place of the background 0.001, this gives 50.
    keep_scan(window, {400, 500, 600}, {100, 100, 100});
    window.typ = measurement_kind::dark;
    window.take_avantes_data();
    window.ref->y_data = {0.001f, 0.001f, 0.001f};
    keep_scan(window, {400, 500, 600}, {100.5, 100.5, 100.5});
    window.typ = measurement_kind::reflectance;
    window.take_avantes_data();
    EXPECT_FLOAT_EQ(window.y_data[1], 0.5f / 0.01f) << "a background below 0.01 divides as 0.01";

    // While the window is busy, record_data only fills the spectrum: ones for a background, which
    // can stand as a divisor, and zeros for an emission.
    window.busy = true;
    window.typ = measurement_kind::background;
    window.record_data();
    EXPECT_EQ(window.y_data, (std::vector<float>{1, 1, 1}));
    window.typ = measurement_kind::emission;
    window.record_data();
    EXPECT_EQ(window.y_data, (std::vector<float>{0, 0, 0}));
    window.busy = false;

    // The twos fill indices 1000 to 1200 inclusive with zeros around them. An average that reached
    // beyond either end would fall below 2.
    std::vector<double> scan(1300, 0.0);
    for (size_t i = 1000; i <= 1200; ++i)
        scan[i] = 2.0;
    keep_scan(window, std::vector<double>(1300, 0.0), scan);
    float number = -1.0f;
    ASSERT_TRUE(device.evaluate_request(QStringLiteral("Avantes Average"), number));
    EXPECT_FLOAT_EQ(number, 2.0f);
    // With 1200 values the last index is 1199, so the range up to 1200 no longer fits and the
    // request gives 0. It is also answered in lower case.
    keep_scan(window, std::vector<double>(1200, 0.0), std::vector<double>(1200, 2.0));
    device.evaluate_request(QStringLiteral("avantes average"), number);
    EXPECT_EQ(number, 0.0f) << "the range end at the scan length";
    EXPECT_FALSE(device.evaluate_request(QStringLiteral("nonsense"), number));
}

TEST_F(avantes_usb2_test, settings_live_in_the_grid_and_the_stream)
{
    add_spectrometer();
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    const auto grid = [&](int column) { return window.my_avantes->settings_grid->item(1, column)->text(); };
    EXPECT_EQ(grid(avaspec_column::integration_time), "50");
    // Blanks around the object name and a different case in name and command are accepted.
    ASSERT_TRUE(device.object_command(QStringLiteral(" Dummy Name "), QStringLiteral("Set integration time, 20")));
    device.set_averaging_using_strings(QStringLiteral("1"), QStringLiteral("7"));
    // "x" becomes 0, which selects no device for this call, so the 99 is dropped and the 7 set
    // before it stays. Reading with "two" gives 0 for the same reason.
    device.set_averaging_using_strings(QStringLiteral("x"), QStringLiteral("99"));
    EXPECT_EQ(grid(avaspec_column::integration_time), "20");
    EXPECT_EQ(device.get_averaging_using_strings(QStringLiteral("2")), 7);
    EXPECT_EQ(device.get_averaging_using_strings(QStringLiteral("two")), 0);
    device.set_overload_threshold(QStringLiteral("0"), QStringLiteral("12000"));
    EXPECT_EQ(device.get_overload_threshold(QStringLiteral("0")), 12000.0f);
    // The new value is written only into the grid. It returns from the stream as 4, so storing has
    // to take over the grid texts first.
    window.my_avantes->settings_grid->item(1, avaspec_column::smoothing_pixels)->setText(QStringLiteral("4"));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    device.store_config(stream);
    // The fields are changed after storing, so the values checked below can only come from the
    // stream. Loading also writes them back into the grid.
    window.integration_time = 1;
    window.no_averages = 1;
    window.no_smoothing_pixels = 1;
    stream.seek(0);
    // Loading decides by the file's generation which fields to expect, so it has to match the one
    // used for writing.
    file_object_version = program_object_version;
    device.load_config(stream);
    EXPECT_EQ(window.integration_time, 20);
    EXPECT_EQ(window.no_averages, 7);
    EXPECT_EQ(window.no_smoothing_pixels, 4);
    EXPECT_EQ(grid(avaspec_column::smoothing_pixels), "4");
    EXPECT_EQ(stream.pos(), stream.size());

    {
        // Files older than the smoothing setting give 10 smoothing pixels.
        QBuffer older;
        older.open(QIODevice::ReadWrite);
        // The scope object sets the program's generation to 4.0 only until the block ends, so the
        // rest of the test runs with the current one.
        program_generation_scope generation(4.0f);
        device.store_config(older);
        older.seek(0);
        file_object_version = 4.0f;
        // With 3 set beforehand, the 10 must come from loading and is not simply left over.
        window.no_smoothing_pixels = 3;
        device.load_config(older);
        EXPECT_EQ(window.no_smoothing_pixels, 10);
        EXPECT_EQ(window.integration_time, 20);
        EXPECT_EQ(older.pos(), older.size());
    }

    // The background as a position-dependent reference file, and back; a missing file is reported.
    scripted_dialogs().clear();
    device.load_position_dependent_reference(1, 9.0f, 9.0f, 9.0f);
    EXPECT_EQ(scripted_dialogs().messages().size(), 1u);
    // The folder for the reference files may not exist yet and is created first, so that storing
    // can succeed.
    QDir().mkpath(QFileInfo(position_dependent_reference_filename(0, 0, 0)).path());
    window.ref->set_range(400, 800, 5, spec_unit_type::nanometer);
    window.ref->y_data = {1, 2, 3, 4, 5};
    device.store_position_dependent_reference(1, 1.5f, -2.0f, 0.0f);
    EXPECT_TRUE(QFile::exists(position_dependent_reference_filename(1.5f, -2.0f, 0.0f)));
    // Zeros in between show that the five values really come back from the file. The same position
    // must be given, since it forms the file name.
    window.ref->y_data.assign(5, 0.0f);
    device.load_position_dependent_reference(1, 1.5f, -2.0f, 0.0f);
    EXPECT_EQ(window.ref->y_data, (std::vector<float>{1, 2, 3, 4, 5}));

    window.my_avantes->settings_grid->item(1, avaspec_column::averages)->setText(QStringLiteral("ten"));
    // "12x5" must not be read as 12. Each bad text is reported with its content, and the values
    // loaded before, 20 and 7, stay in force.
    window.my_avantes->settings_grid->item(1, avaspec_column::integration_time)->setText(QStringLiteral("12x5"));
    window.get_dialog_editor_text();
    EXPECT_TRUE(error_messages_text.contains(
        QStringLiteral("Error 3: Integration time undefined. This string caused the problem: 12x5")));
    EXPECT_TRUE(error_messages_text.contains(
        QStringLiteral("Error: Number of averages undefined. This string caused the problem: ten")));
    EXPECT_EQ(window.integration_time, 20);
    EXPECT_EQ(window.no_averages, 7);
}

TEST_F(avantes_usb2_test, a_scan_count_below_one_measures_one_scan_and_stays_in_its_field)
{
    add_spectrometer();
    Tavantes_main_usb2& window = *make_device().the_avantes_spectrometer;
    // Both values are raised to one scan for the call to the library and in the device record,
    // while the edit field keeps what was typed.
    for (const char* scans : {"-1", "0"}) {
        window.my_avantes->edtNrOfScans->setText(QLatin1String(scans));
        simulator->call_log.clear();
        error_messages_clear();
        EXPECT_TRUE(window.my_avantes->do_a_measurement()) << scans;
        EXPECT_EQ(simulator->call_log.filter(QStringLiteral("AVS_Measure(")),
                  QStringList{QStringLiteral("AVS_Measure(0,1)")}) << scans;
        // The flag is down again and no missing response is listed, so the wait ended with the
        // arrival of the one scan.
        EXPECT_FALSE(window.my_avantes->measurement_in_progress_flag) << scans;
        EXPECT_EQ(window.my_avantes->records.m_Device[0].NrMeas, 1) << scans;
        EXPECT_FALSE(error_messages_text.contains(QStringLiteral("No response"))) << scans;
        EXPECT_EQ(window.my_avantes->edtNrOfScans->text(), QLatin1String(scans));
    }
}

TEST_F(avantes_usb2_test, sphere_ratios_need_five_whole_buffers_without_zero_divisors)
{
    avantes_usb2& device = make_device();
    Tavantes_main_usb2& window = *device.the_avantes_spectrometer;
    window.set_range(400, 600, 3, spec_unit_type::nanometer);
    // The sevens make two outcomes distinguishable: zeros mean the result was cleared, sevens that
    // it was left alone.
    window.y_data = {7, 7, 7};
    // Five buffers are needed; with four the spectrum is set to zero.
    device.spectrum_buffer.assign(4, {1, 1, 1});
    device.compute_integrating_sphere_transmittance();
    EXPECT_EQ(window.y_data, (std::vector<float>{0, 0, 0}));

    // The first buffer may be empty, as the ratio uses only the other four. With 2, 3, 4 and 6 it
    // comes to 1 at each point.
    device.spectrum_buffer = {{}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {6, 6, 6}};
    device.compute_integrating_sphere_transmittance();
    EXPECT_EQ(window.y_data, (std::vector<float>{1, 1, 1}));

    window.y_data = {7, 7, 7};
    // The first set has a buffer with two values for three points, the second a zero where the
    // reflectance divides. Either one leaves the spectrum unchanged and shows one dialog, unlike
    // the case with too few buffers.
    for (const auto& faulty : {std::vector<std::vector<float>>{{}, {2, 2}, {3, 3, 3}, {4, 4, 4}, {6, 6, 6}},
                               std::vector<std::vector<float>>{{}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {6, 0, 6}}}) {
        scripted_dialogs().clear();
        device.spectrum_buffer = faulty;
        device.compute_integrating_sphere_reflectance();
        EXPECT_EQ(window.y_data, (std::vector<float>{7, 7, 7}));
        EXPECT_EQ(scripted_dialogs().messages().size(), 1u);
    }
}

}  // namespace
