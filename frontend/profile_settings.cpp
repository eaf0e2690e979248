/*
 * Turns the lines of the settings file into a profile_settings object, and the dialog's texts back
 * into such lines. read_profile_settings tells the layout by the first line and hands over to
 * read_version_1 or read_legacy, which size the lists and then fill them by line position. Counts
 * have to be limited before size_groups and size_channels run, because those allocate by them. A
 * target that is no number is replaced through the caller's line_limits. profile_settings_lines
 * has to produce exactly the line pattern that read_version_1 steps through.
 */
#include "frontend/profile_settings.h"

#include "foundation/number_text.h"
#include "frontend/positional_settings.h"

#include <algorithm>

namespace {
namespace profile_settings_unit {

const QString rule = QStringLiteral("-------------");

// Lines of a group's own values, and of one channel.
constexpr int64_t lines_per_group = 12;
// One separator line and eight pairs of key and value, so the first step within a channel is three
// lines and the others two.
constexpr int64_t lines_per_channel = 17;
// Lines of the older layout before its first channel, and per channel.
constexpr int64_t legacy_first_channel = 10;
constexpr int64_t legacy_lines_per_channel = 11;

// A count line: taken when it is an integer (a negative one as 0), otherwise the count stays.
void take_count(const QString& line, int32_t& count)
{
    int32_t value = 0;
    if (integer_from_string(line, value))
        count = std::max(value, 0);
}

float number_or(const QString& line, float fallback)
{
    float value = 0.0f;
    return number_from_string(line, value) ? value : fallback;
}

// Every per-group list of the settings sized to n groups, earlier entries kept.
void size_groups(profile_settings& s, size_t n)
{
    s.profiles_group_names.resize(n);
    s.profiles_bk_color.resize(n);
    s.no_profiles.resize(n);
    s.no_profile_samples.resize(n);
    s.profiles_vn.resize(n);
    s.profiles_parameter.resize(n);
    s.profiles_target_value.resize(n);
    s.profiles_y_min.resize(n);
    s.profiles_y_max.resize(n);
    s.profiles_y_amplitude.resize(n);
    s.profiles_y_factor.resize(n);
    s.profiles_x_min.resize(n);
    s.profiles_x_max.resize(n);
    s.profiles_direction.resize(n);
    s.profiles_avg_mean.resize(n);
    s.profiles_avg_stddev.resize(n);
    s.profiles_avg_points.resize(n);
}

// Group g's per-channel lists sized to its channel count (earlier entries kept), every zoom factor
// 1 and the per-pane sums of every channel to its pane count.
void size_channels(profile_settings& s, size_t g)
{
    // A negative count would turn into a huge size here; for version 1 files take_count has
    // already made it 0.
    const auto n = size_t(s.no_profiles[g]);
    s.profiles_vn[g].resize(n);
    s.profiles_parameter[g].resize(n);
    s.profiles_target_value[g].resize(n);
    s.profiles_y_min[g].resize(n);
    s.profiles_y_max[g].resize(n);
    s.profiles_y_amplitude[g].resize(n);
    s.profiles_y_factor[g].assign(n, 1);
    s.profiles_x_min[g].resize(n);
    s.profiles_x_max[g].resize(n);
    s.profiles_direction[g].resize(n);
    const auto panes = size_t(s.no_profile_samples[g]);
    s.profiles_avg_mean[g].assign(n, std::vector<float>(panes, 0.0f));
    s.profiles_avg_stddev[g].assign(n, std::vector<float>(panes, 0.0f));
    s.profiles_avg_points[g].assign(n, std::vector<int32_t>(panes, 0));
}

// Target and warning values of channel c: numbers of the file, or the line's values when the
// target line is no number.
void read_target(profile_settings& s, size_t g, size_t c, const QString& target_line, const QString& lower_line,
                 const QString& upper_line, const parameter_limits_lookup& line_limits)
{
    float target = 0.0f;
    // "Get original", as the dialog writes it, is such a text. The two warning lines are then
    // ignored, whatever they hold.
    if (!number_from_string(target_line, target)) {
        const parameter_limits limits = line_limits(s.profiles_parameter[g][c]);
        s.profiles_target_value[g][c] = limits.target;
        s.profiles_y_min[g][c] = limits.minimum;
        s.profiles_y_max[g][c] = limits.maximum;
        return;
    }
    s.profiles_target_value[g][c] = target;
    s.profiles_y_min[g][c] = number_or(lower_line, 0.0f);
    s.profiles_y_max[g][c] = number_or(upper_line, 1.0f);
}

void read_version_1(const QStringList& lines, const parameter_limits_lookup& line_limits, profile_settings& s)
{
    int32_t groups = 0;
    // An unreadable count gives -1 and a count below 1 is stored as it is. Both leave the lists of
    // an earlier read in place, so users have to test profiles_no_groups and not the list sizes.
    if (!integer_from_string(line_at(lines, 3), groups)) {
        s.profiles_no_groups = -1;
        return;
    }
    if (groups < 1) {
        s.profiles_no_groups = groups;
        return;
    }
    groups = limited_count(groups, lines.size(), 4, lines_per_group);
    s.profiles_no_groups = groups;
    size_groups(s, size_t(groups));
    int64_t pos = 3;
    for (size_t g = 0; g < size_t(groups); ++g) {
        s.profiles_group_names[g] = line_at(lines, pos += 2);
        // Separate statements keep the order red, green, blue; as arguments of one call, the steps
        // of pos could run in any order.
        const uint8_t r = settings_color_component(line_at(lines, pos += 2));
        const uint8_t green = settings_color_component(line_at(lines, pos += 2));
        const uint8_t b = settings_color_component(line_at(lines, pos += 2));
        s.profiles_bk_color[g] = rgb_color(r, green, b);
        take_count(line_at(lines, pos += 2), s.no_profiles[g]);
        take_count(line_at(lines, pos += 2), s.no_profile_samples[g]);
        // pos is at the pane count, so the channels start at pos + 1. In a file of 50 lines the
        // first group has 50 - 16 = 34 lines left, enough for two channels.
        s.no_profiles[g] = limited_count(s.no_profiles[g], lines.size(), pos + 1, lines_per_channel);
        s.no_profile_samples[g] = std::min(s.no_profile_samples[g], most_profile_samples);
        size_channels(s, g);
        for (size_t c = 0; c < size_t(s.no_profiles[g]); ++c) {
            s.profiles_vn[g][c] = line_at(lines, pos += 3);
            const QString& parameter = s.profiles_parameter[g][c] = line_at(lines, pos += 2);
            const QString target_line = line_at(lines, pos += 2);
            if (history_settings::is_quality(parameter)) {
                // Quality is plotted as -log10 of the value, so the target 3 stands for 0.001 and
                // the range 0 to 6 for 1 down to 0.000001.
                s.profiles_target_value[g][c] = 3.0f;
                s.profiles_y_min[g][c] = 0.0f;
                s.profiles_y_max[g][c] = 6.0f;
            } else {
                read_target(s, g, c, target_line, line_at(lines, pos + 2), line_at(lines, pos + 4), line_limits);
            }
            pos += 4;
            // A line that is no integer leaves the field alone: the earlier value where this
            // channel existed before, 0 where it is new.
            integer_from_string(line_at(lines, pos += 2), s.profiles_x_min[g][c]);
            integer_from_string(line_at(lines, pos += 2), s.profiles_x_max[g][c]);
            integer_from_string(line_at(lines, pos += 2), s.profiles_direction[g][c]);
        }
    }
}

void read_legacy(const QStringList& lines, const parameter_limits_lookup& line_limits, profile_settings& s)
{
    s.profiles_no_groups = 1;
    size_groups(s, 1);
    s.profiles_group_names[0] = QStringLiteral("Profiles I");
    s.profiles_bk_color[0] = rgb_color(192, 192, 192);
    s.no_profiles[0] = limited_count(count_at(lines, 1), lines.size(), legacy_first_channel, legacy_lines_per_channel);
    s.no_profile_samples[0] = std::min(count_at(lines, 3), most_profile_samples);
    size_channels(s, 0);
    int32_t minimum = 500;
    integer_from_string(line_at(lines, 5), minimum);
    int32_t maximum = 4000;
    integer_from_string(line_at(lines, 7), maximum);
    for (size_t c = 0; c < size_t(s.no_profiles[0]); ++c) {
        const int64_t first = legacy_first_channel + legacy_lines_per_channel * int64_t(c);
        s.profiles_vn[0][c] = line_at(lines, first + 6);
        // Has to be stored before read_target runs, which looks up the line's limits by this name.
        s.profiles_parameter[0][c] = line_at(lines, first + 8);
        read_target(s, 0, c, line_at(lines, first), line_at(lines, first + 2), line_at(lines, first + 4),
                    line_limits);
        s.profiles_x_min[0][c] = minimum;
        s.profiles_x_max[0][c] = maximum;
        s.profiles_direction[0][c] = 2;
    }
}

}  // namespace profile_settings_unit
}  // namespace

