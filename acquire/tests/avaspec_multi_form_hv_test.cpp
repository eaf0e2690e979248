#include "acquire/avaspec_multi_form_hv_unit.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/timing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

class avaspec_multi_form_test : public avaspec_test {
protected:
    void SetUp() override
    {
        avaspec_test::SetUp();
        window = std::make_unique<Tavaspec_multi_form_hv>();
    }
    void TearDown() override
    {
        window.reset();
        avaspec_test::TearDown();
    }
    void open_and_activate()
    {
        window->connect_both->setChecked(true);
        window->btnCommunicationClick();
        window->btnActivateClick();
    }
    void wait_until(const std::function<bool()>& done)
    {
        for (int step = 0; step < 1000 && !done(); ++step)
            Delay(1);
        ASSERT_TRUE(done());
    }
    std::unique_ptr<Tavaspec_multi_form_hv> window;
};

TEST_F(avaspec_multi_form_test, a_one_scan_run_ends_when_every_spectrometer_delivered)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 256);
    add_device(avs_port_ethernet, QStringLiteral("ETH0000002"), 128);
    add_device(avs_port_ethernet, QStringLiteral("ETH0000003"), 64);
    open_and_activate();
    ASSERT_EQ(window->records.m_NrOfDevices, 3);
    EXPECT_TRUE(window->chkDisableGraphics->isChecked());
    EXPECT_TRUE(window->btnTraining->isHidden());
    EXPECT_TRUE(window->result_label->isHidden());
    window->settings_grid->item(3, avaspec_column::integration_time)->setText(QStringLiteral("300"));
    window->settings_grid->item(2, avaspec_column::start_pixel)->setText(QStringLiteral("20"));
    window->settings_grid->item(2, avaspec_column::stop_pixel)->setText(QStringLiteral("59"));
    message_board->clear();

    window->do_a_measurement();
    EXPECT_TRUE(window->measurement_in_progress_flag) << "returns before any scan arrived";
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 0);
    for (int step = 0; step < 10; ++step)
        Delay(10);
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 1);
    EXPECT_EQ(window->records.m_Device[1].NrMeas, 1);
    EXPECT_EQ(window->records.m_Device[2].NrMeas, 0);
    EXPECT_TRUE(window->measurement_in_progress_flag);
    EXPECT_FALSE(window->btnStartMeasurement->isEnabled());

    // A message of a handle that is not listed changes nothing; a failed one is counted.
    window->AVSDataIsHere(0, 4711);
    EXPECT_EQ(window->records.m_Device[2].NrMeas, 0);
    EXPECT_TRUE(window->measurement_in_progress_flag);
    window->AVSDataIsHere(avs_error_invalid_measurement_data, window->records.m_Device[2].avsDeviceHandle);
    EXPECT_EQ(window->status_panels[2]->text(), "Failures: 1");
    EXPECT_EQ(window->records.m_Device[2].NrMeas, 0);

    wait_until([&] { return !window->measurement_in_progress_flag; });
    EXPECT_EQ(window->records.m_Device[2].NrMeas, 1);
    EXPECT_TRUE(window->btnStartMeasurement->isEnabled());
    // Each spectrometer's scan is kept with its own pixel window.
    EXPECT_EQ(window->my_np[0], 256);
    EXPECT_EQ(window->my_np[1], 40);
    EXPECT_NEAR(window->my_wavelengths[1][0], 400.0 + 20 * 400.0 / 127, 1e-4);
    EXPECT_EQ(window->my_spectral_data[1].size(), 40u);
    EXPECT_EQ(window->my_np[2], 64);
    EXPECT_TRUE(message_board->lines().filter(QStringLiteral("avs_measure")).isEmpty());
}

