/*
 * Exercises presentations, which are lists of configuration files stepped through as pages, and
 * the PDF reports built from view pages, by calling a TMovrel_designer directly. Most presentation
 * tests save their pages first, list them against a folder and then step by index. The number of
 * integral quantities marks a configuration: pages are saved with different counts, so the count
 * after a step tells what was loaded or written. Dialog answers are queued before the call that
 * asks for them, and the dialog log is read afterwards. The PDF tests read their results back with
 * the external programs pdfinfo and pdftoppm.
 */
#include "engine/demo_configuration.h"
#include "engine/movrel_designer.h"
#include "engine/tests/engine_window_fixture.h"

#include "integral_quantities/int_quant_list.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "objects/fields/color_factors.h"
#include "test_support/scripted_user_dialogs.h"
#include "test_support/transfer_servers.h"
#include "views/action_views.h"
#include "views/metafile_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

namespace {

// Swaps the base fixture's window for a TMovrel_designer holding the demo configuration, and adds
// the helpers that save, list and show pages.
class design_presentations_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The undo directory is emptied before any window is built and again in TearDown once the
        // designer is gone, so no test meets undo files of another.
        clear_undo_directory();
        engine_window_test::SetUp();
        // The base fixture's own window goes before the designer is made, so the two main windows
        // do not exist side by side.
        window.reset();
        // The colour factors are a global that can already exist when this runs, so they are made
        // only when the pointer is null.
        if (!the_color_factors)
            create_the_color_factors();
        designer = std::make_unique<TMovrel_designer>();
        designer->FormCreate({QStringLiteral("-Embedding")});
        build_demo_configuration(*designer);
        designer->update_data();
        // Some tests compare the complete list of messages, so whatever the set-up raised has to
        // be dropped here.
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        // The designer is destroyed while the base fixture is still set up, and the undo directory
        // is cleared last, when no window is left.
        designer.reset();
        engine_window_test::TearDown();
        clear_undo_directory();
    }

    // The configuration shown, with that many integral quantities, saved as the page.
    void save_page(const QString& name, int32_t quantities)
    {
        // Clearing first makes the count exact whatever was shown before: saving A with 1 and then
        // B with 2 stores 2 in B, not 3.
        designer->int_quants->clear();
        for (int32_t i = 0; i < quantities; ++i)
            designer->int_quants->new_item(QStringLiteral("Color coordinate"));
        // The target is put straight into the save dialog's fields, so callers queue no answer for
        // a page they save.
        designer->ObjectSaveDialog.take(path(name));
        designer->ObjectSaveDialog.filter_index = 1;
        // A fatal assertion in a helper leaves only the helper; the calling test runs on, already
        // marked as failed.
        ASSERT_TRUE(designer->save_configuration());
    }
    // The number of integral quantities the page file holds, loaded in a second window.
    int32_t quantities_in(const QString& name)
    {
        // The file is loaded into the designer itself and replaces the configuration shown, so
        // call this only after the checks on the shown page are done.
        designer->OpenDialog1.take(path(name));
        EXPECT_TRUE(designer->load_configuration());
        return designer->int_quants->count();
    }
    void show_page(int32_t index)
    {
        // The two calls together make one step: the page left is saved if automatic saving is on,
        // then the page of this index is loaded.
        designer->set_presentation_page_index(index);
        designer->update_presentation();
    }
    // The presentation folder with the pages, automatic saving off and the first page shown.
    void open_pages(const QStringList& pages)
    {
        Tpresentation_list& show = designer->presentation();
        // The folder carries its trailing slash, the form in which Newpresentation1Click() leaves
        // presentation_path as well.
        designer->presentation_path = folder.path() + QStringLiteral("/");
        // The names go into the page control first because the list is filled from it; the other
        // way round the list would miss them.
        designer->set_presentation_page_names(pages);
        show.fill_list_from_control();
        show_page(0);
    }

    // Made anew in SetUp for each test and released in TearDown before the base fixture goes.
    std::unique_ptr<TMovrel_designer> designer;
};

// pdfinfo's number of pages of the file.
int pdf_pages(const QString& file)
{
    // Waits without a time limit. When no "Pages:" line comes back, as when the program cannot be
    // started or the file cannot be read, the result is -1, which matches no expected count.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(-1);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.section(u':', 1).trimmed().toInt();
    return -1;
}