int32_t profile_settings::channels(int32_t group) const
{
    // The group count is tested besides the list size because the lists can outlive the groups: it
    // may be -1 while entries of an earlier read remain.
    if (group < 0 || group >= profiles_no_groups || size_t(group) >= no_profiles.size())
        return 0;
    return no_profiles[size_t(group)];
}

int32_t profile_settings::samples(int32_t group) const
{
    if (group < 0 || group >= profiles_no_groups || size_t(group) >= no_profile_samples.size())
        return 0;
    return no_profile_samples[size_t(group)];
}

bool read_profile_settings(const QStringList& lines, const parameter_limits_lookup& line_limits,
                           profile_settings& s)
{
    using namespace profile_settings_unit;
    s.profiles_no_groups = 0;
    const bool versioned = line_at(lines, 0).toUpper() == QStringLiteral("VERSION");
    if (versioned) {
        // Reset first, so that an unreadable version line counts as version 0 and ends in -1.
        s.profiles_file_version = 0;
        integer_from_string(line_at(lines, 1), s.profiles_file_version);
        if (s.profiles_file_version == 0)
            s.profiles_no_groups = -1;
        else if (s.profiles_file_version == 1)
            read_version_1(lines, line_limits, s);
    } else {
        read_legacy(lines, line_limits, s);
    }
    s.profiles_current_group = 0;
    return versioned;
}

