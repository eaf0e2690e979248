// The tec5 layer: loading with and without a library, the binding table, calls that reach no
// library, and the simulated system's recordings, refusals and scripted dialogs.

#include "platform/tec5/tec5.h"
#include "platform/tec5/tec5_library.h"
#include "platform/tec5/tec5_simulator.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "test_support/instrument_library_files.h"
#include "test_support/scripted_user_dialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

namespace {

class tec5_layer_test : public testing::Test {
protected:
    void SetUp() override { scripted_dialogs().clear(); }
    void TearDown() override { install_tec5_library(nullptr); }
    tec5_simulator& install_simulator()
    {
        auto made = tec5_simulator::standard_system();
        tec5_simulator& simulator = *made;
        install_tec5_library(std::move(made));
        return simulator;
    }
};

TEST_F(tec5_layer_test, without_a_library_the_load_fails_with_its_message_and_calls_reach_nothing)
{
    const instrument_library_setting none(QStringLiteral("tec5"), QStringLiteral("none"));
    install_tec5_library(nullptr);
    EXPECT_FALSE(load_tec5_library());
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(scripted_dialogs().messages().front(),
              QStringLiteral("Loading of tec5 DLL failed! No measurement with tec5 hardware possible ...\n\rHandle: 0"
                             "\n\rError code: no tec5 library is set in the hardware settings"));
    EXPECT_FALSE(tec5_bound(QStringLiteral("SDPROC32_Take_Spectra")));
    EXPECT_EQ(SDPROC32_Take_Spectra(0), tec5_not_bound);
    double ms = 7.0;
    EXPECT_EQ(SDPROC32_Get_Inttime(1, ms), tec5_not_bound);
    EXPECT_EQ(ms, 7.0);
}

TEST_F(tec5_layer_test, a_library_file_is_bound_by_name_and_answers_the_calls)
{
    const instrument_library_setting file(QStringLiteral("tec5"), instrument_library_file(QStringLiteral("tiny_tec5")));
    install_tec5_library(nullptr);
    ASSERT_TRUE(load_tec5_library());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    for (const char* name : tec5_entry_point_names())
        EXPECT_TRUE(tec5_bound(QLatin1String(name))) << name;
    ASSERT_EQ(SDPROC32_InitializeEx_OE(QStringLiteral("C:\\tec5\\system.ini"), 1), 0);
    EXPECT_NE(SDPROC32_InitializeEx_OE(QString(), 1), 0) << "the wide text reaches the library";
    ASSERT_EQ(SDPROC32_Initialize_OE(1, 1), 0);
    ASSERT_EQ(SDPROC32_Set_Inttime(1, 12.5), 0);
    double ms = 0.0;
    ASSERT_EQ(SDPROC32_Get_Inttime(1, ms), 0);
    EXPECT_EQ(ms, 12.5);
    double first = 0.0;
    double last = 0.0;
    ASSERT_EQ(SDPROC32_Channel_GetWavelengthArea(1, first, last), 0);
    EXPECT_EQ(first, 400.0);
    EXPECT_EQ(last, 800.0);
    ASSERT_EQ(SDPROC32_Take_Spectra(0), 0);
    // Arrays shorter than the channel's spectrum get only what they hold.
    std::vector<double> wavelengths(10);
    std::vector<double> values(10);
    int32_t count = 401;
    ASSERT_EQ(SDPROC32_Channel_GetSpectra(1, 1, wavelengths, values, count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(values[3], 1030.0);
    EXPECT_EQ(wavelengths[3], 403.0);
}

TEST_F(tec5_layer_test, a_library_lacking_an_entry_point_it_calls_is_refused_before_any_call)
{
    const QString path = instrument_library_file(QStringLiteral("tiny_tec5_lacking"));
    const held_library held(path);
    const instrument_library_setting file(QStringLiteral("tec5"), path);
    install_tec5_library(nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        scripted_dialogs().clear();
        EXPECT_FALSE(load_tec5_library());
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("The library \"") + path +
                              QStringLiteral("\" lacks the entry point SDPROC32_Get_AverageNumber.\nNo tec5 device can "
                                             "be used. Choose another library in Options > Hardware settings > "
                                             "Instrument libraries.")});
    }
    EXPECT_FALSE(tec5_bound(QStringLiteral("SDPROC32_Initialize_OE")));
    EXPECT_EQ(SDPROC32_Initialize_OE(1, 1), tec5_not_bound);
    EXPECT_EQ(held.calls(), 0);
}

TEST_F(tec5_layer_test, a_library_lacking_only_an_entry_point_no_window_calls_is_used_and_names_it)
{
    const QString path = instrument_library_file(QStringLiteral("tiny_tec5_lacking_uncalled"));
    const instrument_library_setting file(QStringLiteral("tec5"), path);
    install_tec5_library(nullptr);
    ASSERT_TRUE(load_tec5_library());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("The library \"") + path +
                          QStringLiteral("\" lacks the entry point SDPROC32_ShowConfiguration.")});
    EXPECT_FALSE(tec5_bound(QStringLiteral("SDPROC32_ShowConfiguration")));
    EXPECT_EQ(SDPROC32_Initialize_OE(1, 1), 0);
    EXPECT_EQ(SDPROC32_Take_Spectra(0), 0);
}

