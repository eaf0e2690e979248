/*
 * Turns the lines of the settings file into groups, and the dialog's group texts back into lines.
 * Reading goes by position alone and does not look at the key texts, so reader and writer have to
 * agree on every offset. The two methods of the settings class look up one group and give 0 or an
 * empty text for an index outside the groups.
 */
#include "frontend/statistics_graphs_settings.h"

#include "foundation/number_text.h"
#include "frontend/positional_settings.h"

#include <algorithm>

namespace {
namespace statistics_graphs_settings_unit {

const QString rule = QStringLiteral("-------------");

// Lines of a group without channels (name key to separator), and of one channel.
constexpr int64_t lines_per_group = 13;
constexpr int64_t lines_per_channel = 2;

}  // namespace statistics_graphs_settings_unit
}  // namespace

int32_t statistics_graphs_settings::channels(int32_t group) const
{
    // The vectors are public and sized apart from the count, so the index is tested against both.
    if (group < 0 || group >= statistics_graphs_no_groups || size_t(group) >= statistics_graphs_no_channels.size())
        return 0;
    return statistics_graphs_no_channels[size_t(group)];
}

QString statistics_graphs_settings::current_type() const
{
    const int32_t g = statistics_graphs_current_group;
    if (g < 0 || g >= statistics_graphs_no_groups || size_t(g) >= statistics_graphs_type.size())
        return {};
    return statistics_graphs_type[size_t(g)].toLower();
}

void read_statistics_graphs_settings(const QStringList& lines, statistics_graphs_settings& s)
{
    using namespace statistics_graphs_settings_unit;
    // Limited by the shortest possible group, so that a wrong number in the file cannot size the
    // vectors beyond what the lines could hold.
    const int32_t n = limited_count(count_at(lines, 1), lines.size(), 2, lines_per_group);
    s.statistics_graphs_no_groups = n;
    s.statistics_graphs_current_group = 0;
    const auto groups = size_t(n);
    s.statistics_graphs_group_names.resize(groups);
    s.statistics_graphs_bk_color.resize(groups);
    s.statistics_graphs_no_channels.resize(groups);
    s.statistics_graphs_type.resize(groups);
    s.statistics_graphs_parameter.resize(groups);
    int64_t start = 2;
    for (size_t g = 0; g < groups; ++g) {
        s.statistics_graphs_group_names[g] = line_at(lines, start + 1);
        s.statistics_graphs_bk_color[g] = rgb_color(settings_color_component(line_at(lines, start + 3)),
                                                    settings_color_component(line_at(lines, start + 5)),
                                                    settings_color_component(line_at(lines, start + 7)));
        const int32_t m = limited_count(count_at(lines, start + 9), lines.size(), start + 13, lines_per_channel);
        s.statistics_graphs_no_channels[g] = m;
        s.statistics_graphs_type[g] = line_at(lines, start + 11);
        s.statistics_graphs_parameter[g].assign(size_t(m), QString());
        for (int32_t j = 0; j < m; ++j)
            s.statistics_graphs_parameter[g][size_t(j)] = line_at(lines, start + 14 + 2 * int64_t(j));
        start += 13 + 2 * int64_t(m);
    }
}

QStringList statistics_graphs_settings_lines(const std::vector<statistics_graphs_group_texts>& groups)
{
    using namespace statistics_graphs_settings_unit;
    QStringList lines = {QStringLiteral("Number of groups"), QString::number(groups.size())};
    int i = 0;
    for (const statistics_graphs_group_texts& group : groups) {
        const QString number = QString::number(++i);
        // Has to add exactly eight lines, because the reader takes the channel count from offset 9
        // of the group, after the count's own key line.
        append_group_lines(lines, number, group.name, group.color);
        lines << QStringLiteral("Number of channels group ") + number << QString::number(group.channels.size())
              << QStringLiteral("Type ") + number << group.type << rule;
        int j = 0;
        for (const QString& channel : group.channels)
            lines << QStringLiteral("Parameter ") + QString::number(++j) << channel;
    }
    return lines;
}
