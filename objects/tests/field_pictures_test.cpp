// The windows of the value fields: their Range and Graphics menus, the zoom keys, presses on the
// image, and the graph as 16-bit, placeable and enhanced metafile, PNG file and clipboard picture,
// each read back by an independent reader.
#include "foundation/plot/page_transform.h"
#include "foundation/sprachen.h"
#include "objects/fields/field_pictures.h"
#include "objects/fields/generic_field.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace field_pictures_test {

// A field that draws a red frame on yellow over the drawing area and a label, and counts the
// zooming it is asked for.
template <class Base>
class framed_field : public Base {
public:
    using Base::Base;

    // The counters start at zero and only grow, so a test can tell one call from none or from
    // several; zoomed_at is shared by both zoom directions and holds the point of the latest one.
    int zoomed_in = 0;
    int zoomed_out = 0;
    QPoint zoomed_at;
    int scaled_x = 0;
    int scaled_y = 0;

    // Colours are 0x00BBGGRR with red in the lowest byte, so 0x000000FF is the red pen and
    // 0x0000FFFF the yellow brush. The yellow filling is what the tests look for later in files
    // written by quite different routes.
    void do_plot(drawing_target& canvas) override
    {
        canvas.select_pen({ps_solid, 0, 0, 0x000000FF});
        canvas.select_brush({false, 0x0000FFFF});
        // The rectangle takes its right and bottom as coordinates, not as width and height, hence
        // the offset is added to the extent.
        canvas.rectangle(pixel_offset_x, pixel_offset_y, pixel_offset_x + pixel_maxx, pixel_offset_y + pixel_maxy);
        canvas.set_background_transparent(true);
        canvas.text_out(pixel_offset_x + 10, pixel_offset_y + 10, QStringLiteral("Transmittance"));
    }
    void mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers) override
    {
        ++zoomed_in;
        zoomed_at = QPoint(x, y);
    }
    void mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers) override
    {
        ++zoomed_out;
        zoomed_at = QPoint(x, y);
    }
    // The flags are added as 0 or 1, so a request for both axes raises both counters by one.
    void auto_scale_graphics(bool x, bool y) override
    {
        scaled_x += x;
        scaled_y += y;
    }
};

using old_field = framed_field<Tgeneric_field>;
using new_field = framed_field<nv_generic_field>;

// Gives each test fresh drawing globals and a temporary folder of its own, which is deleted with
// the fixture.
class field_windows : public testing::Test {
protected:
    void SetUp() override { initialize_drawing_globals(); }
    void TearDown() override
    {
        // The drawing globals outlive a test. Both target pointers are cleared so that the next
        // test cannot reach a target that has gone, and the page and pixel sizes a test changed
        // are set back by the initialisation.
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
    }

