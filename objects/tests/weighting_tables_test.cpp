/*
 * Checks the weighting tables compiled into the program against the csv files of the table folder,
 * and the reading of such files from folders at run time. The first test parses the files with a
 * small reader of its own, so the compiled numbers meet an independent reading. The fixture tests
 * call read_weighting_table_folders, whose result is process-wide and decides what
 * weighting_table_values, color_factors::installed and require answer afterwards. The message
 * board is process-wide too, and the tests that read its lines create, clear and destroy it
 * themselves.
 */
#include "foundation/message_board.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/weighting_table_data.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>

namespace {

// Cells stay text, so that the comparison can convert the same cell once to float and once to
// double.
struct csv_table {
    QStringList header;
    std::vector<QStringList> rows;
};

csv_table read_csv(const QString& path)
{
    QFile file(path);
    // An ASSERT cannot be used in a function that returns a value. A file that did not open counts
    // as at its end, so the loop is skipped and an empty table comes back.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    csv_table table;
    bool first = true;
    while (!file.atEnd()) {
        // Trimming takes off the line end but no commas: "300," still splits into "300" and an
        // empty cell, so a row keeps its empty last column.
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
    // Counts the compiled columns per file name. The number of keys is compared with the number of
    // files before the loop, because columns_seen[file] adds a key with count 0 for a file that
    // was not compiled.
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
            // The sizes must agree before the loop below indexes both spans by row, so a mismatch
            // ends the test here.
            ASSERT_EQ(values.size(), table.rows.size()) << file << " " << column;
            ASSERT_EQ(precise.size(), table.rows.size()) << file << " " << column;
            for (size_t r = 0; r < table.rows.size(); ++r) {
                // value(c) gives an empty string for a row with fewer cells than the header, so a
                // missing cell is expected to read 0 just like an empty one.
                const QByteArray cell = table.rows[r].value(c).trimmed().toUtf8();
                // The float is parsed straight from the text. Going through double first would
                // round twice and could differ in the last bit, which the exact comparison below
                // would report.
                const float expected = cell.isEmpty() ? 0.0f : std::strtof(cell.constData(), nullptr);
                const double expected_precise = cell.isEmpty() ? 0.0 : std::strtod(cell.constData(), nullptr);
                EXPECT_EQ(values[r], expected) << file << " row " << r + 2 << " column " << c + 1;
                EXPECT_EQ(precise[r], expected_precise) << file << " row " << r + 2 << " column " << c + 1;
                ++compared;
            }
        }
    }
    // Keeps the test from passing on nearly empty files, where the loops above would compare
    // little.
    EXPECT_GT(compared, 8000u);
}

TEST(weighting_tables, grids_and_counts)
{
    // First and last are in file order, not sorted: the 1998 UV table runs downwards from 377.5 to
    // 297.5. The row counts follow from the grid, as in 360 to 830 in steps of 1 giving 471 rows.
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
        // front() and back() are undefined on an empty span, so a wrong size must stop the test
        // first.
        ASSERT_EQ(w.size(), g.rows) << g.file;
        EXPECT_EQ(w.front(), g.first) << g.file;
        EXPECT_EQ(w.back(), g.last) << g.file;
    }
    EXPECT_EQ(weighting_table_values("illuminants.csv", "F12").size(), 81u);
    // A column that the file does not have gives an empty span, which callers have to tell apart
    // by its size.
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

    // The board has to exist and be empty before the first require, since its whole contents are
    // compared below.
    create_message_board();
    message_board->clear();
    const color_factors tables;
    EXPECT_TRUE(tables.require(weighting_table::pmoon));
    EXPECT_FALSE(tables.require(weighting_table::nen2675));
    // The second request for the same table fails again but adds no line: four calls to require
    // leave two lines, in the order in which the missing tables were first asked for.
    EXPECT_FALSE(tables.require(weighting_table::nen2675));
    EXPECT_FALSE(tables.require(weighting_table::iso9050_uv));
    const QString folder = user_weighting_table_folder();
    EXPECT_EQ(message_board->lines(),
              (QStringList{QStringLiteral("nen2675_a.csv (a licensed table of NEN 2675) is not installed; put it in ") +
                               folder + QStringLiteral(" and restart"),
                           QStringLiteral("iso9050_2003_table3_uv.csv (a licensed table of ISO 9050:2003) is not "
                                          "installed; put it in ") +
                               folder + QStringLiteral(" and restart")}));
    destroy_message_board();
}

} // namespace

