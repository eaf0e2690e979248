// The tec5 driver window and its slave: initialization, read-out onto raw's grid, the nonlinearity
// correction, the setup dialogs, settings that reach the library only, and the stream.

#include "acquire/tec5_main_unit.h"
#include "acquire/tests/tec5_fixture.h"
#include "platform/spectrometer_simulator/instrument_backend.h"

#include "foundation/object_generation.h"

#include <QBuffer>

namespace {

using tec5_window_test = tec5_test;

TEST_F(tec5_window_test, initialization_makes_the_window_ready_and_reads_a_channel_onto_raw)
{
    replace_channel(1, simulated_tec5_channel::make(320.0, 1100.0, 2048));
    Ttec5_main window;
    EXPECT_EQ(window.no_points, 200);
    EXPECT_EQ(window.dark->min, 300.0f);
    EXPECT_TRUE(simulator->call_log.isEmpty());
    window.my_channel = 3;
    window.tec5_init();
    EXPECT_TRUE(window.spectrometer_ready);
    EXPECT_EQ(window.my_channel, 1);
    EXPECT_EQ(window.int_time, 10);
    EXPECT_EQ(window.averaging, 1);

    window.raw_spectrum();
    EXPECT_EQ(window.raw->no_points, 2048);
    EXPECT_EQ(window.raw->min, 320.0f);
    EXPECT_EQ(window.raw->max, 1100.0f);
    const simulated_tec5_channel& channel = simulator->channels[0];
    ASSERT_EQ(channel.recorded.size(), 2048u);
    for (size_t i : {size_t(0), size_t(1000), size_t(2047)})
        EXPECT_EQ(window.raw->y_data[i], float(channel.recorded[i]));
    const auto [smallest, largest] = std::minmax_element(channel.recorded.begin(), channel.recorded.end());
    EXPECT_EQ(window.min_signal, int32_t(std::nearbyint(*smallest)));
    EXPECT_EQ(window.max_signal, int32_t(std::nearbyint(*largest)));
    EXPECT_FALSE(window.busy);

    // The read-out of the last recording records nothing new.
    const int32_t recordings = calls_of(QStringLiteral("SDPROC32_Take_Spectra"));
    window.extract_raw_spectrum();
    EXPECT_EQ(calls_of(QStringLiteral("SDPROC32_Take_Spectra")), recordings);

    // Whole cycles: dark, the reference standard, then a sample of half its reflectance.
    window.straylight_factor = 0.0f;
    simulator->channels[0].simulator.scene = scene_script::dark();
    window.DarkSpectrumClick();
    simulator->channels[0].simulator.scene = scene_script::reference();
    window.BackgroundClick();
    simulator->channels[0].simulator.scene = scene_script::sample(0.5);
    window.ReflectanceClick();
    EXPECT_EQ(window.no_points, 2048);
    EXPECT_NEAR(window.y_data[1000], 0.5f, 1e-4f);
}

TEST_F(tec5_window_test, the_nonlinearity_correction)
{
    Ttec5_main window;
    window.nonlinearity_coefficient_1 = 1.0f;
    window.nonlinearity_coefficient_2 = 0.0f;
    window.nonlinearity_coefficient_3 = 0.0f;
    EXPECT_FLOAT_EQ(window.signal_after_nonlinearity_correction(1.0f, 500.0f), 10100.0f);
    window.nonlinearity_coefficient_2 = 2.0f;
    window.nonlinearity_coefficient_3 = 3.0f;
    // c = 0.5 at 1000 nm: 10000 (0.5 + 0.04 (0.5 + 0.5 + 0.375)).
    EXPECT_FLOAT_EQ(window.signal_after_nonlinearity_correction(0.5f, 1000.0f), 5550.0f);

    window.tec5_init();
    window.apply_nonlinearity_correction = true;
    window.nonlinearity_coefficient_1 = window.nonlinearity_coefficient_2 = window.nonlinearity_coefficient_3 = 0.0f;
    window.raw_spectrum();
    const std::vector<double>& recorded = simulator->channels[0].recorded;
    for (size_t i : {size_t(0), size_t(700), size_t(2047)})
        EXPECT_FLOAT_EQ(window.raw->y_data[i], float(recorded[i]));
}

TEST_F(tec5_window_test, a_channel_of_more_than_4096_values_is_limited)
{
    replace_channel(1, simulated_tec5_channel::make(300.0, 1100.0, 5000));
    Ttec5_main window;
    window.tec5_init();
    window.raw_spectrum();
    EXPECT_EQ(window.raw->no_points, 4096);
    EXPECT_EQ(window.dev_nop, 4096);
}

TEST_F(tec5_window_test, without_a_library_or_with_an_unknown_mode_the_window_stays_unready)
{
    install_tec5_library(nullptr);
    const instrument_backend before = instrument_backend_choice();
    set_instrument_backend_choice(instrument_backend::none);
    Ttec5_main missing;
    missing.my_channel = 2;
    missing.tec5_init();
    set_instrument_backend_choice(before);
    EXPECT_FALSE(missing.spectrometer_ready);
    EXPECT_EQ(missing.my_channel, 2);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral("Loading of tec5 DLL failed!")));
    // The cycle simulates.
    missing.ReflectanceClick();
    EXPECT_EQ(missing.no_points, missing.dev_nop);

    auto made = tec5_simulator::standard_system();
    tec5_simulator& system = *made;
    install_tec5_library(std::move(made));
    tec5_default_initialize_mode = 7;
    Ttec5_main unknown_mode;
    unknown_mode.tec5_init();
    EXPECT_FALSE(unknown_mode.spectrometer_ready);
    EXPECT_TRUE(system.call_log.isEmpty());
    EXPECT_EQ(unknown_mode.int_time, 10);
}

