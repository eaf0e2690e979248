// The AS161 device window: opening the library, reading the channels, measurements with their wait
// and data message, the shown spectrum with its saturation marks, the last-spectrum file, the
// simulated data without a device and the number conversion.

#include "acquire/tests/as161_fixture.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>

#include <stdexcept>

namespace {

using avantes_parameters_test = as161_test;

TEST_F(avantes_parameters_test, opening_tries_twice_and_counts_an_exception_as_failure)
{
    // Each row scripts the start of the driver: results holds what successive AVS_Init calls
    // return, thrown how many of them raise an exception. With {-1, 2} the first call fails and
    // the second succeeds, so the window still finds its device; {-1, -1} uses up both tries.
    struct attempt_case {
        std::deque<int32_t> results;
        int32_t thrown;
        bool found;
    };
    const std::vector<attempt_case> cases{
        {{-1, 0}, 0, true}, {{}, 1, true}, {{-1, 2}, 0, true}, {{-1, -1}, 0, false}, {{}, 2, false},
    };
    for (const attempt_case& c : cases) {
        device->init_results = c.results;
        device->thrown_inits = c.thrown;
        // The log restarts for each row, because the index 2 used below counts from the first call
        // of this window. Dialogs left from an earlier row would spoil the message comparison in
        // the same way.
        device->call_log.clear();
        scripted_dialogs().clear();
        Tavantes_parameters window;
        EXPECT_EQ(window.hardware_check, c.found);
        EXPECT_EQ(device->call_log.count(QStringLiteral("AVS_Init(0)")), c.found && c.results.empty() && !c.thrown ? 1 : 2);
        if (c.found) {
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
            continue;
        }
        // Entries 0 and 1 are the two failed AVS_Init calls, so AVS_Done has to follow directly on
        // the second failure.
        EXPECT_EQ(device->call_log.at(2), QStringLiteral("AVS_Done()"));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("No Avantes spectrometer found. Please verify that the\n\rinterface cable "
                                             "and power supply are attached.\n\r\n\rProgram will continue and "
                                             "generate simulated data.")});
    }
}

