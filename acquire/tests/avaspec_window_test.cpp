/*
 * Drives the multichannel spectrometer window against simulated devices and checks its widgets,
 * its device records and the log of driver calls. The tests fill in widgets and mostly call the
 * click handlers directly, in the order a user would: open communication, activate, edit the
 * settings, then measure, train or search. A search compares scans with the level that an earlier
 * training run stored, so training has to come first. Device k of the records is shown in row k +
 * 1 of both grids.
 */
#include "acquire/avantes_avaspec_multichannel_unit.h"
#include "acquire/avantes_eeprom_window.h"
#include "acquire/avantes_io_windows.h"
#include "acquire/device_kinds.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/timing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The window is created after the base fixture is set up and destroyed before it is torn down, so
// it never outlives the simulator it talks to.
class avaspec_window_test : public avaspec_test {
protected:
    void SetUp() override
    {
        avaspec_test::SetUp();
        window = std::make_unique<Tavantes_avaspec_multichannel_form>();
    }
    void TearDown() override
    {
        window.reset();
        avaspec_test::TearDown();
    }
    // Opening has to precede activation, which works on the devices that opening has listed. A
    // port value other than USB or Ethernet selects the button for both.
    void open_and_activate(int32_t port_choice = avs_port_usb)
    {
        (port_choice == avs_port_usb ? window->connect_usb : port_choice == avs_port_ethernet ? window->connect_ethernet : window->connect_both)->setChecked(true);
        window->btnCommunicationClick();
        window->btnActivateClick();
    }
    void set_settings(int row, const QString& integration, const QString& averages)
    {
        window->settings_grid->item(row, avaspec_column::integration_time)->setText(integration);
        window->settings_grid->item(row, avaspec_column::averages)->setText(averages);
    }
    std::unique_ptr<Tavantes_avaspec_multichannel_form> window;
};

TEST_F(avaspec_window_test, without_a_device_the_list_stays_and_nothing_can_be_activated)
{
    window->records.m_NrOfDevices = 0;
    window->btnCommunicationClick();
    EXPECT_EQ(window->status_panels[0]->text(), "Open Communication Failed");
    EXPECT_FALSE(window->btnActivate->isEnabled());
    EXPECT_EQ(window->records.m_NrOfDevices, 0);
    // A failed open must still release the driver; two AVS_Done calls are expected in all.
    // filter() matches substrings, so the arguments in the log line do not matter.
    EXPECT_EQ(simulator->call_log.filter(QStringLiteral("AVS_Done")).size(), 2);
}

TEST_F(avaspec_window_test, lists_activates_and_reads_the_devices)
{
    add_device(avs_port_usb, QStringLiteral("1102002U1XYZ"), 256, 10);
    add_device(avs_port_ethernet, QStringLiteral("1509004E2"), 128, 5);
    open_and_activate(avs_port_both);
    EXPECT_EQ(window->status_panels[0]->text(), "Connected: USB/Ethernet");
    EXPECT_EQ(window->records.m_NrOfDevices, 2);
    // Serials are shown cut to ten characters: 1102002U1XYZ becomes 1102002U1X. grid_cell() takes
    // the column before the row, the reverse of QTableWidget::item().
    EXPECT_EQ(grid_cell(window->device_grid, 0, 1), "1102002U1X");
    EXPECT_EQ(grid_cell(window->device_grid, 1, 1), "USB_IN_USE_BY_APPLICATION");
    EXPECT_EQ(grid_cell(window->device_grid, 1, 2), "ETH_IN_USE_BY_APPLICATION");
    EXPECT_EQ(grid_cell(window->device_grid, 2, 2), "192.168.1.2");
    EXPECT_EQ(grid_cell(window->settings_grid, avaspec_column::detector, 1), "Sony-ILX511");
    EXPECT_EQ(grid_cell(window->settings_grid, avaspec_column::detector, 2), "TCD1304");
    EXPECT_EQ(grid_cell(window->settings_grid, avaspec_column::total_pixels, 2), "128");
    EXPECT_EQ(grid_cell(window->settings_grid, avaspec_column::integration_time, 1), "10.00");
    EXPECT_FALSE(window->chkPrescan->isHidden());
    EXPECT_TRUE(window->chkPrescan->isChecked());
    // Handles count from 0 here, so the first argument is the second device, the one with the
    // TCD1304 detector; the second argument switches prescan on.
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_SetPrescanMode(1,1)")));
    EXPECT_TRUE(window->btnStartMeasurement->isEnabled());
    EXPECT_TRUE(window->chkSynchronize->isEnabled());
    // Two devices fill rows 1 and 2; the row after them exists but has to stay empty.
    EXPECT_EQ(window->device_grid->item(3, 0)->text(), QString());
}

