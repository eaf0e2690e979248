// The JETI library binding, driver window and device kind on our simulated JETI spectrometer:
// loading, opening, the wait and its time-out, the pick-up on the fixed grid, the evaluation by
// kind with the floating background, the editors, commands, requests and the parameter adjustment.

#include "acquire/jeti/jeti_spectro_ex.h"
#include "acquire/jeti_devices.h"
#include "acquire/tests/acquire_fixture.h"

#include "foundation/error_messages.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "platform/jeti/jeti_simulator.h"
#include "test_support/manual_ticks.h"

#include <QBuffer>
#include <QLineEdit>

#include <cmath>

namespace {

// Every test starts with a fresh simulator installed as the JETI library and with the device kind
// provided, and devices then come from made(). Time is under the test's control through the ticks
// member, so waits cost no real time and their lengths can be compared exactly.
class jeti_test : public acquire_test {
protected:
    jeti_test()
    {
        scripted_dialogs().clear();
        error_messages_clear();
        create_message_board();
        message_board->clear();
        auto made = std::make_unique<jeti_simulator>();
        // With gain and read noise at 0 a reading equals the detector's mean counts, so the tests
        // can compare against counts() instead of allowing for scatter.
        made->simulator.detector.gain = 0.0;
        made->simulator.detector.read_noise = 0.0;
        // The plain pointer has to be taken before the move in the next line empties the
        // unique_ptr.
        simulator = made.get();
        install_jeti_library(std::move(made));
        // The earlier binding is ended before the kind is provided on the new library. No LoadDLL
        // is needed after this: the creation test finds DLLLoaded true straight away.
        NewExit();
        provide_jeti_kind();
    }
    ~jeti_test() override
    {
        // Ends the binding while the simulator is still installed. The next line takes the
        // simulator away, and the pointer kept in the fixture must not be used after that.
        NewExit();
        install_jeti_library(nullptr);
        error_messages_clear();
    }

    jeti_spectrometer& made() { return add<jeti_spectrometer>(QStringLiteral("Jeti spectrometer"), QStringLiteral("jeti")); }
    // The counts the noiseless device gives at the wavelength.
    double counts(double nm, double integration_ms, double reflectance, bool lamp = true) const
    {
        // A scene with one reflectance and the lamp on or off. The tests take the dark level as
        // the lamp-off case and subtract it as the window does.
        scene_segment scene;
        scene.reflectance = reflectance;
        scene.lamp_on = lamp;
        return simulator->simulator.detector.mean_counts(nm, integration_ms, scene);
    }

    manual_ticks ticks;
    // Not owned: the installed library holds the simulator, and the pointer is good until another
    // library is installed. The first test does install others and therefore does not use it.
    jeti_simulator* simulator = nullptr;
};

TEST_F(jeti_test, without_the_library_or_with_an_export_missing_no_device_is_made)
{
    // A library lacking a single entry point has to end just like no library at all, so both cases
    // share the checks below.
    for (const bool missing_export : {false, true}) {
        NewExit();
        if (missing_export) {
            auto made = std::make_unique<jeti_simulator>();
            made->missing_entry_points = {QStringLiteral("JETI_SpectroTintEx")};
            install_jeti_library(std::move(made));
        } else {
            install_jeti_library(nullptr);
        }
        // Called by hand because the fixture's constructor had already bound the complete
        // simulator, and the library installed since then has to be looked at anew.
        LoadDLL();
        EXPECT_FALSE(DLLLoaded);
        scripted_dialogs().clear();
        EXPECT_EQ(list.create_device(QStringLiteral("Jeti spectrometer")), nullptr);
        EXPECT_EQ(scripted_dialogs().messages(),
                  (QStringList{"Jeti DLL missing - no spectrometer object created.",
                               "Warning: Object of type Jeti spectrometer could not be created!"}));
        int32_t count = 0;
        // Without a library the wrapper still can be called and answers with an error code of its
        // own.
        EXPECT_EQ(JETI_GetNumSpectroEx(count), jeti_not_loaded);
    }
}

TEST_F(jeti_test, creation_opens_the_first_device_and_destruction_closes_it)
{
    EXPECT_TRUE(DLLLoaded);
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    EXPECT_TRUE(w.spectrometer_ready);
    EXPECT_EQ(w.device_handle, jeti_simulator::handle_of_device);
    // Exactly two calls are made at creation, the count first and then the opening of index 0. Any
    // further call while opening would fail this comparison.
    EXPECT_EQ(simulator->call_log, (QStringList{"JETI_GetNumSpectroEx()", "JETI_OpenSpectroEx(0)"}));
    EXPECT_EQ(device.required_object_generation, 5.07f);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("jeti"));
    EXPECT_EQ(w.integration_time_editor->text(), QStringLiteral("100"));
    EXPECT_EQ(w.averaging_editor->text(), QStringLiteral("10"));
    // A second device, made outside the list, is destroyed so that the closing can be watched
    // while the first device and its window w remain usable.
    auto own = std::make_unique<jeti_spectrometer>();
    own.reset();
    EXPECT_EQ(simulator->call_log.last(), QStringLiteral("JETI_CloseSpectroEx(18193)"));

