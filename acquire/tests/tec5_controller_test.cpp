// The tec5 two- and three-channel controllers: one initialization for all channels, the channel
// rows, the input boxes, the setup dialogs, the channel assignment and the stream of the slaves.

#include "acquire/tec5_controller_unit.h"
#include "acquire/tests/tec5_fixture.h"
#include "foundation/object_generation.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QToolButton>

namespace {

using tec5_controller_test = tec5_test;

TEST_F(tec5_controller_test, creation_initializes_the_library_once_for_every_channel)
{
    Ttec5_spectrometer_controller controller;
    EXPECT_EQ(simulator->call_log, QStringList{QStringLiteral("SDPROC32_Initialize_OE(1, 1)")});
    ASSERT_EQ(controller.the_spectrometers.size(), 2u);
    EXPECT_EQ(controller.the_spectrometers[1], controller.the_tec5_spectrometer_2);
    EXPECT_TRUE(controller.the_tec5_spectrometer_1->spectrometer_ready);
    EXPECT_TRUE(controller.the_tec5_spectrometer_2->spectrometer_ready);
    EXPECT_EQ(controller.the_tec5_spectrometer_2->my_channel, 2);
    EXPECT_EQ(controller.the_tec5_spectrometer_2->windowTitle(),
              QStringLiteral("tec5_spectrometer_controller channel 2"));
    ASSERT_EQ(controller.rows.size(), 2u);
    EXPECT_EQ(controller.rows[1].label->text(), QStringLiteral("Channel 2"));
    EXPECT_EQ(controller.rows[0].int_time->text(), QStringLiteral("Int. time"));
    EXPECT_EQ(controller.channel_assignment_items[0]->text(), QStringLiteral("Set channel assignment 1 "));

    simulator->initialize_result = 9;
    Ttec5_triple_spectrometer_controller triple;
    EXPECT_FALSE(triple.the_tec5_spectrometer_3->spectrometer_ready);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error initialzing tec5 hardware. Please check equipment!")});
    // The extra rows act on channel 2.
    ASSERT_EQ(triple.rows.size(), 5u);
    EXPECT_EQ(triple.rows[3].channel, 2);
    EXPECT_EQ(triple.rows[4].label->text(), QStringLiteral("Channel 2"));
}

TEST_F(tec5_controller_test, a_channel_assigned_to_a_row_is_the_one_its_sample_reads)
{
    Ttec5_spectrometer_controller controller;
    simulator->channels[2].simulator.scene = scene_script::dark();
    scripted_dialogs().queue_text(QStringLiteral("3"));
    controller.set_channel_assignment(1);
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Channel 1"));
    EXPECT_EQ(scripted_dialogs().log.back().text, QStringLiteral("Set tec5 channel: "));
    EXPECT_EQ(controller.the_tec5_spectrometer_1->my_channel, 3);
    controller.rows[0].sample->click();
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("SDPROC32_Channel_GetSpectra(3,")).size(), 1);
    // The dark scene of channel 3: the raw signal is the dark level.
    const detector_model detector;
    EXPECT_NEAR(controller.the_tec5_spectrometer_1->raw->y_data[100], detector.dark_offset + detector.dark_current * 10.0,
                1e-3);
    // Cancel and text that is no number change nothing.
    scripted_dialogs().queue_cancel();
    controller.set_channel_assignment(1);
    scripted_dialogs().queue_text(QStringLiteral("two"));
    controller.set_channel_assignment(1);
    EXPECT_EQ(controller.the_tec5_spectrometer_1->my_channel, 3);
}

TEST_F(tec5_controller_test, integration_time_and_averaging_boxes)
{
    Ttec5_spectrometer_controller controller;
    simulator->call_log.clear();
    scripted_dialogs().queue_text(QString());
    controller.rows[1].int_time->click();
    EXPECT_TRUE(simulator->call_log.isEmpty());
    EXPECT_EQ(controller.the_tec5_spectrometer_2->int_time, 10);

    scripted_dialogs().queue_text(QStringLiteral("25"));
    controller.rows[1].int_time->click();
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Channel 2"));
    EXPECT_EQ(scripted_dialogs().log.back().text, QStringLiteral("Set integration time [ms]: "));
    EXPECT_EQ(simulator->call_log, QStringList{QStringLiteral("SDPROC32_Set_Inttime(2, 25)")});
    EXPECT_EQ(controller.the_tec5_spectrometer_2->int_time, 25);

    // A refused time: its number alone, and the refused value kept.
    scripted_dialogs().queue_text(QStringLiteral("20000"));
    controller.edit_integration_time(2);
    EXPECT_EQ(scripted_dialogs().messages().back(), QString::number(tec5_simulator::integration_time_refused));
    EXPECT_EQ(controller.the_tec5_spectrometer_2->int_time, 20000);
    EXPECT_EQ(simulator->channels[1].integration_ms, 25.0);

    scripted_dialogs().queue_text(QStringLiteral("16"));
    controller.rows[0].averaging->click();
    EXPECT_EQ(scripted_dialogs().log.back().text, QStringLiteral("Set averaging: "));
    EXPECT_EQ(controller.the_tec5_spectrometer_1->averaging, 16);
    EXPECT_EQ(simulator->channels[0].averages, 16);
}

TEST_F(tec5_controller_test, setup_runs_both_dialogs)
{
    simulator->initialize_result = 1;
    Ttec5_spectrometer_controller controller;
    scripted_dialogs().clear();
    simulator->options_setup_result = 3;
    simulator->options_setup_outcome = 0;
    simulator->meas_setup_outcome = 1;
    controller.SpeedButton2->click();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: A problem occurred while trying to show the tec5 parameter dialog!")});
    EXPECT_TRUE(controller.the_tec5_spectrometer_1->spectrometer_ready);
    EXPECT_TRUE(controller.the_tec5_spectrometer_2->spectrometer_ready);
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("SDPROC32_Call_Meas_SetupEx(2)")).size(), 1);
}

TEST_F(tec5_controller_test, the_stream_holds_every_slave_after_the_controller_section)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    {
        Ttec5_triple_spectrometer_controller stored;
        stored.the_tec5_spectrometer_3->int_time = 30;
        stored.the_tec5_spectrometer_3->averaging = 3;
        stored.store_config(stream);
    }
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("SDPROC32_Deinitialize_OE")).size(), 1);
    stream.seek(0);
    file_object_version = program_object_version;
    Ttec5_triple_spectrometer_controller loaded;
    simulator->call_log.clear();
    loaded.load_config(stream);
    EXPECT_TRUE(stream.atEnd());
    EXPECT_EQ(loaded.the_tec5_spectrometer_3->int_time, 30);
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("SDPROC32_Set_Inttime(")).size(), 3);
    EXPECT_EQ(simulator->channels[2].integration_ms, 30.0);
    EXPECT_EQ(simulator->channels[2].averages, 3);
}

}  // namespace
