/*
 * Checks the AS5216 multichannel window in two situations: with no USB device, where it generates
 * spectra itself, and with simulated devices behind the driver. Channels are marked active or
 * devices added first, then communication is opened, devices are activated and a measurement is
 * started. Results are read from the window's spectra, point counts and ring buffers. Unlike a
 * hardware run, a generated one leaves its progress flag set, so tests must not wait for it to
 * drop.
 */
#include "acquire/avsmain_hv_usb2_multi.h"
#include "acquire/tests/avaspec_fixture.h"
#include "foundation/timing.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// The opening bracket is part of the prefix, so a function whose name merely begins with the same
// letters is not counted.
int calls_of(const avaspec_simulator& simulator, const QString& call)
{
    return int(std::count_if(simulator.call_log.begin(), simulator.call_log.end(),
                             [&](const QString& line) { return line.startsWith(call + QLatin1Char('(')); }));
}

class avsmain_5216_test : public as5216_test {
protected:
    void SetUp() override
    {
        as5216_test::SetUp();
        window = std::make_unique<Tavsmain_hv_5216_multi>();
    }
    void TearDown() override
    {
        window.reset();
        as5216_test::TearDown();
    }
    std::unique_ptr<Tavsmain_hv_5216_multi> window;
};

TEST_F(avsmain_5216_test, without_usb_five_channels_are_simulated_and_runs_never_complete)
{
    // Channels are marked active before communication is opened, because opening sets up the ring
    // buffers of the active ones only.
    window->channel_active[0] = 1;
    window->channel_active[3] = 1;
    window->btnCommunicationClick();
    EXPECT_EQ(window->status_panels[0]->text(), QStringLiteral("Open USB communication failed"));
    EXPECT_FALSE(window->hardware_present);
    EXPECT_EQ(window->records.m_NrOfDevices, simulated_avs_channels);
    for (int32_t channel : {0, 3}) {
        const poi_spectrum_ring_buffer& buffer = *window->ring_buffer[size_t(channel)];
        EXPECT_EQ(buffer.buffer_size, 3);
        EXPECT_EQ(buffer.no_points, simulated_avs_points);
        EXPECT_FLOAT_EQ(buffer.min, 300.0f);
        EXPECT_FLOAT_EQ(buffer.max, 1000.0f);
    }
    EXPECT_EQ(window->ring_buffer[1]->no_points, 0) << "inactive channels are left alone";
    window->btnActivateClick();
    // Without hardware, activation must not reach the driver at all.
    EXPECT_EQ(calls_of(*simulator, QStringLiteral("AVS_Activate")), 0);

    // Channel c is at full level while (t + 3c) mod 40 <= 3.
    window->shutter_is_on = true;
    // For 77 seconds, t mod 40 is 37. Channel 1 gives 40 mod 40 = 0 and channel 2 gives 43 mod 40
    // = 3, both at full level; channel 0 stays at 37 and channel 3 gives 46 mod 40 = 6, so neither
    // is.
    const struct {
        uint32_t seconds;
        std::array<bool, simulated_avs_channels> gap;
    } cases[] = {{40, {true, true, false, false, false}},
                 {38, {false, true, false, false, false}},
                 {77, {false, true, true, false, false}},
                 {31, {false, false, false, true, true}}};
    // An arbitrary marker, checked again at the end to show that generated scans do not write the
    // point count.
    window->my_np[0] = 17;
    for (const auto& c : cases) {
        // The millisecond counter adds up every tick of the process: move it on to the next
        // moment whose whole seconds are c.seconds modulo 40, half a second in.
        const int64_t total = my_gettickcount();
        // With total at 45200 and 38 seconds wanted, this gives 40000 + 38000 + 500 = 78500. For
        // 40 seconds it gives 40500, which has passed, so the loop adds one period: 80500. The
        // half second keeps small tick advances from changing the whole second.
        int64_t wanted = (total / 40000) * 40000 + (c.seconds % 40) * 1000 + 500;
        while (wanted < total)
            wanted += 40000;
        ticks.source().now += uint32_t(wanted - total);
        window->do_a_measurement();
        for (int32_t channel = 0; channel < simulated_avs_channels; ++channel) {
            const std::vector<double>& values = window->my_spectral_data[size_t(channel)];
            ASSERT_EQ(values.size(), size_t(simulated_avs_points));
            // Wavelengths start at 300 and rise by 1 per point: 300 + 1023 = 1323.
            EXPECT_DOUBLE_EQ(window->my_wavelengths[size_t(channel)][1023], 1323.0);
            const double level = c.gap[size_t(channel)] ? 1.0 : 0.6;
            // The bands cannot overlap: a sample reaches at most 0.635, while a gap is at least
            // 0.985.
            const double tolerance = c.gap[size_t(channel)] ? 0.015 : 0.035;
            for (double v : values)
                ASSERT_NEAR(v, level, tolerance) << "t " << c.seconds << " channel " << channel;
        }
    }
    // With the shutter off, the level is near 0.05 whatever the time.
    window->shutter_is_on = false;
    window->do_a_measurement();
    for (double v : window->my_spectral_data[4])
        ASSERT_NEAR(v, 0.05, 0.015);
    EXPECT_EQ(window->my_np[0], 17) << "the simulation leaves the point counts alone";
    for (int step = 0; step < 5; ++step)
        Delay(100);
    EXPECT_TRUE(window->measurement_in_progress_flag) << "a simulated run never completes";
    window->btnStopMeasurementClick();
    EXPECT_TRUE(window->measurement_in_progress_flag) << "stopping leaves the flag to the owner";
}

