#pragma once

// The drawing of the Statistics graphs tab: the current group's charts, one per channel, each tied
// to a statistical specification that gives its head, parameter, statistic, tolerance band and
// axis. A "history" group shows the statistic over the rows of the statistics table (newest at the
// left, 240 rows at most); a "profile" group shows the single results of one pane against their
// x, y or z position.

#include "foundation/plot/drawing_target.h"
#include "frontend/statistics_graphs_settings.h"

#include <QString>

#include <cstdint>

class poi_tovra_results;
class results_table;
class statistics_test;

struct statistics_graphs_sources {
    results_table& statistics;
    const statistics_test& specifications;
    const poi_tovra_results& results;
};

// The panes the drawing started and stopped at; a text stays as it was where the drawing sets none.
struct statistics_graphs_panes {
    QString from;
    QString to;
};

// Samples of a history chart and points of a profile chart at most.
inline constexpr int32_t statistics_history_samples = 240;
inline constexpr int32_t statistics_profile_points = 1000;

// Draws the current group on a canvas of width x height pixels. Without groups the picture is
// cleared (white).
void draw_statistics_graphs(drawing_target& canvas, int32_t width, int32_t height,
                            statistics_graphs_settings& settings, const statistics_graphs_sources& sources,
                            statistics_graphs_panes& panes);
