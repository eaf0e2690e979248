/*
 * Tests the WMF and EMF writers in two ways: by walking the bytes they produce, and by handing the
 * files to outside converters and inspecting the result. Both use the same test picture, drawn
 * through a metafile_drawing_target that passes it to the writer. The target's scope ends before
 * metafile() is called, so whatever the target writes on destruction is in the bytes. The
 * converter tests fail, and are not skipped, when wmf2svg or soffice is absent.
 */
#include "foundation/plot/emf_writer.h"
#include "foundation/plot/metafile_drawing_target.h"
#include "foundation/plot/wmf_writer.h"
#include "foundation/tests/file_fixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The offset counts bytes, not words, and both bytes read must lie inside the array.
uint16_t word_at(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + at);
}

uint32_t dword_at(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<uint32_t>(bytes.constData() + at);
}

// A small picture with every primitive: a red frame on yellow, a blue ellipse, a green triangle,
// a dashed polyline, a line and two texts, one of them turned.
void draw_test_picture(drawing_target& target)
{
    // Colours keep red in the lowest byte: 0x000000FF is red, 0x0000FFFF yellow and 0x00FF0000
    // blue. This pen outlines all three closed shapes.
    target.select_pen({ps_solid, 0, 0, 0x000000FF});
    target.select_brush({false, 0x0000FFFF});
    target.rectangle(10, 10, 290, 190);
    target.select_brush({false, 0x00FF0000});
    target.ellipse(30, 30, 90, 90);
    target.select_brush({false, 0x0000FF00});
    target.polygon(QPolygon({QPoint(150, 30), QPoint(250, 30), QPoint(200, 90)}));
    target.select_pen({ps_dash, 0, 0, 0x00000000});
    target.polyline(QPolygon({QPoint(20, 150), QPoint(80, 120), QPoint(140, 150)}));
    target.move_to(20, 180);
    target.line_to(280, 180);
    logical_font font;
    // In Windows fonts a negative height asks for the character height, a positive one for the
    // cell height.
    font.height = -16;
    font.weight = 400;
    font.face_name = QStringLiteral("Arial");
    target.select_font(font);
    target.set_background_transparent(true);
    target.text_out(160, 120, QStringLiteral("Wavelength"));
    // Escapement is in tenths of a degree, so 900 turns the text by 90 degrees.
    font.escapement = 900;
    target.select_font(font);
    target.text_out(270, 170, QStringLiteral("R"));
}

// Runs a converter to its end; false when it cannot be started or fails.
bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    // Error output joins the normal output, so a failed assertion can print what the converter
    // complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A first start of the office reader sets up its profile, which takes minutes on a busy machine:
    // the conversion is waited for as long as it runs (the test's own time limit ends a hang).
    if (!process.waitForFinished(-1))
        return false;
    const QString text = QString::fromLocal8Bit(process.readAll());
    // Filled before the exit code is judged, so the caller gets the text of a failed conversion
    // too. It stays untouched when the program could not be started.
    if (output)
        *output = text;
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}


// The part of a converted page that is not white: the picture the reader placed on it.
QRect drawn_part(const QImage& page)
{
    QRect part;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                part |= QRect(x, y, 1, 1);
    return part;
}

}  // namespace

TEST(metafile_object_table, reuses_the_lowest_free_slot)
{
    // Numbering starts at the constructor's argument, here 1. The final size of 5 is therefore one
    // more than the four slots in use, 1 to 4.
    metafile_object_table table(1);
    EXPECT_EQ(table.allocate(), 1u);
    EXPECT_EQ(table.allocate(), 2u);
    EXPECT_EQ(table.allocate(), 3u);
    table.release(2);
    // Releasing a slot that was never handed out has no effect: the allocations below still give 2
    // and then 4.
    table.release(99);
    EXPECT_EQ(table.allocate(), 2u);
    EXPECT_EQ(table.allocate(), 4u);
    EXPECT_EQ(table.size(), 5u);
}