QStringList profile_settings_lines(const std::vector<profile_group_texts>& groups)
{
    using namespace profile_settings_unit;
    QStringList lines = {QStringLiteral("Version"), QStringLiteral("1"), QStringLiteral("Number of groups"),
                         QString::number(groups.size())};
    int g = 0;
    for (const profile_group_texts& group : groups) {
        const QString number = QString::number(++g);
        append_group_lines(lines, number, group.name, group.color);
        lines << QStringLiteral("Number of channels group ") + number << QString::number(group.channels.size())
              << QStringLiteral("Number of samples group ") + number << QString::number(group.samples);
        int c = 0;
        for (const profile_channel_texts& channel : group.channels) {
            const QString i = QString::number(++c);
            // The target text is no number, so reading the file back selects the line's own target
            // and limits; the 0 and 1 only fill the places of the warning lines.
            lines << rule << QStringLiteral("VN ") + i << channel.vn << QStringLiteral("Parameter ") + i
                  << channel.parameter << QStringLiteral("Target value ") + i << QStringLiteral("Get original")
                  << QStringLiteral("Min warning value ") + i << QStringLiteral("0")
                  << QStringLiteral("Max warning value ") + i << QStringLiteral("1")
                  << QStringLiteral("Position minimum ") + i << channel.position_min
                  << QStringLiteral("Position maximum ") + i << channel.position_max
                  << QStringLiteral("Direction ") + i << channel.direction;
        }
    }
    return lines;
}
