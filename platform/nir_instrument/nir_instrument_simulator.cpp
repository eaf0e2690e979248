/*
 * Answers the instrument calls from a tick clock and a physical model. Scan stamps the start,
 * status compares the elapsed ticks with scan_ms, and getarrays computes the counts on demand from
 * that stamp without checking that the scan is done.
 */
#include "platform/nir_instrument/nir_instrument_simulator.h"

#include "foundation/timing.h"

#include <algorithm>

nir_instrument_simulator::nir_instrument_simulator()
{
    // An InGaAs detector, most sensitive in the near infrared its arrays span.
    simulator.detector.peak_wavelength_nm = 1300.0;
    simulator.detector.sensitivity_width_nm = 500.0;
}

void nir_instrument_simulator::Scan()
{
    call_log.append(QStringLiteral("Scan"));
    scan_started_ms_ = my_gettickcount();
    // Set by the first scan alone, so later scans see the scene grow older.
    if (scene_start_ms_ < 0)
        scene_start_ms_ = scan_started_ms_;
}

int32_t nir_instrument_simulator::status()
{
    call_log.append(QStringLiteral("status"));
    return !busy && my_gettickcount() - scan_started_ms_ >= scan_ms ? 0 : 1;
}

int32_t nir_instrument_simulator::getarrays(std::vector<double>& wavelengths, std::vector<double>& counts)
{
    call_log.append(QStringLiteral("getarrays"));
    const size_t n = size_t(std::max(points, 0));
    wavelengths.resize(n);
    counts.resize(n);
    // Dividing by n - 1 puts the last point on last_nm: 5 points over 1000 to 1400 step by 400 / 4
    // = 100.
    for (size_t i = 0; i < n; ++i)
        wavelengths[i] = n > 1 ? first_nm + (last_nm - first_nm) * double(i) / double(n - 1) : first_nm;
    simulator.scan(wavelengths, integration_ms, 1, double(scan_started_ms_ - std::max<int64_t>(scene_start_ms_, 0)),
                   counts);
    return points;
}

void nir_instrument_simulator::CDefaults(QString& file)
{
    call_log.append(QStringLiteral("CDefaults"));
    file = configuration_file;
}