TEST_F(avantes_parameters_test, a_device_is_read_channel_by_channel_and_three_channels_fill_two_slave_wavelengths)
{
    // The channel data must be in place before the window is built, since they are read while it
    // opens. Channel 1 gets 400 nm plus 1 nm per pixel; the other two keep 350 nm plus 0.5 nm per
    // pixel.
    device->eeprom.channels = 3;
    device->eeprom.detector_type = 3;
    device->eeprom.channel[1].coefficients = {400.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    device->eeprom.channel[2].gain = 2.0f;
    Tavantes_parameters window;
    ASSERT_TRUE(window.hardware_check);
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Avantes spectrometer configuration  spectrometer serial number: 9812345U1"));
    EXPECT_EQ(window.dll_version->text(), QStringLiteral("1.61"));
    EXPECT_FALSE(window.dynamic_dark_check->isHidden());
    EXPECT_FALSE(window.delay_edit->isHidden());
    EXPECT_EQ(window.delay_edit->text(), QStringLiteral("1000"));
    EXPECT_EQ(window.TotalChannels, 3);
    EXPECT_EQ(window.gain[2], 2.0f);
    ASSERT_EQ(window.wlarray.size(), 3u);
    EXPECT_EQ(window.ScopeData[2].size(), 1024u);
    // Channels count from 0, so this is the block of the second one. Gain and offset are read and
    // then set, and the pixel selection comes after the start and stop pixels it needs. The ninth
    // entry shows that channel 2 begins only when channel 1 is finished.
    const QStringList expected_channel_1{
        QStringLiteral("AVS_GetGain(1)"),          QStringLiteral("AVS_SetGain(1, 1)"),
        QStringLiteral("AVS_GetOffset(1)"),        QStringLiteral("AVS_SetOffset(1, 0)"),
        QStringLiteral("AVS_GetStartStopPixel(1)"), QStringLiteral("AVS_GetLambda(1)"),
        QStringLiteral("AVS_GetWLCoef(1)"),        QStringLiteral("AVS_SetPixelSelection(1, 0, 1023)"),
        QStringLiteral("AVS_GetGain(2)")};
    EXPECT_EQ(calls_from(QStringLiteral("AVS_GetGain(1)")).mid(0, 9), expected_channel_1);
    EXPECT_EQ(device->call_log.last(), QStringLiteral("AVS_SetDigOut(1, 1)"));
    // Pixel 200: master 350 + 100 nm, slave 1 400 + 200 nm.
    EXPECT_EQ(window.edtMwav->text(), QStringLiteral("450.00"));
    EXPECT_EQ(window.edtSwav[0]->text(), QStringLiteral("600.00"));
    EXPECT_EQ(window.edtSwav[1]->text(), QStringLiteral("450.00"));
    // Three channels are one master and two slaves, so the third slave box has no wavelength to
    // show and stays empty.
    EXPECT_EQ(window.edtSwav[2]->text(), QString());

    // Detector type 3 showed the dynamic dark box above, type 0 hides it. A second window is
    // opened so that the changed type is read.
    device->eeprom.detector_type = 0;
    Tavantes_parameters plain;
    EXPECT_TRUE(plain.dynamic_dark_check->isHidden());
}

TEST_F(avantes_parameters_test, data_arriving_in_the_last_wait_count_as_no_response)
{
    // Held scans arrive only through deliver_scan, which lets the test choose the exact wait in
    // which the data come.
    device->hold_scans = true;
    Tavantes_parameters window;
    // The late delivery has to run first: the round with 498 writes the last-spectrum file, and
    // the check that no file exists would then fail.
    for (int deliver_after : {499, 498}) {
        error_messages_clear();
        window.spectrum_table->clear();
        int waits = 0;
        // The tick source calls this on each step of the simulated time. Delivery at step 498 ends
        // the measurement after 49900 ticks; delivery at step 499 comes too late to be noticed,
        // and the wait runs to its end at 50000.
        ticks.source().moved = [&] {
            if (++waits == deliver_after)
                device->deliver_scan();
        };
        const uint32_t before = ticks.source().now;
        window.do_a_measurement();
        // The callback refers to the local counter of this round, so it must be detached before
        // the counter goes out of scope.
        ticks.source().moved = nullptr;
        if (deliver_after == 499) {
            EXPECT_EQ(ticks.source().now - before, 50000u);
            EXPECT_EQ(error_messages_text, QStringList{QStringLiteral("No response from spectrometer hardware!")});
            EXPECT_TRUE(window.spectrum_table->toPlainText().isEmpty());
            EXPECT_FALSE(QFile::exists(last_spectrum_file()));
        } else {
            EXPECT_EQ(ticks.source().now - before, 49900u);
            EXPECT_TRUE(error_messages_text.isEmpty());
            EXPECT_EQ(last_spectrum_lines().size(), 1024);
        }
    }
}

TEST_F(avantes_parameters_test, a_failed_start_is_listed_and_an_error_message_keeps_the_wait_running)
{
    Tavantes_parameters window;
    // A failed AVS_Measure does not end the measurement early: the wait still runs out, so the
    // error list holds the driver's code first and the missing response second.
    device->injected_errors[QStringLiteral("AVS_Measure")] = -9;
    window.do_a_measurement();
    EXPECT_EQ(error_messages_text, (QStringList{QStringLiteral("AVS_Measure returned error code -9"),
                                                QStringLiteral("No response from spectrometer hardware!")}));
    error_messages_clear();
    // This time the start succeeds and the data message itself carries an error code. The code is
    // shown, no counts are fetched, and the progress flag stays set.
    device->next_scan_result = 4;
    window.do_a_measurement();
    EXPECT_TRUE(window.measurement_in_progress);
    // The dialogs were not cleared between the two measurements, so this single entry also shows
    // that the code -9 went to the error list without a dialog.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error in as161.dll - avs_measure. Error Code = 4")});
    EXPECT_EQ(device->call_log.filter(QStringLiteral("AVS_GetScopeData")).size(), 0);
    // An integration time that is no whole number stops the measurement before the first driver
    // call, hence the empty log.
    window.edtInttime->setText(QStringLiteral("ten"));
    device->call_log.clear();
    window.do_a_measurement();
    EXPECT_TRUE(device->call_log.isEmpty());
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("'ten' is not a valid integer value"));
}

TEST_F(avantes_parameters_test, saturation_shows_the_label_and_marks_only_the_second_of_two_neighbours_red)
{
    Tavantes_parameters window;
    // A point counts as red when it has a colour of its own in the series; the colour itself is
    // compared further down.
    const auto red_points = [&window] {
        std::vector<int> red;
        for (int i = 0; i < window.series->count(); ++i)
            if (window.series->pointConfiguration(i).contains(QXYSeries::PointConfiguration::Color))
                red.push_back(i);
        return red;
    };
    // One saturated pixel is enough for the label, but a point is marked only if its left
    // neighbour is saturated too. Pixel 10 alone marks nothing; pixels 10 and 11 mark 11.
    device->eeprom.channel[0].saturated_pixels = {10};
    window.do_a_measurement();
    EXPECT_FALSE(window.saturated_label->isHidden());
    EXPECT_TRUE(red_points().empty());
    device->eeprom.channel[0].saturated_pixels = {10, 11};
    window.do_a_measurement();
    EXPECT_EQ(red_points(), std::vector<int>{11});
    EXPECT_EQ(window.series->pointConfiguration(11).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
              QColor(Qt::red));
    // A measurement without saturation has to take the label away again, so the state does not
    // carry over from the previous scan.
    device->eeprom.channel[0].saturated_pixels.clear();
    window.do_a_measurement();
    EXPECT_TRUE(window.saturated_label->isHidden());
}

