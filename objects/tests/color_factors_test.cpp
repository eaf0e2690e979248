/*
 * Checks the colour tables against known numbers, then the import of extra illuminants from a text
 * file and their way through a stream. Each test starts from freshly created tables with the 18
 * standard illuminants and a temporary directory of its own. The import tests write a small file
 * with write_import_file and read it back, while the stream test compares saved bytes and then
 * damages them. After a refused import or load the tests look at the list again, since a failure
 * must leave it unchanged.
 */
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "objects/fields/color_factors.h"
#include "objects/tests/spectrum_file_test_support.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

class color_factors_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A global that outlasts a test, so it is set anew for each one.
        file_object_version = program_object_version;
        tables.create();
    }

    // A header of a title and the names, then 81 lines with every illuminant at value (or with text).
    QString write_import_file(const QStringList& names, const QString& value, int data_lines = 81)
    {
        // The path is the same on every call and opening truncates the file, so a file has to be
        // imported before the next one is written.
        const QString path = dir.filePath(QStringLiteral("illuminants.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write((QStringList{QStringLiteral("nm")} + names).join(QLatin1Char(';')).toUtf8() + "\n");
        for (int k = 0; k < data_lines; ++k) {
            // 81 lines run from 380 to 380 + 5 * 80 = 780 nm.
            QStringList fields{QString::number(380 + 5 * k)};
            for (qsizetype m = 0; m < names.size(); ++m)
                fields.append(k == 40 && m == 0 ? value : QString::number(50 + m));
            file.write(fields.join(QLatin1Char(';')).toUtf8() + "\n");
        }
        return path;
    }

    color_factors tables;
    QTemporaryDir dir;
};

TEST_F(color_factors_test, grids_standard_illuminants_and_white_points)
{
    EXPECT_EQ(tables.no_illus(), 18);
    EXPECT_EQ(tables.c_wavelength[80], 780.0f);
    EXPECT_FLOAT_EQ(tables.c_wavenumber[0], 1e7f / 380);
    EXPECT_FLOAT_EQ(tables.t_wavenumber[40], 1e7f / 780);
    // This grid is given in micrometres, hence 1e4 instead of 1e7: 0.3 micrometres is 33333.3 per
    // cm.
    EXPECT_FLOAT_EQ(tables.ASTM_E891_87_wavenumber[0], 1e4f / 0.3f);
    EXPECT_FLOAT_EQ(tables.uv_trans_wn[0], 1e7f / 377.5f);
    EXPECT_FLOAT_EQ(tables.nfrc_vtc_wavenumber[0], 1e7f / 385);
    EXPECT_EQ(tables.nfrc_vtc_normalization, 2113.44f);
    EXPECT_EQ(tables.illu_index(QStringLiteral("D65")), 1);
    EXPECT_EQ(tables.illu_index(QStringLiteral("F12")), 17);
    // Names are matched with their case, and an unknown one gives -1.
    EXPECT_EQ(tables.illu_index(QStringLiteral("d65")), -1);
    EXPECT_EQ(tables.illu_string(3), QStringLiteral("D50"));
    EXPECT_EQ(tables.y[static_cast<size_t>(35)], 1.0f); // ybar(555 nm), 2 degrees

    struct white {
        const char* name;
        int observer;
        double xn, zn;
    };
    // D65 is listed for both observers, so that a mixed-up observer index shows: xn is 95.0448 for
    // observer 0 and 94.8106 for observer 1.
    for (const white& w : {white{"A", 0, 109.8509, 35.5818}, white{"C", 0, 98.0723, 118.2254},
                           white{"D65", 1, 94.8106, 107.3332}, white{"D65", 0, 95.0448, 108.8918},
                           white{"D50", 0, 96.4200, 82.5122}}) {
        const int32_t u = tables.illu_index(QString::fromLatin1(w.name));
        EXPECT_NEAR(tables.xn_at(u, w.observer), w.xn, 1e-4) << w.name;
        // Compared exactly: the white points are scaled so that Y is 100, and X and Z are relative
        // to it.
        EXPECT_EQ(tables.yn_at(u, w.observer), 100.0f) << w.name;
        EXPECT_NEAR(tables.zn_at(u, w.observer), w.zn, 1e-4) << w.name;
    }
}

TEST_F(color_factors_test, weighting_sums)
{
    EXPECT_NEAR(tables.norm_sv[1], 99.9999, 1e-4);
    EXPECT_NEAR(tables.norm_sv[0], 102.0477, 1e-4);
    EXPECT_NEAR(tables.norm_sv[2], 95.6737, 1e-4);
    EXPECT_NEAR(tables.pmoon_norm, 741085.65, 0.05);
    // Adds in double, so that the rounding of a float sum does not use up the narrow tolerances
    // below.
    auto sum = [](std::span<const float> v) {
        double s = 0;
        for (float f : v)
            s += f;
        return s;
    };
    EXPECT_NEAR(sum(tables.sol_en410), 1, 3e-5);
    EXPECT_NEAR(sum(tables.uv_trans_weight), 1, 3e-5);
    EXPECT_NEAR(sum(tables.ASTM_G173_2003), 1, 3e-5);
    // Unlike the weights above, these coefficients are not scaled to 1: their sum is the 2113.44
    // that nfrc_vtc_normalization holds.
    EXPECT_NEAR(sum(tables.nfrc_vtc_coefficient), 2113.44107725, 1e-3);
    EXPECT_EQ(tables.beta_at(8, 0), 0.104f);
    EXPECT_EQ(tables.uv_trans_weight[0], 0.09073f);
}

TEST_F(color_factors_test, import_adds_named_illuminants_and_reports_bad_fields_once)
{
    spectrum_file_test_support::fresh_message_board board;
    show_error_message_popups = false;
    // The decimal comma makes 0,5 unreadable, yet the import succeeds: the field becomes 0 and one
    // message is left.
    ASSERT_TRUE(tables.import_illuminants(write_import_file({QStringLiteral("LED 1"), QStringLiteral("LED 2")},
                                                            QStringLiteral("0,5"))));
    EXPECT_EQ(tables.no_illus(), 20);
    EXPECT_EQ(tables.illu_string(18), QStringLiteral("LED 1"));
    EXPECT_EQ(tables.illu_string(19), QStringLiteral("LED 2"));
    EXPECT_EQ(tables.illuminant_at(18, 40), 0.0f);
    EXPECT_EQ(tables.illuminant_at(19, 40), 51.0f);
    // The white points of imported illuminants are computed as well, for both observers.
    for (int32_t u : {18, 19})
        for (int32_t a : {0, 1})
            EXPECT_EQ(tables.yn_at(u, a), 100.0f);
    EXPECT_EQ(board.lines(), QStringList{QStringLiteral("Error converting this string to a number: 0,5")});

    // Too short: refused, the list kept.
    EXPECT_FALSE(tables.import_illuminants(write_import_file({QStringLiteral("short")}, QStringLiteral("1"), 50)));
    EXPECT_EQ(tables.no_illus(), 20);
    EXPECT_EQ(board.lines().size(), 2);

    // No names, or no file: back to the standard 18.
    ASSERT_TRUE(tables.import_illuminants(write_import_file({}, QString())));
    EXPECT_EQ(tables.no_illus(), 18);
    // Brings the list above 18 first, so that the return to the standard list on a missing file
    // can be seen.
    tables.import_illuminants(write_import_file({QStringLiteral("X")}, QStringLiteral("7")));
    ASSERT_TRUE(tables.import_illuminants(dir.filePath(QStringLiteral("missing.csv"))));
    EXPECT_EQ(tables.no_illus(), 18);
    EXPECT_EQ(tables.illuminant.size(), 18u * 81);
}

// The saved form of the tables, so that two tables can be compared in everything the stream
// carries.
QByteArray streamed(const color_factors& t)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    t.save_illuminants_to_stream(buffer);
    return buffer.data();
}

