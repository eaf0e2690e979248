#include "engine/tests/engine_window_fixture.h"
#include "foundation/tests/dialog_test_support.h"

#include "foundation/clipboard_formats.h"
#include "foundation/message_board.h"
#include "foundation/plot/page_transform.h"
#include "foundation/timing.h"
#include "objects/object_printing.h"
#include "views/generic_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

// An element filling the right half of the page black (and a little beyond its right edge), from a
// fifth to four fifths of its height.
class right_half_element final : public generic_view {
public:
    // Coordinates are in ten thousandths of the page, turned into device pixels by the pixel
    // factors. On a page 20669 pixels wide the factor is 2.0669, so the left edge 5000 lands at
    // about 10335, the middle. The 2 extra pixels on the right make sure that rounding can't leave
    // a white column at the page edge.
    void draw(drawing_target& canvas) override
    {
        // The null pen keeps an outline from widening the rectangle, which would shift the edge
        // that the strip test measures.
        canvas.select_pen(logical_pen{ps_null, 0, 0, 0});
        canvas.select_brush(logical_brush{false, 0x000000});
        canvas.rectangle(int32_t(std::lround(5000 * pixel_factor_x)), int32_t(std::lround(2000 * pixel_factor_y)),
                         int32_t(std::lround(10000 * pixel_factor_x)) + 2, int32_t(std::lround(8000 * pixel_factor_y)));
    }
};

class main_view_output_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base class makes the window, so it must run before the window is touched. Pending
        // events are handled at the end so that showing and resizing have taken effect before a
        // test reads widget or pixmap sizes.
        engine_window_test::SetUp();
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }

    // A page with a lines element, the current one when it is the first.
    TView_list& add_page(int32_t scaling_mode = 0, float aspect_ratio = 297.0f / 210.0f)
    {
        // The window's list takes over the page; the reference is taken before the move and stays
        // good because the page itself does not move in memory. The element is created last, when
        // the page already has its owner and its ratio. The ratio is width divided by height, by
        // default that of A4 landscape.
        auto page = std::make_unique<TView_list>();
        page->the_boss = window.get();
        page->scaling_mode = scaling_mode;
        page->aspect_ratio = aspect_ratio;
        TView_list& made = *page;
        window->views->the_list.push_back(std::move(page));
        made.create_element(QStringLiteral("Lines"));
        return made;
    }

    // pdfinfo's "Pages" and "Page size" lines of the file.
    static QStringList pdf_info(const QString& file)
    {
        // The result holds "Pages" before "Page size", as pdfinfo prints them, and callers index
        // it in that order. Runs of padding blanks are reduced to one, so that the lines can be
        // compared with plain text. For a file that can't be read the list stays empty, and
        // value(0) then gives an empty string instead of going out of range.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        info.waitForFinished(-1);
        QStringList lines;
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(QStringLiteral("Pages:")) || line.startsWith(QStringLiteral("Page size:")))
                lines << line.simplified();
        return lines;
    }
};

TEST_F(main_view_output_test, pictures_are_written_by_the_extension_in_any_letter_case)
{
    add_page();
    struct picture_case {
        const char* name;
        QByteArray start;
    };
    // The first bytes of the file tell the real format, whatever its name says. Decoding the same
    // bytes then shows that the picture is complete and has the size of the pixmap on screen.
    for (const picture_case& c : {picture_case{"view.JPG", QByteArray("\xFF\xD8\xFF")},
                                  picture_case{"view.Png", QByteArray("\x89PNG")},
                                  picture_case{"view.bmp", QByteArray("BM")}}) {
        SCOPED_TRACE(c.name);
        window->Save_view_to_bitmapfile(path(QString::fromLatin1(c.name)));
        const QByteArray written = file_bytes(path(QString::fromLatin1(c.name)));
        EXPECT_TRUE(written.startsWith(c.start));
        const QImage picture = QImage::fromData(written);
        EXPECT_EQ(picture.size(), window->Image1->pixmap().size());
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    // An extension outside the three leads to a single message and no file. The check above for an
    // empty message list is what ties this message to the gif alone.
    window->Save_view_to_bitmapfile(path(QStringLiteral("view.gif")));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("No file generated - please select jpg, png or bmp file format!")});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("view.gif"))));
}

