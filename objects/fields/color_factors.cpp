#include "objects/fields/color_factors.h"

#include "foundation/message_board.h"
#include "objects/fields/weighting_table_data.h"

#include <QString>
#include <algorithm>

namespace {

constexpr std::string_view table_files[] = {
    "cmf_cie1931_2deg.csv",
    "cmf_cie1964_10deg.csv",
    "illuminants.csv",
    "en410_table1_d65_v_dlambda.csv",
    "en410_table2_solar.csv",
    "en410_1998_table3_uv.csv",
    "en410_2011_table3_uv.csv",
    "din67507_solar.csv",
    "pmoon_am2.csv",
    "cie133_tcs1_8.csv",
    "iso9050_2003_table2_solar.csv",
    "iso9050_2003_table3_uv.csv",
    "iso9050_2003_table4_cie_damage.csv",
    "iso9050_2003_table5_skin_damage.csv",
    "iso13837_table1_uv_a.csv",
    "iso13837_table2_solar_a.csv",
    "iso13837_table3_uv_b.csv",
    "iso13837_table4_solar_b.csv",
    "nen2675_a.csv",
    "astm_g173_03_direct_circumsolar.csv",
    "astm_e891_87_direct_am1_5.csv",
    "nfrc_vtc.csv",
};
static_assert(std::size(table_files) == static_cast<size_t>(weighting_table::count));

} // namespace

std::string_view weighting_table_file(weighting_table table)
{
    return table_files[static_cast<size_t>(table)];
}

color_factors* the_color_factors = nullptr;

int32_t color_factors::illuminant_count() const
{
    const size_t by_power = illuminant.size() / sample_points;
    const size_t by_white_points = std::min({xn.size(), yn.size(), zn.size()}) / observers;
    return static_cast<int32_t>(std::min(by_power, by_white_points));
}

bool color_factors::holds(int32_t illu_type, int32_t angle) const
{
    return illu_type >= 0 && illu_type < illuminant_count() && angle >= 0 && angle < observers;
}

bool color_factors::installed(weighting_table table)
{
    return weighting_table_shipped(weighting_table_file(table));
}

bool color_factors::require(weighting_table table) const
{
    if (installed(table))
        return true;
    const size_t bit = static_cast<size_t>(table);
    if (!reported_missing.test(bit)) {
        reported_missing.set(bit);
        const std::string_view file = weighting_table_file(table);
        message_board_message(QStringLiteral("Weighting table not installed: ") +
                              QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())));
    }
    return false;
}
