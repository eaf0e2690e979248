#include "frontend/spectra_settings.h"

#include "foundation/number_text.h"
#include "frontend/positional_settings.h"

#include <algorithm>

namespace {
namespace spectra_settings_unit {

const QString rule = QStringLiteral("-------------");

// Lines of a group with no channels, from its name to the next group's name; lines of a channel.
constexpr int64_t lines_per_group = 11;
constexpr int64_t lines_per_channel_v1 = 5;
constexpr int64_t lines_per_channel_v2 = 7;

class positional_lines {
public:
    explicit positional_lines(const QStringList& lines) : lines_(lines) {}
    int64_t size() const { return lines_.size(); }
    QString at(int64_t i) const { return line_at(lines_, i); }
    bool integer(int64_t i, int32_t& value) const { return integer_from_string(at(i), value); }

private:
    const QStringList& lines_;
};

void clear_groups(spectra_groups& groups)
{
    const int32_t version = groups.spectra_file_version;
    groups = spectra_groups();
    groups.spectra_file_version = version;
}

}  // namespace spectra_settings_unit
}  // namespace

int32_t spectra_groups::channels(int32_t group) const
{
    if (group < 0 || size_t(group) >= spectra_no_spectra.size() || group >= spectra_no_groups)
        return 0;
    return spectra_no_spectra[size_t(group)];
}

void read_spectra_settings(const QStringList& text, spectra_groups& groups)
{
    using namespace spectra_settings_unit;
    const positional_lines lines(text);
    if (lines.at(0).compare(QStringLiteral("VERSION"), Qt::CaseInsensitive) != 0) {
        clear_groups(groups);
        return;
    }
    int32_t version = 0;
    lines.integer(1, version);
    groups.spectra_file_version = version;
    if (version != 1 && version != 2) {
        clear_groups(groups);
        return;
    }
    int32_t n = -1;
    lines.integer(3, n);
    if (n < 1) {
        groups.spectra_no_groups = n;
        return;
    }
    int64_t pos = 3;
    n = limited_count(n, lines.size(), pos + 2, lines_per_group);
    if (n < 1) {
        clear_groups(groups);
        return;
    }
    groups.spectra_no_groups = n;
    const auto size = size_t(n);
    groups.spectra_group_names.resize(size);
    groups.spectra_bk_color.resize(size, 0);
    groups.spectra_no_spectra.resize(size, 0);
    groups.spectra_vn.resize(size);
    groups.spectra_name.resize(size);
    groups.spectra_display_mode.resize(size);
    const int64_t per_channel = version == 2 ? lines_per_channel_v2 : lines_per_channel_v1;
    for (size_t g = 0; g < size; ++g) {
        groups.spectra_group_names[g] = lines.at(pos += 2);
        const uint8_t r = settings_color_component(lines.at(pos += 2));
        const uint8_t green = settings_color_component(lines.at(pos += 2));
        const uint8_t b = settings_color_component(lines.at(pos += 2));
        groups.spectra_bk_color[g] = rgb_color(r, green, b);
        int32_t& count = groups.spectra_no_spectra[g];
        lines.integer(pos += 2, count);
        count = limited_count(count, lines.size(), pos + 3, per_channel);
        const auto channels = size_t(count);
        groups.spectra_vn[g].resize(channels);
        groups.spectra_name[g].resize(channels);
        groups.spectra_display_mode[g].assign(channels, -1);
        for (size_t c = 0; c < channels; ++c) {
            groups.spectra_vn[g][c] = lines.at(pos += 3);
            groups.spectra_name[g][c] = lines.at(pos += 2);
            if (version == 2)
                lines.integer(pos += 2, groups.spectra_display_mode[g][c]);
        }
        pos += 1;
    }
}

QStringList spectra_settings_lines(const std::vector<spectra_group_texts>& groups)
{
    using namespace spectra_settings_unit;
    QStringList lines = {QStringLiteral("Version"), QStringLiteral("2"), QStringLiteral("Number of groups"),
                         QString::number(groups.size())};
    int g = 0;
    for (const spectra_group_texts& group : groups) {
        const QString number = QString::number(++g);
        append_group_lines(lines, number, group.name, group.color);
        lines << QStringLiteral("Number of channels group ") + number << QString::number(group.channels.size())
              << rule;
        int c = 0;
        for (const spectra_group_texts::channel& channel : group.channels) {
            const QString channel_number = QString::number(++c);
            lines << QStringLiteral("VN ") + channel_number << channel.vn << QStringLiteral("Spectrum ") + channel_number
                  << channel.spectrum << QStringLiteral("Display mode ") + channel_number << channel.display_mode
                  << rule;
        }
    }
    return lines;
}

tile_grid::tile_grid(int32_t n, int32_t width, int32_t height)
{
    n = std::max(n, 1);
    rows = 1;
    while (int64_t(rows + 1) * (rows + 1) <= n)
        ++rows;
    columns = rows;
    while (int64_t(rows) * columns < n)
        ++columns;
    tile_width = width / columns;
    tile_height = height / rows;
}

int32_t tile_grid::tile_at(int32_t x, int32_t y) const
{
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t l = c * tile_width;
            const int32_t t = r * tile_height;
            if (x > l && x < l + tile_width && y > t && y < t + tile_height)
                return r * columns + c;
        }
    return -1;
}