TEST_F(tec5_layer_test, a_file_that_is_no_library_fails_the_load_with_the_loaders_reason)
{
    QTemporaryDir folder;
    const QString path = write_file_that_is_no_library(folder.path(), QStringLiteral("SDPROC32.so"));
    const instrument_library_setting file(QStringLiteral("tec5"), path);
    install_tec5_library(nullptr);
    EXPECT_FALSE(load_tec5_library());
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    const QString message = scripted_dialogs().messages().front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Loading of tec5 DLL failed! No measurement with tec5 hardware "
                                                  "possible ...\n\rHandle: 0\n\rError code: ")));
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nChoose another library in Options > Hardware settings > "
                                                "Instrument libraries.")))
        << message.toStdString();
    EXPECT_EQ(SDPROC32_Take_Spectra(0), tec5_not_bound);
}

TEST_F(tec5_layer_test, a_load_binds_every_exported_entry_point_and_leaves_the_others_empty)
{
    tec5_simulator& simulator = install_simulator();
    simulator.missing_entry_points = {QStringLiteral("SDPROC32_Set_AverageNumber"), QStringLiteral("SDPROC32_ShowLog")};
    ASSERT_TRUE(load_tec5_library());
    ASSERT_TRUE(load_tec5_library());
    EXPECT_EQ(tec5_load_count(), 2);
    EXPECT_EQ(tec5_entry_point_names().size(), 71u);
    EXPECT_STREQ(tec5_entry_point_names().front(), "SDPROC32_Initialize_OE");
    EXPECT_STREQ(tec5_entry_point_names().back(), "SDPROC32_ShowConfiguration");
    int32_t bound = 0;
    for (const char* name : tec5_entry_point_names())
        bound += tec5_entry_point_address(QLatin1String(name)) != 0 ? 1 : 0;
    EXPECT_EQ(bound, 69);
    EXPECT_EQ(tec5_entry_point_address(QStringLiteral("SDPROC32_ShowLog")), 0u);
    EXPECT_EQ(tec5_entry_point_address(QStringLiteral("no such call")), 0u);
    EXPECT_FALSE(tec5_bound({"SDPROC32_Set_Inttime", "SDPROC32_Set_AverageNumber"}));
    ASSERT_EQ(SDPROC32_Initialize_OE(1, 1), 0);
    EXPECT_EQ(SDPROC32_Set_AverageNumber(1, 5), tec5_not_bound);
    EXPECT_EQ(simulator.channels[0].averages, 1);
    EXPECT_FALSE(simulator.call_log.join(QLatin1Char(' ')).contains(QStringLiteral("AverageNumber")));
}

TEST_F(tec5_layer_test, one_recording_fills_every_channel_from_the_physical_model)
{
    tec5_simulator& simulator = install_simulator();
    simulator.channels[1] = simulated_tec5_channel::make(320.0, 1100.0, 4096);
    simulator.channels[0].simulator.scene = scene_script::reference();
    simulator.channels[1].simulator.scene = scene_script::dark();
    ASSERT_TRUE(load_tec5_library());
    EXPECT_EQ(SDPROC32_Take_Spectra(0), tec5_take_spectra_error);  // not initialized yet
    ASSERT_EQ(SDPROC32_Initialize_OE(0, 1), 0);
    ASSERT_EQ(SDPROC32_Set_Inttime(1, 20.0), 0);
    ASSERT_EQ(SDPROC32_Set_AverageNumber(1, 4), 0);
    EXPECT_EQ(SDPROC32_Take_Spectra(0), 0);

    double first = 0.0, last = 0.0;
    int32_t amount = 0;
    ASSERT_EQ(SDPROC32_Channel_GetWavelengthArea(2, first, last), 0);
    ASSERT_EQ(SDPROC32_Channel_GetDataAmount(2, amount), 0);
    EXPECT_EQ(first, 320.0);
    EXPECT_EQ(last, 1100.0);
    EXPECT_EQ(amount, 4096);

    std::vector<double> wavelengths(tec5_max_data_amount), values(tec5_max_data_amount);
    int32_t count = 2048;
    ASSERT_EQ(SDPROC32_Channel_GetSpectra(1, 1, wavelengths, values, count), 0);
    EXPECT_EQ(count, 2048);
    EXPECT_DOUBLE_EQ(wavelengths[2047], 1100.0);
    // The reference standard lit with 20 ms: far above the dark level at the peak of the curve.
    const detector_model detector;
    const double peak = *std::max_element(values.begin(), values.begin() + 2048);
    EXPECT_NEAR(peak, detector.mean_counts(600.0, 20.0, scene_segment{}), 200.0);
    count = 4096;
    ASSERT_EQ(SDPROC32_Channel_GetSpectra(2, 1, wavelengths, values, count), 0);
    const double dark_mean = std::accumulate(values.begin(), values.end(), 0.0) / 4096.0;
    EXPECT_NEAR(dark_mean, detector.dark_offset + detector.dark_current * 10.0, 2.0);

    double ms = 0.0;
    int32_t scans = 0;
    ASSERT_EQ(SDPROC32_Get_Inttime(1, ms), 0);
    ASSERT_EQ(SDPROC32_Get_AverageNumber(1, scans), 0);
    EXPECT_EQ(ms, 20.0);
    EXPECT_EQ(scans, 4);
    EXPECT_EQ(SDPROC32_Get_Inttime(4, ms), tec5_simulator::invalid_channel);
}