namespace {

void put_table_file(const QString& path, const QByteArray& text)
{
    // The QFile closes at the end of this function, so the text is on disk before the folders are
    // read. A failed ASSERT leaves only this helper; the calling test goes on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text);
}

// A DIN 67507 table in the layout of the shipped files: 20 wavelengths, every weight the same.
QByteArray din67507_table(const char* weight)
{
    QByteArray text = "wavelength_nm,s_dlambda\n";
    // k = 0 gives 300 and k = 5 gives 500, the wavelength whose wavenumber is checked further
    // down.
    for (int k = 0; k < color_factors::din67507_points; ++k)
        text += QByteArray::number(300 + 40 * k) + ',' + weight + '\n';
    return text;
}

// The tables read from folders are process-wide: every test leaves none behind.
class weighting_table_folders_test : public ::testing::Test {
protected:
    // An empty folder list drops the tables read before. Teardown also runs after a failed ASSERT,
    // so the next test starts from the compiled tables.
    void TearDown() override { read_weighting_table_folders({}); }
    QString folder(const QString& name)
    {
        const QString path = root.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QTemporaryDir root;
};

} // namespace

// The parser of the program reads the shipped files to the same numbers as the build's generator,
// in both precisions; read at start they stand in for the compiled ones unchanged.
TEST_F(weighting_table_folders_test, the_shipped_files_read_at_start_give_the_compiled_numbers)
{
    // The numbers are copied before the folder is read, and the later loop pairs them by position,
    // so weighting_table_columns() must keep its order between the two calls.
    std::vector<std::pair<std::string, std::vector<float>>> compiled;
    std::vector<std::vector<double>> compiled_precise;
    for (const weighting_table_column& c : weighting_table_columns()) {
        compiled.emplace_back(std::string(c.file) + "/" + std::string(c.column),
                              std::vector<float>(c.values.begin(), c.values.end()));
        compiled_precise.emplace_back(c.precise_values.begin(), c.precise_values.end());
    }
    const QStringList taken = read_weighting_table_folders({table_dir.path()});
    EXPECT_EQ(taken.size(), table_dir.entryList({QStringLiteral("*.csv")}, QDir::Files).size());
    size_t i = 0;
    for (const weighting_table_column& c : weighting_table_columns()) {
        SCOPED_TRACE(compiled[i].first);
        const std::span<const float> read = weighting_table_values(c.file, c.column);
        const std::span<const double> read_precise = weighting_table_precise_values(c.file, c.column);
        // Different storage shows that the values come from the files just read. Without this
        // check the comparisons below would also pass if the folder had been ignored.
        EXPECT_NE(read.data(), c.values.data());
        // The form of std::equal with both ends compares the lengths as well.
        EXPECT_TRUE(std::equal(read.begin(), read.end(), compiled[i].second.begin(), compiled[i].second.end()));
        EXPECT_TRUE(std::equal(read_precise.begin(), read_precise.end(), compiled_precise[i].begin(),
                               compiled_precise[i].end()));
        ++i;
    }
}

// A licensee's table put into the per-user folder is taken at the next start; a file that breaks the
// layout is left out, and the quantity that needs it names the file, the line and the fault.
TEST_F(weighting_table_folders_test, tables_put_into_the_folders_are_taken_at_start_and_broken_ones_named)
{
    ASSERT_FALSE(color_factors::installed(weighting_table::solar_din67507));
    const QString installation = folder(QStringLiteral("installation"));
    const QString user = folder(QStringLiteral("user"));
    put_table_file(installation + "/din67507_solar.csv", din67507_table("0.04"));
    // Both folders hold this file with different weights; the 0.05 found below shows that the
    // folder named later wins.
    put_table_file(user + "/din67507_solar.csv", din67507_table("0.05"));
    put_table_file(user + "/nen2675_a.csv", "wavelength_nm,a\n400,1.5\n410,one\n");
    put_table_file(user + "/iso9050_2003_table3_uv.csv", "wavelength_nm,s_dlambda\n300,1,2\n");
    put_table_file(user + "/en410_2011_table3_uv.csv", "wavelength_nm,u_dlambda\n");
    // Files that read but do not fit their tables: a row short, a column named otherwise.
    QByteArray short_table = "wavelength_nm,e_prime_dlambda\n";
    // One row fewer than the table needs, which gives the "20 rows, the table 21" of the fault
    // expected below.
    for (int k = 0; k < color_factors::iso_uv_points - 1; ++k)
        short_table += QByteArray::number(300 + 5 * k) + ",0.05\n";
    put_table_file(user + "/iso13837_table1_uv_a.csv", short_table);
    put_table_file(user + "/iso9050_2003_table5_skin_damage.csv", "wavelength_nm,weight\n300,1\n");

    const QStringList taken = read_weighting_table_folders({installation, user});
    // The list names the user's copy once and leaves out the three files that break the layout.
    // The two that read but do not fit their tables are listed, and fail only when asked whether
    // they are installed.
    EXPECT_EQ(taken, (QStringList{user + "/din67507_solar.csv", user + "/iso13837_table1_uv_a.csv",
                                  user + "/iso9050_2003_table5_skin_damage.csv"}));
    EXPECT_TRUE(color_factors::installed(weighting_table::solar_din67507));
    color_factors tables;
    tables.create();
    EXPECT_EQ(tables.sol_67507.front(), 0.05f);
    EXPECT_EQ(tables.sol_67507.back(), 0.05f);
    // Point 5 lies at 300 + 5 * 40 = 500 nm, and 1e7 / 500 is 20000 per centimetre.
    EXPECT_FLOAT_EQ(tables.s_wavenumber_67507[5], 1e7f / 500.0f);

    const struct {
        weighting_table table;
        QString fault;
    } broken[] = {
        {weighting_table::nen2675, user + "/nen2675_a.csv is left out: line 3: \"one\" is not a number"},
        {weighting_table::iso9050_uv, user + "/iso9050_2003_table3_uv.csv is left out: line 2: 3 cells under 2 columns"},
        {weighting_table::uv_en410_2011, user + "/en410_2011_table3_uv.csv is left out: holds no rows under a header line"},
        {weighting_table::iso13837_uv_a,
         user + "/iso13837_table1_uv_a.csv is left out: its column \"wavelength_nm\" holds 20 rows, the table 21"},
        {weighting_table::iso9050_skin_damage,
         user + "/iso9050_2003_table5_skin_damage.csv is left out: it has no column \"s_dlambda\""},
    };
    create_message_board();
    message_board->clear();
    for (const auto& b : broken) {
        SCOPED_TRACE(weighting_table_file(b.table));
        EXPECT_FALSE(color_factors::installed(b.table));
        EXPECT_FALSE(tables.require(b.table));
        // Lines pile up over the loop, so only the last two are compared: the fault of the file,
        // then the general message on the missing table.
        EXPECT_EQ(message_board->lines().mid(message_board->lines().size() - 2),
                  (QStringList{QStringLiteral("The weighting table ") + b.fault, missing_weighting_table_message(b.table)}))
            << message_board->lines().join('|').toStdString();
    }
    destroy_message_board();

    // The table taken out of the folders is gone at the next start.
    QFile::remove(user + "/din67507_solar.csv");
    // Both copies have to go, or the installation folder would still hold a table to read.
    QFile::remove(installation + "/din67507_solar.csv");
    EXPECT_EQ(read_weighting_table_folders({installation, user}),
              (QStringList{user + "/iso13837_table1_uv_a.csv", user + "/iso9050_2003_table5_skin_damage.csv"}));
    EXPECT_FALSE(color_factors::installed(weighting_table::solar_din67507));
}

