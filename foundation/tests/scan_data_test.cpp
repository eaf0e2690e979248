/*
 * Checks the layout of scan data in memory and in its file formats, by writing scans with known
 * values, comparing file sizes byte by byte and reading them back. Files without a time of
 * measurement take the time of reading, so those tests stop the clock with fixed_clock to compare
 * it exactly. Files cut short or given impossible counts must fail with a message and leave the
 * scan that was loading them as it was.
 */
#include "foundation/date_time_value.h"
#include "foundation/message_board.h"
#include "foundation/scan_data.h"
#include "foundation/tests/file_fixture.h"
#include "foundation/timing.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// n positions, 2 spectra of 3 points; every value and field different.
scan_data filled_scan(int32_t n)
{
    scan_data scan;
    EXPECT_TRUE(scan.set_size(n, 2, 3));
    for (int32_t p = 0; p < n; ++p) {
        scan.positions[p] = 100 * p - 50;
        scan.sheet_resistance[p] = 2.5f + float(p);
    }
    scan.x_min = {400.0f, 380.0f};
    scan.x_max = {800.0f, 780.5f};
    // The second spectrum uses 2 of its 3 points, so the number of points in use and the space
    // reserved differ.
    scan.no_points = {3, 2};
    // A third has no finite binary form, so values that lose precision on the way to the file and
    // back would no longer compare equal.
    for (size_t i = 0; i < scan.spectral_data.size(); ++i)
        scan.spectral_data[i] = 0.25f * float(i) + 1.0f / 3.0f;
    scan.time_of_measurement = 46000.5625;
    return scan;
}

// Leaves out the sheet resistances, the time and the file format: these depend on the format
// written, so the callers check them themselves.
void expect_same_data(const scan_data& a, const scan_data& b)
{
    EXPECT_EQ(a.no_positions, b.no_positions);
    EXPECT_EQ(a.no_spectra, b.no_spectra);
    EXPECT_EQ(a.max_no_points, b.max_no_points);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.x_min, b.x_min);
    EXPECT_EQ(a.x_max, b.x_max);
    EXPECT_EQ(a.no_points, b.no_points);
    EXPECT_EQ(a.spectral_data, b.spectral_data);
}

// The clock stands at one moment for the life of the object.
class fixed_clock {
public:
    // Keeps the source it replaces and puts it back at the end of the scope. Copies are forbidden
    // because each would restore the source once more.
    fixed_clock() : replaced_(install_date_time_source([] { return moment(); })) {}
    ~fixed_clock() { install_date_time_source(replaced_); }
    fixed_clock(const fixed_clock&) = delete;
    fixed_clock& operator=(const fixed_clock&) = delete;
    static QDateTime moment() { return QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26, 500)); }
    static double value() { return date_time_value(moment()); }

private:
    std::function<QDateTime()> replaced_;
};

}  // namespace

TEST(scan_data, value_index_runs_position_spectrum_point)
{
    scan_data scan;
    ASSERT_TRUE(scan.set_size(4, 2, 3));
    // Index = (position * 2 + spectrum) * 3 + point: (1 * 2 + 0) * 3 + 2 = 8, and (3 * 2 + 1) * 3
    // + 2 = 23, the last of the 24 values.
    EXPECT_EQ(scan.the_index(1, 0, 2), 8);
    EXPECT_EQ(scan.the_index(3, 1, 2), 23);
    EXPECT_EQ(scan.spectral_data.size(), 24u);
    // A refused size must leave the previous one in place.
    EXPECT_FALSE(scan.set_size(-1, 2, 3));
    EXPECT_EQ(scan.no_positions, 4);
}

TEST(scan_data, formats_write_their_sections_and_read_back)
{
    file_fixture::scratch_folder folder;
    struct format_case {
        float format;
        qint64 size;
        bool resistances, time;
    };
    // 16 bytes of head, 8 of positions, 24 of spectrum table, 48 of values; 8 of resistances from
    // 1.2 and 8 of time from 1.1.
    for (const format_case& c : {format_case{1.2f, 112, true, true}, format_case{1.1f, 104, false, true},
                                 format_case{1.0f, 96, false, false}}) {
        scan_data written = filled_scan(2);
        written.file_format = c.format;
        const QString file = folder.file(QStringLiteral("scan.scn"));
        ASSERT_TRUE(written.savetofile(file));
        // Format 1.0 takes 16 + 8 + 24 + 48 = 96 bytes, 1.1 adds the time for 104, and 1.2 the
        // resistances for 112. The 48 are 2 positions * 2 spectra * 3 points * 4 bytes.
        EXPECT_EQ(QFileInfo(file).size(), c.size) << c.format;
        EXPECT_EQ(file_fixture::entries_of(folder.path()), QStringList{QStringLiteral("scan.scn")});

        scan_data read;
        read.file_format = 1.0f;
        const fixed_clock clock;
        ASSERT_TRUE(read.loadfromfile(file));
        expect_same_data(read, written);
        // Reading a 1.2 or 1.1 file does not change the format this object will write.
        EXPECT_EQ(read.file_format, 1.0f);
        EXPECT_EQ(read.sheet_resistance, c.resistances ? written.sheet_resistance : std::vector<float>(2, 0.0f));
        if (c.time)
            EXPECT_EQ(read.time_of_measurement, written.time_of_measurement);
        else
            EXPECT_EQ(read.time_of_measurement, fixed_clock::value()) << "the time of reading";
    }
}

