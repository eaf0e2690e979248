#pragma once

// The profile groups of a product and the product's "profiles.ini" that holds them: per group a
// name, a background colour, the number of panes shown and its channels (measuring head, parameter,
// target and warning values, position range and position direction), with the zoom factor and the
// per-pane sums of each channel, and the layout of the last drawing of the Profiles tab. The file
// is read by line position (each value follows its key line); the dialog writes it with "Get
// original" targets, so that the line's own targets and tolerances are used.

#include "foundation/plot/drawing_target.h"
#include "frontend/history_settings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class profile_settings {
public:
    // -1: no "profiles.ini", a version 0 file or an unreadable group count.
    int32_t profiles_no_groups = -1;
    int32_t profiles_current_group = 0;
    int32_t profiles_file_version = 0;
    std::vector<QString> profiles_group_names;
    std::vector<color_ref> profiles_bk_color;
    std::vector<int32_t> no_profiles;
    std::vector<int32_t> no_profile_samples;
    std::vector<std::vector<QString>> profiles_vn;
    std::vector<std::vector<QString>> profiles_parameter;
    std::vector<std::vector<float>> profiles_target_value;
    std::vector<std::vector<float>> profiles_y_min;
    std::vector<std::vector<float>> profiles_y_max;
    // Scale of each channel, set by every drawing.
    std::vector<std::vector<float>> profiles_y_amplitude;
    // 1 after every read; doubled and halved by clicks.
    std::vector<std::vector<int32_t>> profiles_y_factor;
    std::vector<std::vector<int32_t>> profiles_x_min;
    std::vector<std::vector<int32_t>> profiles_x_max;
    // 1 x, 2 y, 3 z.
    std::vector<std::vector<int32_t>> profiles_direction;
    // Per channel and shown pane: sum, sum of squares and count of the values averaged.
    std::vector<std::vector<std::vector<float>>> profiles_avg_mean;
    std::vector<std::vector<std::vector<float>>> profiles_avg_stddev;
    std::vector<std::vector<std::vector<int32_t>>> profiles_avg_points;
    bool profiles_line_display = false;

    // Layout of the last drawing of the Profiles tab, for the clicks on its picture.
    int32_t profiles_l = 0;
    int32_t profiles_t = 0;
    int32_t profiles_w = 0;
    int32_t profiles_h = 0;
    int32_t profiles_w_shift = 0;
    int32_t profiles_h_shift = 0;

    // Channels and shown panes of a group; 0 outside the groups.
    int32_t channels(int32_t group) const;
    int32_t samples(int32_t group) const;
};

// More panes than the Profiles tab's walk can meet are not shown.
inline constexpr int32_t most_profile_samples = 30000;

// Reads the lines of an existing "profiles.ini": a "Version" file of version 1 gives its groups, of
// version 0 none (-1), of any other version 0 groups; a file of the older layout gives the one group
// "Profiles I". Counts, positions and directions that are no integers keep their previous values,
// the current group becomes 0 and every zoom factor 1. Counts are limited to what the lines can
// hold (panes to most_profile_samples) and colour components to 0..255 (255 for a line that is no
// integer). True when the groups belong in the group selector (not for the older layout).
bool read_profile_settings(const QStringList& lines, const parameter_limits_lookup& line_limits,
                           profile_settings& settings);

// One channel and one group as the dialog gives them: the cell texts go into the file unchanged.
struct profile_channel_texts {
    QString vn;
    QString parameter;
    QString position_min;
    QString position_max;
    QString direction;
};
struct profile_group_texts {
    QString name;
    color_ref color = 0;
    int32_t samples = 0;
    std::vector<profile_channel_texts> channels;
};
// The lines of "profiles.ini", version 1; targets "Get original", warning values "0" and "1".
QStringList profile_settings_lines(const std::vector<profile_group_texts>& groups);
