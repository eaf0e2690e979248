/*
 * Builds synthetic spectrometer pictures pixel by pixel. next_frame turns a column into a
 * wavelength, scales the lamp's curve to counts inside the band, weighs it by the channel's
 * response and adds noise. The noise advances the seed, so successive noisy frames differ, while
 * the same seed and settings repeat a sequence.
 */
#include "platform/video/webcam_spectrometer_scene.h"

#include <algorithm>
#include <cmath>

namespace {

// Planck's law up to a constant factor, at the wavelength in nm.
double black_body(double nm, double kelvin)
{
    constexpr double second_radiation_constant_nm_k = 1.438777e7;
    const double x = nm;
    return 1.0 / (x * x * x * x * x * (std::exp(second_radiation_constant_nm_k / (x * kelvin)) - 1.0));
}

}  // namespace

float webcam_spectrometer_scene::wavelength_of_column(int x) const
{
    if (width < 2)
        return first_nm;
    // With the defaults, column 0 gives 380 nm, column 639 gives 700 nm, and a step is 320/639,
    // about 0.5 nm.
    return first_nm + (last_nm - first_nm) * float(x) / float(width - 1);
}

double webcam_spectrometer_scene::lamp(double nm) const
{
    // At 2900 K the curve peaks near 1000 nm, so it rises across the default range and the value
    // at 700 nm is the reference.
    const double reference = std::max(black_body(first_nm, lamp_temperature_k), black_body(last_nm, lamp_temperature_k));
    return black_body(nm, lamp_temperature_k) / reference;
}

double webcam_spectrometer_scene::response(int channel, double nm)
{
    static constexpr double centre_nm[3] = {600.0, 540.0, 450.0};
    static constexpr double width_nm[3] = {45.0, 45.0, 35.0};
    const double d = (nm - centre_nm[channel]) / width_nm[channel];
    return std::exp(-0.5 * d * d);
}

double webcam_spectrometer_scene::noise()
{
    if (noise_amplitude <= 0.0)
        return 0.0;
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits become a fraction from 0 to just below 1, then a value from -1 to just
    // below 1.
    return noise_amplitude * (double(seed >> 8) / double(1u << 24) * 2.0 - 1.0);
}

QImage webcam_spectrometer_scene::next_frame()
{
    QImage frame(std::max(width, 1), std::max(height, 1), QImage::Format_RGB888);
    for (int y = 0; y < frame.height(); ++y) {
        uchar* row = frame.scanLine(y);
        const bool in_band = std::abs(y - band_row) <= band_half_height;
        for (int x = 0; x < frame.width(); ++x) {
            const double nm = wavelength_of_column(x);
            const double light = in_band ? peak_counts * lamp(nm) : 0.0;
            for (int channel = 0; channel < 3; ++channel) {
                const double value = light * response(channel, nm) + noise();
                row[3 * x + channel] = uchar(std::clamp(std::nearbyint(value), 0.0, 255.0));
            }
        }
    }
    return frame;
}
