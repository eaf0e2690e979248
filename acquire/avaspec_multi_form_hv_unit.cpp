#include "acquire/avaspec_multi_form_hv_unit.h"

#include "foundation/timing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

Tavaspec_multi_form_hv::Tavaspec_multi_form_hv(QWidget* owner)
    : avaspec_window(device_records(), avaspec_calls, owner)
{
    manner.announces_runs = false;
    manner.stop_ends_wait = false;
    manner.keeps_every_scan = true;
    manner.counts_failed_scans = true;
    manner.collects_errors = true;
    manner.fixed_timing = true;
    manner.offers_searches = false;
    apply_manner();
    chkDisableGraphics->setChecked(true);
    allowed_avg_signal_deviation = 0.0f;
}

Tavaspec_multi_form_hv::~Tavaspec_multi_form_hv() = default;

avaspec_device_records& Tavaspec_multi_form_hv::device_records()
{
    static avaspec_device_records records;
    return records;
}

void Tavaspec_multi_form_hv::do_a_measurement()
{
    measurement_in_progress_flag = true;
    btnStartMeasurementClick();
}

void Tavaspec_multi_form_hv::start_entry_point(int32_t mode, int32_t n)
{
    data_logger.clear();
    start_search(mode, n);
}

void Tavaspec_multi_form_hv::training(int32_t n)
{
    start_entry_point(avaspec_mode::training, n);
}

void Tavaspec_multi_form_hv::find_gap(int32_t n)
{
    start_entry_point(avaspec_mode::gap_search, n);
}

void Tavaspec_multi_form_hv::find_sample(int32_t n)
{
    start_entry_point(avaspec_mode::sample_search, n);
}

void Tavaspec_multi_form_hv::careful_measurement()
{
    operation_mode = avaspec_mode::gap_search;
    if (QTableWidgetItem* item = settings_grid->item(1, avaspec_column::integration_time))
        item->setText(QStringLiteral("150"));
    else
        settings_grid->setItem(1, avaspec_column::integration_time, new QTableWidgetItem(QStringLiteral("150")));
    edtNrOfScans->setText(QStringLiteral("1"));
    btnStartMeasurementClick();
}

void Tavaspec_multi_form_hv::start_continuous_scan()
{
    data_logger.clear();
    edtNrOfScans->setText(QStringLiteral("-1"));
    max_scans_before_timeout = 10000;
    continuous_scan_threshold = 0.0f;
    start_time_in_ms = my_gettickcount();
    max_intensity = 0.0f;
    operation_mode = avaspec_mode::measuring;
    btnStartMeasurementClick();
}

void Tavaspec_multi_form_hv::test_routine()
{
    disable_graph();
    start_continuous_scan();
}

void Tavaspec_multi_form_hv::disable_graph()
{
    chkDisableGraphics->setChecked(true);
}

void Tavaspec_multi_form_hv::enable_graph()
{
    chkDisableGraphics->setChecked(false);
}

void Tavaspec_multi_form_hv::handle_ring_buffer_data()
{
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        poi_spectrum_ring_buffer* buffer = ring_buffer[size_t(i)].get();
        if (channel_active[size_t(i)] != 1 || !buffer)
            continue;
        const std::vector<double>& wavelengths = my_wavelengths[size_t(i)];
        const std::vector<double>& values = my_spectral_data[size_t(i)];
        // Points the kept scan does not reach stay 0.
        const size_t n = size_t(std::max(buffer->no_points, 0));
        const size_t kept = std::min({n, wavelengths.size(), values.size()});
        buffer->wavelength.assign(wavelengths.size(), 0.0f);
        std::vector<float> spectrum(n, 0.0f);
        for (size_t k = 0; k < kept; ++k) {
            buffer->wavelength[k] = float(wavelengths[k]);
            spectrum[k] = float(values[k]);
        }
        buffer->absorb_new_data(spectrum);
        buffer->status = 3;
        float difference = 0.0f;
        if (buffer->spectra_are_stable(difference))
            classify_ring_buffer(i, *buffer);
    }
}

void Tavaspec_multi_form_hv::classify_ring_buffer(int32_t channel, poi_spectrum_ring_buffer& buffer)
{
    if (buffer.learning) {
        if (buffer.learning_first_round) {
            buffer.save_as_dark();
            buffer.save_as_background();
            buffer.learning_first_round = false;
            buffer.status = 3;
            return;
        }
        if (buffer.darker_than_dark()) {
            buffer.save_as_dark();
            buffer.status = 11;
        }
        if (buffer.brighter_than_background()) {
            buffer.save_as_background();
            buffer.status = 12;
        }
        return;
    }
    const int64_t now = my_gettickcount();
    if (buffer.is_like_dark()) {
        buffer.save_as_dark();
        buffer.status = 1;
    } else if (buffer.is_like_background()) {
        buffer.save_as_background();
        buffer.status = 2;
        buffer.measure_sample = true;
        buffer.display_sample_spectrum = false;
        last_background_time_ms[size_t(channel)] = now;
    } else {
        buffer.status = 0;
        if (!buffer.measure_sample)
            return;
        const double distance =
            double(now - last_background_time_ms[size_t(channel)]) / 60000.0 * double(line_speed[size_t(channel)]);
        if (distance > double(acquisition_distance[size_t(channel)])) {
            buffer.measure_sample = false;
            buffer.display_sample_spectrum = true;
        }
    }
}
