/*
 * Keeps a spectrum as equidistant values, reads it by interpolation, resamples it and moves it to
 * and from a binary stream. A request by wavenumber is first converted to the object's unit and
 * then answered by value_at, while the angular variant enters value_at directly. Reading relies on
 * no_points matching the length of y_data, which the methods that replace the data maintain. The
 * stream carries no field names, so storing and loading must treat the same fields in the same
 * order, with the derived class adding its numbers after the base part.
 */
#include "spectra/spectrum_object.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "objects/fields/equidistant_grid.h"

#include <algorithm>

namespace {
namespace spectrum_object_unit {

// Streams up to this generation (inclusive) hold the names as short strings of this capacity.
constexpr long double short_names_up_to = 2.13L;
constexpr int short_name_capacity = 50;
constexpr uint8_t end_mark = 1;

void store_name(const QString& text, QIODevice& stream)
{
    // Writing follows the generation of the program, whereas load_name follows that of the file
    // being read. The limit must be the same in both, or the reader would lose its place in the
    // stream.
    if (generation_above(program_object_version, short_names_up_to))
        save_string_to_stream(text, stream);
    else
        save_short_string(text, stream, short_name_capacity);
}

QString load_name(QIODevice& stream)
{
    if (generation_above(file_object_version, short_names_up_to)) {
        QString text;
        load_string_from_stream(text, stream);
        return text;
    }
    return load_short_string(stream, short_name_capacity);
}

}  // namespace spectrum_object_unit
}  // namespace

void Tspectrum_object::change_no_points(int32_t n)
{
    no_points = std::max(n, 0);
    y_data.resize(size_t(no_points), 0.0f);
}

float Tspectrum_object::x_from_wavenumber(float wavenumber) const
{
    return x_from_wavenumber_in_unit(spectral_unit, wavenumber);
}

float Tspectrum_object::convert_to_wavenumber(spec_unit_type unit, float x)
{
    return wavenumber_from_spectral_position(unit, x);
}

float Tspectrum_object::value_at(float x) const
{
    // An empty range has no steps: its first value everywhere.
    if (min == max && no_points > 0)
        return y_data[0];
    return interpolate_on_grid(y_data, equidistant_grid{min, max, no_points}, x);
}

float Tspectrum_object::interpol(float wavenumber) const
{
    return value_at(x_from_wavenumber(wavenumber));
}

void Tspectrum_object::interpol_pair(const Tspectrum_object& a, const Tspectrum_object& b, float wavenumber,
                                     float& value_a, float& value_b)
{
    // The shared search needs identical grids. Equal limits also take the separate route, because
    // only value_at handles the empty range.
    if (a.spectral_unit != b.spectral_unit || a.min != b.min || a.max != b.max || a.no_points != b.no_points ||
        a.min == a.max) {
        value_a = a.interpol(wavenumber);
        value_b = b.interpol(wavenumber);
        return;
    }
    interpolate_pair_on_grid(a.y_data, b.y_data, equidistant_grid{a.min, a.max, a.no_points},
                             a.x_from_wavenumber(wavenumber), value_a, value_b);
}

void Tspectrum_object::give_field(int32_t np, float minimum, float maximum, spec_unit_type unit,
                                  std::vector<float>& field) const
{
    np = std::max(np, 0);
    // Resized before the first value is read, so field must not be this object's own y_data.
    field.resize(size_t(np));
    const equidistant_grid target{minimum, maximum, np};
    // Five values from 400 to 800 are taken at 400, 500, 600, 700 and 800. Each position goes from
    // the requested unit to a wavenumber and from there to the object's own unit, so the two units
    // may differ.
    for (int32_t i = 0; i < np; ++i)
        field[size_t(i)] = interpol(convert_to_wavenumber(unit, target.x(i)));
}

void Tspectrum_object::take_data(int32_t points, spec_unit_type unit, float minimum, float maximum,
                                 const std::vector<float>& values)
{
    change_no_points(points);
    // Copies no more than both sides hold. Surplus values are ignored; with 3 values for 5 points
    // the last two keep what change_no_points left there.
    std::copy_n(values.begin(), std::min(values.size(), y_data.size()), y_data.begin());
    spectral_unit = unit;
    min = minimum;
    max = maximum;
}

void Tspectrum_object::store_config(QIODevice& stream)
{
    using namespace spectrum_object_unit;
    // The count comes first because the reader needs it to know how many values follow.
    write_int32(stream, no_points);
    store_name(name, stream);
    store_name(filename, stream);
    write_uint8(stream, static_cast<uint8_t>(spectral_unit));
    write_single(stream, min);
    write_single(stream, max);
    for (int32_t i = 0; i < no_points; ++i)
        write_single(stream, y_data[size_t(i)]);
    write_int16(stream, color);
    write_int16(stream, line_type);
    write_single(stream, parameter);
    write_bool(stream, active);
    write_uint8(stream, end_mark);
}

void Tspectrum_object::load_config(QIODevice& stream)
{
    using namespace spectrum_object_unit;
    // Everything is read into local variables first and assigned at the end, so an exception on
    // the way leaves the object unchanged.
    const int32_t points = std::max(read_int32(stream), 0);
    QString new_name = load_name(stream);
    QString new_filename = load_name(stream);
    const auto unit = static_cast<spec_unit_type>(read_uint8(stream));
    const float new_min = read_single(stream);
    const float new_max = read_single(stream);
    // Checked before the memory is requested, so a damaged count cannot cause a huge allocation.
    // The product is formed in 64 bits: 600,000,000 points need 2,400,000,000 bytes, more than an
    // int32_t holds.
    if (bytes_left(stream) < int64_t(points) * 4)
        throw stream_read_error();
    std::vector<float> values(static_cast<size_t>(points));
    for (float& value : values)
        value = read_single(stream);
    const int16_t new_color = read_int16(stream);
    const int16_t new_line_type = read_int16(stream);
    const float new_parameter = read_single(stream);
    const bool new_active = read_bool(stream);
    // The end mark is skipped without a check; it has to be consumed so that whatever follows in
    // the stream starts at the right byte.
    read_uint8(stream);
    no_points = points;
    y_data = std::move(values);
    name = std::move(new_name);
    filename = std::move(new_filename);
    // The stream holds no comment, and the old one belonged to the replaced data.
    comment.clear();
    spectral_unit = unit;
    min = new_min;
    max = new_max;
    color = new_color;
    line_type = new_line_type;
    parameter = new_parameter;
    active = new_active;
}

float Tspectrum_scatterer_object::interpol(float x) const
{
    // The function is not virtual: calls through a Tspectrum_object reference, and those inside
    // give_field and interpol_pair, still use the wavenumber version.
    return value_at(x);
}

void Tspectrum_scatterer_object::store_config(QIODevice& stream)
{
    Tspectrum_object::store_config(stream);
    write_single(stream, WK);
    write_single(stream, WS);
}

void Tspectrum_scatterer_object::load_config(QIODevice& stream)
{
    // The base part must be read completely, end mark included, before the two additional numbers
    // can be found.
    Tspectrum_object::load_config(stream);
    WK = read_single(stream);
    WS = read_single(stream);
}
