// The PDF report and presentation lists: new reports and pages from the clipboard, the page under
// its title, the picture's fit, the streams, the page lists and page box of the design window, the
// thumbnails and the PDF of a presentation.
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/red_metafile.h"

#include "foundation/clipboard_formats.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "objects/list_window.h"
#include "views/metafile_view.h"
#include "views/report_list.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

// Puts the bytes on the application's clipboard under the metafile type, the place
// add_page_from_clipboard takes its page from. The clipboard becomes the owner of the QMimeData,
// so it is not deleted here.
void offer_page_metafile(const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(emf_mime_type(), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// The coating-design window: its page box, and per page name a first view page of the aspect
// ratio the name gives ("landscape" 297/210 and "portrait" 210/297 in mode 1, "none" without
// view page); showing a page puts a metafile of a width given by its position on the clipboard.
class presentation_design_window : public QWidget, public presentation_owner {
public:
    // Written by the list through set_presentation_page_names; the tests compare it with the
    // list's own element names to see that the two stay in step.
    QStringList pages;
    // Position in pages counted from 0, with -1 while no page is selected.
    int32_t index = -1;
    // The notable calls in the order they arrive. Setting the names or the index leaves no entry,
    // so a test reads those from the fields instead.
    QStringList calls;
    // Owned here and replaced on every update_presentation, so a pointer obtained from
    // first_view_page is good only until the next update.
    std::unique_ptr<TView_list> view_page;

    QStringList presentation_page_names() const override { return pages; }
    void set_presentation_page_names(const QStringList& names) override { pages = names; }
    int32_t presentation_page_index() const override { return index; }
    void set_presentation_page_index(int32_t selected) override { index = selected; }
    void update_presentation() override
    {
        // value() returns an empty text for an index out of range, so an update with index -1 is
        // logged as "show " and does not fail.
        const QString shown = pages.value(index);
        calls << QStringLiteral("show ") + shown;
        // Dropped before the test for "none", otherwise that page would still offer the view page
        // of the one shown before it.
        view_page.reset();
        if (shown == QStringLiteral("none"))
            return;
        view_page = std::make_unique<TView_list>();
        view_page->scaling_mode = 1;
        // Any name other than "portrait" and "none" gets the landscape ratio, 297 / 210 or about
        // 1.41; portrait is about 0.71.
        view_page->aspect_ratio = shown == QStringLiteral("portrait") ? 210.0f / 297.0f : 297.0f / 210.0f;
        view_page->create_element(QStringLiteral("Rectangle"));
    }
    void clear_presentation_path_references() override { calls << QStringLiteral("clear references"); }
    void take_presentation_folder(const QString& folder) override { calls << QStringLiteral("folder ") + folder; }
    void show_presentation_controls() override { calls << QStringLiteral("controls"); }
    // Page 0 gives a picture 10 pixels wide and page 1 one of 11, so the bytes of a thumbnail tell
    // which page was selected when it was copied.
    void copytoclipboardwmf() override { offer_page_metafile(red_metafile(QSize(10 + index, 10))); }
    TView_list* first_view_page() override { return view_page.get(); }
    float drawing_area_ratio() const override { return 2.0f; }
    void generate_pdf_report() override { calls << QStringLiteral("report"); }
};

class report_lists : public view_runtime {
protected:
    void SetUp() override
    {
        // The base class goes first, since the windows of the tests are built on the runtime it
        // prepares.
        view_runtime::SetUp();
        scripted_dialogs().clear();
    }

    // The names of the list's elements.
    static QStringList names(TView_list& list)
    {
        QStringList found;
        for (int32_t i = 0; i < list.count(); ++i)
            found << list.element(i)->name();
        return found;
    }

    // The cast to a reference throws std::bad_cast if the element is of another type, so a wrong
    // element ends the test instead of being read as a page.
    metafile_view& page_of(TView_list& list, int32_t i) { return dynamic_cast<metafile_view&>(*list.element(i)); }

    // Each test gets a directory of its own, removed with its contents when the fixture is
    // destroyed.
    QTemporaryDir folder;
};

TEST_F(report_lists, a_new_report_starts_with_the_header_picture_when_there_is_one)
{
    Treport_list report;
    EXPECT_EQ(report.windowTitle(), QStringLiteral("PDF report"));
    EXPECT_TRUE(report.Type_selection->isHidden());
    EXPECT_TRUE(report.edit_button->isHidden());
    // An element is put in beforehand so that the count of 0 shows that new_report empties the
    // list, not merely that it adds nothing when the header file is absent.
    report.create_element(QStringLiteral("Metafile view"));
    report.new_report();
    EXPECT_EQ(report.count(), 0);

    // The header is looked for under this name beside the executable, so the test has to place a
    // file there for a while.
    const QString header = file_in_executable_directory(QStringLiteral("PDF_report_header.emf"));
    QFile file(header);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(red_metafile(QSize(40, 10)));
    // Closing flushes the bytes to disk before new_report reads them.
    file.close();
    report.new_report();
    // Removed ahead of the assertions: a failing ASSERT leaves the test at once, and the file left
    // behind would break the first half of this test on the next run.
    QFile::remove(header);
    ASSERT_EQ(report.count(), 1);
    EXPECT_EQ(names(report), QStringList{"1"});
    EXPECT_EQ(page_of(report, 0).the_metafile.bytes, red_metafile(QSize(40, 10)));
    EXPECT_TRUE(page_of(report, 0).keep_aspect_ratio);
    // Grid rows count from 1 below the header row while elements count from 0, so row 1 is element
    // 0.
    EXPECT_EQ(report.grid_row, 1);

    // Pages from the clipboard are named by their count, selected and shown.
    offer_page_metafile(red_metafile(QSize(20, 20)));
    report.add_page_from_clipboard();
    EXPECT_EQ(names(report), (QStringList{"1", "2"}));
    EXPECT_EQ(page_of(report, 1).the_metafile.bytes, red_metafile(QSize(20, 20)));
    EXPECT_EQ(report.grid_row, 2);
    // A pixmap that is not null shows that adding the page also drew it in the preview, without a
    // click in the grid.
    EXPECT_FALSE(report.report_image->pixmap().isNull());
}

TEST_F(report_lists, a_titled_page_sits_at_four_percent_at_ninety_two_percent_size)
{
    Treport_list report;
    offer_page_metafile(red_metafile(QSize(20, 20)));
    report.add_page_from_clipboard();
    metafile_view& page = page_of(report, 0);
    // The picture is square and the page is 2 : 1. Without this the picture would be fitted to its
    // own shape, and the corners below would not show the page area alone.
    page.keep_aspect_ratio = false;
    using kind = recorded_primitive::kind;
    {
        recording_drawing_target canvas;
        report.draw_report_page(canvas, QSize(1000, 500));
        EXPECT_TRUE(of_kind(canvas.log, kind::text).empty());
        ASSERT_EQ(of_kind(canvas.log, kind::picture).size(), 1u);
        // Without a title the picture takes the whole page, from corner to corner.
        EXPECT_EQ(of_kind(canvas.log, kind::picture)[0].points, QPolygon({QPoint(0, 0), QPoint(1000, 500)}));
        // Drawing a report page also sets these shared pixel limits to the size of the page; code
        // that uses them afterwards sees 1000 by 500.
        EXPECT_EQ(pixel_maxx, 1000);
        EXPECT_EQ(pixel_maxy, 500);
    }
    // A title that is not empty switches to the reduced layout. The corner moves to 4 % of each
    // side, 40 and 20 pixels, and the size becomes 92 %, 920 by 460, which puts the opposite
    // corner at 960 and 480.
    report.the_title->object_name = QStringLiteral("Samples of May");
    recording_drawing_target canvas;
    report.draw_report_page(canvas, QSize(1000, 500));
    EXPECT_EQ(texts_of(canvas.log), QStringList{"Samples of May"});
    EXPECT_EQ(of_kind(canvas.log, kind::picture).at(0).points, QPolygon({QPoint(40, 20), QPoint(960, 480)}));
    EXPECT_EQ(report.the_title->top, 50);
    EXPECT_EQ(report.the_title->height, 300);

    // The title comes from its input box; Cancel keeps it.
    scripted_dialogs().queue_text(QStringLiteral("June"));
    // The queued text has to be in place before the click, because the input box takes its answer
    // while the click is being handled.
    report.Reporttitle1Click();
    scripted_dialogs().queue_cancel();
    report.Reporttitle1Click();
    EXPECT_EQ(report.the_title->name(), QStringLiteral("June"));
    EXPECT_EQ(scripted_dialogs().log.at(0).text, QStringLiteral("Enter the report title: "));

    // The picture keeps height : width = 0.6 in its panel.
    report.image_panel->resize(600, 300);
    // The click lays the picture out again for the new panel size. Here the height is the limit:
    // 300 / 0.6 = 500 wide, with (600 - 500) / 2 = 50 free on the left.
    report.gridClick();
    EXPECT_EQ(report.report_image->geometry(), QRect(50, 0, 500, 300));
    report.image_panel->resize(300, 600);
    // Now the width is the limit: 300 * 0.6 = 180 high, with (600 - 180) / 2 = 210 free above.
    report.gridClick();
    EXPECT_EQ(report.report_image->geometry(), QRect(0, 210, 300, 180));
}

TEST_F(report_lists, the_title_follows_the_page_stream_from_3_36)
{
    Treport_list report;
    report.create_element(QStringLiteral("Metafile view"))->object_name = QStringLiteral("page");
    report.the_title->object_name = QStringLiteral("Title");
    Treport_list back;
    // The generation given for loading has to match the one the bytes were written with, since the
    // title is present only from 3.36 on.
    load_bytes(back, stored_bytes(report), current_program_object_version);
    EXPECT_EQ(back.the_title->name(), QStringLiteral("Title"));
    EXPECT_EQ(names(back), QStringList{"page"});

    // While this object lives, stored_bytes writes in the 3.3 layout, which has no title.
    const program_generation_scope older(3.3f);
    load_bytes(back, stored_bytes(report), 3.3f);
    // The same list still held "Title" from the load before, so an empty name shows that an older
    // stream clears the title instead of leaving the previous one.
    EXPECT_TRUE(back.the_title->name().isEmpty());
    // One name and not two: loading replaces the elements and does not append to them.
    EXPECT_EQ(names(back), QStringList{"page"});
}

class presentation_lists : public report_lists {
protected:
    void SetUp() override
    {
        report_lists::SetUp();
        // The list keeps working with the design window through this pointer, so the window has to
        // outlive it.
        presentation = std::make_unique<Tpresentation_list>(&design);
    }
    void TearDown() override
    {
        // The list goes first, while the design window and the runtime of the base class are both
        // still there.
        presentation.reset();
        report_lists::TearDown();
    }

    // A page list file of the lines, chosen in the open dialog as a text file.
    void open_page_list(const QStringList& lines)
    {
        // The same name is used for each list, so a second call in a test overwrites the first
        // file.
        const QString file_name = folder.filePath(QStringLiteral("pages.txt"));
        QFile file(file_name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The lines are joined without a newline at the end, so three names make exactly three
        // lines.
        file.write(lines.join(QLatin1Char('\n')).toUtf8());
        file.close();
        // The 2 is the filter chosen in the dialog, and the filter decides how Open1Click reads
        // the file.
        scripted_dialogs().queue_file(file_name, 2);
        presentation->Open1Click();
    }

    // Declared before the list, so that it is destroyed after it.
    presentation_design_window design;
    std::unique_ptr<Tpresentation_list> presentation;
};

TEST_F(presentation_lists, a_page_list_gives_one_named_thumbnail_per_line_and_shows_the_first)
{
    EXPECT_EQ(presentation->windowTitle(), QStringLiteral("Presentation"));
    open_page_list({"Intro", "Stack", "Colour"});
    EXPECT_EQ(names(*presentation), (QStringList{"Intro", "Stack", "Colour"}));
    EXPECT_NE(dynamic_cast<metafile_view*>(presentation->element(2)), nullptr);
    EXPECT_EQ(design.pages, (QStringList{"Intro", "Stack", "Colour"}));
    // The order matters here: old path references are cleared before the first page is shown, and
    // the folder, with a slash at its end, and the controls come after it. Only the first page is
    // shown while loading.
    EXPECT_EQ(design.calls, (QStringList{"clear references", "show Intro",
                                          QStringLiteral("folder ") + folder.path() + QStringLiteral("/"),
                                          "controls"}));
    EXPECT_EQ(scripted_dialogs().log.at(0).kind, QStringLiteral("open"));
    // Row 2 of the grid is element 1, the second page.
    EXPECT_EQ(presentation->list_view_content(2, 1), QStringLiteral("Stack"));

    // Letter case aside, a page name selects its page.
    design.calls.clear();
    presentation->switch_to_page(QStringLiteral("cOLOUR"));
    EXPECT_EQ(design.index, 2);
    EXPECT_EQ(design.calls, QStringList{"show Colour"});
    // An unknown name leaves the selected page as it was.
    presentation->switch_to_page(QStringLiteral("missing"));
    EXPECT_EQ(design.index, 2);

    // The third filter loads nothing.
    design.calls.clear();
    // References are cleared as soon as a file is chosen, before the filter is looked at, so that
    // one call is expected even though the three pages stay.
    scripted_dialogs().queue_file(folder.filePath(QStringLiteral("pages.txt")), 3);
    presentation->Open1Click();
    EXPECT_EQ(presentation->count(), 3);
    EXPECT_EQ(design.calls, QStringList{"clear references"});

    // Without the design window as owner a page list is refused.
    Tpresentation_list orphan;
    // Set directly because no dialog is run here; 2 stands for the page list, the kind of file
    // that needs the design window.
    orphan.OpenDialog1.filter_index = 2;
    orphan.load_configuration();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Zuna not identified as owner. Nothing done."});
    EXPECT_EQ(orphan.count(), 0);
}

TEST_F(presentation_lists, the_page_box_follows_every_change_and_update_refreshes_every_thumbnail)
{
    open_page_list({"a", "b", "c"});
    // Row 3 is the page "c"; the button then moves the selected page up by one, giving a, c, b.
    presentation->grid_row = 3;
    presentation->set_grid();
    presentation->speedbutton2->click();
    // The test hands over no names itself, so the new order reached the design window through the
    // list.
    EXPECT_EQ(design.pages, (QStringList{"a", "c", "b"}));
    presentation->delete_all_item->trigger();
    EXPECT_TRUE(design.pages.isEmpty());

    open_page_list({"a", "b"});
    design.calls.clear();
    // The update shows one page after the other and takes the picture each leaves on the clipboard
    // as its thumbnail, hence the widths 10 and 11 below.
    presentation->Update1->trigger();
    EXPECT_EQ(design.calls, (QStringList{"show a", "show b"}));
    EXPECT_EQ(page_of(*presentation, 0).the_metafile.bytes, red_metafile(QSize(10, 10)));
    EXPECT_EQ(page_of(*presentation, 1).the_metafile.bytes, red_metafile(QSize(11, 10)));

    // Grid edits leave the names alone; the stream ends with the automatic-save byte.
    presentation->gridSetEditText(1, 1, QStringLiteral("renamed"));
    EXPECT_EQ(names(*presentation), (QStringList{"a", "b"}));
    presentation->automatic_save_option_menuitem->trigger();
    EXPECT_EQ(presentation->automatic_save_option, 1);
    // The option byte is the last one in the older layout as well, so both generations are written
    // and read back.
    for (const float generation : {current_program_object_version, 3.3f}) {
        const program_generation_scope written(generation);
        const QByteArray bytes = stored_bytes(*presentation);
        EXPECT_EQ(bytes.back(), '\1') << generation;
        Tpresentation_list back(&design);
        load_bytes(back, bytes, generation);
        EXPECT_EQ(back.automatic_save_option, 1) << generation;
        EXPECT_EQ(names(back), (QStringList{"a", "b"})) << generation;
    }
}

// pdfinfo's page size lines of the file.
QStringList presentation_pdf_page_sizes(const QString& file)
{
    QProcess info;
    // Naming a page range, here 1 to 9, makes pdfinfo print a size line for each page instead of a
    // single one for the document.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("9"), file});
    // If the program cannot be started the output is empty and so is the list, which makes the
    // comparison in the test fail.
    info.waitForFinished(20000);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Page ")) && line.contains(QStringLiteral(" size:")))
            lines << line.section(u':', 1).simplified();
    return lines;
}

TEST_F(presentation_lists, the_pdf_has_an_a4_page_per_page_with_a_view_page_in_its_orientation)
{
    // Three pages but two in the PDF: "none" has no view page and is left out without ending the
    // run.
    open_page_list({"landscape", "none", "portrait"});
    const QString file_name = folder.filePath(QStringLiteral("presentation.pdf"));
    // Only one file is queued, so the second call at the end of the test meets an empty script,
    // which counts as Cancel.
    scripted_dialogs().queue_file(file_name);
    ASSERT_TRUE(presentation->generate_pdf_presentation());
    // A4 is 297 by 210 mm; at 72 points to 25.4 mm that rounds to 842 by 595, and portrait swaps
    // the two.
    EXPECT_EQ(presentation_pdf_page_sizes(file_name), (QStringList{"842 x 595 pts (A4)", "595 x 842 pts (A4)"}));
    // Temporary files made on the way to the PDF must not stay in the target folder.
    EXPECT_FALSE(QDir(folder.path()).entryList({QStringLiteral("*.tmp")}).size() > 0);
    QProcess render;
    // A second program renders the pages, which shows that the file can be drawn and not only that
    // its page sizes are readable. A low resolution is enough, as only the number of pictures is
    // checked.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), file_name,
                  folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(20000));
    EXPECT_EQ(render.exitCode(), 0);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("page*.png")}).size(), 2);

    // A cancelled dialog writes nothing.
    EXPECT_FALSE(presentation->generate_pdf_presentation());
}

}  // namespace