TEST(scan_data, parts_split_the_positions_and_hold_no_time)
{
    file_fixture::scratch_folder folder;
    struct split_case {
        int32_t n, parts;
        std::vector<int32_t> counts;
    };
    // Each part takes the count divided by the parts, rounded up, while positions last: 10 in 3
    // parts gives 4, 4 and 2; 4 in 3 parts gives 2, 2 and an empty part that is still a valid
    // file.
    for (const split_case& c : {split_case{10, 3, {4, 4, 2}}, split_case{4, 3, {2, 2, 0}}}) {
        const scan_data whole = filled_scan(c.n);
        int32_t first = 0;
        for (int32_t part = 1; part <= c.parts; ++part) {
            const QString file = folder.file(QStringLiteral("part%1.scn").arg(part));
            ASSERT_TRUE(whole.save_partially_to_file(file, part, c.parts));
            const int32_t count = c.counts[part - 1];
            // Each position costs 4 bytes for itself, 4 for its resistance and 2 * 3 * 4 = 24 for
            // its values: a part of 4 has 168 bytes, an empty one 40.
            EXPECT_EQ(QFileInfo(file).size(), 16 + 8 * count + 24 + 24 * count);

            scan_data read;
            const fixed_clock clock;
            ASSERT_TRUE(read.loadfromfile(file));
            ASSERT_EQ(read.no_positions, count);
            EXPECT_EQ(read.time_of_measurement, fixed_clock::value()) << "the time of reading";
            EXPECT_EQ(read.x_max, whole.x_max);
            for (int32_t p = 0; p < count; ++p) {
                EXPECT_EQ(read.positions[p], whole.positions[first + p]);
                EXPECT_EQ(read.sheet_resistance[p], whole.sheet_resistance[first + p]);
                EXPECT_EQ(read.spectral_data[read.the_index(p, 1, 2)],
                          whole.spectral_data[whole.the_index(first + p, 1, 2)]);
            }
            // Moves on to where the next part begins in the whole scan.
            first += count;
        }
    }
    // Parts count from 1, and there must be at least one; part 0 and a split into 0 parts are
    // refused.
    EXPECT_FALSE(filled_scan(4).save_partially_to_file(folder.file(QStringLiteral("x.scn")), 0, 3));
    EXPECT_FALSE(filled_scan(4).save_partially_to_file(folder.file(QStringLiteral("x.scn")), 1, 0));
}

TEST(scan_data, damaged_or_missing_files_fail_and_keep_the_data)
{
    file_fixture::scratch_folder folder;
    const QString file = folder.file(QStringLiteral("scan.scn"));
    ASSERT_TRUE(filled_scan(2).savetofile(file));
    const QByteArray good = file_fixture::read_file(file);

    QByteArray huge_counts = good;
    const int32_t huge = 0x7FFFFFFF;
    // Overwrites the three counts at bytes 4, 8 and 12 with the largest int32_t. Their product is
    // near 2 to the 93rd, too large even for 64 bits, so a size check by plain multiplication
    // would overflow.
    for (int field = 1; field <= 3; ++field)
        std::memcpy(huge_counts.data() + 4 * field, &huge, 4);
    QByteArray negative_count = good;
    const int32_t minus_one = -1;
    std::memcpy(negative_count.data() + 8, &minus_one, 4);

    const scan_data kept = filled_scan(3);
    // The first two are cut short, at 10 bytes even within the 16 of the head.
    for (const QByteArray& damaged : {good.left(103), good.left(10), huge_counts, negative_count}) {
        ASSERT_TRUE(file_fixture::write_file(file, damaged));
        scan_data scan = kept;
        EXPECT_FALSE(scan.loadfromfile(file)) << damaged.size();
        expect_same_data(scan, kept);
        EXPECT_EQ(scan.time_of_measurement, kept.time_of_measurement);
    }
    // One message for each of the four damaged files, and none from the successful save.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(4, QStringLiteral("Error - scan file is incomplete: ") + file));

    scan_data scan = kept;
    EXPECT_FALSE(scan.loadfromfile(folder.file(QStringLiteral("missing.scn"))));
    expect_same_data(scan, kept);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Error - scan file could not be read: ") + folder.file(QStringLiteral("missing.scn")));
    EXPECT_FALSE(kept.savetofile(folder.file(QStringLiteral("no_folder/scan.scn"))));

    // With one value fewer than the counts promise, saving must be refused before the good file of
    // the same name is touched.
    scan_data mismatched = kept;
    mismatched.spectral_data.pop_back();
    ASSERT_TRUE(file_fixture::write_file(file, good));
    EXPECT_FALSE(mismatched.savetofile(file));
    EXPECT_EQ(file_fixture::read_file(file), good);
}