// At 2500 dots per inch, 297 mm are 29232 pixels and 210 mm are 20669. Ratio 2 takes the long side
// as width: 29232 / 2 = 14616. Ratio 0.5 takes the short side as width: 20669 / 0.5 = 41338, which
// is longer than an A4 sheet. In points the wide page is 29232 * 72 / 2500 = 841.9 by 420.9, shown
// as 842 x 421.
TEST_F(main_view_output_test, a_pdf_page_is_a4_in_pixels_at_2500_dots_per_inch)
{
    add_page(1, 2.0f);
    add_page(1, 0.5f);
    const QString wide = path(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(window->output_view_to_pdf(1, wide));
    EXPECT_FLOAT_EQ(pixel_factor_x, 29232 * 1e-4f);
    EXPECT_FLOAT_EQ(pixel_factor_y, 14616 * 1e-4f);
    EXPECT_EQ(pdf_info(wide), (QStringList{QStringLiteral("Pages: 1"), QStringLiteral("Page size: 842 x 421 pts")}));
    const QString tall = path(QStringLiteral("tall.pdf"));
    ASSERT_TRUE(window->output_view_to_pdf(2, tall));
    EXPECT_FLOAT_EQ(pixel_factor_x, 20669 * 1e-4f);
    EXPECT_FLOAT_EQ(pixel_factor_y, 41338 * 1e-4f);

    // Page numbers start at 1, so with two pages 0 and 3 are the nearest numbers outside. Such a
    // call returns false and must not leave an empty file behind.
    for (const int32_t outside : {0, 3}) {
        const QString none = path(QStringLiteral("none%1.pdf").arg(outside));
        EXPECT_FALSE(window->output_view_to_pdf(outside, none));
        EXPECT_FALSE(QFileInfo::exists(none));
    }
}

// The page box keeps whole points, up to half a point off the A4 pixels asked for; the drawing is
// scaled onto it: the right half of the page drawn black starts at the middle and ends at the edge.
TEST_F(main_view_output_test, the_drawing_meets_the_pdf_page_edges_at_every_ratio)
{
    struct ratio_case {
        float ratio;
        QSizeF points;  // the A4 pixels asked for at 2500 dots per inch, in points
    };
    for (const ratio_case& c : {ratio_case{0.5f, {20669 * 72.0 / 2500, 41338 * 72.0 / 2500}},
                                ratio_case{1.0f, {20669 * 72.0 / 2500, 20669 * 72.0 / 2500}},
                                ratio_case{2.0f, {29232 * 72.0 / 2500, 14616 * 72.0 / 2500}}}) {
        SCOPED_TRACE(c.ratio);
        // Each round appends one more page, so count() is the number of the page just added. The
        // page gets only the black element, since the lines element of add_page could put other
        // dark pixels into the strip.
        auto page = std::make_unique<TView_list>();
        page->the_boss = window.get();
        page->scaling_mode = 1;
        page->aspect_ratio = c.ratio;
        page->the_list.push_back(std::make_unique<right_half_element>());
        window->views->the_list.push_back(std::move(page));
        const QString pdf = path(QStringLiteral("ratio.pdf"));
        ASSERT_TRUE(window->output_view_to_pdf(window->views->count(), pdf));

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf});
        ASSERT_TRUE(info.waitForFinished(-1));
        const QString output = QString::fromUtf8(info.readAllStandardOutput());
        // The pattern also demands that the box starts at 0, 0; the two captures are then width
        // and height in points.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral("MediaBox:\\s+0\\.00\\s+0\\.00\\s+([0-9.]+)\\s+([0-9.]+)")).match(output);
        ASSERT_TRUE(box.hasMatch()) << output.toStdString();
        const QSizeF media(box.captured(1).toDouble(), box.captured(2).toDouble());
        EXPECT_LE(std::abs(media.width() - c.points.width()), 0.5);
        EXPECT_LE(std::abs(media.height() - c.points.height()), 0.5);

        // A strip across the middle at 20 pixels per point: a misplaced drawing is off by up to 5.
        const int scale = 20;
        // Half the page height lies well inside the element, which reaches from a fifth to four
        // fifths. For a page 421 points high the strip starts at pixel 4210.
        const int strip_top = int(media.height() * scale / 2);
        const QString base = path(QStringLiteral("strip"));
        QProcess render;
        // 72 * 20 = 1440 dots per inch give the 20 pixels per point. Smoothing is off so that the
        // edge is a sharp step from white to black, and -singlefile keeps a page number out of the
        // file name that is read back below.
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QString::number(72 * scale), QStringLiteral("-gray"),
                      QStringLiteral("-singlefile"), QStringLiteral("-png"), QStringLiteral("-aa"),
                      QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-y"),
                      QString::number(strip_top), QStringLiteral("-H"), QStringLiteral("2"), pdf, base});
        ASSERT_TRUE(render.waitForFinished(-1));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        const QImage strip(base + QStringLiteral(".png"));
        ASSERT_FALSE(strip.isNull());
        EXPECT_EQ(strip.width(), std::lround(media.width() * scale));
        // The value stays -1 when no dark pixel is found, which fails the comparison with the
        // middle. For a width of 842 points the strip has 16840 pixels, and the first black one
        // must be within 1 of 8420.
        int first_black = -1;
        for (int x = 0; x < strip.width() && first_black < 0; ++x)
            if (qGray(strip.pixel(x, 0)) < 128)
                first_black = x;
        EXPECT_NEAR(first_black, strip.width() / 2, 1);
        EXPECT_LT(qGray(strip.pixel(strip.width() - 1, 0)), 128) << "the drawing ends before the page's right edge";
    }
}

