/*
 * Checks how bulk analysis draws positions and ids from file names, builds folders below a root,
 * counts waiting files and finds the first measuring position in a file. Much of this depends on
 * global settings for root, sample, method, mode and transfer folder. The fixture points the root
 * at a scratch folder and resets the globals, after which a test sets those it needs and calls the
 * functions. The tests of plain name rules run without the fixture.
 */
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/tests/file_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using file_fixture::scratch_folder;

namespace {

// A root folder of its own for each test; the globals come back afterwards.
class bulk_analysis_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        saved_path = bulk_analysis_path;
        reset_bulk_analysis_globals();
        // The root must end with a separator: folder names are appended straight to it, and its
        // last character decides which separator they use.
        bulk_analysis_path = scratch.path() + u'/';
    }
    void TearDown() override
    {
        bulk_analysis_path = saved_path;
        reset_bulk_analysis_globals();
    }

    // A failed write marks the test as failed, but ASSERT_TRUE leaves just this helper, so the
    // calling test runs on.
    void touch(const QString& relative) { ASSERT_TRUE(file_fixture::write_file(scratch.file(relative), "x")); }

    scratch_folder scratch;
    QString saved_path;
};

struct position_case {
    const char* name;
    int32_t x, y, z;
};

}  // namespace

TEST(bulk_analysis_names, positions_come_from_the_fields_or_are_minus_100000)
{
    // Three underscores part the fields, and the third, fourth and fifth hold x, y and z. An empty
    // field keeps its place: in the fifth row x is missing, yet -35 is still y.
    constexpr int32_t none = no_sample_position;
    // z runs up to the dot: in the third row "3___x" is no number, and in the fourth no dot ends
    // the 7, so both lack z. A field must be a whole number that fits int32_t, which rules out
    // 1.5, 12a and 3000000000, while a leading blank or plus sign is accepted.
    const position_case cases[] = {
        {"glass___T___120___-35___7.csv", 120, -35, 7},
        {"glass___T___120.csv", 120, none, none},
        {"a___b___1___2___3___x.csv", 1, 2, none},
        {"glass___T___120___-35___7", 120, -35, none},
        {"glass___T______-35___7.csv", none, -35, 7},
        {"glass___T___1.5___2___3.csv", none, 2, 3},
        {"glass___T___3000000000___-3000000000___99999999999.csv", none, none, none},
        {"glass___T___12a___ 4___+5.csv", none, 4, 5},
        {"glass.csv", none, none, none},
        {"", none, none, none},
        {"______", none, none, none},
    };
    for (const position_case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(sample_position_x_from_filename(name), c.x) << c.name;
        EXPECT_EQ(sample_position_y_from_filename(name), c.y) << c.name;
        EXPECT_EQ(sample_position_z_from_filename(name), c.z) << c.name;
    }
}

TEST(bulk_analysis_names, pane_id_is_the_text_before_the_first_field_or_dot)
{
    // The underscores win over an earlier dot, which is why "P.17___R.csv" keeps its dot. A name
    // with neither has no id. QString() equals any empty string, so the check does not tell null
    // from empty.
    EXPECT_EQ(TOVRA_pane_id(QStringLiteral("P17___R.csv")), QStringLiteral("P17"));
    EXPECT_EQ(TOVRA_pane_id(QStringLiteral("P17.csv")), QStringLiteral("P17"));
    EXPECT_EQ(TOVRA_pane_id(QStringLiteral("P17")), QString());
    EXPECT_EQ(TOVRA_pane_id(QStringLiteral("P.17___R.csv")), QStringLiteral("P.17"));
}

TEST(bulk_analysis_names, reference_file_holds_hundredths_rounded_to_even)
{
    const QString folder = application_directory();
    // Coordinates are multiplied by 100 and rounded: 1.234 gives 123.4 and then 123. The name
    // follows the application folder directly, with no separator added.
    EXPECT_EQ(position_dependent_reference_filename(1.234f, -0.5f, 10.0f),
              folder + QStringLiteral("reference___123___-50___1000.spc"));
    // 0.125 and 0.375 are exact singles: the halves go to the even neighbour.
    EXPECT_EQ(position_dependent_reference_filename(0.125f, 0.375f, -0.125f),
              folder + QStringLiteral("reference___12___38___-12.spc"));
}