// The first page of the PDF rendered at 60 dots per inch.
QImage first_pdf_page(const QString& file, const QString& prefix)
{
    QProcess render;
    // With -singlefile the output is named prefix.png without a page number, which is the name
    // read back below. If rendering fails the image is null, so the caller checks isNull() before
    // using it.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-singlefile"),
                                              QStringLiteral("-png"), file, prefix});
    render.waitForFinished(-1);
    return QImage(prefix + QStringLiteral(".png"));
}

// Whether the band of rows (fractions of the height) holds a dark pixel.
bool band_has_ink(const QImage& picture, double from, double to)
{
    // The upper bound is exclusive: for a picture 702 rows high, 0.0 to 0.03 covers rows 0 to 20,
    // and a bound of 1.0 ends at the last row. Greys of 230 and lighter count as paper.
    for (int y = int(from * picture.height()); y < int(to * picture.height()); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 230)
                return true;
    return false;
}

// Follows the counts through the files. A starts with 1 and is left with 3, so A.mvd gets 3 and
// backup_A.mvd keeps 1. B starts with 2 and is finally left empty, so B.mvd gets 0 and
// backup_B.mvd keeps 2.
TEST_F(design_presentations_test, stepping_with_automatic_saving_keeps_a_backup_and_names_the_page_shown)
{
    save_page(QStringLiteral("A.mvd"), 1);
    save_page(QStringLiteral("B.mvd"), 2);
    open_pages({QStringLiteral("A.mvd"), QStringLiteral("B.mvd")});
    EXPECT_EQ(designer->int_quants->count(), 1);
    EXPECT_EQ(designer->last_presentation_index, 0);
    EXPECT_TRUE(designer->status_panel->isHidden());

    designer->presentation().automatic_save_option = 1;
    designer->int_quants->new_item(QStringLiteral("Color coordinate"));  // A changed: 2 quantities
    designer->int_quants->new_item(QStringLiteral("Color coordinate"));  // 3
    show_page(1);
    EXPECT_EQ(designer->int_quants->count(), 2);  // B shown
    EXPECT_EQ(designer->last_presentation_index, 1);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("backup_A.mvd"))));

    show_page(0);  // B saved unchanged, A restored as saved
    EXPECT_EQ(designer->int_quants->count(), 3);

    // Steps with saving off still follow the page shown: switching it on saves under that name.
    designer->presentation().automatic_save_option = 0;
    // If this step did not move last_presentation_index to B, the save on the way back would write
    // the emptied configuration over A.mvd, and A would come back with 0 instead of 3.
    show_page(1);
    designer->presentation().automatic_save_option = 1;
    designer->int_quants->clear();  // B changed: none
    show_page(0);
    EXPECT_EQ(designer->int_quants->count(), 3);
    // Saving goes off before the files are read back, because each quantities_in() replaces the
    // configuration shown.
    designer->presentation().automatic_save_option = 0;
    EXPECT_EQ(quantities_in(QStringLiteral("B.mvd")), 0);
    EXPECT_EQ(quantities_in(QStringLiteral("backup_B.mvd")), 2);
    EXPECT_EQ(quantities_in(QStringLiteral("backup_A.mvd")), 1);
    EXPECT_EQ(quantities_in(QStringLiteral("A.mvd")), 3);
}

// The step counts as taken although nothing was loaded: the index moves to 1 while the one
// quantity of A stays in memory.
TEST_F(design_presentations_test, a_missing_page_keeps_the_configuration_and_says_so)
{
    save_page(QStringLiteral("A.mvd"), 1);
    open_pages({QStringLiteral("A.mvd"), QStringLiteral("gone.mvd")});
    show_page(1);
    EXPECT_EQ(designer->int_quants->count(), 1);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Loading of configuration failed!\n\r") + path(QStringLiteral("gone.mvd"))});
    EXPECT_EQ(designer->last_presentation_index, 1);
}