TEST_F(main_view_output_test, a_failing_pdf_is_tried_three_times_and_said_once)
{
    add_page();
    auto ticks = std::make_unique<manual_tick_source>();
    // The reference is taken before the tick source is handed over, as the pointer is empty
    // afterwards. The former source is kept to be put back at the end.
    manual_tick_source& clock = *ticks;
    auto previous = install_tick_source(std::move(ticks));
    const uint32_t start = clock.now;
    // The message board may already hold lines, so the test counts only what is added.
    const qsizetype lines_before = message_board->lines().size();
    const QString unreachable = path(QStringLiteral("no such folder/view.pdf"));
    EXPECT_FALSE(window->output_view_to_pdf(1, unreachable));
    // The waiting is measured on the installed clock: 1000 ticks in total for the failed call.
    // This is read before the former source returns, while the reference is still known to be
    // good.
    EXPECT_EQ(clock.now - start, 1000u);
    install_tick_source(std::move(previous));
    const QStringList lines = message_board->lines();
    EXPECT_EQ(lines.size(), lines_before + 1);
    EXPECT_EQ(lines.back(), QStringLiteral("The view could not be written to ") + unreachable);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(main_view_output_test, the_archive_and_the_document_of_all_views)
{
    add_page();
    add_page();
    window->views->grid_row = 2;
    // The archive path is built from year, month and day without leading zeros, so the third month
    // is folder 3 and not 03. With two pages in the list the archived file has one page, while the
    // document of all views below has two.
    window->save_main_view_as_pdf_to_archive(folder.path(), QStringLiteral("sample 4"));
    const QDate today = QDate::currentDate();
    const QString archived = folder.path() + QStringLiteral("/%1/%2/%3/sample 4.pdf")
                                                 .arg(today.year())
                                                 .arg(today.month())
                                                 .arg(today.day());
    EXPECT_EQ(pdf_info(archived).value(0), QStringLiteral("Pages: 1"));

    const QString all = path(QStringLiteral("all.pdf"));
    scripted_dialogs().queue_file(all);
    window->output_all_views_to_pdf();
    EXPECT_EQ(pdf_info(all).value(0), QStringLiteral("Pages: 2"));
    // Cancelled: nothing.
    QFile::remove(all);
    // No file name is queued for this second call, which counts as a cancelled dialog. The file of
    // the first call is removed beforehand, or its presence would hide the result.
    window->output_all_views_to_pdf();
    EXPECT_FALSE(QFileInfo::exists(all));
}

TEST_F(main_view_output_test, the_clipboard_gets_the_metafile_and_a_png_beside_it)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    // With no page in the list both copy calls must leave the clipboard alone, so the text put
    // there first has to survive.
    clipboard.setText(QStringLiteral("kept"));
    window->copytoclipboardwmf();
    window->write_bitmap();
    EXPECT_EQ(clipboard.text(), QStringLiteral("kept"));

    add_page(1, 2.0f);
    window->copytoclipboardwmf();
    const QMimeData* offered = clipboard.mimeData();
    ASSERT_TRUE(offered);
    const QByteArray metafile = offered->data(emf_mime_type());
    // The basic header of an enhanced metafile is 88 bytes long, so a larger size means that
    // records follow it. Its signature " EMF" stands at byte 40.
    ASSERT_GT(metafile.size(), 88);
    EXPECT_EQ(metafile.mid(40, 4), QByteArray(" EMF"));
    EXPECT_EQ(qvariant_cast<QImage>(offered->imageData()).size(), QSize(2000, 1000));
    // The factor left behind is that of the metafile: 10000 * 2.0 = 20000 units across, ten times
    // the 2000 pixels of the picture offered with it.
    EXPECT_FLOAT_EQ(pixel_factor_x, 2.0f);

    window->write_bitmap();
    // The bitmap is as wide as the image area, but its height leaves out the status panel and
    // Panel2.
    const QSize expected(window->Image1->width(),
                         window->Image1->height() - window->status_panel->height() - window->Panel2->height());
    EXPECT_EQ(clipboard.image().size(), expected);
}

