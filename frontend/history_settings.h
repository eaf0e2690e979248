#pragma once

// The history groups of a product and the product's "results_history.ini" that holds them: per
// group a name, a background colour and its channels (measuring head, parameter, target and warning
// values), with the zoom factor and the drawing state of each channel. The file is read by line
// position (each value follows its key line); the dialog writes it with "Get original" targets, so
// that the line's own targets and tolerances are used.

#include "foundation/plot/drawing_target.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class coating_line;

class history_settings {
public:
    int32_t results_history_no_groups = 0;
    int32_t results_history_current_group = 0;
    std::vector<QString> results_history_group_names;
    std::vector<color_ref> results_history_bk_color;
    std::vector<int32_t> results_history_no_channels;
    std::vector<std::vector<QString>> results_history_vn;
    std::vector<std::vector<QString>> results_history_parameter;
    std::vector<std::vector<float>> results_history_mean;
    std::vector<std::vector<float>> results_history_min;
    std::vector<std::vector<float>> results_history_max;
    // Scale of each strip, set by every drawing.
    std::vector<std::vector<float>> results_history_amplitude;
    // 1 after every read; doubled and halved by clicks.
    std::vector<std::vector<int32_t>> results_history_factor;
    // Working values of one drawing: the previous point of a line, and where the last pane label ends.
    std::vector<std::vector<int32_t>> results_history_last_position;
    std::vector<std::vector<int32_t>> results_history_last_value;
    std::vector<std::vector<int32_t>> results_history_label_protection;

    // The x axis by time, or by the sequence of the newest results.
    bool results_history_time_based_display = true;
    bool results_history_line_display = false;
    // Width of the time window in days: one hour at start.
    float results_history_time_interval_days = 1.0f / 24.0f;
    int32_t results_history_no_displayed_samples = 20;
    // Strip height and pitch of the last drawing, for the clicks on the picture.
    int32_t results_history_h = 0;
    int32_t results_history_h_shift = 0;

    // The channel count of a group; 0 outside the groups.
    int32_t channels(int32_t group) const;
    // "quality_number" in any letter case.
    static bool is_quality(const QString& parameter);
};

// Target, tolerated minimum and tolerated maximum of a parameter of the line.
struct parameter_limits {
    float target = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
};
using parameter_limits_lookup = std::function<parameter_limits(const QString& parameter)>;
// The line's values of a parameter, for "Get original" (0 for a parameter it lacks); the line must
// outlive the lookup.
parameter_limits_lookup line_parameter_limits(const coating_line& line);

// Reads the lines of "results_history.ini" into the groups; the current group becomes 0 and every
// zoom factor 1. A target line that is no number takes target and warning values from the line;
// a quality channel gets 3, 0 and 6 whatever its lines hold. A count that is no integer counts as
// 0 (no groups, no channels); counts are limited to what the lines can hold and colour components
// to 0..255 (255 for a line that is no integer).
void read_history_settings(const QStringList& lines, const parameter_limits_lookup& line_limits,
                           history_settings& settings);
// No groups: the product has no "results_history.ini".
void clear_history_groups(history_settings& settings);

// One group as the dialog gives it: name, colour, and measuring head and parameter per channel.
struct history_group_texts {
    QString name;
    color_ref color = 0;
    std::vector<std::pair<QString, QString>> channels;
};
// The lines of "results_history.ini"; targets "Get original", warning values "0" and "1".
QStringList history_settings_lines(const std::vector<history_group_texts>& groups);
