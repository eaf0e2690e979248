/*
 * Stores, loads and prints one measurement record whose number of parameter values can vary. The
 * stream has no field markers, so read_config must take the fields in exactly the order
 * store_config writes them. The value count precedes the values and is checked before memory is
 * reserved for them.
 */
#include "objects/exchange/poi_tovra_result.h"

#include "foundation/byte_stream.h"
#include "foundation/date_time_value.h"
#include "foundation/stream_string.h"

#include <algorithm>
#include <limits>

poi_tovra_result::poi_tovra_result()
{
    // Whatever the constant's name suggests, this is the number 10 of a single record;
    // poi_type_tovra_result belongs to the table.
    poi_type = poi_type_fit_parameter_correction_data;
}

void poi_tovra_result::set_no_parameters(int32_t n)
{
    // assign discards earlier values even when the count is unchanged, so a reused record starts
    // without results. A count of -3 is raised to 0 and gives an empty vector.
    parameter_value.assign(size_t(std::max(n, 0)), std::numeric_limits<float>::quiet_NaN());
}

void poi_tovra_result::copy_content(poi_tovra_result& new_record) const
{
    // The whole-object assignment includes result_id, so both records carry the same id
    // afterwards.
    new_record = *this;
}

void poi_tovra_result::store_config(QIODevice& stream) const
{
    POI::store_config(stream);
    write_int64(stream, result_id);
    write_double(stream, time);
    save_string_to_stream(vn, stream);
    save_string_to_stream(pane_index, stream);
    save_string_to_stream(status, stream);
    write_single(stream, quality_number);
    save_string_to_stream(quality_string, stream);
    write_int32(stream, no_parameters());
    write_singles(stream, parameter_value.data(), parameter_value.size());
    write_int32(stream, position_x);
    write_int32(stream, position_y);
    write_int32(stream, position_z);
    write_int32(stream, analysis_method);
}

void poi_tovra_result::read_config(QIODevice& stream)
{
    POI::read_config(stream);
    result_id = read_int64(stream);
    time = read_double(stream);
    load_checked_string(vn, stream);
    load_checked_string(pane_index, stream);
    load_checked_string(status, stream);
    quality_number = read_single(stream);
    load_checked_string(quality_string, stream);
    const int32_t count = read_int32(stream);
    // A damaged count has to be caught here, before resize turns it into an allocation; 4 is the
    // size of one single.
    check_stream_count(stream, count, 4);
    parameter_value.resize(size_t(count));
    for (float& value : parameter_value)
        value = read_single(stream);
    position_x = read_int32(stream);
    position_y = read_int32(stream);
    position_z = read_int32(stream);
    analysis_method = read_int32(stream);
}

QString poi_tovra_result::info() const
{
    QString text = POI::info();
    const auto line = [&text](const QString& item) { text += poi_line_break + item; };
    line(QString::number(result_id));
    line(date_time_to_string(time));
    line(vn);
    line(pane_index);
    line(status);
    line(poi_number_text(quality_number));
    line(quality_string);
    line(QStringLiteral("Number of parameters: ") + QString::number(no_parameters()));
    for (const float value : parameter_value)
        line(poi_number_text(value));
    line(QString::number(position_x));
    line(QString::number(position_y));
    line(QString::number(position_z));
    line(QString::number(analysis_method));
    return text;
}