TEST_F(design_presentations_test, website_pages_are_downloaded_from_the_template_site)
{
    transfer_servers& servers = transfer_servers::shared();
    ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
    // The address is a global that outlives the test, so it is kept here and put back after the
    // last download.
    const QString saved_address = configuration_template_address;
    configuration_template_address = servers.http_address();
    QDir().mkpath(servers.http_root() + QStringLiteral("/web"));
    save_page(QStringLiteral("A.mvd"), 2);
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("A.mvd")), servers.http_root() + QStringLiteral("/web/A.mvd")));
    // Emptied so that the 2 quantities expected below can come only from the downloaded page.
    designer->int_quants->clear();

    // open_pages() does not fit here: it would set the local folder and show the first page before
    // the website flag is on.
    designer->presentation_path = QStringLiteral("web/");
    designer->set_presentation_page_names({QStringLiteral("A.mvd"), QStringLiteral("gone.mvd")});
    designer->presentation().fill_list_from_control();
    designer->presentation_path_refers_to_website = true;
    show_page(0);
    // The download lands in a fixed file in the application directory, and that file is then
    // loaded like any local configuration.
    EXPECT_EQ(designer->OpenDialog1.file_name,
              file_in_application_directory(QStringLiteral("___configuration_download.mvd")));
    EXPECT_EQ(designer->int_quants->count(), 2);

    scripted_dialogs().clear();
    // gone.mvd was not put on the server, so the download fails; as with a missing local file, the
    // configuration stays and the index moves on.
    show_page(1);
    configuration_template_address = saved_address;
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("Download failed - sorry!")));
    EXPECT_EQ(designer->int_quants->count(), 2);
    EXPECT_EQ(designer->last_presentation_index, 1);
}

TEST_F(design_presentations_test, a_page_link_switches_to_its_page_once_the_click_is_over)
{
    save_page(QStringLiteral("A.mvd"), 1);
    save_page(QStringLiteral("B.mvd"), 2);
    open_pages({QStringLiteral("A.mvd"), QStringLiteral("B.mvd")});
    ASSERT_EQ(designer->int_quants->count(), 1);
    TView_list* page = designer->views->selected_page();
    ASSERT_NE(page, nullptr);
    auto* link = dynamic_cast<project_page_link*>(page->create_element(QStringLiteral("Presentation page link")));
    ASSERT_NE(link, nullptr);
    // Written in other case than the listed "B.mvd": the link has to find its page regardless of
    // case.
    link->the_external_file = QStringLiteral("b.MVD");
    // A non-empty marker, so that the empty string after the click proves that click() cleared it.
    designer->view_command = QStringLiteral("untouched");
    link->click(0, 0, false);
    EXPECT_TRUE(designer->view_command.isEmpty());
    EXPECT_EQ(designer->last_presentation_index, 0) << "the page the element lies on stays during the click";
    // The step waits in the event queue until here. Loading B replaces the view pages, and the
    // link lies on one of them, so it must not happen while click() is still running.
    QCoreApplication::processEvents();
    EXPECT_EQ(designer->last_presentation_index, 1);
    EXPECT_EQ(designer->int_quants->count(), 2);
}

TEST_F(design_presentations_test, adding_the_configuration_makes_the_last_page_the_one_shown)
{
    save_page(QStringLiteral("A.mvd"), 1);
    open_pages({QStringLiteral("A.mvd")});
    // A now has 2 quantities in memory, and the new page is expected to take over this changed
    // state, not the 1 stored in A.mvd.
    designer->int_quants->new_item(QStringLiteral("Color coordinate"));
    scripted_dialogs().queue_text(QStringLiteral("C.mvd"));
    designer->Addconfigurationtopresentation1Click();
    EXPECT_EQ(scripted_dialogs().log.at(0).caption, QStringLiteral("New presentation page"));
    EXPECT_EQ(designer->presentation_page_names(), (QStringList{"A.mvd", "C.mvd"}));
    EXPECT_EQ(designer->presentation().element(1)->name(), QStringLiteral("C.mvd"));
    EXPECT_EQ(designer->last_presentation_index, 1);
    EXPECT_EQ(designer->int_quants->count(), 2);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("C.mvd"))));
}

