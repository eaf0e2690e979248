/*
 * Writes and reads the legend parameters field by field, both functions naming the fields in the
 * same order, which is the stored layout.
 */
#include "foundation/plot/legend_stream.h"

#include "foundation/byte_stream.h"

void write_legend(QIODevice& stream, const legend_plotparameter& legend)
{
    for (const int32_t value : {legend.top, legend.left, legend.height, legend.mode, legend.width, legend.decimals})
        write_int32(stream, value);
    write_bytes(stream, legend.active.data(), qint64(legend.active.size()));
}

legend_plotparameter read_legend(QIODevice& stream)
{
    legend_plotparameter legend;
    // A changed order here or in write_legend would load existing configurations into the wrong
    // fields.
    for (int32_t* value : {&legend.top, &legend.left, &legend.height, &legend.mode, &legend.width, &legend.decimals})
        *value = read_int32(stream);
    read_bytes(stream, legend.active.data(), qint64(legend.active.size()));
    return legend;
}