TEST_F(main_view_output_test, write_metafile_makes_its_folder_and_two_sizes)
{
    window->metafile_folder = path(QStringLiteral("user/temp"));
    // Without a page nothing is written. The second call, with a page, has to create both folder
    // levels itself.
    window->write_metafile();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("user/temp/klein.emf"))));
    add_page();
    window->write_metafile();
    const QByteArray small = file_bytes(path(QStringLiteral("user/temp/klein.emf")));
    const QByteArray large = file_bytes(path(QStringLiteral("user/temp/gross.emf")));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    ASSERT_GT(small.size(), 88);
    ASSERT_GT(large.size(), 88);
    // The bounds of the header: right and bottom, ten times as large.
    const auto bound = [](const QByteArray& emf, int offset) {
        // The bytes are copied out because the offset into the array need not be aligned for an
        // int32_t.
        int32_t value = 0;
        std::memcpy(&value, emf.constData() + offset, 4);
        return value;
    };
    // The bounds are inclusive, so a size is the bound plus 1: a right bound of 199 means 200 wide
    // and belongs to 1999 in the large file. Comparing the bare bounds would miss the factor of
    // ten.
    EXPECT_EQ(bound(large, 16) + 1, 10 * (bound(small, 16) + 1));
    EXPECT_EQ(bound(large, 20) + 1, 10 * (bound(small, 20) + 1));
}

// The printer and the page dimensions outlive a single test, so this fixture saves the dimensions
// in SetUp and puts them back in TearDown, where it also clears the output file name. Paper is A4
// landscape without margins, which makes 297 by 210 mm the matching program page.
class printing_test : public main_view_output_test {
protected:
    void SetUp() override
    {
        main_view_output_test::SetUp();
        QPrinter& printer = the_printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
        printer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        former_width_ = pagewidth;
        former_height_ = pageheight;
    }
    void TearDown() override
    {
        the_printer().setOutputFileName(QString());
        pagewidth = former_width_;
        pageheight = former_height_;
        main_view_output_test::TearDown();
    }

private:
    float former_width_ = 0.0f;
    float former_height_ = 0.0f;
};

// Three states are tried in turn: no page, a page with portrait dimensions against the landscape
// paper, and matching dimensions. Only the last one may produce the file. Messages pile up, so
// they are cleared between the steps.
TEST_F(printing_test, the_page_prints_only_on_paper_of_the_program_page)
{
    const QString printed = path(QStringLiteral("printed.pdf"));
    pagewidth = 297.0f;
    pageheight = 210.0f;
    window->printerbuttonClick();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No view defined yet - nothing to print!")});
    add_page();
    scripted_dialogs().clear();
    pagewidth = 210.0f;
    pageheight = 297.0f;
    window->printerbuttonClick();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral(
                  "Printer paper dimensions different from program paper dimensions! Do printer setup!")});
    EXPECT_FALSE(QFileInfo::exists(printed));

    scripted_dialogs().clear();
    pagewidth = 297.0f;
    pageheight = 210.0f;
    window->printerbuttonClick();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    const QStringList info = pdf_info(printed);
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0], QStringLiteral("Pages: 1"));
    // Only the start is compared because pdfinfo may add the name of the paper size after the
    // points. 297 by 210 mm are 841.9 by 595.3 points.
    EXPECT_TRUE(info[1].startsWith(QStringLiteral("Page size: 842 x 595 pts"))) << info[1].toStdString();
    EXPECT_FLOAT_EQ(pixel_factor_x, float(the_printer().width()) * 1e-4f);
}

// File > Print opens the print dialog, which offers "Print to File (PDF)"; the page is printed
// after OK there, and not at all after Cancel.
TEST_F(printing_test, file_print_asks_the_print_dialog_first)
{
    const QString printed = path(QStringLiteral("printed.pdf"));
    pagewidth = 297.0f;
    pageheight = 210.0f;
    add_page();
    scripted_modal_runner runner;
    QStringList destinations;
    // Cancel comes first, while no file exists yet; after an accepted round the file would be
    // there and prove nothing.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The step must be queued before the action is triggered, since the modal dialog holds up
        // the trigger until it is closed. The entries of the dialog's combo boxes are gathered
        // without relying on which box lists the printers.
        runner.queue([&destinations, ok](QDialog& dialog) {
            ASSERT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
            for (const QComboBox* box : dialog.findChildren<QComboBox*>())
                for (int i = 0; i < box->count(); ++i)
                    destinations << box->itemText(i);
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        window->Print1->trigger();
        // This shows that the dialog really came up; otherwise the Cancel round would pass merely
        // because nothing was printed.
        EXPECT_TRUE(runner.all_steps_taken());
        EXPECT_EQ(QFileInfo::exists(printed), ok);
    }
    EXPECT_TRUE(destinations.contains(QStringLiteral("Print to File (PDF)"))) << destinations.join('|').toStdString();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
    EXPECT_EQ(pdf_info(printed).value(0), QStringLiteral("Pages: 1"));
}

}  // namespace