    // A file that is missing or cannot be opened gives an empty array, so the size checks in the
    // tests also catch an export that wrote nothing.
    QByteArray read(const QString& name)
    {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString path(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
};

// There is no range check: callers first assert that the file is longer than the header they read
// from.
uint16_t word_at(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<uint16_t>(bytes.constData() + at);
}

// The thresholds leave room for the small colour shifts of scaling and smoothing in the readers,
// yet white fails because of its blue and red because of its green.
bool yellow(QColor c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}

// Runs a converter to its end, without a time limit. The output holds both channels and is set on
// failure too, so that the caller can show it in the message; a program that does not start,
// crashes or returns a code other than 0 gives false.
bool run(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The part of a converted page that is not white: the picture the reader placed on it.
QRect drawn_part(const QImage& page)
{
    // Starts as a null rectangle, which a union ignores, so the first coloured pixel alone sets
    // it. A page that is white throughout gives back the empty rectangle.
    QRect part;
    // The comparison includes the alpha byte, so the page has to be in a format without
    // transparency; the caller converts it to RGB32 first.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                part |= QRect(x, y, 1, 1);
    return part;
}

// Separators have no caption of their own and appear as "-", which lets a test check their place
// in a menu as well.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Finds the first entry that opens a menu, or returns null if there is none.
QMenu* submenu(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->menu())
            return action->menu();
    return nullptr;
}

TEST_F(field_windows, placeable_metafile_of_an_a4_page_converts_with_an_independent_reader)
{
    // The box is the page in thousandths of an inch: 297 mm / 25.4 * 1000 = 11692.9, rounded to
    // 11693, and 210 mm gives 8267.7, rounded to 8268.
    pagewidth = 297;
    pageheight = 210;
    EXPECT_EQ(placeable_metafile_box(), QSize(11693, 8268));
    old_field form;
    // The name is queued without an extension and the file is read back as page.emf, so this also
    // checks that the dialog's default extension is added.
    scripted_dialogs().queue_file(path(QStringLiteral("page")));
    form.toplaceablemetafile1Click();
    const QByteArray file = read(QStringLiteral("page.emf"));
    // 22 bytes of placeable header and 18 bytes of metafile header; a longer file holds at least
    // the start of a record and makes the fixed offsets below valid.
    ASSERT_GT(file.size(), 22 + 18);
    EXPECT_EQ(qFromLittleEndian<uint32_t>(file.constData()), 0x9AC6CDD7u);
    // Words 5 and 6 are the right and bottom of the box, and word 7 is the number of units per
    // inch, here 1000 to match the box.
    EXPECT_EQ(word_at(file, 10), 11693u);
    EXPECT_EQ(word_at(file, 12), 8268u);
    EXPECT_EQ(word_at(file, 14), 1000u);
    // The last of the 11 header words is the XOR of the ten before it, so the XOR over all 11 must
    // cancel to zero.
    uint16_t all = 0;
    for (int i = 0; i < 11; ++i)
        all ^= word_at(file, 2 * i);
    EXPECT_EQ(all, 0u);
    // The metafile follows with the page's extents as window extent (y first).
    const QByteArray window_extent = QByteArray::fromHex("05000000" "0c02" "4c20" "ad2d");
    // In the bytes, 4c20 is 0x204C = 8268 and ad2d is 0x2DAD = 11693, each low byte first;
    // 05000000 is the record length in 16-bit words.
    EXPECT_TRUE(file.contains(window_extent));

    const QString converter = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
    // A missing converter fails the test instead of skipping it.
    ASSERT_FALSE(converter.isEmpty()) << "wmf2svg (libwmf-bin) is needed";
    QString output;
    ASSERT_TRUE(run(converter, {QStringLiteral("-o"), path(QStringLiteral("page.svg")), path(QStringLiteral("page.emf"))},
                    output))
        << output.toStdString();
    const QString svg = QString::fromUtf8(read(QStringLiteral("page.svg")));
    EXPECT_TRUE(svg.contains(QStringLiteral("fill:yellow"))) << svg.left(2000).toStdString();
    EXPECT_TRUE(svg.contains(QStringLiteral("Transmittance")));
    QSvgRenderer renderer(svg.toUtf8());
    ASSERT_TRUE(renderer.isValid());
    // 600 x 424 keeps the proportions of the page, since 600 * 210 / 297 is 424.2.
    QImage shown(600, 424, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    renderer.render(&painter);
    // The painter has to be finished before the image is read.
    painter.end();
    // The point lies in the middle across and below the middle down, well away from the frame and
    // from the label in the top left corner.
    EXPECT_TRUE(yellow(shown.pixelColor(300, 300))) << shown.pixelColor(300, 300).name().toStdString();
}

TEST_F(field_windows, simple_metafile_is_drawn_at_3000_by_2000_and_a_cancelled_dialog_writes_nothing)
{
    old_field form;
    // Answers are queued before the click, because the click handler asks the dialog and returns
    // within the same call.
    scripted_dialogs().queue_cancel();
    form.tosimplemetafile1Click();
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());

    scripted_dialogs().queue_file(path(QStringLiteral("simple.wmf")));
    form.tosimplemetafile1Click();
    const QByteArray file = read(QStringLiteral("simple.wmf"));
    ASSERT_GT(file.size(), 18);
    EXPECT_EQ(word_at(file, 2), 9u);  // no placeable header: the metafile header comes first
    // Bytes 6 to 9 of the header give the file length in 16-bit words, so twice the value must be
    // the size in bytes; a header not completed after the last record would show here.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(file.constData() + 6) * 2, static_cast<uint32_t>(file.size()));
    EXPECT_TRUE(file.contains(QByteArray::fromHex("04000000" "0301" "0800")));  // anisotropic
    // The y extent comes first: d007 is 0x07D0 = 2000 and b80b is 0x0BB8 = 3000.
    EXPECT_TRUE(file.contains(QByteArray::fromHex("05000000" "0c02" "d007" "b80b")));  // extent 3000 x 2000
    // The frame over the whole drawing area: bottom, right, top, left.
    EXPECT_TRUE(file.contains(QByteArray::fromHex("07000000" "1b04" "d007" "b80b" "0000" "0000")));
    // The drawing globals are given back.
    EXPECT_EQ(current_dc, nullptr);
    // The export drew 3000 wide, so 500 shows that the former width was put back.
    EXPECT_EQ(pixel_maxx, 500);
}

TEST_F(field_windows, enhanced_metafile_of_the_view_opens_in_an_independent_reader)
{
    new_field plain(QStringLiteral("Field"));
    plain.width = 500;
    plain.height = 400;
    plain.show();
    // v_object holds the window of the newer model while it is shown; the cast gives null both for
    // no window and for one of another type.
    auto* view = dynamic_cast<Tv_generic_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->metafile_dialog.filter, QStringLiteral("Metafile|*.emf"));
    scripted_dialogs().queue_file(path(QStringLiteral("graph")));
    view->tosimplemetafile1Click();
    // Hiding empties v_object, so view is not used after this point.
    plain.hide();
    const QByteArray file = read(QStringLiteral("graph.emf"));
    ASSERT_GT(file.size(), 108);
    // The header's bounds include their last pixel, so a picture of 2000 x 1200 has 1999 as right
    // and 1199 as bottom.
    EXPECT_EQ(qFromLittleEndian<int32_t>(file.constData() + 16), 1999);
    EXPECT_EQ(qFromLittleEndian<int32_t>(file.constData() + 20), 1199);

    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(office.isEmpty()) << "LibreOffice is needed";
    QString output;
    // The office program gets a profile inside the temporary folder, so that the conversion
    // neither depends on the user's own profile nor collides with an instance already running on
    // it.
    ASSERT_TRUE(run(office,
                    {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
                     QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
                     QStringLiteral("--outdir"), folder_.path(), path(QStringLiteral("graph.emf"))},
                    output))
        << output.toStdString();
    const QImage picture(path(QStringLiteral("graph.png")));
    ASSERT_FALSE(picture.isNull()) << output.toStdString();
    // The reader may place the picture on a larger white page, so its area is searched for before
    // proportions and colours are measured.
    const QRect part = drawn_part(picture.convertToFormat(QImage::Format_RGB32));
    ASSERT_FALSE(part.isEmpty());
    // The expected ratio is 1.667; the tolerance of 0.05 absorbs the rounding of the converted
    // edges to whole pixels.
    EXPECT_NEAR(double(part.width()) / part.height(), 2000.0 / 1200.0, 0.05);
    // Three quarters down the picture is yellow background, clear of the label near the top.
    const QColor middle = picture.pixelColor(part.center().x(), part.top() + part.height() * 3 / 4);
    EXPECT_TRUE(yellow(middle)) << middle.name().toStdString();
}

TEST_F(field_windows, png_exports_have_the_export_size)
{
    old_field form;
    form.resize(300, 250);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The export draws at 650 x 420, whatever the window's size. The size is kept here to check
    // afterwards that the visible image is back at its own.
    const QSize former = form.drawing_image->size();
    scripted_dialogs().queue_file(path(QStringLiteral("old")));
    form.topngfile1Click();
    const QImage old_png(path(QStringLiteral("old.png")));
    EXPECT_EQ(old_png.size(), QSize(650, 420));
    EXPECT_TRUE(yellow(old_png.pixelColor(325, 300)));
    EXPECT_EQ(form.drawing_image->size(), former);

    new_field plain(QStringLiteral("Field"));
    plain.width = 300;
    plain.height = 250;
    // This field was never shown: the export has to manage without a view on the screen and must
    // leave none behind, which the next line checks.
    ASSERT_TRUE(plain.export_png_to_file(path(QStringLiteral("new.png"))));
    EXPECT_FALSE(plain.v_object);
    const QImage new_png(path(QStringLiteral("new.png")));
    // The view is resized to the export size; the picture fills its client area.
    EXPECT_EQ(new_png.width(), 650);
    // The height of the menu bar varies with the widget style, so the height is held between
    // bounds; the width loses nothing and is exact.
    EXPECT_GT(new_png.height(), 300);
    EXPECT_LT(new_png.height(), 420);
    EXPECT_TRUE(yellow(new_png.pixelColor(325, new_png.height() / 2)));
}

TEST_F(field_windows, clipboard_gets_png_svg_and_emf)
{
    for (const bool old_model : {true, false}) {
        // Without clearing, the second pass could succeed on the data the first one left behind.
        QGuiApplication::clipboard()->clear();
        old_field form;
        new_field plain(QStringLiteral("Field"));
        if (old_model)
            form.toclipboard1Click();
        else
            plain.graph_to_clipboard();
        // The clipboard owns the data, so the pointer is not deleted here.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->hasImage());
        const QImage image = qvariant_cast<QImage>(data->imageData());
        EXPECT_EQ(image.size(), QSize(2000, 1200));
        EXPECT_TRUE(yellow(image.pixelColor(1000, 900)));
        QSvgRenderer renderer(data->data(QStringLiteral("image/svg+xml")));
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 2000, 1200));
        // The drawing is rendered at a tenth of its size, so the point (100, 90) below is the
        // (1000, 900) checked in the bitmap.
        QImage shown(200, 120, QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter painter(&shown);
        renderer.render(&painter);
        painter.end();
        EXPECT_TRUE(yellow(shown.pixelColor(100, 90)));
        // An enhanced metafile opens with its header record, whose type is 1, stored low byte
        // first.
        EXPECT_TRUE(data->data(QStringLiteral("image/emf")).startsWith(QByteArray::fromHex("01000000")));
    }
}