    // From here on opening fails, which leaves the new window without a spectrometer. Measuring
    // with it adds an error message instead of calling the device.
    simulator->injected_errors[QStringLiteral("JETI_OpenSpectroEx")] = 2;
    Tjeti_main failing;
    EXPECT_FALSE(failing.spectrometer_ready);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error initializing Jeti spectrometer."});
    failing.record_data();
    EXPECT_EQ(error_messages_text, QStringList{"Spectrometer Jeti spectrometer not initialized!"});
}

TEST_F(jeti_test, the_time_out_grows_with_time_and_averages_and_ends_the_wait_without_a_spectrum)
{
    Tjeti_main& w = *made().the_jeti_spectrometer;
    const struct {
        int32_t time;
        int32_t averages;
        int64_t time_out;
    } cases[] = {{100, 1, 1000}, {100, 10, 5000}, {10, 3, 1000}, {300, 2, 3000}};
    for (const auto& c : cases) {
        w.integration_time_editor->setText(QString::number(c.time));
        w.averaging_editor->setText(QString::number(c.averages));
        // time_out_ms works on the window's fields, so the editor texts have to be taken over
        // first. record_data further down does this by itself.
        w.get_dialog_editor_text();
        EXPECT_EQ(w.time_out_ms(), c.time_out);
    }
    // A measurement of 300 ms x 1 ends after 300 ms, well within its 1500 ms.
    w.integration_time_editor->setText(QStringLiteral("300"));
    w.averaging_editor->setText(QStringLiteral("1"));
    int64_t start = my_gettickcount();
    w.record_data();
    EXPECT_EQ(my_gettickcount() - start, 300);
    EXPECT_TRUE(w.data_ready);

    simulator->injected_errors.clear();
    w.integration_time_editor->setText(QStringLiteral("100"));
    w.averaging_editor->setText(QStringLiteral("1"));
    // The device's status call fails throughout: the wait runs into the time-out.
    auto& stubborn = *simulator;
    // The hook runs whenever the test's time moves and puts the error in again, so each later
    // status call meets it. It refers to the simulator and is removed as soon as the measurement
    // has ended.
    ticks.source().moved = [&stubborn] { stubborn.injected_errors[QStringLiteral("JETI_SpectroStatusEx")] = 9; };
    scripted_dialogs().clear();
    // A known filling shows whether the failed measurement touched the data: afterwards the 7 has
    // to be still there.
    w.y_data.assign(w.y_data.size(), 7.0f);
    start = my_gettickcount();
    w.record_data();
    ticks.source().moved = nullptr;
    // Five times 100 ms x 1 is only 500 ms, so the lower limit of 1000 ms ends this wait.
    EXPECT_EQ(my_gettickcount() - start, 1000);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Jeti spectrometer did not finish measurement in time. No reliable spectrum."});
    EXPECT_EQ(w.y_data.front(), 7.0f);
}

TEST_F(jeti_test, a_measurement_is_read_on_the_fixed_grid_and_evaluated_by_kind)
{
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    // The editor starts at 10 averages. One is enough here, because the detector gives the same
    // counts every time.
    w.averaging_editor->setText(QStringLiteral("1"));
    simulator->simulator.scene = scene_script::dark();
    device.dark_spectrum();
    // From 200 to 1000 nm in steps of 5 makes 800 / 5 + 1 = 161 points. Index 80, used in the
    // checks below, is therefore 200 + 80 x 5 = 600 nm.
    EXPECT_EQ(w.dev_nop, 161);
    EXPECT_EQ(w.raw->min, 200.0f);
    EXPECT_EQ(w.raw->max, 1000.0f);
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("JETI_LightWaveEx")).last(),
              QStringLiteral("JETI_LightWaveEx(18193, 200, 1000, 5)"));
    EXPECT_FLOAT_EQ(w.dark->y_data[80], float(counts(600.0, 100.0, 1.0, false)));
    simulator->simulator.scene = scene_script::reference();
    device.reference_spectrum();
    // The reference is kept with the dark spectrum already subtracted, so the dark spectrum has to
    // be recorded before it.
    EXPECT_FLOAT_EQ(w.ref->y_data[80], float(counts(600.0, 100.0, 1.0) - counts(600.0, 100.0, 1.0, false)));
    simulator->simulator.scene = scene_script::sample(0.25);
    w.typ = measurement_kind::transmittance;
    w.record_data();
    // Sample minus dark over reference minus dark, from the same detector model. The comparison
    // allows 1e-5 because the window calculates in float.
    const double expected = (counts(600.0, 100.0, 0.25) - counts(600.0, 100.0, 1.0, false)) /
                            (counts(600.0, 100.0, 1.0) - counts(600.0, 100.0, 1.0, false));
    EXPECT_NEAR(w.y_data[80], expected, 1e-5);
    EXPECT_EQ(w.no_points, 161);

    // Requests tell the dark spectrum's counts apart from the raw ones.
    float number = 0.0f;
    // The longer request begins with the words of the shorter one, so it must not be answered as
    // "count minimum". The last comparison of the two minima makes sure that a mix-up would be
    // noticed.
    ASSERT_TRUE(device.evaluate_request(QStringLiteral("count minimum dark"), number));
    EXPECT_EQ(number, *std::min_element(w.dark->y_data.begin(), w.dark->y_data.end()));
    ASSERT_TRUE(device.evaluate_request(QStringLiteral("Count minimum"), number));
    EXPECT_EQ(number, *std::min_element(w.raw->y_data.begin(), w.raw->y_data.end()));
    EXPECT_NE(number, *std::min_element(w.dark->y_data.begin(), w.dark->y_data.end()));
    ASSERT_TRUE(device.evaluate_request(QStringLiteral("averaging"), number));
    EXPECT_EQ(number, 1.0f);
    // A request the device does not know is answered with false.
    EXPECT_FALSE(device.evaluate_request(QStringLiteral("temperature"), number));
}

