// Measured data of the ellipsometry spectrum from real files of every format, written here and read
// back: the grids they give, the resampling, the unit and angle rules, and the files that must
// leave the data as they were.
#include "spectra/ellipsometry.h"

#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/range_dialog.h"
#include "objects/formats/spc_format.h"
#include "objects/tests/binary_file_builder.h"
#include "spectra/tests/spectrum_fixture.h"
#include "views/report_w.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Gives each test a fresh spectrum of 300 to 900 nm with 7 points at 70 degrees, and a temporary
// folder for its input files. The simulated range stays apart from the measured one, which the
// imports replace.
class EllipsometryFormats : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        spectrum.set_range(300.0f, 900.0f, 7, spec_unit_type::nanometer);
        // The name is more than a label here: it heads the messages, and the SpectraRay import
        // takes the angle it looks for from it, not from incidence_angle.
        spectrum.change_name(QStringLiteral("70"));
        spectrum.incidence_angle = 70.0f;
        spectrum.parameters_to_controls();
    }

    // Returns the path of a file holding exactly these bytes. The local QFile closes on return, so
    // the content is flushed before an importer opens it. Calls with the same name overwrite the
    // earlier file, so a path is good only until the next call.
    QString file_with(const QByteArray& bytes, const QString& name = QStringLiteral("data.txt"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The measured data before and after an import that must change nothing.
    struct measured {
        float min, max;
        int32_t points;
        std::vector<float> first, second;
        // Compares the range, the count and both curves exactly, without tolerance, so even a
        // resampling that changed only the last bit would be noticed.
        bool operator==(const measured&) const = default;
    };
    // Copies both vectors, so a snapshot taken before an import is not touched by it.
    measured now() const
    {
        return {spectrum.exp_min, spectrum.exp_max, spectrum.no_exp_points, spectrum.psi_exp, spectrum.delta_exp};
    }

    QTemporaryDir folder;
    TEllipsometry spectrum;
};

}  // namespace

TEST_F(EllipsometryFormats, StandardFilesEquidistantResampledAndWithColumns)
{
    // The header gives minimum, maximum, then the number of points and columns, then a comment
    // line. With two columns each line is one Psi and one Delta on the equidistant grid: line i
    // holds i and -i, so index 17 has Delta -17 and index 200, at 800, has Psi 200.
    QByteArray equidistant = "400\r\n800\r\n201 2\r\ncomment\r\n";
    for (int i = 0; i < 201; ++i)
        equidistant += QByteArray::number(i) + " " + QByteArray::number(-i) + "\r\n";
    spectrum.import_standard(file_with(equidistant));
    EXPECT_EQ(spectrum.no_exp_points, 201);
    EXPECT_EQ(spectrum.exp_min, 400.0f);
    EXPECT_EQ(spectrum.exp_max, 800.0f);
    EXPECT_EQ(spectrum.psi_exp[200], 200.0f);
    EXPECT_EQ(spectrum.delta_exp[17], -17.0f);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // Minimum = maximum: abscissae on every line, in any order, resampled onto their own range.
    QByteArray pairs = "0\r\n0\r\n201 2\r\ncomment\r\n";
    // The lines run down from 1400 to 1000 in steps of 2. Sorted, 201 points on that range fall on
    // the given abscissae again: index 100 is 1200, written with i = 100, so its Delta is 200.
    for (int i = 200; i >= 0; --i)
        pairs += QByteArray::number(1000 + 2 * i) + " " + QByteArray::number(i) + " " + QByteArray::number(2 * i) +
                 "\r\n";
    spectrum.import_standard(file_with(pairs));
    EXPECT_EQ(spectrum.no_exp_points, 201);
    EXPECT_EQ(spectrum.exp_min, 1000.0f);
    EXPECT_EQ(spectrum.exp_max, 1400.0f);
    EXPECT_EQ(spectrum.psi_exp[0], 0.0f);
    EXPECT_FLOAT_EQ(spectrum.delta_exp[100], 200.0f);

    // Five columns: two questions, the first answered out of range once.
    scripted_dialogs().queue_text(QStringLiteral("7"));
    // The 7 exceeds the five columns, so the Psi question comes again and takes this 3. The 5 then
    // answers the Delta question.
    scripted_dialogs().queue_text(QStringLiteral("3"));
    scripted_dialogs().queue_text(QStringLiteral("5"));
    spectrum.import_standard(file_with("1\r\n2\r\n2 5\r\ncomment\r\n1 2 3 4 5\r\n6 7 8 9 10\r\n"));
    // Two Psi questions and one Delta question. The count also shows that the three-column file
    // before asked nothing, since the log was not cleared in between.
    ASSERT_EQ(scripted_dialogs().log.size(), 3u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Import from standard format"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("5 columns in the file. Read Psi from column "));
    EXPECT_EQ(scripted_dialogs().log[2].text, QStringLiteral("5 columns in the file. Read Delta from column "));
    // Columns count from 1: column 3 of the two lines holds 3 and 8, column 5 holds 5 and 10.
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{3, 8}));
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{5, 10}));
}

