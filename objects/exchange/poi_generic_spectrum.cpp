/*
 * Writes, reads and describes a spectral axis and gives derived kinds helpers for two parallel
 * point arrays. A read runs from the parent's fields through read_axis to a count check and then
 * set_no_points. That last call is virtual, so a derived kind's arrays already have their length
 * when its own read_config goes on to the points.
 */
#include "objects/exchange/poi_generic_spectrum.h"

#include "foundation/byte_stream.h"
#include "foundation/spectral_unit.h"

#include <algorithm>

namespace {
namespace generic_spectrum_unit {

// The number of points the info texts list.
constexpr int32_t info_points = 11;

}  // namespace generic_spectrum_unit
}  // namespace

poi_generic_spectrum::poi_generic_spectrum()
{
    poi_type = poi_type_generic_spectrum;
}

void poi_generic_spectrum::store_config(QIODevice& stream) const
{
    POI::store_config(stream);
    write_single(stream, min);
    write_single(stream, max);
    write_int32(stream, no_points);
    write_uint8(stream, spectral_unit);
}

// Takes the fields in the order store_config writes them. The count is returned instead of stored,
// so no_points and the arrays stay in step until the caller has checked it.
int32_t poi_generic_spectrum::read_axis(QIODevice& stream)
{
    min = read_single(stream);
    max = read_single(stream);
    const int32_t points = read_int32(stream);
    spectral_unit = read_uint8(stream);
    return points;
}

void poi_generic_spectrum::read_config(QIODevice& stream)
{
    POI::read_config(stream);
    const int32_t points = read_axis(stream);
    // The check has to precede the resize, or a damaged count could demand a huge allocation. With
    // 8 bytes per point, 1000 points need 8000 bytes still in the stream.
    check_stream_count(stream, points, point_stream_size());
    set_no_points(points);
}

QString poi_generic_spectrum::info() const
{
    return POI::info() + poi_line_break + QStringLiteral("Data points: ") + QString::number(no_points) +
           poi_line_break + QStringLiteral("Spectral range: ") + poi_number_text(min) + QStringLiteral(" ... ") +
           poi_number_text(max) + QLatin1Char(' ') + unitstring_from_unit(static_cast<spec_unit_type>(spectral_unit));
}

void poi_generic_spectrum::set_no_points(int32_t new_no_points)
{
    no_points = std::max(new_no_points, 0);
}

void poi_generic_spectrum::set_spectral_range(float new_min, float new_max, int32_t new_points,
                                              uint8_t new_spectral_unit)
{
    min = new_min;
    max = new_max;
    spectral_unit = new_spectral_unit;
    // Being virtual, this call also resizes the arrays of a derived kind.
    set_no_points(new_points);
}

void poi_generic_spectrum::store_point_pairs(QIODevice& stream, const std::vector<float>& a,
                                             const std::vector<float>& b) const
{
    for (size_t i = 0; i < size_t(no_points); ++i) {
        write_single(stream, i < a.size() ? a[i] : 0.0f);
        write_single(stream, i < b.size() ? b[i] : 0.0f);
    }
}

void poi_generic_spectrum::load_point_pairs(QIODevice& stream, std::vector<float>& a, std::vector<float>& b)
{
    // The length of a alone drives the loop, so b must be at least as long.
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = read_single(stream);
        b[i] = read_single(stream);
    }
}

QString poi_generic_spectrum::point_lines(const std::vector<float>& a, const QString& separator,
                                          const std::vector<float>& b) const
{
    QString lines;
    const auto shown = std::min<size_t>(
        {size_t(std::max(no_points, 0)), size_t(generic_spectrum_unit::info_points), a.size(), b.size()});
    for (size_t i = 0; i < shown; ++i)
        lines += poi_line_break + QStringLiteral("Point ") + QString::number(i) + QStringLiteral(":   ") +
                 poi_number_text(a[i]) + separator + poi_number_text(b[i]);
    return lines;
}