TEST_F(tec5_layer_test, scripted_results_refusals_and_setup_dialogs)
{
    tec5_simulator& simulator = install_simulator();
    ASSERT_TRUE(load_tec5_library());
    simulator.initialize_result = 3;
    EXPECT_EQ(SDPROC32_InitializeEx_OE(QStringLiteral("/x/system.ini"), 1), 3);
    EXPECT_FALSE(simulator.initialized);
    simulator.options_setup_outcome = 0;
    int32_t outcome = -1;
    EXPECT_EQ(SDPROC32_Call_Options_SetupEx(outcome), 0);
    EXPECT_EQ(outcome, 0);
    EXPECT_FALSE(simulator.initialized);
    EXPECT_EQ(SDPROC32_Call_Meas_SetupEx(2, outcome), 0);
    EXPECT_EQ(outcome, 1);
    EXPECT_TRUE(simulator.initialized);

    simulator.take_spectra_results = {tec5_take_spectra_warning, tec5_take_spectra_error};
    EXPECT_EQ(SDPROC32_Take_Spectra(0), 2);
    EXPECT_EQ(SDPROC32_Take_Spectra(0), -1);
    EXPECT_EQ(SDPROC32_Take_Spectra(0), 0);
    EXPECT_EQ(SDPROC32_Set_Inttime(1, 0.5), tec5_simulator::integration_time_refused);
    EXPECT_EQ(SDPROC32_Set_Inttime(1, 20000.0), tec5_simulator::integration_time_refused);
    EXPECT_EQ(simulator.channels[0].integration_ms, 10.0);
    EXPECT_EQ(simulator.call_log.front(), QStringLiteral("SDPROC32_InitializeEx_OE(/x/system.ini, 1)"));
    EXPECT_EQ(simulator.call_log.back(), QStringLiteral("SDPROC32_Set_Inttime(1, 20000)"));
}

TEST_F(tec5_layer_test, the_initialization_mode_chooses_the_call)
{
    tec5_default_ini_file = QStringLiteral("/defaults/tec5.ini");
    tec5_specific_ini_file = QStringLiteral("/configuration/tec5.ini");
    const struct {
        int32_t mode;
        QString call;
    } cases[] = {{0, QStringLiteral("SDPROC32_Initialize_OE(0, 1)")},
                 {1, QStringLiteral("SDPROC32_Initialize_OE(1, 1)")},
                 {2, QStringLiteral("SDPROC32_InitializeEx_OE(/defaults/tec5.ini, 1)")},
                 {3, QStringLiteral("SDPROC32_InitializeEx_OE(/configuration/tec5.ini, 1)")}};
    for (const auto& c : cases) {
        tec5_simulator& simulator = install_simulator();
        ASSERT_TRUE(load_tec5_library());
        tec5_default_initialize_mode = c.mode;
        EXPECT_TRUE(tec5_initialize_by_mode()) << c.mode;
        EXPECT_EQ(simulator.call_log, QStringList{c.call}) << c.mode;
    }
    tec5_simulator& simulator = install_simulator();
    ASSERT_TRUE(load_tec5_library());
    tec5_default_initialize_mode = 7;
    EXPECT_FALSE(tec5_initialize_by_mode());
    EXPECT_TRUE(simulator.call_log.isEmpty());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    tec5_default_initialize_mode = 1;
    simulator.initialize_result = 4;
    EXPECT_FALSE(tec5_initialize_by_mode());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error initialzing tec5 hardware. Please check equipment!")});
    tec5_default_ini_file.clear();
    tec5_specific_ini_file.clear();
}

}  // namespace
