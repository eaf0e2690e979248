#pragma once

// The legend parameters in a configuration stream: top, left, height, mode, width and decimals
// (4 bytes each), then the 51 on/off bytes; 75 bytes in all.

#include "foundation/plot/bare_plot.h"

class QIODevice;

void write_legend(QIODevice& stream, const legend_plotparameter& legend);
legend_plotparameter read_legend(QIODevice& stream);
