#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One traverse measurement: at each of n positions the same s spectra of up to m equally spaced
// points each, and a sheet resistance, as held in memory and in scan files (".scn").
//
// Scan file, little-endian: format number (single), n, s, m (int32), n positions (int32), from
// format 1.2 n sheet resistances (single), s times x_min, x_max (single) and the number of points
// (int32), n * s * m values (single) in value-index order, and from format 1.1 the time of
// measurement (double, days since 30 December 1899).
class scan_data {
public:
    // Format 1.2, no positions, no spectra.
    scan_data() = default;

    // Sets the three counts and sizes every array (the values to n * s * m, all zero). False, with
    // nothing changed, for a negative count or a size beyond memory.
    bool set_size(int32_t n, int32_t s, int32_t m);
    // Where value (position p, spectrum k, point j) lies in spectral_data, all counted from 0.
    int64_t the_index(int32_t p, int32_t k, int32_t j) const;

    // Writes the whole data set in the layout of file_format under a temporary name in the
    // destination's folder, then renames it over the destination. False, with a message and the
    // destination as it was, when the file cannot be written or the arrays do not match the counts.
    bool savetofile(const QString& file_name) const;
    // Reads a scan file of any format number; file_format stays as it is. The time of measurement
    // is the time of reading unless the file holds one. False, with a message and the data as they
    // were, when the file cannot be read or is shorter than its counts say.
    bool loadfromfile(const QString& file_name);
    // Writes positions of one part (from 1) of number_of_parts parts of ceil(n / number_of_parts)
    // positions each, as a scan file of its own without time of measurement; the last parts may
    // hold fewer or no positions. False for a part below 1 or no parts, or as savetofile.
    bool save_partially_to_file(const QString& file_name, int32_t part, int32_t number_of_parts) const;

    float file_format = 1.2f;
    int32_t no_positions = 0;
    int32_t no_spectra = 0;
    int32_t max_no_points = 0;
    std::vector<int32_t> positions;
    std::vector<float> sheet_resistance;
    std::vector<float> x_min;
    std::vector<float> x_max;
    std::vector<int32_t> no_points;
    std::vector<float> spectral_data;
    double time_of_measurement = 0.0;

private:
    bool arrays_match_counts() const;
    bool write_positions(const QString& file_name, int32_t first, int32_t count, bool with_time) const;
};
