/*
 * Streams, sizes and lists the paired arrays n and k on top of the generic axis. The base's
 * read_config calls the set_no_points defined here, so both arrays have their length before the
 * pairs are read.
 */
#include "objects/exchange/poi_nk_data.h"

poi_nk_data::poi_nk_data()
{
    poi_type = poi_type_nk_data;
}

void poi_nk_data::store_config(QIODevice& stream) const
{
    poi_generic_spectrum::store_config(stream);
    store_point_pairs(stream, n, k);
}

void poi_nk_data::read_config(QIODevice& stream)
{
    poi_generic_spectrum::read_config(stream);
    load_point_pairs(stream, n, k);
}

QString poi_nk_data::info() const
{
    return poi_generic_spectrum::info() + poi_line_break + point_lines(n, QStringLiteral(" + i "), k);
}

void poi_nk_data::set_no_points(int32_t new_no_points)
{
    poi_generic_spectrum::set_no_points(new_no_points);
    n.resize(size_t(no_points));
    k.resize(size_t(no_points));
}