TEST_F(avaspec_window_test, counted_runs_complete_and_keep_the_scans_synchronised_master_last)
{
    add_device(avs_port_usb, QStringLiteral("MASTER0001"), 256);
    add_device(avs_port_usb, QStringLiteral("SLAVE00002"), 256);
    open_and_activate();
    // setChecked() does not emit clicked(), so the click handler is called by hand afterwards.
    window->chkSynchronize->setChecked(true);
    window->chkSynchronizeClick();
    window->master_list->setCurrentIndex(0);
    window->settings_grid->item(1, avaspec_column::start_pixel)->setText(QStringLiteral("10"));
    window->settings_grid->item(1, avaspec_column::stop_pixel)->setText(QStringLiteral("109"));
    window->edtNrOfScans->setText(QStringLiteral("3"));
    // Emptied here so that the first two lines checked below come from this run.
    message_board->clear();
    ASSERT_TRUE(window->do_a_measurement());
    EXPECT_FALSE(window->measurement_in_progress_flag);
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 3);
    EXPECT_EQ(window->records.m_Device[1].NrMeas, 3);
    EXPECT_EQ(window->records.m_Device[1].PrepareMeasParam.m_Trigger_Mode, 1);
    const QStringList lines = message_board->lines();
    ASSERT_GE(lines.size(), 2);
    // The list selects device 0 as master, so slave 1 is started first. It waits for a trigger,
    // and a master started earlier could fire before the slave was listening.
    EXPECT_EQ(lines[0], "avs_measure 1    scans: 3");
    EXPECT_EQ(lines[1], "avs_measure 0    scans: 3");
    // Both ends of the pixel range count: 109 - 10 + 1 = 100 points.
    EXPECT_EQ(window->my_np[0], 100);
    // The 256 simulated pixels span 400 to 800 evenly, so pixel 10 lies at 400 + 10 * 400 / 255,
    // about 415.69. Index 0 of the stored data is the start pixel, not pixel 0 of the detector.
    EXPECT_NEAR(window->my_wavelengths[0][0], 400.0 + 10 * 400.0 / 255, 1e-4);
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), "3");
    EXPECT_EQ(grid_cell(window->timing_grid, 3, 1), "10") << "10 ms between scans";
    EXPECT_TRUE(window->btnStartMeasurement->isEnabled());
}

TEST_F(avaspec_window_test, endless_runs_end_only_when_stopped_and_silent_hardware_is_reported)
{
    add_device(avs_port_usb, QStringLiteral("DEV0000001"), 64);
    open_and_activate();
    window->edtNrOfScans->setText(QStringLiteral("-1"));
    window->measurement_in_progress_flag = true;
    window->btnStartMeasurementClick();
    // 500 steps of 10 ms give about 500 scans at 10 ms each; the bound of 400 leaves room for
    // scans lost to start-up and polling.
    for (int step = 0; step < 500; ++step)
        Delay(10);
    EXPECT_TRUE(window->measurement_in_progress_flag);
    EXPECT_GT(window->records.m_Device[0].NrMeas, 400);
    window->btnStopMeasurementClick();
    EXPECT_FALSE(window->measurement_in_progress_flag);

    window->edtNrOfScans->setText(QStringLiteral("2"));
    // The simulator now answers AVS_Measure with a timeout. The run has to return false and lower
    // its flag, or the window would still look busy after the failure.
    simulator->injected_errors[QStringLiteral("AVS_Measure")] = avs_error_timeout;
    EXPECT_FALSE(window->do_a_measurement());
    EXPECT_TRUE(error_messages_text.contains(QStringLiteral("No response from spectrometer hardware!")));
    EXPECT_FALSE(window->measurement_in_progress_flag);
}

TEST_F(avaspec_window_test, resets_name_every_reason_and_only_type_5_changes_reactivate)
{
    add_device(avs_port_usb, QStringLiteral("DEV0000001"), 64);
    open_and_activate();
    // 0x41 has two bits set, 0x40 and 0x01, and the message accordingly names two reasons in one
    // dialog.
    window->HandleDeviceReset(0x41);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(scripted_dialogs().messages()[0],
              "Reset indication received: Reason: PLL loss-of-lock Reason: low-voltage detect reset ");
    simulator->call_log.clear();
    // Each of these two calls fails one condition: the first has a known event but type 3, the
    // second has type 5 but an event that is not handled. Neither may reach the driver.
    window->OnDeviceChange(avs_device_removal, 3);
    window->OnDeviceChange(0x7, 5);
    EXPECT_TRUE(simulator->call_log.isEmpty());
    // With both conditions met, the device is deactivated and activated again. The log was emptied
    // before, so the AVS_Deactivate entry can only stem from this call.
    window->OnDeviceChange(avs_device_arrival, 5);
    EXPECT_EQ(window->status_panels[1]->text(), "Device arrival");
    EXPECT_TRUE(simulator->call_log.contains(QStringLiteral("AVS_Deactivate(0)")));
    EXPECT_EQ(window->records.m_Device[0].avsDeviceHandle, 0) << "activated again";
}