TEST_F(EllipsometryFormats, DamagedStandardFilesKeepTheData)
{
    const measured before = now();
    // A single announced point makes no range, so the file is refused although its one data line
    // is complete.
    spectrum.import_standard(file_with("400\r\n800\r\n1 2\r\ncomment\r\n1 2\r\n"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Incorrect data file!")});
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("70"));
    EXPECT_EQ(now(), before);
    scripted_dialogs().clear();
    // Five points announced, two there.
    spectrum.import_standard(file_with("400\r\n800\r\n5 2\r\ncomment\r\n1 2\r\n3 4\r\n"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Input operation failed !")});
    // A read that fails halfway leaves its mark in the comment and in data_changed, while the
    // range and both curves stay. The snapshot does not include these two members, so they are
    // checked on their own.
    EXPECT_EQ(spectrum.comment, QStringLiteral("!!!  Warning: bad data due to read error !!!"));
    EXPECT_EQ(now(), before);
    EXPECT_TRUE(spectrum.data_changed);
}

TEST_F(EllipsometryFormats, XyLinesAndTheirSeparators)
{
    struct line_case {
        const char* line;
        bool data;
    };
    // A line needs three numbers with one kind of separator: commas, blanks or tabs. Blanks after
    // a comma or at the ends of a comma line are accepted, but a blank before a comma or a mixture
    // such as "500 30,120" is not, and semicolons do not separate.
    const line_case cases[] = {
        {"500,30,120", true},  {"500 30 120", true},   {"500\t30\t120", true}, {" 500,30, 120 ", true},
        {"500 30,120", false}, {"500 ,30,120", false}, {"500,30", false},      {"x,1,2", false},
        {"500;30;120", false},
    };
    for (const line_case& c : cases) {
        float x = 0, p = 0, d = 0;
        EXPECT_EQ(ellipsometry_xy_line(QString::fromLatin1(c.line), x, p, d), c.data) << c.line;
    }
    // Descending abscissae are read ascending.
    spectrum.import_xy(file_with("header\r\n600,3,30\r\n550,2,20\r\n500,1,10\r\n"), 0);
    EXPECT_EQ(spectrum.exp_min, 500.0f);
    EXPECT_EQ(spectrum.exp_max, 600.0f);
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{10, 20, 30}));

    const measured before = now();
    spectrum.import_xy(file_with("500,1,10\r\n"), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Incorrect data file!  Not enough lines of data points.")});
    // Two lines are enough in number, but both lie at 500, so no interval can be formed. The first
    // message is still in the log, which is why only the last one is compared.
    spectrum.import_xy(file_with("500,1,10\r\n500,2,20\r\n"), 0);
    EXPECT_EQ(scripted_dialogs().messages().last(), QStringLiteral("Problem with xy-import: data interval is zero!"));
    EXPECT_EQ(now(), before);
}

TEST_F(EllipsometryFormats, SopraAsciiHeaderAndShortFiles)
{
    // The range and the count come from the header, and so does the angle, which replaces the 70
    // degrees of the fixture. The unreadable Delta in the last line costs a message but not the
    // point: its Psi of 30 is kept and the count stays 3.
    spectrum.import_sopra_ascii(
        file_with("NB : 3\r\nMIN: 1.5\r\nMAX: 2.5\r\nANGLE : 65.5\r\n1.5 10 100\r\n2.0 20 200\r\n2.5 30 bad\r\n"));
    EXPECT_EQ(spectrum.no_exp_points, 3);
    EXPECT_EQ(spectrum.exp_min, 1.5f);
    EXPECT_EQ(spectrum.exp_max, 2.5f);
    EXPECT_EQ(spectrum.incidence_angle, 65.5f);
    EXPECT_EQ(spectrum.angle_text, QStringLiteral(" 65.50"));
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(spectrum.delta_exp[1], 200.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error determining delta data!")});

    scripted_dialogs().clear();
    const measured before = now();
    // Announces 30 points and has one. Its angle of 60 must not be taken over either, so
    // incidence_angle is compared with 65.5 below; the snapshot does not include it.
    spectrum.import_sopra_ascii(file_with("NB : 30\r\nMIN: 1.5\r\nMAX: 2.5\r\nANGLE : 60\r\n1.5 10 100\r\n"));
    spectrum.import_sopra_ascii(file_with("NB : many\r\n"));
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{QStringLiteral("Error during data import!"),
                                                          QStringLiteral("Error determining number of data points")}));
    EXPECT_EQ(now(), before);
    EXPECT_EQ(spectrum.incidence_angle, 65.5f);
}

TEST_F(EllipsometryFormats, Mm302RaisesNegativeDeltaForPsiDelta)
{
    // The type decides about the sign rule: only where Delta itself is stored as an angle can full
    // turns be added.
    spectrum.spectrum_type = psi_delta;
    // Six header lines (only two of them marked), three data lines and a last line not read.
    spectrum.import_mm302(file_with("# a\r\n# b\r\nc\r\nd\r\ne\r\nf\r\n400 10 -10\r\n500 20 -370\r\n600 30 "
                                    "5\r\nend\r\n"));
    EXPECT_EQ(spectrum.no_exp_points, 3);
    // Full turns are added until the value is no longer negative: -10 + 360 = 350 and -370 + 2 *
    // 360 = 350, while 5 stays.
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{350, 350, 5}));
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{10, 20, 30}));
    spectrum.spectrum_type = tan_psi_cos_delta;
    spectrum.import_mm302(file_with("# a\r\n# b\r\nc\r\nd\r\ne\r\nf\r\n400 10 -10\r\n500 20 -370\r\nend\r\n"));
    // The second quantity is not an angle for this type, so the same numbers come through as
    // written.
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{-10, -370}));
    const measured before = now();
    // Seven lines: six go as header and the last is not read, so no data line remains.
    spectrum.import_mm302(file_with("# a\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Incorrect data file!")});
    EXPECT_EQ(now(), before);
}