TEST_F(tec5_window_test, the_setup_dialogs_decide_readiness)
{
    Ttec5_main window;
    window.tec5_init();
    const struct {
        int32_t options_result, options_outcome, meas_result, meas_outcome;
        bool ready;
    } cases[] = {{0, 1, 0, 0, true}, {0, 0, 0, 1, true}, {1, 1, 0, 0, false}, {0, 0, 0, 0, false}};
    for (const auto& c : cases) {
        scripted_dialogs().clear();
        simulator->options_setup_result = c.options_result;
        simulator->options_setup_outcome = c.options_outcome;
        simulator->meas_setup_result = c.meas_result;
        simulator->meas_setup_outcome = c.meas_outcome;
        window.edit_parameters();
        EXPECT_EQ(window.spectrometer_ready, c.ready);
        EXPECT_EQ(scripted_dialogs().messages(),
                  c.ready ? QStringList{} : QStringList{QStringLiteral("Problem initializing tec5 spectrometer!")});
    }
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("SDPROC32_Call_Meas_SetupEx(2)")).size(), 4);
}

TEST_F(tec5_window_test, integration_time_and_averaging_reach_the_library_only)
{
    Ttec5_main window;
    window.tec5_init();
    window.my_channel = 2;
    window.set_integration_time(25);
    window.set_averaging(4);
    EXPECT_EQ(simulator->channels[1].integration_ms, 25.0);
    EXPECT_EQ(simulator->channels[1].averages, 4);
    EXPECT_EQ(window.int_time, 10);
    EXPECT_EQ(window.averaging, 1);
}

TEST_F(tec5_window_test, a_loaded_slave_sends_its_settings_to_its_channel)
{
    Ttec5_main stored;
    stored.my_channel = 2;
    stored.int_time = 40;
    stored.averaging = 7;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stored.store_config(stream);
    stream.seek(0);
    file_object_version = program_object_version;

    Ttec5_main controller_library;
    controller_library.tec5_init();
    Ttec5_slave slave;
    slave.tec5_init();
    EXPECT_EQ(slave.int_time, 8);
    simulator->call_log.clear();
    slave.load_config(stream);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(slave.my_channel, 2);
    EXPECT_EQ(slave.int_time, 40);
    EXPECT_EQ(slave.averaging, 7);
    EXPECT_EQ(simulator->call_log, (QStringList{QStringLiteral("SDPROC32_Set_Inttime(2, 40)"),
                                                QStringLiteral("SDPROC32_Set_AverageNumber(2, 7)")}));
    EXPECT_EQ(simulator->channels[1].integration_ms, 40.0);
    // The slave leaves the library's setup to its controller.
    slave.edit_parameters();
    slave.tec5_de_init();
    EXPECT_EQ(simulator->call_log.size(), 2);
}

}  // namespace
