#pragma once

// The physical model behind every simulated spectrometer: what a detector pixel counts during one
// scan of a given integration time, averaged over a number of scans, while the scene in front of
// the probe follows a script.
//
// counts = dark offset + dark current * t + lamp * detector response * scene reflectance * t
//          + shot noise + read noise,
// both noise terms falling with the square root of the averages, the result clipped to the ADC
// range. The lamp and detector response form one smooth sensitivity curve over the wavelength.

#include "platform/spectrometer_simulator/measured_scene.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

// What is in front of the probe: a sequence of segments, each for a time, optionally repeated
// (panes and gaps passing on a line).
struct scene_segment {
    double duration_ms = 0.0;
    // Reflectance relative to the reference standard (1).
    double reflectance = 1.0;
    // False while the shutter is closed (dark).
    bool lamp_on = true;
    // A reflectance that changes with the wavelength, in place of the constant one when set.
    light_share spectral_reflectance;

    double reflectance_at(double wavelength_nm) const;
};

class scene_script {
public:
    // One constant scene: closed shutter, the reference standard, or a sample of that reflectance.
    static scene_script dark();
    static scene_script reference();
    static scene_script sample(double reflectance);
    // Gaps (the bright reference behind the line) and panes of the given reflectance passing in
    // turn, gap first, over and over.
    static scene_script passing(double gap_ms, double pane_ms, double pane_reflectance);
    // Whatever the program is measuring (measured_scene.h): the closed shutter, the bench's
    // reference standard or its sample.
    static scene_script as_measured();

    std::vector<scene_segment> segments;
    bool repeat = false;
    bool follows_measurement = false;

    // The segment in front of the probe this long after the script started; the last segment
    // stays once a script that does not repeat has run out. A script that follows the measurement
    // answers the scene of the moment for the instrument's channel so named.
    scene_segment at(double elapsed_ms, const QString& channel = QString()) const;
};

struct detector_model {
    double dark_offset = 800.0;
    // Counts per millisecond.
    double dark_current = 2.0;
    // Counts per millisecond at the top of the sensitivity curve with reflectance 1.
    double peak_sensitivity = 400.0;
    double peak_wavelength_nm = 600.0;
    double sensitivity_width_nm = 250.0;
    // Counts per detected photo-electron: shot noise variance = gain * signal.
    double gain = 1.0;
    double read_noise = 6.0;
    int32_t adc_bits = 16;

    double adc_maximum() const { return double((int64_t(1) << adc_bits) - 1); }
    // Lamp times detector response at the wavelength, counts per millisecond.
    double sensitivity(double wavelength_nm) const;
    // The mean counts of one pixel without noise.
    double mean_counts(double wavelength_nm, double integration_ms, const scene_segment& scene) const;
    // The standard deviation of the averaged counts around that mean.
    double noise(double mean, int32_t averages) const;
};

class spectrometer_simulator {
public:
    explicit spectrometer_simulator(uint64_t seed = 1) : generator_(seed) {}

    detector_model detector;
    scene_script scene = scene_script::as_measured();

    void seed(uint64_t value) { generator_.seed(value); }
    // One averaged scan: counts for every wavelength into values (same length), the scene taken at
    // elapsed_ms after the script started, as the instrument's channel so named sees it.
    void scan(std::span<const double> wavelengths_nm, double integration_ms, int32_t averages, double elapsed_ms,
              std::span<double> values, const QString& channel = QString());

private:
    std::mt19937_64 generator_;
    std::normal_distribution<double> normal_{0.0, 1.0};
};