TEST_F(bulk_analysis_test, folders_follow_the_separator_of_the_root)
{
    bulk_analysis_sample = QStringLiteral("S12");
    bulk_analysis_method = QStringLiteral("silver");
    EXPECT_EQ(bulk_analysis_method_folder(), bulk_analysis_path + QStringLiteral("analysis_methods/"));
    EXPECT_EQ(bulk_analysis_sample_method_folder(), bulk_analysis_path + QStringLiteral("S12/silver/"));

    // The separator comes from the root and not from the platform, so this root gives backslashes
    // everywhere.
    bulk_analysis_path = QStringLiteral("D:\\bulk\\");
    EXPECT_EQ(bulk_analysis_method_folder(), QStringLiteral("D:\\bulk\\analysis_methods\\"));
    EXPECT_EQ(bulk_analysis_sample_method_folder(), QStringLiteral("D:\\bulk\\S12\\silver\\"));
}

TEST_F(bulk_analysis_test, sample_id_of_a_results_path_is_its_first_folder_below_the_root)
{
    // The root ends with a slash while the rest uses backslashes; either one ends the sample
    // folder's name.
    EXPECT_EQ(bulk_analysis_sample_ID_from_results_file(bulk_analysis_path + QStringLiteral("S12\\method\\r.txt")),
              QStringLiteral("S12"));
    EXPECT_EQ(bulk_analysis_sample_ID_from_results_file(bulk_analysis_path + QStringLiteral("S12/method/r.txt")),
              QStringLiteral("S12"));
    // A file directly in the root has no folder to name a sample, and a path shorter than the root
    // must not be read past its end.
    EXPECT_EQ(bulk_analysis_sample_ID_from_results_file(bulk_analysis_path + QStringLiteral("r.txt")), QString());
    EXPECT_EQ(bulk_analysis_sample_ID_from_results_file(QStringLiteral("x")), QString());
}

TEST_F(bulk_analysis_test, generating_the_structure_ends_the_root_with_one_separator_and_creates_folders)
{
    // The doubled separator must shrink to one, and the global itself is rewritten.
    bulk_analysis_path = scratch.path() + QStringLiteral("/root//");
    bulk_analysis_prepare_new_sample(QStringLiteral("S1"));
    EXPECT_EQ(bulk_analysis_path, scratch.path() + QStringLiteral("/root/"));
    EXPECT_EQ(bulk_analysis_sample, QStringLiteral("S1"));
    EXPECT_TRUE(QFileInfo(scratch.file(QStringLiteral("root/analysis_methods"))).isDir());
    EXPECT_TRUE(QFileInfo(scratch.file(QStringLiteral("root/S1"))).isDir());

    // Setting a sample changes just the global; preparing one, as above, also creates its folder.
    bulk_analysis_set_sample(QStringLiteral("S2"));
    EXPECT_EQ(bulk_analysis_sample, QStringLiteral("S2"));
    EXPECT_FALSE(QFileInfo::exists(scratch.file(QStringLiteral("root/S2"))));
}