class avaspec_search_test : public avaspec_window_test {
protected:
    // One noiseless device scanning every 10 ms; the training sees reflectance 1.
    simulated_avaspec_device& trained_device()
    {
        simulated_avaspec_device& device = add_device(avs_port_usb, QStringLiteral("DEV0000001"), 64);
        open_and_activate();
        set_settings(1, QStringLiteral("10"), QStringLiteral("1"));
        // Twenty scans are scripted although the training takes five, so the script cannot run out
        // during it.
        script_scans(device, 10, std::vector<double>(20, 1.0));
        EXPECT_TRUE(window->do_the_training(5));
        return device;
    }
    // Uses the window's own averaging on the spectrum that the search left in device 0's slot,
    // which tells which scripted scan was kept.
    float kept_average() { return window->signal_average(window->my_spectral_data[0].data()); }
    // Computes the average that a scan of the given reflectance must yield. The 64 pixels and 10
    // ms match trained_device(), and the values pass through the same signal_average() as measured
    // ones, so the tests can compare with EXPECT_FLOAT_EQ.
    float level(simulated_avaspec_device& device, double reflectance)
    {
        std::vector<double> values(64);
        for (size_t p = 0; p < values.size(); ++p)
            values[p] = device.simulator.detector.mean_counts(device.wavelength(int32_t(p)), 10.0, {0, reflectance, true});
        return window->signal_average(values.data());
    }
};

TEST_F(avaspec_search_test, searches_need_a_training_first)
{
    add_device(avs_port_usb, QStringLiteral("DEV0000001"), 64);
    open_and_activate();
    EXPECT_FALSE(window->find_next_gap(10, 0.01f));
    EXPECT_FALSE(window->find_next_sample(10, 0.01f));
    // Each refused search reports one error, and neither leaves the measurement flag raised.
    EXPECT_EQ(error_messages_number_of, 2);
    EXPECT_FALSE(window->measurement_in_progress_flag);
}

TEST_F(avaspec_search_test, gap_search_ends_with_the_brightest_candidate)
{
    simulated_avaspec_device& device = trained_device();
    EXPECT_FLOAT_EQ(window->max_intensity, level(device, 1.0));
    EXPECT_EQ(window->operation_mode, avaspec_mode::training);

    // A pane, two candidates (the second brighter), then one inside the tolerance but darker.
    script_scans(device, 10, {0.5, 0.995, 0.998, 0.996, 0.999});
    // The scan at 0.5 is passed over, 0.995 becomes the candidate and 0.998 replaces it. The
    // darker 0.996 ends the search, so four scans are counted and the fifth, 0.999, is never
    // considered although it is brighter.
    ASSERT_TRUE(window->find_next_gap(50, 0.01f));
    EXPECT_FLOAT_EQ(kept_average(), level(device, 0.998));
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 4);
    EXPECT_EQ(window->my_wavelengths[0].size(), 64u);

    // After a candidate, the first scan outside the tolerance ends it too.
    script_scans(device, 10, {0.997, 0.6, 0.999});
    // Here 0.997 is the candidate and 0.6 ends the search at once; the later 0.999 is not waited
    // for.
    ASSERT_TRUE(window->find_next_gap(50, 0.01f));
    EXPECT_FLOAT_EQ(kept_average(), level(device, 0.997));

    script_scans(device, 10, std::vector<double>(30, 0.5));
    // The first argument limits the number of scans. Thirty are scripted at 0.5, but the search
    // gives up after 20 and sets scan_timeout.
    EXPECT_FALSE(window->find_next_gap(20, 0.01f));
    EXPECT_TRUE(window->scan_timeout);
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 20);
}

TEST_F(avaspec_search_test, a_pane_needs_two_consecutive_scans_within_tolerance)
{
    simulated_avaspec_device& device = trained_device();
    // Pane, gap level (resets), pane, a pane off by more than 2 x 1 %, then a match.
    script_scans(device, 10, {0.5, 1.0, 0.5, 0.55, 0.551, 0.3});
    // The first 0.5 is discarded by the gap after it. The second 0.5 is followed by 0.55, 10 %
    // away, which becomes the new reference; 0.551 differs from that by about 0.2 % and matches.
    // That is the fifth scan, and the later one of the pair is kept.
    ASSERT_TRUE(window->find_next_sample(50, 0.01f));
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 5);
    EXPECT_FLOAT_EQ(kept_average(), level(device, 0.551));
    // Twice the tolerance passed in: 2 * 0.01.
    EXPECT_FLOAT_EQ(window->allowed_avg_signal_deviation, 0.02f);
}

