#include "foundation/message_board.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/weighting_table_data.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

struct csv_table {
    QStringList header;
    std::vector<QStringList> rows;
};

csv_table read_csv(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    csv_table table;
    bool first = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        if (first)
            table.header = line.split(',');
        else
            table.rows.push_back(line.split(',', Qt::KeepEmptyParts));
        first = false;
    }
    return table;
}

const QDir table_dir(QStringLiteral(TOVRA_WEIGHTING_TABLE_DIR));

TEST(weighting_tables, every_compiled_value_equals_the_file)
{
    std::map<std::string, int> columns_seen;
    for (const weighting_table_column& c : weighting_table_columns())
        ++columns_seen[std::string(c.file)];

    const QStringList files = table_dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(columns_seen.size(), static_cast<size_t>(files.size())) << "every file is compiled, nothing else";
    size_t compared = 0;
    for (const QString& name : files) {
        const csv_table table = read_csv(table_dir.filePath(name));
        const std::string file = name.toStdString();
        EXPECT_EQ(columns_seen[file], table.header.size()) << file;
        for (qsizetype c = 0; c < table.header.size(); ++c) {
            const std::string column = table.header[c].toStdString();
            const std::span<const float> values = weighting_table_values(file, column);
            const std::span<const double> precise = weighting_table_precise_values(file, column);
            ASSERT_EQ(values.size(), table.rows.size()) << file << " " << column;
            ASSERT_EQ(precise.size(), table.rows.size()) << file << " " << column;
            for (size_t r = 0; r < table.rows.size(); ++r) {
                const QByteArray cell = table.rows[r].value(c).trimmed().toUtf8();
                const float expected = cell.isEmpty() ? 0.0f : std::strtof(cell.constData(), nullptr);
                const double expected_precise = cell.isEmpty() ? 0.0 : std::strtod(cell.constData(), nullptr);
                EXPECT_EQ(values[r], expected) << file << " row " << r + 2 << " column " << c + 1;
                EXPECT_EQ(precise[r], expected_precise) << file << " row " << r + 2 << " column " << c + 1;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 8000u);
}

TEST(weighting_tables, grids_and_counts)
{
    struct expected_grid {
        const char* file;
        const char* column;
        size_t rows;
        float first;
        float last;
    };
    const expected_grid grids[] = {
        {"cmf_cie1931_2deg.csv", "wavelength_nm", 81, 380, 780},
        {"cmf_cie1964_10deg.csv", "wavelength_nm", 81, 380, 780},
        {"cmf_cie1931_2deg_1nm.csv", "wavelength_nm", 471, 360, 830},
        {"cmf_cie1964_10deg_1nm.csv", "wavelength_nm", 471, 360, 830},
        {"illuminants.csv", "wavelength_nm", 81, 380, 780},
        {"en410_table1_d65_v_dlambda.csv", "wavelength_nm", 41, 380, 780},
        {"en410_table2_solar.csv", "wavelength_nm", 56, 300, 2500},
        {"en410_1998_table3_uv.csv", "wavelength_nm", 17, 377.5f, 297.5f},
        {"pmoon_am2.csv", "wavelength_nm", 209, 295, 2150},
        {"cie133_tcs1_8.csv", "wavelength_nm", 41, 380, 780},
        {"astm_g173_03_direct_circumsolar.csv", "wavelength_nm", 445, 280, 2500},
        {"astm_e891_87_direct_am1_5.csv", "wavelength_um", 121, 0.3f, 4.045f},
        {"nfrc_vtc.csv", "wavelength_nm", 76, 385, 760},
    };
    for (const expected_grid& g : grids) {
        const std::span<const float> w = weighting_table_values(g.file, g.column);
        ASSERT_EQ(w.size(), g.rows) << g.file;
        EXPECT_EQ(w.front(), g.first) << g.file;
        EXPECT_EQ(w.back(), g.last) << g.file;
    }
    EXPECT_EQ(weighting_table_values("illuminants.csv", "F12").size(), 81u);
    EXPECT_TRUE(weighting_table_values("illuminants.csv", "F13").empty());
    // Empty cells of the solar spectrum read 0; the suspect values at 296 and 298 nm stand as given.
    const std::span<const float> pmoon = weighting_table_values("pmoon_am2.csv", "irradiance_W_m2_um");
    EXPECT_EQ(pmoon[1], 8.35f);
    EXPECT_EQ(pmoon[3], 9.87f);
    EXPECT_EQ(pmoon[208], 0.0f);
}

TEST(weighting_tables, installed_tables_and_one_report_per_missing_table)
{
    EXPECT_TRUE(color_factors::installed(weighting_table::illuminants));
    EXPECT_TRUE(color_factors::installed(weighting_table::nfrc_vtc));
    EXPECT_TRUE(color_factors::installed(weighting_table::astm_e891));
    for (weighting_table missing : {weighting_table::iso9050_solar, weighting_table::iso13837_solar_b,
                                    weighting_table::nen2675, weighting_table::solar_din67507,
                                    weighting_table::uv_en410_2011})
        EXPECT_FALSE(color_factors::installed(missing)) << weighting_table_file(missing);

    create_message_board();
    message_board->clear();
    const color_factors tables;
    EXPECT_TRUE(tables.require(weighting_table::pmoon));
    EXPECT_FALSE(tables.require(weighting_table::nen2675));
    EXPECT_FALSE(tables.require(weighting_table::nen2675));
    EXPECT_FALSE(tables.require(weighting_table::iso9050_uv));
    EXPECT_EQ(message_board->lines(), (QStringList{QStringLiteral("Weighting table not installed: nen2675_a.csv"),
                                                   QStringLiteral("Weighting table not installed: "
                                                                  "iso9050_2003_table3_uv.csv")}));
    destroy_message_board();
}

} // namespace
