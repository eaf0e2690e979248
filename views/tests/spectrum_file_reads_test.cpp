// Every import format through the dispatch and the import command of both spectrum models: a good
// file reads, while a missing, an empty and a damaged file (and, for the binary and workbook formats,
// the good file cut in half) each fail at once with one message, not retried, and leave the spectrum
// exactly as it was, without the range dialog and, in the newer model, without remembering the file.
#include "foundation/tests/dialog_test_support.h"
#include "objects/formats/csv_xlsx_format.h"
#include "objects/formats/perkin_elmer_format.h"
#include "objects/formats/spc_format.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/standard_format.h"
#include "objects/formats/xy_text_format.h"
#include "objects/tests/instrument_file_builders.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

namespace spectrum_file_reads_test {

using namespace spectrum_file_test_support;
using namespace instrument_file_builders;

const std::vector<float> one_two_three{1, 2, 3};

// Writes a good file of the format to the path.
using good_file = std::function<void(const QString& path)>;

good_file bytes_of(const QByteArray& bytes)
{
    return [bytes](const QString& path) { ASSERT_TRUE(write_file(path, bytes)); };
}

QByteArray lines(const QStringList& texts)
{
    return (texts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

QByteArray customer_5_file()
{
    QStringList text{QStringLiteral("Kanal 1"), QStringLiteral("A\tB")};
    for (int i = 0; i < 32; ++i)
        text << QStringLiteral("%1\t%2\t0").arg(400 + i).arg(i + 1);
    return lines(text);
}

QByteArray minolta_file()
{
    QString header = QStringLiteral("Name\tIlluminant\tObserver");
    QString values = QStringLiteral("only\tD65\t10");
    for (int k = 0; k < 39; ++k) {
        header += QStringLiteral("\t%1nm").arg(360 + 10 * k);
        values += QStringLiteral("\t%1").arg(k + 1);
    }
    return lines({header, values});
}

struct format_case {
    int32_t format;
    good_file good;
    // What the good file gives: the grid ends and the number of points; the values 1, 2, 3 when
    // it has three points.
    float min;
    float max;
    int32_t points;
    // A file of the format's kind that its reader refuses: cut short or without what it needs.
    QByteArray damaged;
    // For the readers that choose among several spectra, the one to read from the good file.
    int32_t option = 0;
    // A binary or workbook format, whose reader takes fields of the sizes the file announces.
    bool binary = false;
};

const QByteArray jcamp = "##TITLE=x\r\n##JCAMP-DX=4.24\r\n##FIRSTX=400\r\n##LASTX=402\r\n##NPOINTS=3\r\n"
                         "##XYDATA=(X++(Y..Y))\r\n400 1 2 3\r\n##END=\r\n";
const QByteArray wvase32 = "nm\r\nuT 400 70 1\r\nuT 401 70 2\r\nuT 402 70 3\r\n";
const QByteArray toho = "nm\r\nuR 400 70 1\r\nuR 401 70 2\r\nuR 402 70 3\r\n";
const QByteArray window_file = "{ WINDOW optics }\r\n0.4 1 1 1\r\n0.6 2 2 2\r\n0.8 3 3 3\r\n";

std::vector<format_case> format_cases()
{
    const std::vector<float> good_values = one_two_three;
    QByteArray spc = *spc_file_contents(400, 402, good_values);
    QByteArray sp = *sp_file_contents(400, 402, good_values, QStringLiteral("sample"));
    const QByteArray zeiss = zeiss_file("TYP=4\r\nNCYCL=1\r\nNPOINTS=3\r\nXYDATA=(X++(Y..Y))\r\n", {400, 401, 402},
                                        {good_values});
    const QByteArray opus =
        opus_file({{status_block(3), status(3, 400, 402)}, {data_block(3), values(good_values)}});
    return {
        {1, bytes_of(standard_file_contents(400, 402, good_values, QStringLiteral("c"), 10, 5)), 400, 402, 3,
         "4.0E+0002\r\n4.02E+0002\r\n3 1\r\ncut\r\n1\r\n"},
        {2, bytes_of(xy_file_contents(400, 402, good_values, 10, 5, 10, 5)), 400, 402, 3, "400;1\r\n401;2\r\n"},
        {3, bytes_of(jcamp), 400, 402, 3, jcamp.left(jcamp.indexOf("##XYDATA"))},
        {4, bytes_of(spc), 400, 402, 3, spc.left(spc.size() - 6), 0, true},
        {5, bytes_of(sp), 400, 402, 3, sp.left(sp.size() - 6), 0, true},
        {6, bytes_of(zeiss), 400, 402, 3, zeiss.left(zeiss.indexOf("XYDATA")), 0, true},
        {7, bytes_of(opus), 400, 402, 3, opus.left(opus.size() - 6), 0, true},
        {8, bytes_of(QByteArray("header\r\n").repeated(15) + "400,1\r\n401,2\r\n402,3\r\n"), 400, 402, 3,
         QByteArray("header\r\n").repeated(15) + "400,1\r\n"},
        {9, bytes_of("#DATA\r\n400\t1\r\n401\t2\r\n402\t3\r\n"), 400, 402, 3, "#DATA\r\n400\t1\r\n"},
        {10, bytes_of("NanoSpec\r\nheader\r\n1 400 x 1\r\n2 401 x 2\r\n3 402 x 3\r\n"), 400, 402, 3,
         "NanoSpec\r\nheader\r\n1 400 x 1\r\n"},
        {11, bytes_of("FILE\r\n400 402 0 3\r\nINTENSITY\r\n1\r\n2\r\n3\r\n"), 400, 402, 3,
         "FILE\r\n400 402 0 3\r\nINTENSITY\r\n1\r\n"},
        {12, bytes_of("Lambda\r\nunits\r\n400 0 0 0 0 1\r\n401 0 0 0 0 2\r\n402 0 0 0 0 3"), 400, 402, 3,
         "Lambda\r\nunits\r\n400 0 0 0 0 1\r\n401 0 0\r\n402 0"},
        {13, bytes_of("[data]\r\n400,1\r\n401,2\r\n402,3\r\n"), 400, 402, 3, "[data]\r\n400,1\r\n"},
        {14, bytes_of("\"Name\",\"400 nm\",\"401 nm\",\"402 nm\"\r\n\"A\",1,2,3\r\n"), 400, 402, 3,
         "\"Name\",\"400 nm\",\"401 nm\",\"402 nm\"\r\n", 1},
        {15, bytes_of("NM\r\nx 400 x 1\r\nx 401 x 2\r\nx 402 x 3\r\nU\r\n"), 400, 402, 3,
         "x 400 x 1\r\nx 401 x 2\r\nU\r\n", 1},
        {16, bytes_of("DELTAX\t1\r\nFIRSTX\t400\r\nLASTX\t402\r\nNPOINTS\t3\r\nXYDATA\r\n400 1\r\n401 2\r\n402 3\r\n"),
         400, 402, 3, "DELTAX\t1\r\nFIRSTX\t400\r\nLASTX\t402\r\nNPOINTS\t3\r\nXYDATA\r\n400 1\r\n"},
        {17, bytes_of(wvase32), 400, 402, 3, wvase32.left(wvase32.indexOf("uT 401"))},
        {18, bytes_of("3\r\n400\r\n402\r\n3\r\n\r\n\r\n1\r\n2\r\n3\r\n"), 400, 402, 3,
         "3\r\n400\r\n402\r\n3\r\n\r\n\r\n1\r\n"},
        {19, bytes_of(customer_5_file()), 400, 431, 500, customer_5_file().left(60), 1},
        {20, bytes_of(minolta_file()), 360, 740, 39, "Name\tIlluminant\r\nonly\tD65\r\n", 1},
        {21, bytes_of(window_file), 400, 800, 3, window_file.left(window_file.indexOf("0.6"))},
        {22, bytes_of(window_file), 400, 800, 3, window_file.left(window_file.indexOf("0.6"))},
        {23, bytes_of(window_file), 400, 800, 3, window_file.left(window_file.indexOf("0.6"))},
        {24, bytes_of("Optoplex P\r\nDate;today\r\nSample;A\r\nwavelength;\r\n400;401;402;\r\nspectrum;\r\n1;2;3;\r\n"
                      "end\r\nend\r\n"),
         400, 402, 3, "Optoplex P\r\nDate;today\r\nSample;A\r\nwavelength;\r\n400;401;402;\r\n"},
        {25, bytes_of("tec5\r\nheader 2\r\nheader 3\r\nnm\tcounts\r\n400\t1\r\n401\t2\r\n402\t3\r\nend\r\n"), 400,
         402, 3, "tec5\r\nheader 2\r\nheader 3\r\nnm\tcounts\r\n"},
        {26, bytes_of(toho), 400, 402, 3, toho.left(toho.indexOf("uR 401"))},
        {27,
         [](const QString& path) {
             nv_generic_y_field source(QStringLiteral("Source"));
             fill(source, 400, 402, one_two_three);
             ASSERT_TRUE(export_xlsx(source, path));
         },
         400, 402, 3, "PK\x03\x04 no workbook", 0, true},
    };
}

// The spectrum's configuration stream: everything a reader could change shows in it.
template <class Spectrum>
QByteArray stored(Spectrum& spectrum)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    spectrum.store_config(buffer);
    return bytes;
}

// A spectrum that is not what any good file gives: other grid, unit, comment and axis text.
template <class Spectrum>
void prepare(Spectrum& spectrum)
{
    fill(spectrum, 1000, 2000, {7, 8}, spec_unit_type::wavenumber);
    spectrum.comment = QStringLiteral("as it was");
    spectrum.plotpara.y_axis.text = QStringLiteral("kept");
    spectrum.wvase32_spectrum_type = QStringLiteral("uT");
}

class spectrum_file_reads : public scratch_folder_test {
protected:
    void SetUp() override
    {
        scratch_folder_test::SetUp();
        install_report_window(nullptr);
    }
    void TearDown() override { remove_report_window(); }

    // The file the import command is given fails at once: false, messages, no other dialog, no range
    // dialog, the spectrum's stream unchanged; only the older model remembers the file.
    template <class Spectrum>
    void expect_refused(Spectrum& spectrum, object_file_dialog& import_dialog, const QString& path, int32_t format,
                        bool binary)
    {
        prepare(spectrum);
        const QByteArray before = stored(spectrum);
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(path, format);
        const scripted_modal_runner runner;
        EXPECT_FALSE(Import1Click(spectrum, import_dialog));
        EXPECT_TRUE(runner.shown.isEmpty()) << runner.shown.join(u'|').toStdString();
        // The file dialog and the reader's messages, nothing else: no attempt is repeated. A binary
        // or workbook reader says it in one message.
        const QStringList messages = scripted_dialogs().messages();
        EXPECT_FALSE(messages.isEmpty());
        EXPECT_FALSE(messages.contains(QStringLiteral("Importing data failed 5 times - I have given up!")))
            << messages.join(u'|').toStdString();
        if (binary) {
            EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        }
        EXPECT_EQ(scripted_dialogs().log.size(), 1 + static_cast<size_t>(messages.size()));
        const bool older_model = std::is_same_v<Spectrum, Tgeneric_y_field>;
        EXPECT_EQ(spectrum.last_import_file, older_model ? path : QString());
        spectrum.last_import_file.clear();
        if constexpr (std::is_same_v<Spectrum, Tgeneric_y_field>)
            spectrum.last_importfilterindex = 1;
        EXPECT_EQ(stored(spectrum), before);
    }

    manual_ticks ticks;
};

TEST_F(spectrum_file_reads, every_format_reads_a_good_file_and_refuses_a_missing_empty_damaged_or_cut_one)
{
    const std::vector<format_case> cases = format_cases();
    ASSERT_EQ(cases.size(), 27u);
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString good = file(QStringLiteral("good-%1.in").arg(c.format));
        c.good(good);
        const QString empty = file_with({}, QStringLiteral("empty-%1.in").arg(c.format));
        const QString damaged = file_with(c.damaged, QStringLiteral("damaged-%1.in").arg(c.format));
        const QString missing = file(QStringLiteral("missing-%1.in").arg(c.format));
        QStringList refused_files{missing, empty, damaged};
        if (c.binary) {
            const QByteArray whole = file_bytes(good);
            refused_files << file_with(whole.left(whole.size() / 2), QStringLiteral("cut-%1.in").arg(c.format));
        }

        for (const bool older_model : {true, false}) {
            SCOPED_TRACE(older_model ? "older model" : "newer model");
            Tgeneric_y_field form;
            nv_generic_y_field plain(QStringLiteral("Spectrum"));
            object_file_dialog form_dialog = spectrum_import_dialog(false);
            object_file_dialog plain_dialog = spectrum_import_dialog(true);
            for (const QString& refused : refused_files) {
                SCOPED_TRACE(refused.toStdString());
                if (older_model)
                    expect_refused(form, form_dialog, refused, c.format, c.binary);
                else
                    expect_refused(plain, plain_dialog, refused, c.format, c.binary);
            }
            scripted_dialogs().clear();
            generic_y_field_impl<Tgeneric_field>& form_base = form;
            generic_y_field_impl<nv_generic_field>& plain_base = plain;
            const bool read = older_model ? import_data_from_file(form_base, good, c.format, c.option)
                                          : import_data_from_file(plain_base, good, c.format, c.option);
            EXPECT_TRUE(read);
            EXPECT_TRUE(scripted_dialogs().log.empty()) << scripted_dialogs().messages().join(u'|').toStdString();
            const auto check = [&c](const auto& spectrum) {
                EXPECT_EQ(spectrum.min, c.min);
                EXPECT_EQ(spectrum.max, c.max);
                ASSERT_EQ(spectrum.no_points, c.points);
                // Exact but for the integer fields of the Perkin-Elmer file.
                for (size_t i = 0; c.points == 3 && i < 3; ++i)
                    EXPECT_NEAR(spectrum.y_data[i], one_two_three[i], 1e-6f) << i;
            };
            if (older_model)
                check(form);
            else
                check(plain);
        }
    }
}

}  // namespace spectrum_file_reads_test