TEST_F(avaspec_multi_form_test, a_scan_that_cannot_be_read_still_counts_for_the_completion)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
    add_device(avs_port_usb, QStringLiteral("USB0000002"), 32);
    open_and_activate();
    simulator->injected_errors[QStringLiteral("AVS_GetScopeData")] = avs_error_invalid_measurement_data;
    window->do_a_measurement();
    wait_until([&] { return !window->measurement_in_progress_flag; });
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 1);
    EXPECT_EQ(window->records.m_Device[1].NrMeas, 1);
    EXPECT_EQ(window->my_np[0], 0) << "the unread scan is not kept";
    EXPECT_EQ(window->my_np[1], 32);
}

TEST_F(avaspec_multi_form_test, timing_rows_every_n_scans_and_stop_leaves_the_wait_to_the_caller)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
    open_and_activate();
    window->edtUpdateEvery->setText(QStringLiteral("5"));
    window->edtNrOfScans->setText(QStringLiteral("-1"));
    window->do_a_measurement();
    const avaspec_device_record& record = window->records.m_Device[0];
    wait_until([&] { return record.NrMeas == 4; });
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), QString());
    wait_until([&] { return record.NrMeas == 5; });
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), "5");
    EXPECT_EQ(grid_cell(window->timing_grid, 3, 1), "10.00");
    wait_until([&] { return record.NrMeas == 9; });
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), "5");
    wait_until([&] { return record.NrMeas == 10; });
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), "10");
    wait_until([&] { return record.NrMeas == 15; });
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), "15");
    window->btnStopMeasurementClick();
    EXPECT_TRUE(window->measurement_in_progress_flag) << "the caller clears it";
    EXPECT_TRUE(window->btnStartMeasurement->isEnabled());

    // After the first scan of a run the last-scan time stays empty.
    window->timing_grid->item(1, 3)->setText(QString());
    window->edtUpdateEvery->setText(QStringLiteral("1"));
    window->edtNrOfScans->setText(QStringLiteral("2"));
    window->do_a_measurement();
    wait_until([&] { return record.NrMeas == 1; });
    EXPECT_EQ(grid_cell(window->timing_grid, 1, 1), "1");
    EXPECT_EQ(grid_cell(window->timing_grid, 3, 1), QString());
    wait_until([&] { return !window->measurement_in_progress_flag; });
    EXPECT_EQ(grid_cell(window->timing_grid, 3, 1), "10.00");
}

TEST_F(avaspec_multi_form_test, library_errors_are_collected_with_their_classification)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
    simulator->injected_errors[QStringLiteral("AVS_Activate")] = avs_no_device;
    open_and_activate();
    ASSERT_GE(error_messages_number_of, 1);
    EXPECT_EQ(error_messages_text[0], "Error opening device USB0000001");
    EXPECT_EQ(error_messages_type[0], 1);
    EXPECT_EQ(error_messages_classification[0], 1);
    window->btnActivateClick();
    simulator->injected_errors[QStringLiteral("AVS_PrepareMeasure")] = -1;
    window->btnStartMeasurementClick();
    EXPECT_EQ(error_messages_text.last(), "error in AVS_PrepareMeasData, code -1");
    EXPECT_EQ(error_messages_type.back(), 2);
    EXPECT_EQ(error_messages_classification.back(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("error in AVS_PrepareMeasData, code -1")));
    window->btnStopMeasurementClick();
}

TEST_F(avaspec_multi_form_test, the_entry_points_set_up_their_runs)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
    open_and_activate();
    window->careful_measurement();
    EXPECT_EQ(window->operation_mode, avaspec_mode::gap_search);
    EXPECT_EQ(grid_cell(window->settings_grid, avaspec_column::integration_time, 1), "150");
    EXPECT_EQ(window->edtNrOfScans->text(), "1");
    window->btnStopMeasurementClick();

    window->enable_graph();
    window->data_logger << QStringLiteral("old");
    window->test_routine();
    EXPECT_TRUE(window->chkDisableGraphics->isChecked());
    EXPECT_TRUE(window->data_logger.isEmpty());
    EXPECT_EQ(window->edtNrOfScans->text(), "-1");
    EXPECT_EQ(window->max_scans_before_timeout, 10000);
    EXPECT_EQ(window->operation_mode, avaspec_mode::measuring);
    window->btnStopMeasurementClick();

    // A training ends after its scans; the scans are kept in training too.
    window->measurement_in_progress_flag = false;
    window->training(3);
    EXPECT_EQ(window->operation_mode, avaspec_mode::training);
    wait_until([&] { return window->records.m_Device[0].NrMeas == 3; });
    EXPECT_TRUE(window->scan_timeout);
    EXPECT_GT(window->max_intensity, 0.0f);
    EXPECT_EQ(window->my_np[0], 64);
}