TEST_F(avsmain_5216_test, hardware_runs_keep_every_scan_and_fill_the_ring_buffers)
{
    add_device(avs_port_usb, QStringLiteral("USB0000001"), 256, 3);
    add_device(avs_port_usb, QStringLiteral("USB0000002"), 128, 14);
    // Added to show that it is ignored: this window connects by USB only, so two devices are
    // listed.
    add_device(avs_port_ethernet, QStringLiteral("ETH0000003"), 64);
    EXPECT_TRUE(window->connect_usb->parentWidget()->isHidden());
    EXPECT_TRUE(window->btnTraining->isHidden());
    EXPECT_TRUE(window->chkDisableGraphics->isChecked());
    window->btnCommunicationClick();
    EXPECT_TRUE(window->hardware_present);
    EXPECT_EQ(window->status_panels[0]->text(), QStringLiteral("Connected: USB"));
    EXPECT_EQ(window->device_grid->columnCount(), 2);
    ASSERT_EQ(window->records.m_NrOfDevices, 2);
    EXPECT_EQ(grid_cell(window->device_grid, 1, 1), QStringLiteral("AVAILABLE"));
    window->btnActivateClick();
    EXPECT_EQ(grid_cell(window->device_grid, 1, 2), QStringLiteral("IN_USE_BY_APPLICATION"));
    EXPECT_EQ(calls_of(*simulator, QStringLiteral("AVS_UseHighResAdc")), 0);
    EXPECT_FALSE(grid_cell(window->settings_grid, avaspec_column::detector, 1).isEmpty());
    EXPECT_TRUE(grid_cell(window->settings_grid, avaspec_column::detector, 2).isEmpty())
        << "sensor types past 10 have no name here";
    EXPECT_TRUE(window->btnStartMeasurement->isEnabled());
    EXPECT_EQ(window->ring_buffer[1]->no_points, 128);
    EXPECT_FLOAT_EQ(window->ring_buffer[1]->max, 1000.0f);

    // Narrows the second device to pixels 10 to 49, both included, which makes 40 points. Its ring
    // buffer held 128 after activation and must be resized by the run.
    window->settings_grid->item(2, avaspec_column::start_pixel)->setText(QStringLiteral("10"));
    window->settings_grid->item(2, avaspec_column::stop_pixel)->setText(QStringLiteral("49"));
    window->do_a_measurement();
    // Here do_a_measurement() can return before the scans are in. The loop waits up to 200 * 10
    // ms, and the check after it fails if the run never ended.
    for (int step = 0; step < 200 && window->measurement_in_progress_flag; ++step)
        Delay(10);
    EXPECT_FALSE(window->measurement_in_progress_flag);
    EXPECT_EQ(window->my_np[1], 40);
    EXPECT_EQ(window->my_wavelengths[1].size(), size_t(40));
    EXPECT_EQ(window->ring_buffer[1]->no_points, 40);
    EXPECT_EQ(window->my_np[0], 256);
}

TEST_F(avsmain_5216_test, synchronising_picks_the_master_channel_and_asks_before_starting_it)
{
    for (const char* serial : {"USB0000001", "USB0000002", "USB0000003"})
        add_device(avs_port_usb, QString::fromLatin1(serial), 64);
    window->btnCommunicationClick();
    window->btnActivateClick();
    // click() both toggles the box and emits clicked(), so the connected handler runs as it would
    // for a user.
    window->chkSynchronize->click();
    EXPECT_EQ(window->master_list->currentIndex(), 2);
    // Moved away first, so that the button has to bring the selection back to index 2.
    window->master_list->setCurrentIndex(0);
    window->master_channel_button->click();
    EXPECT_EQ(window->master_list->currentIndex(), 2);
    // Cleared so that the comparison below sees only what the measurement itself asks: a single
    // question.
    scripted_dialogs().clear();
    window->do_a_measurement();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("call measure")});
}

}  // namespace