TEST_F(jeti_test, the_first_floating_background_fills_every_place)
{
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    w.averaging_editor->setText(QStringLiteral("1"));
    w.ring_buffer->floating_background_no_spectra = 3;
    // The reset follows the change of the number of spectra, so that the averaging starts over
    // with three places.
    w.ring_buffer->floating_background_reset_data();
    simulator->simulator.scene = scene_script::dark();
    device.dark_spectrum();
    const float dark = w.dark->y_data[80];
    simulator->simulator.scene = scene_script::sample(0.5);
    device.reference_spectrum();
    // Copied, because the next recording overwrites the raw spectrum.
    const float first = w.raw->y_data[80];
    EXPECT_FLOAT_EQ(w.ref->y_data[80], first - dark);
    // The places hold raw spectra, and the dark spectrum is subtracted after averaging. With all
    // places filled by the first recording, the mean equals that recording from the start and is
    // not pulled down by empty places.
    for (const std::vector<float>& slot : w.ring_buffer->floating_background_spectra)
        EXPECT_EQ(slot, w.raw->y_data);
    simulator->simulator.scene = scene_script::reference();
    device.reference_spectrum();
    const float second = w.raw->y_data[80];
    // The second recording replaces one of the three places. With first = 300 and second = 600 the
    // mean would be (2 x 300 + 600) / 3 = 400, from which the dark value is then taken.
    EXPECT_FLOAT_EQ(w.ref->y_data[80], (2.0f * first + second) / 3.0f - dark);
}

TEST_F(jeti_test, a_request_while_measuring_gives_the_placeholder_spectrum)
{
    Tjeti_main& w = *made().the_jeti_spectrometer;
    // Set by hand to stand for a measurement under way. record_data then returns at once with a
    // constant spectrum of unchanged length: 0 for reflectance and 1 for background.
    w.busy = true;
    for (const auto& [kind, value] : {std::pair{measurement_kind::reflectance, 0.0f}, {measurement_kind::background, 1.0f}}) {
        w.typ = kind;
        w.y_data.assign(5, 42.0f);
        w.record_data();
        EXPECT_EQ(w.y_data, std::vector<float>(5, value));
    }
    EXPECT_TRUE(simulator->call_log.filter(QStringLiteral("StartLight")).isEmpty());
}

TEST_F(jeti_test, editor_texts_that_are_no_numbers_keep_their_fields_and_say_so)
{
    Tjeti_main& w = *made().the_jeti_spectrometer;
    // Text with a number at its start is refused as a whole, so "12x5" is not read as 12 and the
    // 100 remains. The smoothing width accepts a fraction and rounds it, 7.6 becoming 8.
    w.integration_time_editor->setText(QStringLiteral("12x5"));
    w.averaging_editor->setText(QStringLiteral("ten"));
    w.smooth_pixels_editor->setText(QStringLiteral("7.6"));
    w.get_dialog_editor_text();
    EXPECT_EQ(w.integration_time, 100);
    EXPECT_EQ(w.no_averages, 10);
    EXPECT_EQ(w.no_smoothing_pixels, 8);
    EXPECT_EQ(error_messages_text,
              (QStringList{"Error 3: Integration time undefined. This string caused the problem: 12x5",
                           "Error: Number of averages undefined. This string caused the problem: ten"}));
}