TEST_F(avantes_parameters_test, the_file_holds_the_master_range_and_counts_outside_a_range_read_o_r)
{
    // The master covers pixels 100 to 299, which makes 200 lines from 350 + 0.5 * 100 = 400 nm to
    // 350 + 0.5 * 299 = 499.5 nm. The slave starts at 250, so pixel 200 lies in the master's range
    // only.
    device->eeprom.channels = 2;
    device->eeprom.channel[0].start_pixel = 100;
    device->eeprom.channel[0].stop_pixel = 299;
    device->eeprom.channel[1].start_pixel = 250;
    Tavantes_parameters window;
    window.do_a_measurement();
    const QStringList lines = last_spectrum_lines();
    ASSERT_EQ(lines.size(), 200);
    EXPECT_EQ(window.spectrum_table->toPlainText().split(QLatin1Char('\n')), lines);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("400.00 ")));
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("499.50 ")));
    // The part after the first space is the count; its digits after the point show that five
    // decimals are written.
    EXPECT_EQ(lines.front().section(QLatin1Char(' '), 1).section(QLatin1Char('.'), 1).size(), 5);
    EXPECT_EQ(window.series->count(), 200);
    // Pixel 200: index 100 of the master; below the slave's start pixel.
    EXPECT_EQ(window.edtM->text(), QString::number(window.ScopeData[0][100], 'f', 2));
    EXPECT_EQ(window.edtS[0]->text(), QStringLiteral("o.r."));
    // Pixel 1023 reverses the case: it lies beyond the master's stop pixel 299 but inside the
    // slave's range. Counts are stored from the start pixel on, so the slave's index is 1023 - 250
    // = 773. No new measurement is needed, processdata works on the kept counts.
    window.edtPixnr->setText(QStringLiteral("1023"));
    window.processdata();
    EXPECT_EQ(window.edtM->text(), QStringLiteral("o.r."));
    EXPECT_EQ(window.edtS[0]->text(), QString::number(window.ScopeData[1][1023 - 250], 'f', 2));
}

TEST_F(avantes_parameters_test, without_a_device_a_measurement_writes_simulated_counts)
{
    // Both tries have to fail, as a single -1 would be made good by the second AVS_Init.
    device->init_results = {-1, -1};
    Tavantes_parameters window;
    ASSERT_FALSE(window.hardware_check);
    const uint32_t before = ticks.source().now;
    window.do_a_measurement();
    // The simulated measurement takes 100 ticks and does not run into the long wait for a data
    // message.
    EXPECT_EQ(ticks.source().now - before, 100u);
    EXPECT_TRUE(error_messages_text.isEmpty());
    const QStringList lines = last_spectrum_lines();
    ASSERT_EQ(lines.size(), 1024);
    // The first two pixels and the last one check the wavelength scale, 350 to 861.5 nm, and that
    // the simulated counts are whole numbers from 500 to 519.
    for (int i : {0, 1, 1023}) {
        const QStringList items = lines[i].split(QLatin1Char(' '));
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].toDouble(), 350.0 + 0.5 * i);
        EXPECT_GE(items[1].toDouble(), 500.0);
        EXPECT_LE(items[1].toDouble(), 519.0);
        EXPECT_EQ(items[1].toDouble(), std::floor(items[1].toDouble()));
    }
    EXPECT_TRUE(window.saturated_label->isHidden());
    EXPECT_EQ(window.edtM->text().toDouble(), window.ScopeData[0][200]);
}

TEST_F(avantes_parameters_test, a_last_spectrum_that_cannot_be_written_is_reported)
{
    // A folder in the file's place: the write fails as on a full or read-only disk.
    ASSERT_TRUE(QDir().mkpath(last_spectrum_file()));
    Tavantes_parameters window;
    // Messages from opening the window are dropped, so the dialog found below belongs to the
    // measurement.
    scripted_dialogs().clear();
    window.do_a_measurement();
    // The folder is removed before the checks, so it does not stay in the place of the file. The
    // failure must then appear both in the error list and in a dialog.
    QDir(last_spectrum_file()).removeRecursively();
    const QString message = QStringLiteral("The last spectrum could not be written to ") + last_spectrum_file();
    EXPECT_TRUE(error_messages_text.contains(message)) << error_messages_text.join(u'|').toStdString();
    EXPECT_TRUE(scripted_dialogs().messages().join(u'|').contains(message));
}

TEST_F(avantes_parameters_test, numbers_take_either_decimal_mark)
{
    float comma = 0.0f;
    float point = 0.0f;
    EXPECT_TRUE(Tavantes_parameters::StringToFloat(QStringLiteral("1,5"), comma));
    EXPECT_TRUE(Tavantes_parameters::StringToFloat(QStringLiteral("1.5"), point));
    EXPECT_EQ(comma, 1.5f);
    EXPECT_EQ(point, 1.5f);
    // A refused text must leave the target untouched; the 7 would be lost if the conversion wrote
    // a partial result such as 1.5.
    float kept = 7.0f;
    EXPECT_FALSE(Tavantes_parameters::StringToFloat(QStringLiteral("1,5,0"), kept));
    EXPECT_EQ(kept, 7.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("1,5,0 is not a valid value.  ")});
}

}  // namespace
