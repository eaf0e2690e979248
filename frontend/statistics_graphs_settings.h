#pragma once

// The groups of the Statistics graphs tab and the product's "statistics_graphs.ini" that holds
// them: per group a name, a background colour, a type ("history", "profile x", "profile y" or
// "profile z") and its channels, each the name of a statistical specification. The file is read by
// line position (each value follows its key line). Also the tab's browsing state.

#include "foundation/plot/drawing_target.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class statistics_graphs_settings {
public:
    int32_t statistics_graphs_no_groups = 0;
    int32_t statistics_graphs_current_group = 0;
    std::vector<QString> statistics_graphs_group_names;
    std::vector<color_ref> statistics_graphs_bk_color;
    std::vector<int32_t> statistics_graphs_no_channels;
    std::vector<QString> statistics_graphs_type;
    std::vector<std::vector<QString>> statistics_graphs_parameter;
    // Height and pitch of the charts of the last drawing.
    int32_t statistics_graphs_h = 0;
    int32_t statistics_graphs_h_shift = 0;
    // Live: every drawing starts at the newest record; otherwise at the start record (from 1).
    bool statistics_graphs_live = true;
    int32_t statistics_graphs_start_record = 1;
    int32_t statistics_graphs_jump_distance = 50;

    // The channel count of a group; 0 outside the groups.
    int32_t channels(int32_t group) const;
    // The current group's type in lower case; empty without groups.
    QString current_type() const;
};

// Reads the lines of "statistics_graphs.ini"; the current group becomes 0. A count that is no
// integer counts as 0 (no groups, no channels); counts are limited to what the lines can hold and
// colour components to 0..255 (255 for a line that is no integer).
void read_statistics_graphs_settings(const QStringList& lines, statistics_graphs_settings& settings);

// One group as the dialog gives it.
struct statistics_graphs_group_texts {
    QString name;
    color_ref color = 0;
    QString type;
    std::vector<QString> channels;
};
QStringList statistics_graphs_settings_lines(const std::vector<statistics_graphs_group_texts>& groups);
