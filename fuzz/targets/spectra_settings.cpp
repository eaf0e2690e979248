// The Spectra page's display groups, "spectra.ini" of a product, read by line position.
#include "foundation/string_list_file.h"
#include "frontend/spectra_settings.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

// Reads the lines into groups and then checks the result for consistency: the counts it reports
// must be covered by the lists behind them, otherwise the run traps. The drawing code can index by
// those counts only if this holds. The seeds cover a written file, a hand-made older version and
// an oversized count.
FUZZ_TARGET(spectra_settings)
{
    const QString path = fuzz_input_file(data, size, QStringLiteral("spectra.ini"));
    QStringList lines;
    if (!load_string_list(path, lines))
        return;
    spectra_groups groups;
    read_spectra_settings(lines, groups);
    // Every announced group and channel is there to be drawn.
    for (int32_t g = 0; g < groups.spectra_no_groups; ++g) {
        const auto group = size_t(g);
        if (group >= groups.spectra_bk_color.size() || group >= groups.spectra_group_names.size())
            __builtin_trap();
        // A negative count becomes a huge number in this conversion, so it fails the comparison
        // below as well.
        const auto channels = size_t(groups.channels(g));
        if (channels > groups.spectra_vn[group].size() || channels > groups.spectra_name[group].size() ||
            channels > groups.spectra_display_mode[group].size())
            __builtin_trap();
    }
}

FUZZ_SEEDS(spectra_settings)
{
    spectra_group_texts first{QStringLiteral("All heads"), rgb_color(230, 235, 245), {}};
    first.channels.push_back({QStringLiteral("VN1"), QStringLiteral("R"), QStringLiteral("0")});
    first.channels.push_back({QStringLiteral("VN5"), QStringLiteral("T"), QStringLiteral("-1")});
    // A group without channels is legal, and its lists may be empty.
    const spectra_group_texts empty{QStringLiteral("Empty"), rgb_color(1, 2, 3), {}};
    seeds.add(QStringLiteral("version_2.ini"), spectra_settings_lines({first, empty}).join(QStringLiteral("\r\n")).toLatin1());
    // The text abc stands where a number is expected, and two channels are announced while only
    // one follows.
    seeds.add(QStringLiteral("version_1.ini"),
              "version\r\n1\r\nNumber of groups\r\n1\r\nName group 1\r\nG\r\nR\r\nabc\r\nG\r\n0\r\nB\r\n0\r\n"
              "Number of channels group 1\r\n2\r\n-------------\r\nVN 1\r\nVN1\r\nSpectrum 1\r\nR\r\n-------------\r\n");
    // Two thousand million still fits into int32_t, yet no group follows, so the count must not be
    // taken over as it stands.
    seeds.add(QStringLiteral("many_groups.ini"), "Version\r\n2\r\nNumber of groups\r\n2000000000\r\n");
}