TEST_F(jeti_test, commands_set_the_editors_and_take_the_temporary_string)
{
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    w.integration_time_editor->setText(QStringLiteral("250"));
    view_dialog_temporary_string.clear();
    // The object name is matched without regard to case or surrounding blanks. Writing to the
    // temporary string answers false even though it was carried out, while the two set commands
    // below answer true.
    EXPECT_FALSE(device.object_command(QStringLiteral(" JETI "), QStringLiteral("write integration time to temporary string")));
    EXPECT_EQ(view_dialog_temporary_string, QStringLiteral("250"));
    EXPECT_TRUE(device.object_command(QStringLiteral("jeti"), QStringLiteral("Set integration time")));
    EXPECT_EQ(w.integration_time, 250);
    // A value may follow the command after a comma. 4.4 becomes 4 in the field as well as in the
    // editor.
    EXPECT_TRUE(device.object_command(QStringLiteral("jeti"), QStringLiteral("set averaging,4.4")));
    EXPECT_EQ(w.no_averages, 4);
    EXPECT_EQ(w.averaging_editor->text(), QStringLiteral("4"));
    // A command addressed to another object is answered with false and changes nothing.
    EXPECT_FALSE(device.object_command(QStringLiteral("other"), QStringLiteral("set averaging,2")));
    EXPECT_EQ(w.no_averages, 4);
}

TEST_F(jeti_test, adjusting_scales_the_integration_time_to_the_wanted_maximum)
{
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    w.raw->y_data = {100.0f, 15000.0f, 7000.0f};
    // The raw maximum is 15000 and 30000 is wanted, so the integration time is scaled by 30000 /
    // 15000 = 2, from 100 to 200 ms.
    device.adjust_data_acquisition_parameters(1, 30000, 2000);
    EXPECT_EQ(w.integration_time, 200);
    EXPECT_EQ(w.no_averages, 10);
    EXPECT_EQ(w.integration_time_editor->text(), QStringLiteral("200"));

    // Neither spectrum can be scaled: a maximum of 0 would be a division by zero, and 1e9 would
    // give 200 x 30000 / 1e9 = 0.006 ms. Both leave the parameters as they were and put one line
    // on the message board.
    for (const std::vector<float>& raw : {std::vector<float>{0.0f, 0.0f}, std::vector<float>{1.0e9f}}) {
        message_board->clear();
        w.raw->y_data = raw;
        device.adjust_data_acquisition_parameters(1, 30000, 2000);
        EXPECT_EQ(w.integration_time, 200);
        EXPECT_EQ(w.no_averages, 10);
        EXPECT_EQ(message_board->lines().size(), 1);
    }
}

TEST_F(jeti_test, sphere_ratios_refuse_short_buffers_and_zero_denominators)
{
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    w.set_range(400.0f, 600.0f, 3, spec_unit_type::nanometer);
    device.compute_integrating_sphere_transmittance();
    EXPECT_EQ(w.y_data, std::vector<float>(3, 0.0f));
    // Place 0 stays empty and the ratio is still computed, so the operands come from places 1 to
    // 4.
    device.spectrum_buffer = {{}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {6, 6, 6}};
    device.compute_integrating_sphere_transmittance();
    EXPECT_EQ(w.y_data, std::vector<float>(3, 1.0f));
    // One zero among the denominators refuses the whole spectrum and not just its own point, and a
    // buffer of two values for three points is refused too. The 5s filled in beforehand must
    // survive, with one message each time.
    for (const auto& denominators : {std::vector<float>{2, 0, 2}, std::vector<float>{2, 2}}) {
        scripted_dialogs().clear();
        device.spectrum_buffer[1] = denominators;
        w.y_data.assign(3, 5.0f);
        device.compute_integrating_sphere_transmittance();
        EXPECT_EQ(w.y_data, std::vector<float>(3, 5.0f));
        EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    }
}

TEST_F(jeti_test, the_settings_follow_the_window_stream)
{
    jeti_spectrometer& device = made();
    Tjeti_main& w = *device.the_jeti_spectrometer;
    // Only the editors are changed, so what is stored has to follow their texts.
    w.integration_time_editor->setText(QStringLiteral("35"));
    w.averaging_editor->setText(QStringLiteral("3"));
    const QByteArray bytes = stored(device, current_program_object_version);
    // A new device starts with 100 ms and 10 averages, so the 35 and 3 found below can only have
    // come from the stream.
    jeti_spectrometer& copy = made();
    load(copy, bytes, current_program_object_version);
    EXPECT_EQ(copy.the_jeti_spectrometer->integration_time, 35);
    EXPECT_EQ(copy.the_jeti_spectrometer->averaging_editor->text(), QStringLiteral("3"));
    // Loading settings must not cost the device the connection it opened at creation.
    EXPECT_TRUE(copy.the_jeti_spectrometer->spectrometer_ready);
}

}  // namespace