TEST_F(avaspec_search_test, with_two_devices_the_first_device_counts_and_keeps)
{
    add_device(avs_port_usb, QStringLiteral("DEV0000001"), 64);
    add_device(avs_port_usb, QStringLiteral("DEV0000002"), 32);
    // trained_device() cannot serve here, because it opens and activates before a second device
    // could be added.
    simulated_avaspec_device& first = simulator->devices[0];
    simulated_avaspec_device& second = simulator->devices[1];
    open_and_activate();
    set_settings(1, QStringLiteral("10"), QStringLiteral("1"));
    set_settings(2, QStringLiteral("10"), QStringLiteral("1"));
    script_scans(first, 10, std::vector<double>(20, 1.0));
    second.simulator.scene = scene_script::sample(1.0);
    EXPECT_TRUE(window->do_the_training(4));
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 4);
    EXPECT_EQ(window->my_np[1], 0) << "the second device's slot is never used by a search";
}

// The auxiliary windows open for the device of the selected row, once it is activated.
TEST_F(avaspec_window_test, the_auxiliary_windows_act_on_the_selected_activated_device)
{
    // Being local to the test, this object is destroyed when the body ends, even after a failed
    // ASSERT, and before TearDown() destroys the window. It resets the globals so that later tests
    // start without auxiliary windows or a selected handle.
    struct auxiliary_windows {
        auxiliary_windows() { provide_avantes_auxiliary_windows(); }
        ~auxiliary_windows()
        {
            release_avantes_auxiliary_windows();
            create_avantes_auxiliary_windows = nullptr;
            m_DeviceHandle = 0;
        }
    } const provided;
    add_device(avs_port_usb, QStringLiteral("USB2048PIX"), 2048);
    add_device(avs_port_usb, QStringLiteral("USB0256PIX"), 256);
    window->resize(900, 700);
    window->show();
    // Clicks the middle of the cell, which needs the window shown and laid out. A failing ASSERT
    // leaves only this lambda; the test itself carries on.
    const auto select_row = [this](int row) {
        QTableWidget& grid = *window->device_grid;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, 0)).center());
        ASSERT_EQ(grid.currentRow(), row);
    };
    const QString refusal =
        QStringLiteral("The spectrometer of the selected row is not activated: click \"Activate All\" first.");
    QTest::mouseClick(window->btnEEprom, Qt::LeftButton);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{refusal});
    EXPECT_EQ(frmEEprom(), nullptr) << "nothing opened";

    window->connect_usb->setChecked(true);
    QTest::mouseClick(window->btnCommunication, Qt::LeftButton);
    // Listed, with communication open, but not activated: refused.
    select_row(1);
    QTest::mouseClick(window->btnDigitalIO, Qt::LeftButton);
    // The dialog log accumulates, so the second refusal is expected as a second entry. The final
    // check relies on this too: the count must still be 2.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{refusal, refusal}));

    QTest::mouseClick(window->btnActivate, Qt::LeftButton);
    select_row(1);
    QTest::mouseClick(window->btnEEprom, Qt::LeftButton);
    ASSERT_NE(frmEEprom(), nullptr);
    EXPECT_TRUE(frmEEprom()->isVisible());
    // Row 1 maps to m_Device[0]. The shared handle is what the auxiliary windows address, so it
    // has to follow the selected row.
    EXPECT_EQ(m_DeviceHandle, window->records.m_Device[0].avsDeviceHandle);
    EXPECT_EQ(frmEEprom()->edit(QStringLiteral("Nr Of Pixels"))->text(), QStringLiteral("2048"));

    // Still open, the window reads the newly selected device's record.
    select_row(2);
    QTest::mouseClick(window->btnEEprom, Qt::LeftButton);
    EXPECT_EQ(frmEEprom()->edit(QStringLiteral("Nr Of Pixels"))->text(), QStringLiteral("256"));

    QTest::mouseClick(window->btnAnalogIO, Qt::LeftButton);
    EXPECT_TRUE(frmAnIO()->isVisible());
    EXPECT_EQ(m_DeviceHandle, window->records.m_Device[1].avsDeviceHandle);
    EXPECT_NE(m_DeviceHandle, window->records.m_Device[0].avsDeviceHandle);
    simulator->call_log.clear();
    QTest::mouseClick(frmAnIO()->btnGetAnalogIn, Qt::LeftButton);
    // One click on the button reads two inputs. The comma in the pattern ends the handle, so
    // handle 1 would not match a call for handle 10.
    EXPECT_TRUE(simulator->call_log.filter(QStringLiteral("AVS_GetAnalogIn(%1,").arg(m_DeviceHandle)).size() == 2)
        << simulator->call_log.join(u' ').toStdString();
    EXPECT_EQ(scripted_dialogs().messages().size(), 2) << "no further message";
}

}  // namespace
