/*
 * Streams and sizes the paired arrays r and t on top of the generic axis. The base's read sets
 * both lengths through set_no_points before load_point_pairs fills them.
 */
#include "objects/exchange/poi_rt_spectra.h"

poi_rt_spectra::poi_rt_spectra()
{
    poi_type = poi_type_rt_spectra;
}

void poi_rt_spectra::store_config(QIODevice& stream) const
{
    poi_generic_spectrum::store_config(stream);
    store_point_pairs(stream, r, t);
}

void poi_rt_spectra::read_config(QIODevice& stream)
{
    poi_generic_spectrum::read_config(stream);
    load_point_pairs(stream, r, t);
}

void poi_rt_spectra::set_no_points(int32_t new_no_points)
{
    poi_generic_spectrum::set_no_points(new_no_points);
    r.resize(size_t(no_points));
    t.resize(size_t(no_points));
}