TEST_F(avaspec_multi_form_test, a_blocking_search_returns_when_its_result_stopped_the_run)
{
    simulated_avaspec_device& device = add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
    open_and_activate();
    window->settings_grid->item(1, avaspec_column::integration_time)->setText(QStringLiteral("10"));
    script_scans(device, 10, std::vector<double>(20, 1.0));
    EXPECT_TRUE(window->do_the_training(5));
    EXPECT_GT(window->max_intensity, 0.0f);
    // A pane, a gap candidate, and a darker one inside the tolerance that ends the search.
    script_scans(device, 10, {0.5, 0.998, 0.996, 0.5});
    ASSERT_TRUE(window->find_next_gap(50, 0.01f));
    EXPECT_FALSE(window->measurement_in_progress_flag);
    EXPECT_EQ(window->records.m_Device[0].NrMeas, 3);
    ASSERT_EQ(window->my_np[0], 64);
    // The candidate stays in the first slot; the scan that ended the search does not replace it.
    EXPECT_FLOAT_EQ(window->signal_average(window->my_spectral_data[0].data()),
                    window->max_intensity_gap_search);
    EXPECT_TRUE(error_messages_text.isEmpty());
}

TEST_F(avaspec_multi_form_test, ring_buffers_classify_the_kept_scans)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 64);
    add_device(avs_port_usb, QStringLiteral("USB0000002"), 64);
    open_and_activate();
    auto& buffer = window->ring_buffer[1];
    buffer = std::make_unique<poi_spectrum_ring_buffer>();
    buffer->set_buffer_size(1);
    buffer->set_no_points(10);
    buffer->automatic_pixel_range_selection();
    window->channel_active[1] = 1;
    window->line_speed[1] = 600;
    window->acquisition_distance[1] = 5;
    const auto keep = [&](double level) {
        window->my_wavelengths[1].assign(20, 500.0);
        window->my_spectral_data[1].assign(20, level);
        window->my_np[1] = 20;
        window->handle_ring_buffer_data();
    };
    buffer->learning = true;
    buffer->learning_first_round = true;
    keep(500.0);
    EXPECT_EQ(buffer->status, 3);
    EXPECT_FALSE(buffer->learning_first_round);
    keep(100.0);
    EXPECT_EQ(buffer->status, 11);
    keep(1000.0);
    EXPECT_EQ(buffer->status, 12);
    EXPECT_EQ(buffer->wavelength.size(), 20u);

    buffer->learning = false;
    keep(100.0);
    EXPECT_EQ(buffer->status, 1);
    keep(1000.0);
    EXPECT_EQ(buffer->status, 2);
    EXPECT_TRUE(buffer->measure_sample);
    // 600 per minute: 5 after 500 ms, so the sample is due once more than that has passed.
    keep(550.0);
    EXPECT_EQ(buffer->status, 0);
    EXPECT_TRUE(buffer->measure_sample);
    ticks.source().now += 600;
    keep(550.0);
    EXPECT_FALSE(buffer->measure_sample);
    EXPECT_TRUE(buffer->display_sample_spectrum);
    // An inactive channel is left alone.
    window->channel_active[1] = 0;
    keep(100.0);
    EXPECT_EQ(buffer->status, 0);
}

}  // namespace
