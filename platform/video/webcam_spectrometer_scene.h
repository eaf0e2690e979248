#pragma once

// What a webcam of a do-it-yourself spectrometer sees: a halogen lamp's spectrum spread by a grating
// across the picture's columns (wavelength running linearly from first_nm at column 0 to last_nm at
// the last one) in a horizontal band of rows, dark elsewhere. Each colour channel weighs the lamp by
// its own response (red, green and blue bell curves); noise is added and the bytes saturate at 255.
// Frames come out as Format_RGB888 for a synthetic video source to deliver.

#include <QImage>

#include <cstdint>

class webcam_spectrometer_scene {
public:
    int width = 640;
    int height = 480;
    // The band's centre row and half height in rows.
    int band_row = 240;
    int band_half_height = 20;
    float first_nm = 380.0f;
    float last_nm = 700.0f;
    double lamp_temperature_k = 2900.0;
    // Counts of a channel at full response where the lamp is brightest in the range; a channel
    // whose light comes out above 255 saturates there.
    double peak_counts = 230.0;
    // Noise spread, uniform within ± this many counts.
    double noise_amplitude = 0.0;
    uint32_t seed = 1;

    float wavelength_of_column(int x) const;
    // The lamp's spectrum relative to its value at last_nm or first_nm, whichever is larger.
    double lamp(double nm) const;
    // The red, green and blue responses (0 to 1) at the wavelength.
    static double response(int channel, double nm);
    QImage next_frame();

private:
    double noise();
};