TEST_F(design_presentations_test, a_presentation_without_a_file_refuses_a_page_and_writes_nothing)
{
    designer->presentation_path.clear();
    designer->Newpresentation1Click();  // its file dialog cancelled
    ASSERT_TRUE(designer->presentation_path.isEmpty());
    // With an empty folder the page name alone would be a relative path, and the file would land
    // in the working directory; hence its listing is compared before and after.
    const QDir working = QDir::current();
    const QStringList before = working.entryList(QDir::Files);
    scripted_dialogs().queue_text(QStringLiteral("page.mvd"));
    designer->Addconfigurationtopresentation1Click();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("The presentation has no folder yet: save it first.")});
    EXPECT_EQ(working.entryList(QDir::Files), before);
    EXPECT_TRUE(designer->presentation_page_names().isEmpty());
}

TEST_F(design_presentations_test, the_batch_control_adds_the_current_view_as_a_report_page)
{
    ASSERT_GT(designer->views->count(), 0);
    designer->the_report->new_report();
    // The count before the call is also the index of the page added. The cast to a reference
    // throws if that element is no metafile_view, which fails the test.
    const int32_t before = designer->the_report->count();
    designer->batch_add_view_to_pdf_report();
    ASSERT_EQ(designer->the_report->count(), before + 1);
    EXPECT_FALSE(dynamic_cast<metafile_view&>(*designer->the_report->element(before)).empty);
}

TEST_F(design_presentations_test, a_titled_report_of_three_pages_gives_three_pdf_pages_with_title_and_frame)
{
    ASSERT_GT(designer->views->count(), 0);
    // The window gets a fixed size and is shown before its view is captured.
    designer->resize(800, 600);
    designer->show();
    QApplication::processEvents();
    designer->the_report->new_report();
    // Each press of D adds the current view to the report, so three presses give three pages.
    for (int i = 0; i < 3; ++i) {
        int key = Qt::Key_D;
        designer->process_key_input(key, Qt::NoModifier);
    }
    ASSERT_EQ(designer->the_report->count(), 3);
    EXPECT_FALSE(dynamic_cast<metafile_view&>(*designer->the_report->element(0)).empty);
    designer->the_report->the_title->object_name = QStringLiteral("TITLE TITLE TITLE TITLE");
    const QString file = path(QStringLiteral("report.pdf"));
    scripted_dialogs().queue_file(file);
    designer->generate_pdf_report();
    EXPECT_EQ(pdf_pages(file), 3);
    const QImage page = first_pdf_page(file, path(QStringLiteral("report_page")));
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(band_has_ink(page, 0.0, 0.03));    // the title
    EXPECT_FALSE(band_has_ink(page, 0.6, 1.0));    // below the 400 + 5200 frame: empty
    EXPECT_TRUE(band_has_ink(page, 0.04, 0.56));   // the picture

    // Without a view page, or cancelled, nothing is written.
    scripted_dialogs().queue_cancel();
    designer->generate_pdf_report();
    // The one PDF counted is report.pdf from above; the cancelled call must not add a second.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
}

TEST_F(design_presentations_test, the_pdf_of_a_presentation_has_a_page_per_view_page_of_every_page)
{
    ASSERT_GT(designer->views->count(), 0);
    // Pages whose configurations have three and one view pages.
    const auto view_pages = [this](int32_t wanted) {
        // Grows or shrinks the list to exactly the wanted number, so it works whatever the demo
        // configuration holds.
        while (designer->views->count() < wanted)
            designer->views->new_item(QStringLiteral("View"));
        while (designer->views->count() > wanted)
            designer->views->delete_last_item_no_question();
    };
    view_pages(3);
    save_page(QStringLiteral("A.mvd"), 0);
    view_pages(1);
    save_page(QStringLiteral("B.mvd"), 0);
    open_pages({QStringLiteral("A.mvd"), QStringLiteral("B.mvd")});
    // The designer held B's single view page before open_pages(), so 3 proves that A was really
    // loaded.
    ASSERT_EQ(designer->views->count(), 3);
    const QString file = path(QStringLiteral("show.pdf"));
    scripted_dialogs().queue_file(file);
    designer->generate_pdf_of_whole_presentation();
    // Three view pages of A and one of B make 4. The run steps through the presentation and ends
    // on its last page, index 1.
    EXPECT_EQ(pdf_pages(file), 4);
    EXPECT_EQ(designer->last_presentation_index, 1);
}