TEST(placeable_metafile_header, carries_the_box_and_a_checksum_over_all_words)
{
    struct box {
        int16_t right;
        int16_t bottom;
    };
    for (const box b : {box{11693, 8268}, box{3000, 2000}, box{1, 32767}}) {
        const QByteArray header = placeable_metafile_header(b.right, b.bottom, 1000);
        ASSERT_EQ(header.size(), 22);
        EXPECT_EQ(dword_at(header, 0), 0x9AC6CDD7u);
        EXPECT_EQ(word_at(header, 4), 0u);
        EXPECT_EQ(static_cast<int16_t>(word_at(header, 10)), b.right);
        EXPECT_EQ(static_cast<int16_t>(word_at(header, 12)), b.bottom);
        EXPECT_EQ(word_at(header, 14), 1000u);
        // The last of the eleven words is the XOR of the ten before it. A value XORed with itself
        // is 0, so a correct header gives 0 over all eleven.
        uint16_t all = 0;
        for (int i = 0; i < 11; ++i)
            all ^= word_at(header, 2 * i);
        EXPECT_EQ(all, 0u);
    }
}

TEST(wmf_writer, records_walk_from_header_to_end_record)
{
    wmf_writer wmf;
    {
        metafile_drawing_target target(wmf);
        wmf.set_map_mode(mm_anisotropic);
        wmf.set_window_origin(0, 0);
        wmf.set_window_extent(300, 200);
        draw_test_picture(target);
        // A coordinate beyond 16 bits is clamped, not wrapped.
        target.move_to(0, 0);
        target.line_to(70000, -70000);
    }
    const QByteArray file = wmf.metafile();
    ASSERT_EQ(file.size() % 2, 0);
    EXPECT_EQ(word_at(file, 2), 9u);
    EXPECT_EQ(word_at(file, 4), 0x0300u);
    // The header gives the file length in 16-bit words, hence the doubling.
    EXPECT_EQ(dword_at(file, 6) * 2, static_cast<uint32_t>(file.size()));
    // Pen, brush and font live at once, and a replaced object's slot is taken again.
    EXPECT_GE(word_at(file, 10), 3u);
    // The picture selects two pens, three brushes and two fonts, seven objects in all. A count of
    // at most 5 shows that slots are reused.
    EXPECT_LE(word_at(file, 10), 5u);
    // The header's 9 words take 18 bytes, so the first record starts here.
    qsizetype at = 18;
    uint32_t largest = 0;
    QList<uint16_t> functions;
    QPoint last_line_to;
    while (at < file.size()) {
        const uint32_t words = dword_at(file, at);
        // Two words of size and one of function code are the least a record can have. The check
        // also keeps a zero size from looping forever.
        ASSERT_GE(words, 3u);
        largest = std::max(largest, words);
        const uint16_t function = word_at(file, at + 4);
        functions.append(function);
        // The record stores y before x, so x is read from the later offset. Each match overwrites
        // the last, leaving the out-of-range line drawn at the end.
        if (function == 0x0213)
            last_line_to = QPoint(static_cast<int16_t>(word_at(file, at + 8)),
                                  static_cast<int16_t>(word_at(file, at + 6)));
        // Advancing before the break counts the end record too, so the check after the loop also
        // shows that nothing follows it.
        at += 2 * words;
        if (function == 0)
            break;
    }
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(functions.last(), 0u);
    EXPECT_EQ(dword_at(file, 12), largest);
    EXPECT_EQ(functions.count(0x041B), 1);  // rectangle
    EXPECT_EQ(functions.count(0x0418), 1);  // ellipse
    EXPECT_EQ(functions.count(0x0324), 1);  // polygon
    EXPECT_EQ(functions.count(0x0325), 1);  // polyline
    EXPECT_EQ(functions.count(0x0521), 2);  // texts
    // Wrapping to 16 bits would have given 4464 and -4464 instead.
    EXPECT_EQ(last_line_to, QPoint(32767, -32768));
}