TEST_F(EllipsometryFormats, Wvase32TakesTheSpectrumsAngleAndAngstromByDefault)
{
    QByteArray file = "title\r\n";
    // Each abscissa has a line for 70 and one for 75 degrees. The second carries zeros, which
    // would show up in the curves if the angle were not compared. Without a unit line the
    // abscissae are angstrom, so 3000 becomes 300 nm, with Psi 3000 / 100 = 30.
    for (int x = 3000; x <= 8000; x += 1000)
        file += QByteArray::number(x) + "\t70\t" + QByteArray::number(x / 100) + "\t1\r\n" + QByteArray::number(x) +
                "\t75\t0\t0\r\n";
    spectrum.import_wvase32_elli(file_with(file));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(spectrum.exp_min, 300.0f);
    EXPECT_EQ(spectrum.exp_max, 800.0f);
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{30, 40, 50, 60, 70, 80}));

    // A unit line names the unit.
    spectrum.import_wvase32_elli(file_with("eV\r\n1.5 70 1 2\r\n2.5 70 3 4\r\n"));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(spectrum.exp_max, 2.5f);

    // An angle off by 0.001 imports nothing; E lines that are never taken end short.
    const measured before = now();
    // No line matches 70 exactly, and this ends without any message, unlike the next file.
    spectrum.import_wvase32_elli(file_with("nm\r\n500 70.001 1 2\r\n600 70.001 3 4\r\n"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    spectrum.import_wvase32_elli(file_with("nm\r\nE 500 70 1 2\r\nE 600 70 3 4\r\n"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error: Not enough data points were found.")});
    EXPECT_EQ(now(), before);
    // Both refused files name nm, so the unit of the last good import must survive as well.
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::electronvolt);
}

TEST_F(EllipsometryFormats, JascoPaeAndHoribaBetweenTheirMarkers)
{
    spectrum.spectrum_type = psi_delta;
    // Data start after the XYDATA line. The points are put in ascending order, and negative Delta
    // is raised by 360: -180 at 400 becomes 180 and comes first, -90 at 500 becomes 270.
    spectrum.import_jasco_m_150_ascii(file_with("TITLE x\r\nXYDATA\r\n500 1 -90\r\n400 2 -180\r\n"));
    EXPECT_EQ(spectrum.exp_min, 400.0f);
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{2, 1}));
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{180, 270}));

    // Psi and Delta stand in the third and fourth columns; the second is passed over. Delta -20
    // becomes 340.
    spectrum.import_sopra_pae_format(file_with("Ellipsometry\r\nEnergy (eV)\tx\r\n1.5\tq\t10\t-20\r\n2.5\tq\t30\t40\r\n"
                                               "********* End of Data\r\n"));
    EXPECT_EQ(spectrum.exp_max, 2.5f);
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{340, 40}));

    // Each marker is followed by its value on the next line. The count is read as a real number
    // and 2.4 gives 2 points. One line after the data marker is skipped, and Psi and Delta are the
    // fourth and fifth columns of the lines that follow.
    spectrum.import_horiba_spe_format(file_with("# FIRST POINT\r\n250\r\n# LAST POINT\r\n350\r\n# NUMBER OF POINTS\r\n"
                                                "2.4\r\n# DATA\r\nskipped\r\na b c 11 21\r\na b c 12 22\r\n"));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(spectrum.exp_min, 250.0f);
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{11, 12}));
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{21, 22}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    const measured before = now();
    // The refusals, in the order of the messages below: no XYDATA line; a single data line without
    // the closing marker; no number of points; five points announced and one given.
    spectrum.import_jasco_m_150_ascii(file_with("TITLE x\r\n500 1 2\r\n"));
    spectrum.import_sopra_pae_format(file_with("Ellipsometry\r\nEnergy (eV)\tx\r\n1.5\tq\t10\t-20\r\n"));
    spectrum.import_horiba_spe_format(file_with("# FIRST POINT\r\n250\r\n# LAST POINT\r\n350\r\n"));
    spectrum.import_horiba_spe_format(file_with("# FIRST POINT\r\n250\r\n# LAST POINT\r\n350\r\n# NUMBER OF "
                                                "POINTS\r\n5\r\n# DATA\r\nskipped\r\na b c 11 21\r\n"));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Incorrect data file!"), QStringLiteral("Incorrect data file!"),
                           QStringLiteral("No information about number of points found in file."),
                           QStringLiteral("Error: Not enough data points were found.")}));
    EXPECT_EQ(now(), before);
}