TEST_F(color_factors_test, illuminant_stream_round_trips_widens_and_refuses_bad_counts)
{
    show_error_message_popups = false;
    tables.import_illuminants(write_import_file({QStringLiteral("LED")}, QStringLiteral("12.5")));
    const QByteArray bytes = streamed(tables);
    color_factors loaded;
    loaded.create();
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    loaded.load_illuminants_from_stream(in);
    EXPECT_EQ(streamed(loaded), bytes);
    EXPECT_EQ(loaded.illuminant, tables.illuminant);
    EXPECT_EQ(loaded.illu_string(18), QStringLiteral("LED"));

    // Three illuminants, white points stored wrong: widened to 18, white points recomputed.
    color_factors three;
    three.create();
    // Cuts the list by hand, so that the stream carries three illuminants only.
    three.number_of_illuminants = 3;
    three.set_array_sizes();
    three.xn[0] = 1;
    // QBuffer ignores setData while it is open, so it is closed before each change of content.
    in.close();
    in.setData(streamed(three));
    in.open(QIODevice::ReadOnly);
    loaded.load_illuminants_from_stream(in);
    // The tables held 19 before this load, so the LED entry is dropped and the standard ones fill
    // the places after the third.
    EXPECT_EQ(loaded.no_illus(), 18);
    EXPECT_EQ(loaded.illu_string(17), QStringLiteral("F12"));
    EXPECT_NEAR(loaded.xn_at(0, 0), 109.8509, 1e-4);

    // An impossible count, or a stream that ends inside the last illuminant: refused, the list kept.
    struct damage {
        int32_t count;
        qsizetype cut;
    };
    // The bytes hold 19 illuminants: a count of 20 runs past their end, and the right count of 19
    // fails because 10 bytes are cut off.
    for (const damage d : {damage{-1, 0}, damage{20, 0}, damage{1000000, 0}, damage{19, 10}}) {
        QByteArray bad = bytes.left(bytes.size() - d.cut);
        // The count is the first field of the stream. data() detaches the copy, so bytes stays
        // whole for the next round.
        std::memcpy(bad.data(), &d.count, 4);
        in.close();
        in.setData(bad);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(loaded.load_illuminants_from_stream(in), stream_read_error) << d.count;
        // These are the 18 left by the load of three above, still there after each refusal.
        EXPECT_EQ(loaded.no_illus(), 18) << d.count;
        EXPECT_EQ(loaded.illuminant.size(), 18u * 81) << d.count;
    }
}

} // namespace
