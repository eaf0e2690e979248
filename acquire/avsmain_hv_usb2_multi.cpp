/*
 * Opening the communication decides between two ways of working, and hardware_present records the
 * outcome for the later steps. With spectrometers found, activation and measurement run through
 * the base window, and each activated device gets a ring buffer that matches its pixel count.
 * Without them, activation does nothing and a start fills the spectra of five channels with
 * generated values. Communication therefore has to be opened before activation, and activation
 * before a real measurement.
 */
#include "acquire/avsmain_hv_usb2_multi.h"

#include "foundation/spectral_unit.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "platform/as5216/as5216_library.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

// device_records is static because it is needed as a base argument, before any member of this
// object exists. The manner must be set before apply_manner, which reads it.
Tavsmain_hv_5216_multi::Tavsmain_hv_5216_multi(QWidget* owner) : avaspec_window(device_records(), as5216, owner)
{
    manner.announces_runs = false;
    manner.stop_ends_wait = false;
    manner.offers_searches = false;
    manner.usb_only_library = true;
    apply_manner();
    chkDisableGraphics->setChecked(true);
    master_channel_button = new QPushButton(QStringLiteral("Master channel"));
    master_list->parentWidget()->layout()->addWidget(master_channel_button);
    connect(master_channel_button, &QPushButton::clicked, this, &Tavsmain_hv_5216_multi::master_channel_buttonClick);
    // After the base has filled the master list.
    connect(chkSynchronize, &QCheckBox::clicked, this, [this](bool ticked) {
        if (ticked)
            master_list->setCurrentIndex(shutter_io);
    });
    // Every slot gets a buffer here, so prepare_ring_buffer and scan_kept can dereference any
    // channel below 16 without a check.
    for (auto& buffer : ring_buffer)
        buffer = std::make_unique<poi_spectrum_ring_buffer>();
}

Tavsmain_hv_5216_multi::~Tavsmain_hv_5216_multi()
{
    // The devices are stopped while the library is still open; Done closes it afterwards.
    stop_open_devices();
    as5216().Done();
}

avaspec_device_records& Tavsmain_hv_5216_multi::device_records()
{
    static avaspec_device_records records;
    return records;
}

void Tavsmain_hv_5216_multi::prepare_ring_buffer(int32_t channel, float minimum, float maximum, int32_t points)
{
    poi_spectrum_ring_buffer& buffer = *ring_buffer[size_t(channel)];
    buffer.set_buffer_size(3);
    buffer.set_spectral_range(minimum, maximum, points, uint8_t(spec_unit_type::nanometer));
    buffer.automatic_pixel_range_selection();
    buffer.set_average_vectors();
}

void Tavsmain_hv_5216_multi::btnCommunicationClick()
{
    wait_cursor hourglass;
    status_panels[0]->setText(QStringLiteral("Open communication busy"));
    const int32_t result = as5216().Init(avs_port_usb);
    as5216().Register(this);
    // Zero devices counts as a failure just like a negative error code. Only channels marked 1 in
    // channel_active get a buffer for the simulation.
    if (result <= 0) {
        as5216().Done();
        status_panels[0]->setText(QStringLiteral("Open USB communication failed"));
        hardware_present = false;
        records.m_NrOfDevices = simulated_avs_channels;
        for (int32_t channel = 0; channel < simulated_avs_channels; ++channel)
            if (channel_active[size_t(channel)] == 1)
                prepare_ring_buffer(channel, 300.0f, 1000.0f, simulated_avs_points);
        return;
    }
    status_panels[0]->setText(QStringLiteral("Connected: USB"));
    write_grid_headers();
    UpdateList();
    hardware_present = true;
}

void Tavsmain_hv_5216_multi::btnActivateClick()
{
    if (!hardware_present)
        return;
    // The base fills in the device handles that the loop reads. Devices that were not opened, or
    // whose pixel count cannot be read, keep their buffer as it was.
    avaspec_window::btnActivateClick();
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        uint16_t pixels = 0;
        const int32_t handle = records.m_Device[size_t(i)].avsDeviceHandle;
        if (handle != avs_no_device && as5216().GetNumPixels(handle, pixels) == avs_success)
            prepare_ring_buffer(i, 0.0f, 1000.0f, pixels);
    }
}

void Tavsmain_hv_5216_multi::btnStartMeasurementClick()
{
    if (hardware_present)
        avaspec_window::btnStartMeasurementClick();
    else
        simulate_channels();
}

void Tavsmain_hv_5216_multi::simulate_channels()
{
    const int64_t seconds = my_gettickcount() / 1000;
    for (int32_t channel = 0; channel < simulated_avs_channels; ++channel) {
        double v = 0.05;
        // With the shutter on, each channel shows a level of 1.0 for 4 of every 40 seconds and
        // about 0.6 otherwise. The term 3 * channel shifts this by 3 seconds per channel: channel
        // 0 is high at seconds 0 to 3, channel 1 at 37 to 40.
        if (shutter_is_on)
            v = (seconds + 3 * channel) % 40 <= 3 ? 1.0 : 0.6 + (double(random_uniform()) - 0.5) * 0.04;
        std::vector<double>& wavelengths = my_wavelengths[size_t(channel)];
        std::vector<double>& values = my_spectral_data[size_t(channel)];
        wavelengths.resize(simulated_avs_points);
        values.resize(simulated_avs_points);
        for (int32_t k = 0; k < simulated_avs_points; ++k) {
            wavelengths[size_t(k)] = 300.0 + k;
            values[size_t(k)] = v + (double(random_uniform()) - 0.5) * 0.03;
        }
    }
}

void Tavsmain_hv_5216_multi::do_a_measurement()
{
    // The flag is raised before the start, so a run that ends quickly cannot have its clearing
    // overwritten. This hides the base function of the same name, which is not virtual and waits
    // for the run.
    measurement_in_progress_flag = true;
    btnStartMeasurementClick();
}

void Tavsmain_hv_5216_multi::set_number_of_channels(int32_t n)
{
    no_channels = n;
}

void Tavsmain_hv_5216_multi::master_channel_buttonClick()
{
    // The index counts from 0, so the default of 2 picks the third entry of the list.
    master_list->setCurrentIndex(shutter_io);
}

void Tavsmain_hv_5216_multi::scan_kept(int32_t device)
{
    ring_buffer[size_t(device)]->set_no_points(my_np[size_t(device)]);
}