TEST_F(EllipsometryFormats, SpectraRaySubSpectraByTheirParameter)
{
    // A new-layout SPC file of four subfiles of single floats with the parameters 65, 65, 70, 70.
    binary_file_builder file;
    // The header gives 2 points from 400 to 500 and 4 subfiles, and the first subfile starts at
    // byte 512.
    file.u8(0).u8('K').u8(0).u8(128).i32(2).f64(400).f64(500).i32(4).at(512);
    const float parameters[] = {65, 65, 70, 70};
    for (int s = 0; s < 4; ++s) {
        // The object expression is evaluated before the argument, so file.size() already includes
        // the 8 bytes just written. The values thus start 8 + 24 = 32 bytes into the subfile, and
        // each subfile takes 32 + 2 * 4 = 40 bytes.
        file.i32(0).f32(parameters[s]).at(file.size() + 24);
        for (const float value : {float(s + 1), float(10 * (s + 1))}) {
            int32_t bits = 0;
            // Hands the bit pattern of the float to the integer writer; a plain conversion would
            // store the whole number 3 instead of the float 3.0.
            std::memcpy(&bits, &value, sizeof bits);
            file.i32(bits);
        }
    }
    const QByteArray whole = file.bytes();
    EXPECT_TRUE(spectrum.import_from_spectraray_spc_file(file_with(whole, QStringLiteral("E_sample.spc"))));
    EXPECT_EQ(spectrum.no_exp_points, 2);
    EXPECT_EQ(spectrum.exp_min, 400.0f);
    // The name "70" selects the last two subfiles. The first of the pair is Psi with 3 and 30, the
    // second Delta with 4 and 40.
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{3, 30}));
    EXPECT_EQ(spectrum.delta_exp, (std::vector<float>{4, 40}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Cut inside the last sub-spectrum, inside the first, and empty: refused once, the measured data
    // as they were.
    const measured before = now();
    // The whole file has 512 + 4 * 40 = 672 bytes. Minus 4 loses just the last Delta value; 540
    // ends within the first subfile, whose values would start at 544.
    for (const qsizetype length : {whole.size() - 4, qsizetype(540), qsizetype(0)}) {
        scripted_dialogs().clear();
        EXPECT_FALSE(spectrum.import_from_spectraray_spc_file(
            file_with(whole.left(length), QStringLiteral("E_cut.spc"))))
            << length << " bytes";
        EXPECT_EQ(scripted_dialogs().messages().size(), 1) << length << " bytes";
        EXPECT_EQ(now(), before) << length << " bytes";
    }

    // A file without a sub-spectrum of this spectrum's angle changes nothing either.
    spectrum.change_name(QStringLiteral("75"));
    // Only the name changed to "75"; incidence_angle is still 70, for which the file has data. The
    // refusal therefore shows that the name decides.
    EXPECT_FALSE(spectrum.import_from_spectraray_spc_file(file_with(whole, QStringLiteral("E_sample.spc"))));
    EXPECT_EQ(now(), before);
}

TEST_F(EllipsometryFormats, WoollamLinesByTheRoundedAngle)
{
    // Both angles are rounded before they are compared: 70.4 and 69.6 give 70 and match, 75 does
    // not.
    spectrum.incidence_angle = 70.4f;
    spectrum.spectrum_type = tan_psi_cos_delta;
    spectrum.import_from_woollam_lines({QStringLiteral("E 600 69.6 45 180"), QStringLiteral("E 500 69.6 45 0"),
                                        QStringLiteral("E 500 75 10 10")});
    EXPECT_EQ(spectrum.exp_min, 500.0f);
    EXPECT_EQ(spectrum.exp_max, 600.0f);
    ASSERT_EQ(spectrum.no_exp_points, 2);
    // The lines hold Psi and Delta in degrees and are converted for this type: tan 45 = 1, cos 0 =
    // 1 and cos 180 = -1. After sorting, the line at 500 with Delta 0 comes first.
    EXPECT_NEAR(spectrum.psi_exp[0], 1.0, 1e-6);
    EXPECT_NEAR(spectrum.delta_exp[0], 1.0, 1e-6);
    EXPECT_NEAR(spectrum.delta_exp[1], -1.0, 1e-6);

    spectrum.incidence_angle = 60.0f;
    spectrum.import_from_woollam_lines({QStringLiteral("E 600 69.6 45 180")});
    // The 70 is the spectrum's name; its angle is 60 by now. The message goes to the board and not
    // to a dialog.
    EXPECT_EQ(board_lines().last(), QStringLiteral("70: nothing to import for me!"));
    EXPECT_EQ(spectrum.no_exp_points, 2);
    // Unlike the refused files above, this case does not keep the curve: the two points remain,
    // with Psi at 0.
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{0, 0}));
}