TEST(wmf_writer, converts_with_an_independent_reader)
{
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    ASSERT_FALSE(converter.isEmpty()) << "wmf2svg (libwmf-bin) is needed";
    QTemporaryDir folder;
    wmf_writer wmf;
    {
        metafile_drawing_target target(wmf);
        wmf.set_map_mode(mm_anisotropic);
        wmf.set_window_origin(0, 0);
        wmf.set_window_extent(300, 200);
        draw_test_picture(target);
    }
    const QString path = folder.filePath(QStringLiteral("picture.wmf"));
    // The writer's bytes lack the placeable header, so it is put in front. At 1000 units per inch
    // the box is 3 by 2 inches, the same 3:2 shape as the 300 by 200 window.
    ASSERT_TRUE(file_fixture::write_file(path, placeable_metafile_header(3000, 2000, 1000) + wmf.metafile()));
    const QString svg_path = folder.filePath(QStringLiteral("picture.svg"));
    QString output;
    ASSERT_TRUE(run(converter, {QStringLiteral("-o"), svg_path, path}, &output)) << output.toStdString();
    QFile svg(svg_path);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<svg"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wavelength")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ellipse")));
    EXPECT_TRUE(text.contains(QStringLiteral("<polygon")));
    // The fills of the frame, the ellipse and the triangle, and the frame's red pen.
    for (const char* style : {"fill:yellow", "fill:blue", "fill:lime", "stroke:red"})
        EXPECT_TRUE(text.contains(QLatin1String(style))) << style;
}

TEST(emf_writer, header_counts_the_records_and_bytes)
{
    emf_writer emf(QSize(300, 200));
    {
        metafile_drawing_target target(emf);
        draw_test_picture(target);
    }
    const QByteArray file = emf.metafile();
    EXPECT_EQ(dword_at(file, 0), 1u);
    EXPECT_EQ(dword_at(file, 40), 0x464D4520u);
    EXPECT_EQ(dword_at(file, 48), static_cast<uint32_t>(file.size()));
    // A width of 300 covers columns 0 to 299.
    EXPECT_EQ(dword_at(file, 16), 299u);  // bounds right, inclusive
    uint32_t records = 0;
    qsizetype at = 0;
    uint32_t last_type = 0;
    while (at < file.size()) {
        // Here the type comes first and the size second, in bytes, whereas a WMF record starts
        // with its size in words.
        const uint32_t size = dword_at(file, at + 4);
        ASSERT_GE(size, 8u);
        ASSERT_EQ(size % 4, 0u);
        last_type = dword_at(file, at);
        at += size;
        // The walk starts at offset 0, so the header is counted as a record as well.
        ++records;
    }
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(last_type, 14u);
    EXPECT_EQ(dword_at(file, 52), records);
}

TEST(emf_writer, opens_in_an_independent_reader)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(office.isEmpty()) << "LibreOffice is needed";
    QTemporaryDir folder;
    emf_writer emf(QSize(300, 200));
    {
        metafile_drawing_target target(emf);
        draw_test_picture(target);
    }
    const QString path = folder.filePath(QStringLiteral("picture.emf"));
    ASSERT_TRUE(file_fixture::write_file(path, emf.metafile()));
    QString output;
    // A profile inside the temporary folder keeps the conversion apart from the user's own office
    // profile and is removed with the folder.
    ASSERT_TRUE(run(office,
                    {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                     QStringLiteral("--outdir"), folder.path(), path},
                    &output))
        << output.toStdString();
    // The converter names its result after the input file. A null image means no readable picture
    // was written, even if the program reported success.
    const QImage picture(folder.filePath(QStringLiteral("picture.png")));
    ASSERT_FALSE(picture.isNull()) << output.toStdString();
    // The reader places the picture on a page: its frame is the drawn part.
    const QRect part = drawn_part(picture.convertToFormat(QImage::Format_RGB32));
    ASSERT_FALSE(part.isEmpty());
    // The frame runs from 10 to 290 and from 10 to 190, so it is 280 by 180. The tolerance leaves
    // room for whole-pixel rounding.
    EXPECT_NEAR(double(part.width()) / part.height(), 280.0 / 180.0, 0.05);
    // Turns picture coordinates into page pixels, using the frame found above as the scale. For x
    // = 150 the offset is 140 of 280, the middle of the drawn part.
    const auto at = [&](int x, int y) {
        return picture.pixelColor(part.left() + (x - 10) * part.width() / 280,
                                  part.top() + (y - 10) * part.height() / 180);
    };
    // The frame's yellow inside, away from the shapes drawn over it, and the blue ellipse's centre.
    const auto yellowish = [](QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80; };
    EXPECT_TRUE(yellowish(at(150, 165))) << at(150, 165).name().toStdString();
    const QColor ellipse = at(60, 60);
    // Limits instead of exact values leave room for small colour shifts in the conversion.
    EXPECT_GT(ellipse.blue(), 180) << ellipse.name().toStdString();
    EXPECT_LT(ellipse.red(), 80);
}