TEST_F(design_presentations_test, a_project_shows_its_first_page_without_saving_over_it)
{
    save_page(QStringLiteral("A.mvd"), 1);
    save_page(QStringLiteral("B.mvd"), 2);
    open_pages({QStringLiteral("A.mvd"), QStringLiteral("B.mvd")});
    Tpresentation_list& show = designer->presentation();
    // Saving is on only while the project is written, then toggled back. The project thus stores
    // "on", and a round that starts with saving off shows that the stored value does not win.
    show.toggle_automatic_save_option();  // stored with the project: on
    scripted_dialogs().queue_file(path(QStringLiteral("show.zqp")));
    show.SaveAs1Click();
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("show.zqp"))));
    show.toggle_automatic_save_option();
    // The exact bytes are kept, so a rewrite of A.mvd shows up even where the number of quantities
    // would stay the same.
    const QByteArray page_a = file_bytes(path(QStringLiteral("A.mvd")));

    // Opened by the window's open dialog, by "Presentation" > "Load": the first page is shown as
    // stored, and the saving chosen before the load holds, its menu item ticked accordingly.
    struct load_case {
        const char* way;
        uint8_t saving;
    };
    for (const load_case& c : {load_case{"open dialog", 0}, load_case{"Load", 1}, load_case{"open dialog", 1}}) {
        SCOPED_TRACE(std::string(c.way) + " " + std::to_string(c.saving));
        show_page(1);
        show.automatic_save_option = c.saving;
        show.automatic_save_option_menuitem->setChecked(c.saving != 0);
        // Leaves an unsaved change on B. Written over the first page by mistake, it would alter
        // A.mvd.
        designer->int_quants->new_item(QStringLiteral("Color coordinate"));
        // With the control emptied, the names checked below can come only from the project file.
        designer->set_presentation_page_names({});
        if (c.way == std::string("Load")) {
            scripted_dialogs().queue_file(path(QStringLiteral("show.zqp")), 1);
            designer->Loadpresentation1Click();
        } else {
            designer->OpenDialog1.take(path(QStringLiteral("show.zqp")));
            // The call returns false for a project file although its first page is loaded, as the
            // checks below show.
            EXPECT_FALSE(designer->load_configuration());
        }
        EXPECT_EQ(designer->presentation_page_names(), (QStringList{"A.mvd", "B.mvd"}));
        EXPECT_EQ(designer->last_presentation_index, 0);
        EXPECT_EQ(designer->int_quants->count(), 1);
        EXPECT_EQ(file_bytes(path(QStringLiteral("A.mvd"))), page_a);
        EXPECT_EQ(show.automatic_save_option, c.saving);
        EXPECT_EQ(show.automatic_save_option_menuitem->isChecked(), c.saving != 0);
        // Off again, so that the next round's step to B does not save the configuration over
        // A.mvd.
        show.automatic_save_option = 0;
    }

    // "Load" cancelled: the page shown stays with its changes.
    show_page(1);
    // B comes from its file with 2 quantities, so 3 after the cancel means the unsaved one
    // survived; it also shows that the loads above left B.mvd unchanged.
    designer->int_quants->new_item(QStringLiteral("Color coordinate"));
    scripted_dialogs().queue_cancel();
    designer->Loadpresentation1Click();
    EXPECT_EQ(designer->int_quants->count(), 3);
    EXPECT_EQ(designer->last_presentation_index, 1);
}