TEST_F(EllipsometryFormats, VariantArraysMakeAGridOfTheirSmallestSpacing)
{
    // The gaps are 10, 5 and 15. The smallest sets the grid, so 30 / 5 + 1 = 7 points. Index 1 is
    // 405, halfway between Psi 1 at 400 and 2 at 410, hence 1.5.
    const QVariantList x{400, 410, 415, 430};
    spectrum.import_measured_data_via_variants(0, x, {1, 2, 3, 6}, {45, 60, 0, 90}, QStringLiteral("nm"), 0);
    EXPECT_EQ(spectrum.no_exp_points, 7);
    EXPECT_EQ(spectrum.exp_min, 400.0f);
    EXPECT_EQ(spectrum.exp_max, 430.0f);
    EXPECT_FLOAT_EQ(spectrum.psi_exp[1], 1.5f);
    EXPECT_FLOAT_EQ(spectrum.psi_exp[6], 6.0f);
    // With 1 as last argument the angles are converted from degrees: tan 45 = 1 and cos 60 = 0.5.
    // With 0 the values were taken as given. Constant columns keep the interpolation out of the
    // result.
    spectrum.import_measured_data_via_variants(0, x, {45, 45, 45, 45}, {60, 60, 60, 60}, QStringLiteral("eV"), 1);
    EXPECT_NEAR(spectrum.psi_exp[3], 1.0, 1e-6);
    EXPECT_NEAR(spectrum.delta_exp[3], 0.5, 1e-6);
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::electronvolt);

    const measured before = now();
    // Two points are too few here, although the text imports accept two.
    spectrum.import_measured_data_via_variants(0, {400, 410}, {1, 2}, {3, 4}, QStringLiteral("nm"), 0);
    spectrum.import_measured_data_via_variants(0, {400, 400, 400}, {1, 2, 3}, {3, 4, 5}, QStringLiteral("nm"), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: not enough data points!"),
                           QStringLiteral("Problem with xy-import: data interval is zero!")}));
    EXPECT_EQ(now(), before);
    // Repeated abscissae among others: the message, and as many points as given.
    scripted_dialogs().clear();
    spectrum.import_measured_data_via_variants(0, {400, 400, 430}, {1, 2, 3}, {3, 4, 5}, QStringLiteral("nm"), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Problem with xy-import: data interval is zero!")});
    EXPECT_EQ(spectrum.no_exp_points, 3);
}

