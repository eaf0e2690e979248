#pragma once

#include "objects/exchange/poi.h"

#include <cstdint>
#include <vector>

// A spectrum axis shared by the spectrum kinds: equidistant from min to max in spectral_unit
// (0 wavenumber in 1/cm, 1 nm, 2 eV, 3 micron, 4 THz), no_points points. The arrays of the kinds
// are sized by set_no_points.
class poi_generic_spectrum : public poi_kind<poi_generic_spectrum, POI> {
public:
    poi_generic_spectrum();

    float min = 0.0f;
    float max = 0.0f;
    int32_t no_points = 0;
    uint8_t spectral_unit = 0;

    void store_config(QIODevice& stream) const override;
    QString info() const override;
    // Sets no_points (a negative number counts as 0) and sizes every array of the kind to it.
    virtual void set_no_points(int32_t new_no_points);
    void set_spectral_range(float new_min, float new_max, int32_t new_points, uint8_t new_spectral_unit);

protected:
    void read_config(QIODevice& stream) override;
    // Reads min, max, the number of points and the unit, keeping all but the number; returns the
    // number, not yet checked.
    int32_t read_axis(QIODevice& stream);
    // Bytes that every point takes in the stream after the axis fields.
    virtual int64_t point_stream_size() const { return 0; }
    // The point arrays of the kinds: no_points pairs a[i], b[i] (0 where an array is shorter), read
    // back into arrays already sized by set_no_points.
    void store_point_pairs(QIODevice& stream, const std::vector<float>& a, const std::vector<float>& b) const;
    static void load_point_pairs(QIODevice& stream, std::vector<float>& a, std::vector<float>& b);
    // Info lines of the first points: a line break, "Point ", the index, ":   ", a, the separator
    // and b.
    QString point_lines(const std::vector<float>& a, const QString& separator, const std::vector<float>& b) const;
};