TEST_F(field_windows, menus_of_both_windows_and_their_translation)
{
    old_field form;
    const QStringList bar = captions(form.MainMenu1->actions());
    // The three last entries are compared, so menus placed before them do not matter.
    EXPECT_EQ(bar.mid(bar.size() - 3),
              (QStringList{QStringLiteral("Range"), QStringLiteral("Graphics"), QStringLiteral("&?")}));
    EXPECT_EQ(form.Range1->statusTip(), QStringLiteral("Set the range of the x-values"));
    EXPECT_EQ(captions(form.graphics1->actions()),
              (QStringList{QStringLiteral("to simple metafile"), QStringLiteral("to placeable metafile"),
                           QStringLiteral("to png file"), QStringLiteral("to clipboard"),
                           QStringLiteral("Automatic scaling")}));
    // Compares the pointers: the submenu that is reached through the Graphics menu must be the
    // very object the member refers to.
    EXPECT_EQ(submenu(form.graphics1), form.Automaticscaling2);
    const QStringList axes{QStringLiteral("x-axis"), QStringLiteral("y_axis"), QStringLiteral("both")};
    EXPECT_EQ(captions(form.Automaticscaling2->actions()), axes);
    EXPECT_EQ(form.metafileSaveDialog.file_name, QStringLiteral("*.emf"));
    EXPECT_EQ(form.pngSaveDialog.file_name, QStringLiteral("*.png"));

    new_field plain(QStringLiteral("Field"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    const QStringList view_bar = captions(view->MainMenu1->actions());
    EXPECT_EQ(view_bar.mid(view_bar.size() - 3),
              (QStringList{QStringLiteral("Range"), QStringLiteral("Graphics"), QStringLiteral("&?")}));
    EXPECT_EQ(captions(view->Graphics1->actions()),
              (QStringList{QStringLiteral("to EMF metafile"), QStringLiteral("to PNG file"), QStringLiteral("-"),
                           QStringLiteral("to clipboard"), QStringLiteral("Autoscale graphics")}));
    EXPECT_EQ(captions(view->Autscalegraphics1->actions()), axes);

    // The scaling items reach the field.
    view->yaxis1->trigger();
    view->both1->trigger();
    form.xaxis1->trigger();
    EXPECT_EQ(plain.scaled_x, 1);
    EXPECT_EQ(plain.scaled_y, 2);
    EXPECT_EQ(form.scaled_x, 1);
    EXPECT_EQ(form.scaled_y, 0);

    create_translations();
    translations->new_word(QStringLiteral("Graphics"));
    // new_word appends an entry, so back() is the row just added; column 2 holds the word for
    // language 2, which is selected below.
    translations->meine_liste.back()[2] = QStringLiteral("Grafik");
    translations->new_word(QStringLiteral("to clipboard"));
    translations->meine_liste.back()[2] = QStringLiteral("in die Zwischenablage");
    // The language is a global that other tests also read, so it is kept here and put back at the
    // end.
    const uint8_t former_language = language;
    language = 2;
    form.translate_controls();
    view->translate_controls();
    EXPECT_EQ(form.graphics1->title(), QStringLiteral("Grafik"));
    EXPECT_EQ(form.toclipboard1->text(), QStringLiteral("in die Zwischenablage"));
    // This caption has no entry in the list and must stay as it was, not become empty.
    EXPECT_EQ(form.toplaceablemetafile1->text(), QStringLiteral("to placeable metafile"));
    EXPECT_EQ(view->Graphics1->title(), QStringLiteral("Grafik"));
    EXPECT_EQ(view->toclipboard1->text(), QStringLiteral("in die Zwischenablage"));
    // The view's metafile item takes the word of the older window's, which is also its default.
    EXPECT_EQ(view->tosimplemetafile1->text(), QStringLiteral("to simple metafile"));
    language = former_language;
    release_translations();
    plain.hide();
}

TEST_F(field_windows, zoom_keys_set_the_zoom_direction_whatever_the_modifiers)
{
    // zoom_x is the direction expected after the key: true for x, false for y.
    struct key_case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool zoom_x;
    };
    // H and Y choose y, V and X choose x; Control, Shift and Alt are spread over the cases to show
    // that they make no difference to that.
    const key_case cases[] = {
        {Qt::Key_H, Qt::NoModifier, false},   {Qt::Key_V, Qt::NoModifier, true},
        {Qt::Key_Y, Qt::ControlModifier, false}, {Qt::Key_X, Qt::ShiftModifier, true},
        {Qt::Key_H, Qt::AltModifier, false},  {Qt::Key_X, Qt::AltModifier, true},
    };
    old_field form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    new_field plain(QStringLiteral("Field"));
    plain.show();
    auto* view = plain.v_object.data();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    for (const key_case& c : cases) {
        // Both fields start from the opposite direction, so a key that does nothing fails the
        // check.
        form.zoom_x = !c.zoom_x;
        plain.zoom_x = !c.zoom_x;
        QTest::keyClick(&form, c.key, c.modifiers);
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(form.zoom_x, c.zoom_x) << c.key;
        EXPECT_EQ(plain.zoom_x, c.zoom_x) << c.key;
    }
    // Alt+X still scales the x axis besides.
    EXPECT_EQ(form.scaled_x, 1);
    EXPECT_EQ(plain.scaled_x, 1);
    // Other keys leave the direction alone.
    form.zoom_x = false;
    QTest::keyClick(&form, Qt::Key_Z);
    EXPECT_FALSE(form.zoom_x);
    plain.hide();
}

TEST_F(field_windows, presses_on_the_image_zoom_at_the_image_point)
{
    old_field form;
    form.resize(400, 300);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The click is sent to the image itself, so the point is relative to the image's corner and
    // not to the window with its menu bar. The left button zooms in.
    QTest::mouseClick(form.drawing_image, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_EQ(form.zoomed_in, 1);
    EXPECT_EQ(form.zoomed_at, QPoint(40, 30));

    new_field plain(QStringLiteral("Field"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_field*>(plain.v_object.data());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // The right button zooms out, and the point must again arrive unchanged in the field.
    QTest::mouseClick(view->Image1, Qt::RightButton, Qt::NoModifier, QPoint(12, 7));
    EXPECT_EQ(plain.zoomed_out, 1);
    EXPECT_EQ(plain.zoomed_at, QPoint(12, 7));
    plain.hide();
}

}  // namespace field_pictures_test