// The close query asks first whether to close, then, with a presentation, whether to save it; with
// do_not_ask_if_exit the presentation saves itself and nothing is asked.
TEST_F(design_presentations_test, closing_asks_to_close_then_to_save_the_presentation)
{
    Tpresentation_list& show = designer->presentation();
    const QString project = path(QStringLiteral("show.zqp"));
    // The presentation is saved under the name held by its open dialog, so this makes show.zqp the
    // project file.
    show.OpenDialog1.take(project);
    const QString close_question = QStringLiteral("Are you sure to close the program? (All changes will be lost!)");
    const QString save_question = QStringLiteral("Save presentation changes?");
    // One run of the close query: the answers in the order they are given, the expected result,
    // whether the project file is rewritten, and the questions expected.
    struct row {
        std::vector<dialog_answer> answers;
        bool closes, saved;
        QStringList asked;
    };
    const row rows[] = {
        {{dialog_answer::no}, false, false, {close_question}},
        {{dialog_answer::yes, dialog_answer::no}, true, false, {close_question, save_question}},
        {{dialog_answer::yes, dialog_answer::yes}, true, true, {close_question, save_question}},
    };
    // Picks the two questions out of the log in the order shown, leaving out other dialogs such as
    // the file dialog.
    const auto asked = [&] {
        QStringList texts;
        for (const auto& shown : scripted_dialogs().log)
            if (shown.text == close_question || shown.text == save_question)
                texts << shown.text;
        return texts;
    };
    for (const row& r : rows) {
        // A marker that no real project file equals, so any save can be told by the changed
        // content.
        write_file_bytes(project, "before");
        scripted_dialogs().clear();
        for (const dialog_answer answer : r.answers)
            scripted_dialogs().queue_button(answer);
        EXPECT_EQ(designer->FormCloseQuery(), r.closes);
        EXPECT_EQ(asked(), r.asked);
        EXPECT_EQ(file_bytes(project) != "before", r.saved);
    }

    // A save that did not happen keeps the window open: the file dialog cancelled, or a file that
    // cannot be written (a folder stands under its name).
    const QString unwritable = path(QStringLiteral("folder.zqp"));
    ASSERT_TRUE(QDir().mkpath(unwritable));
    for (const QString& file : {path(QStringLiteral("new.zqp")), unwritable}) {
        SCOPED_TRACE(file.toStdString());
        // Both files get the same three answers: yes to closing, yes to saving, and a cancel for
        // the file dialog. The close query must return false either way.
        show.OpenDialog1.take(file);
        scripted_dialogs().clear();
        scripted_dialogs().queue_button(dialog_answer::yes);
        scripted_dialogs().queue_button(dialog_answer::yes);
        scripted_dialogs().queue_cancel();
        EXPECT_FALSE(designer->FormCloseQuery());
        EXPECT_EQ(asked(), (QStringList{close_question, save_question}));
    }
    // The loop left the folder's name in the dialog, so the writable project is set again.
    show.OpenDialog1.take(project);

    write_file_bytes(project, "before");
    scripted_dialogs().clear();
    do_not_ask_if_exit = true;
    const bool closes = designer->FormCloseQuery();
    // The flag is global and is reset before the checks, so that later close queries ask again.
    do_not_ask_if_exit = false;
    EXPECT_TRUE(closes);
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_NE(file_bytes(project), "before");
}

// "New" asks for the project file first: Cancel keeps the pages, their folder and the page box.
TEST_F(design_presentations_test, a_new_presentation_cancelled_changes_nothing)
{
    Tpresentation_list& show = designer->presentation();
    const QString pages_folder = folder.path() + QStringLiteral("/pages/");
    designer->presentation_path = pages_folder;
    designer->set_presentation_page_names({QStringLiteral("A.mvd"), QStringLiteral("B.mvd")});
    show.fill_list_from_control();
    // Serialises the list into memory, so the comparison covers everything the list stores and not
    // just the page names.
    const auto list_bytes = [&show] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        show.store_config(buffer);
        return bytes;
    };
    const QByteArray before = list_bytes();
    scripted_dialogs().queue_cancel();
    designer->Newpresentation1Click();
    EXPECT_EQ(list_bytes(), before);
    EXPECT_EQ(designer->presentation_path, pages_folder);
    EXPECT_EQ(designer->presentation_page_names(), (QStringList{QStringLiteral("A.mvd"), QStringLiteral("B.mvd")}));

    // Accepted this time: the project file is written at once, its folder becomes the presentation
    // folder and the old pages are dropped.
    scripted_dialogs().queue_file(path(QStringLiteral("new.zqp")), 1);
    designer->Newpresentation1Click();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("new.zqp"))));
    EXPECT_EQ(designer->presentation_path, folder.path() + QStringLiteral("/"));
    EXPECT_TRUE(designer->presentation_page_names().isEmpty());
}

}  // namespace
