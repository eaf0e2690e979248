/*
 * Overwrites the oldest spectrum once all slots are in use. The slot vector has no_spectra entries
 * and current_index stays inside it; ages and colours follow from the distance to current_index,
 * wrapped at the end.
 */
#include "coating_line/a_ring_buffer.h"

#include "foundation/number_text.h"
#include "foundation/scan_data.h"

#include <algorithm>

void a_ring_buffer::increase_index()
{
    ++current_index;
    if (current_index >= no_spectra)
        current_index = 0;
}

void a_ring_buffer::set_no_spectra(int32_t number_of_spectra)
{
    no_spectra = std::max(number_of_spectra, 1);
    // Shrinking to one slot first discards the old spectra; a direct resize would keep them in the
    // slots that remain.
    the_spectra.resize(1);
    the_spectra.resize(size_t(no_spectra));
    current_index = 0;
}

color_ref a_ring_buffer::spectrum_color(int32_t an_index) const
{
    // With 5 slots and the newest at 1, slot 3 has age -2 + 5 = 3 and the shade (5 - 3) * 230 / 5
    // = 92; the newest gets 230.
    int32_t age = current_index - an_index;
    if (age < 0)
        age += no_spectra;
    const auto v = uint8_t(std::clamp((no_spectra - age) * 230 / no_spectra, 0, 255));
    return rgb_color(v, v, 255);
}

int32_t a_ring_buffer::slot_before_newest(int32_t i) const
{
    // The remainder keeps the sign of the dividend: (1 - 3) % 5 is -2, which becomes slot 3.
    const int32_t slot = (current_index - i) % no_spectra;
    return slot < 0 ? slot + no_spectra : slot;
}

void a_ring_buffer::fill_with_scan_data(const scan_data& s_data, const QString& the_pane, int32_t the_spectrum_index,
                                        int32_t the_direction)
{
    // Runs before the index check, so an invalid spectrum index still resizes the history.
    set_no_spectra(s_data.no_positions);
    if (the_spectrum_index < 0 || the_spectrum_index >= s_data.no_spectra)
        return;
    const QString none = QStringLiteral("-100000");
    const QString zero = QStringLiteral("0");
    const int32_t points = std::clamp(s_data.no_points[size_t(the_spectrum_index)], 0, s_data.max_no_points);
    for (int32_t i = 0; i < s_data.no_positions; ++i) {
        a_ring_buffer_spectrum& slot = the_spectra[size_t(i)];
        slot.pane_id = the_pane;
        slot.no_points = points;
        slot.the_data.resize(size_t(points));
        for (int32_t j = 0; j < points; ++j)
            slot.the_data[size_t(j)] = s_data.spectral_data[size_t(s_data.the_index(i, the_spectrum_index, j))];
        const QString position = integer_to_string(s_data.positions[size_t(i)], 0);
        switch (the_direction) {
        case 1:
            slot.pos_x = position;
            slot.pos_y = none;
            slot.pos_z = none;
            break;
        case 2:
            slot.pos_x = zero;
            slot.pos_y = position;
            slot.pos_z = none;
            break;
        case 3:
            slot.pos_x = zero;
            slot.pos_y = zero;
            slot.pos_z = position;
            break;
        // Other directions leave the position texts as they were.
        default:
            break;
        }
    }
    // The last scan position counts as the newest.
    current_index = no_spectra - 1;
}
