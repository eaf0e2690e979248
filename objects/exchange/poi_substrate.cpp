/*
 * Extends the R and T spectra's stream and text by one trailing single, the thickness; storing and
 * reading both call the base first, because the value has no marker and is found by position
 * alone.
 */
#include "objects/exchange/poi_substrate.h"

#include "foundation/byte_stream.h"

poi_substrate::poi_substrate()
{
    poi_type = poi_type_substrate;
}

void poi_substrate::store_config(QIODevice& stream) const
{
    poi_rt_spectra::store_config(stream);
    write_single(stream, thickness_cm);
}

void poi_substrate::read_config(QIODevice& stream)
{
    poi_rt_spectra::read_config(stream);
    thickness_cm = read_single(stream);
}

QString poi_substrate::info() const
{
    return poi_rt_spectra::info() + poi_line_break + QStringLiteral("Thickness [cm]: ") +
           poi_number_text(thickness_cm) + poi_line_break + point_lines(r, QStringLiteral("    "), t);
}