TEST_F(EllipsometryFormats, WorkbookBlocksFromTheCurrentCell)
{
    Treport_window& window = *install_report_window(nullptr);
    const QString sheet = window.active_sheet_name();
    // Each cell holds its own row and column, so a value tells where it was read: 23 is row 2,
    // column 3.
    for (int row = 2; row <= 4; ++row)
        for (int col = 2; col <= 4; ++col)
            window.write_cell_number(sheet, row, col, row * 10 + col);
    // The selected cell is the top left corner of the block: column 2 gives the abscissae from 22
    // on, column 3 gives Psi.
    window.set_selection(2, 2, 2, 2);
    spectrum.import_workbook(window);
    EXPECT_EQ(spectrum.no_exp_points, 3);
    EXPECT_EQ(spectrum.exp_min, 22.0f);
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{23, 33, 43}));

    const measured before = now();
    // Starting one column further right leaves only two columns of numbers, too few for abscissa,
    // Psi and Delta.
    window.set_selection(2, 3, 2, 3);
    spectrum.import_workbook(window);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: not enough data points!")});
    EXPECT_EQ(now(), before);
    // Reached even when a check above fails, since those are EXPECT and not ASSERT.
    remove_report_window();
}

TEST_F(EllipsometryFormats, TheImportDialogThenTheMeasuredRangeForInformation)
{
    scripted_modal_runner runner;
    QStringList shown;
    // Starts as true, so the check below also fails if the dialog never ran.
    bool any_enabled = true;
    // Queued before the import because the modal dialog runs inside Import1Click. The entries are
    // recorded first, then changed.
    runner.queue([&](QDialog& dialog) {
        auto& range = dynamic_cast<Trange_dialog&>(dialog);
        shown << range.Minimum_editor->text() << range.no_points_editor->text() << range.Unit_editor->currentText();
        any_enabled = range.Minimum_editor->isEnabled() || range.maximum_editor->isEnabled() ||
                      range.no_points_editor->isEnabled();
        range.Unit_editor->setCurrentText(QStringLiteral("eV"));
        // setText works on a disabled editor too, so OK is pressed with altered values that the
        // spectrum must ignore.
        range.Minimum_editor->setText(QStringLiteral("1"));
        click(range.OK_button);
    });
    scripted_dialogs().queue_file(file_with("500,1,10\r\n600,2,20\r\n"), 2);
    spectrum.Import1Click();
    // The file dialog and then the unit warning, which follows from the eV chosen above against
    // the nm of the spectrum.
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("70 data import"));
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Spectral range")});
    EXPECT_EQ(shown, (QStringList{QStringLiteral("    500.00"), QStringLiteral("2"), QStringLiteral("nm")}));
    EXPECT_FALSE(any_enabled);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning!\n\rSpectral units of experimental data and simulation do not match!")});
    // Information only: nothing changed by the dialog.
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(spectrum.exp_min, 500.0f);
    EXPECT_EQ(spectrum.psi_exp, (std::vector<float>{1, 2}));

    // A cancelled file dialog still shows the range.
    spectrum.Import1Click();
    // Counts over both calls: one range dialog after the import and one after the cancelled
    // choice.
    EXPECT_EQ(runner.shown.size(), 2);
}
