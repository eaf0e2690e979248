/*
 * Turns a scripted scene and a detector model into noisy pixel counts. A scan picks one segment
 * for its start time, computes each pixel's mean and noise from it, then adds a random draw and
 * clips. The segment comes from the script's own list or, when the script follows the measurement,
 * from the announced scene and the shared bench.
 */
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <algorithm>
#include <cmath>

scene_script scene_script::dark()
{
    return scene_script{{{0.0, 0.0, false}}, false};
}

scene_script scene_script::reference()
{
    return sample(1.0);
}

scene_script scene_script::sample(double reflectance)
{
    return scene_script{{{0.0, reflectance, true}}, false};
}

scene_script scene_script::passing(double gap_ms, double pane_ms, double pane_reflectance)
{
    return scene_script{{{gap_ms, 1.0, true}, {pane_ms, pane_reflectance, true}}, true};
}

scene_script scene_script::as_measured()
{
    scene_script script;
    script.follows_measurement = true;
    return script;
}

scene_segment scene_script::at(double elapsed_ms, const QString& channel) const
{
    // The elapsed time plays no part in this mode, and the channel matters only here.
    if (follows_measurement) {
        switch (current_measured_scene(channel)) {
        case measured_scene::dark:
            return {0.0, 0.0, false};
        case measured_scene::reference:
            return {0.0, 1.0, true, the_simulated_bench().reference};
        case measured_scene::sample:
            return {0.0, 1.0, true, the_simulated_bench().sample};
        }
    }
    if (segments.empty())
        return {};
    double total = 0.0;
    for (const scene_segment& segment : segments)
        total += std::max(segment.duration_ms, 0.0);
    double t = std::max(elapsed_ms, 0.0);
    // With passing(100, 400, 0.2) at 650 ms, the total of 500 leaves 150; taking off the gap's 100
    // leaves 50, which lies inside the pane.
    if (repeat && total > 0.0)
        t = std::fmod(t, total);
    for (const scene_segment& segment : segments) {
        if (t < segment.duration_ms)
            return segment;
        t -= std::max(segment.duration_ms, 0.0);
    }
    // Constant scenes have duration 0, so the loop never matches them and they are answered here.
    return segments.back();
}

double scene_segment::reflectance_at(double wavelength_nm) const
{
    return spectral_reflectance ? spectral_reflectance(wavelength_nm) : reflectance;
}

double detector_model::sensitivity(double wavelength_nm) const
{
    const double x = (wavelength_nm - peak_wavelength_nm) / sensitivity_width_nm;
    return peak_sensitivity * std::exp(-x * x);
}

double detector_model::mean_counts(double wavelength_nm, double integration_ms, const scene_segment& scene) const
{
    const double light = scene.lamp_on ? sensitivity(wavelength_nm) * scene.reflectance_at(wavelength_nm) : 0.0;
    // The offset does not grow with time: 600 nm, 10 ms and reflectance 0.3 give 800 + (2 + 120) *
    // 10 = 2020 by default.
    return dark_offset + (dark_current + light) * integration_ms;
}

double detector_model::noise(double mean, int32_t averages) const
{
    // The offset carries no shot noise, so it comes off first: a mean of 2020 gives sqrt(1220 +
    // 36), about 35.4.
    const double electrons = std::max(mean - dark_offset, 0.0);
    const double single = std::sqrt(gain * electrons + read_noise * read_noise);
    return single / std::sqrt(double(std::max(averages, 1)));
}

void spectrometer_simulator::scan(std::span<const double> wavelengths_nm, double integration_ms, int32_t averages,
                                  double elapsed_ms, std::span<double> values, const QString& channel)
{
    const scene_segment segment = scene.at(elapsed_ms, channel);
    const double top = detector.adc_maximum();
    // The shorter span sets the count; values beyond it stay untouched.
    const size_t n = std::min(wavelengths_nm.size(), values.size());
    for (size_t i = 0; i < n; ++i) {
        const double mean = detector.mean_counts(wavelengths_nm[i], integration_ms, segment);
        const double counts = mean + detector.noise(mean, averages) * normal_(generator_);
        values[i] = std::clamp(counts, 0.0, top);
    }
}
