#pragma once

// The history of a spectrum of a measuring head: a fixed number of slots, each holding one
// measured spectrum with the pane and position it came from, the newest at current_index.

#include "foundation/plot/drawing_target.h"

#include <QString>

#include <cstdint>
#include <vector>

class scan_data;

struct a_ring_buffer_spectrum {
    QString pane_id;
    // Positions in mm as integer texts; "-100000" where unknown.
    QString pos_x;
    QString pos_y;
    QString pos_z;
    int32_t no_points = 0;
    std::vector<float> the_data;
};

class a_ring_buffer {
public:
    int32_t current_index = 0;
    int32_t no_spectra = 1;
    // The slot drawn highlighted at the next drawing; -1 for none.
    int32_t high_light_index = -1;
    std::vector<a_ring_buffer_spectrum> the_spectra = std::vector<a_ring_buffer_spectrum>(1);

    // current_index + 1, back to 0 at no_spectra.
    void increase_index();
    // Keeps slot 0 with its content, fresh slots 1 to n - 1 (n at least 1), current_index 0.
    void set_no_spectra(int32_t number_of_spectra);
    // Blue, paler the newer the slot: red and green trunc((no_spectra - age) * 230 / no_spectra).
    color_ref spectrum_color(int32_t an_index) const;
    // One slot per scan position with the values of the spectrum the_spectrum_index; the position
    // goes to x (direction 1), y (2) or z (3), the others "-100000" (1) or "0"; current_index the
    // last slot.
    void fill_with_scan_data(const scan_data& s_data, const QString& the_pane, int32_t the_spectrum_index,
                             int32_t the_direction);
    // The slot i places before the newest (i = 0: the newest), wrapping.
    int32_t slot_before_newest(int32_t i) const;
};
