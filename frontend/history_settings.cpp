/*
 * Converts between the lines of a product's history file and the tables that the drawing uses.
 * Reading moves one position through the lines in fixed steps and ignores the key lines, so the
 * steps in the reader and the order of lines in the writer must change together. The tables are
 * parallel: a group index, and below it a channel index, means the same in each of them. The
 * writer starts from the dialog's texts and not from the tables, so edits reach the tables only
 * when the lines are read back.
 */
#include "frontend/history_settings.h"

#include "coating_line/coating_line.h"
#include "foundation/number_text.h"
#include "frontend/positional_settings.h"

#include <algorithm>

namespace {
namespace history_settings_unit {

// Separates blocks for someone reading the file; the reader steps over it without checking its
// text.
const QString rule = QStringLiteral("-------------");

// Lines of a group without channels (name key to separator), and of one channel.
constexpr int64_t lines_per_group = 11;
// Five pairs of key and value and the closing rule make 11. A group without channels also has 11:
// name, three colour components and channel count as pairs, then a rule.
constexpr int64_t lines_per_channel = 11;

}  // namespace history_settings_unit
}  // namespace

// Returning 0 for a group that does not exist lets callers pass the current group, which is 0 even
// when there are no groups.
int32_t history_settings::channels(int32_t group) const
{
    if (group < 0 || group >= results_history_no_groups || size_t(group) >= results_history_no_channels.size())
        return 0;
    return results_history_no_channels[size_t(group)];
}

bool history_settings::is_quality(const QString& parameter)
{
    return parameter.compare(QStringLiteral("quality_number"), Qt::CaseInsensitive) == 0;
}

parameter_limits_lookup line_parameter_limits(const coating_line& line)
{
    return [&line](const QString& parameter) {
        return parameter_limits{line.parameter_value_target_by_name(parameter),
                                line.parameter_value_min_by_name(parameter),
                                line.parameter_value_max_by_name(parameter)};
    };
}

void clear_history_groups(history_settings& settings)
{
    // The tables keep their old contents, so code must go by this count and not by the sizes of
    // the vectors.
    settings.results_history_no_groups = 0;
    settings.results_history_current_group = 0;
}

void read_history_settings(const QStringList& lines, const parameter_limits_lookup& line_limits,
                           history_settings& s)
{
    using namespace history_settings_unit;
    const int32_t n = limited_count(count_at(lines, 1), lines.size(), 2, lines_per_group);
    s.results_history_no_groups = n;
    s.results_history_current_group = 0;
    const auto groups = size_t(n);
    s.results_history_group_names.resize(groups);
    s.results_history_bk_color.resize(groups);
    s.results_history_no_channels.resize(groups);
    s.results_history_vn.resize(groups);
    s.results_history_parameter.resize(groups);
    s.results_history_mean.resize(groups);
    s.results_history_min.resize(groups);
    s.results_history_max.resize(groups);
    s.results_history_amplitude.resize(groups);
    s.results_history_factor.resize(groups);
    s.results_history_last_position.resize(groups);
    s.results_history_last_value.resize(groups);
    s.results_history_label_protection.resize(groups);

    // pos stands on the value read last, here the group count. The first group then has its name
    // at 3, its colour at 5, 7 and 9, its channel count at 11 and its first measuring head at 14.
    int64_t pos = 1;
    for (size_t g = 0; g < groups; ++g) {
        s.results_history_group_names[g] = line_at(lines, pos += 2);
        const uint8_t r = settings_color_component(line_at(lines, pos += 2));
        const uint8_t green = settings_color_component(line_at(lines, pos += 2));
        const uint8_t b = settings_color_component(line_at(lines, pos += 2));
        s.results_history_bk_color[g] = rgb_color(r, green, b);
        // Moved in a statement of its own because the call below uses pos twice, and C++ does not
        // fix the order in which arguments are evaluated.
        pos += 2;
        const int32_t nc = limited_count(count_at(lines, pos), lines.size(), pos + 2, lines_per_channel);
        s.results_history_no_channels[g] = nc;
        const auto channels = size_t(nc);
        s.results_history_vn[g].assign(channels, QString());
        s.results_history_parameter[g].assign(channels, QString());
        s.results_history_mean[g].assign(channels, 0.0f);
        s.results_history_min[g].assign(channels, 0.0f);
        s.results_history_max[g].assign(channels, 0.0f);
        s.results_history_amplitude[g].assign(channels, 0.0f);
        s.results_history_factor[g].assign(channels, 1);
        s.results_history_last_position[g].assign(channels, 0);
        s.results_history_last_value[g].assign(channels, 0);
        s.results_history_label_protection[g].assign(channels, 0);
        for (size_t c = 0; c < channels; ++c) {
            // Three steps instead of two: over the rule that ends the previous block, over the
            // key, and onto the value.
            s.results_history_vn[g][c] = line_at(lines, pos += 3);
            const QString parameter = line_at(lines, pos += 2);
            s.results_history_parameter[g][c] = parameter;
            float target = 0.0f;
            // The target line is read for quality channels too, so that every branch below starts
            // from the same position and ends on the line of the maximum.
            const bool has_target = number_from_string(line_at(lines, pos += 2), target);
            if (history_settings::is_quality(parameter)) {
                // Quality is drawn as -log10, so the centre 3 stands for 0.001 and the range 0 to
                // 6 for 1 down to 0.000001.
                s.results_history_mean[g][c] = 3.0f;
                s.results_history_min[g][c] = 0.0f;
                s.results_history_max[g][c] = 6.0f;
                pos += 4;
            } else if (!has_target) {
                const parameter_limits limits = line_limits(parameter);
                s.results_history_mean[g][c] = limits.target;
                s.results_history_min[g][c] = limits.minimum;
                s.results_history_max[g][c] = limits.maximum;
                // Skips the minimum and maximum pairs, which count only when the target is a
                // number.
                pos += 4;
            } else {
                s.results_history_mean[g][c] = target;
                number_from_string(line_at(lines, pos += 2), s.results_history_min[g][c]);
                number_from_string(line_at(lines, pos += 2), s.results_history_max[g][c]);
            }
        }
        // Steps onto the rule that ends the group, with or without channels; the next group's name
        // is two lines further on.
        pos += 1;
    }
}

QStringList history_settings_lines(const std::vector<history_group_texts>& groups)
{
    using namespace history_settings_unit;
    QStringList lines = {QStringLiteral("Number of groups"), QString::number(groups.size())};
    int g = 0;
    for (const history_group_texts& group : groups) {
        // Numbers in the key lines count from 1 and are not read back.
        const QString number = QString::number(++g);
        append_group_lines(lines, number, group.name, group.color);
        lines << QStringLiteral("Number of channels group ") + number << QString::number(group.channels.size())
              << rule;
        int c = 0;
        for (const auto& [vn, parameter] : group.channels) {
            const QString i = QString::number(++c);
            // "Get original" is no number, so reading takes all three limits from the line. The 0
            // and 1 are then ignored, but their lines must be there to keep the 11 lines per
            // channel.
            lines << QStringLiteral("VN ") + i << vn << QStringLiteral("Parameter ") + i << parameter
                  << QStringLiteral("Target value ") + i << QStringLiteral("Get original")
                  << QStringLiteral("Min warning value ") + i << QStringLiteral("0")
                  << QStringLiteral("Max warning value ") + i << QStringLiteral("1") << rule;
        }
    }
    return lines;
}