TEST_F(bulk_analysis_test, counts_follow_the_processing_mode)
{
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("S1/m")));
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("transfer")));
    // A folder with a file's extension must not be counted: mode 1000 without a transfer folder
    // expects 2, which are b.csv and c.csv.
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("folder.csv")));
    for (const char* name : {"a.txt", "b.csv", "c.csv", "S1/d.txt", "S1/e.txt", "S1/f.asc", "S1/m/g.txt",
                             "S1/m/h.fit", "S1/m/i.fit", "transfer/j.asc", "transfer/k.csv"})
        touch(QString::fromLatin1(name));
    bulk_analysis_sample = QStringLiteral("S1");
    bulk_analysis_method = QStringLiteral("m");

    struct mode_case {
        int32_t mode;
        bool transfer;
        QString watched;
        int new_spectra, fits;
    };
    // Modes 0 and 4 find d.txt and e.txt in S1, mode 7 finds a.txt in the root, mode 2 looks for
    // .asc and mode 1000 for .csv. For the fits, 2 matches the .fit files in S1/m and 1 matches
    // its .txt file.
    const QString root = bulk_analysis_path;
    const QString transfer = scratch.file(QStringLiteral("transfer"));
    const mode_case cases[] = {
        {0, false, root + QStringLiteral("S1/"), 2, 1},  {4, true, root + QStringLiteral("S1/"), 2, 1},
        {2, false, root, 0, 2},                          {2, true, transfer, 1, 2},
        {1000, false, root, 2, 1},                       {1000, true, transfer, 1, 1},
        {7, true, root, 1, 1},
    };
    for (const mode_case& c : cases) {
        bulk_analysis_file_processing_mode = c.mode;
        // An empty string means that no transfer folder is set. Modes 4 and 7 are given one and
        // still watch S1 and the root, whereas modes 2 and 1000 switch to it. It comes back as
        // set, without a trailing separator.
        bulk_analysis_transfer_folder = c.transfer ? transfer : QString();
        EXPECT_EQ(bulk_analysis_watched_folder(), c.watched) << c.mode;
        EXPECT_EQ(bulk_analysis_number_of_new_spectra(), c.new_spectra) << c.mode;
        EXPECT_EQ(bulk_analysis_number_of_fits_to_do(), c.fits) << c.mode;
    }
}

TEST_F(bulk_analysis_test, sample_id_of_a_new_file_depends_on_the_mode)
{
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("m.asc")),
                                         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nS77\r\n10\r\n"));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("short.asc")), "1\r\n2\r\n"));
    bulk_analysis_file_processing_mode = 2;
    // Mode 2 opens the file in the watched folder and takes its ninth line as the id. A file that
    // is too short or missing gives an empty id.
    EXPECT_EQ(bulk_analysis_sample_ID_from_filename(QStringLiteral("m.asc")), QStringLiteral("S77"));
    EXPECT_EQ(bulk_analysis_sample_ID_from_filename(QStringLiteral("short.asc")), QString());
    EXPECT_EQ(bulk_analysis_sample_ID_from_filename(QStringLiteral("missing.asc")), QString());
    // Here the name alone decides, so no such file has to exist. Mode 0 below returns the name
    // unchanged, extension included.
    bulk_analysis_file_processing_mode = 1000;
    EXPECT_EQ(bulk_analysis_sample_ID_from_filename(QStringLiteral("P17___R.csv")), QStringLiteral("P17"));
    bulk_analysis_file_processing_mode = 0;
    EXPECT_EQ(bulk_analysis_sample_ID_from_filename(QStringLiteral("P17___R.csv")), QStringLiteral("P17___R.csv"));
}

TEST_F(bulk_analysis_test, first_measuring_position_of_an_exsitu_file)
{
    const QString file = scratch.file(QStringLiteral("exsitu.csv"));
    ASSERT_TRUE(file_fixture::write_file(file, "Header\r\nmeasurement position,1\r\nMeasurement position,x,y,12.5,3\r\n"
                                 "Measurement position,1\r\n"));
    int32_t row = 99, column = 99;
    EXPECT_TRUE(von_ardenne_exsitu_find_first_position(file, row, column));
    // Rows count from 0 and columns from 1: the match is the third line, and 12.5 is its fourth
    // field. The second line fails on its lower-case m, and the later match is ignored.
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 4);

    ASSERT_TRUE(file_fixture::write_file(file, "a\r\nMeasurement position,x,y\r\n"));
    EXPECT_TRUE(von_ardenne_exsitu_find_first_position(file, row, column));
    EXPECT_EQ(row, 1);
    // Without a number in the line, the column is that of the last field.
    EXPECT_EQ(column, 3);

    ASSERT_TRUE(file_fixture::write_file(file, "a\r\nb\r\n"));
    column = 42;
    // Finding no such line is still a success, told by row -1 with the column untouched. Callers
    // must therefore check the row as well as the result.
    EXPECT_TRUE(von_ardenne_exsitu_find_first_position(file, row, column));
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, 42);

    row = 5;
    // Just the file that cannot be read gives false, and the row keeps its old value.
    EXPECT_FALSE(von_ardenne_exsitu_find_first_position(scratch.file(QStringLiteral("none.csv")), row, column));
    EXPECT_EQ(row, 5);
}
