// The script words of the workbook, the outputs, the measurement reports, the batch fit, the
// databases and the bulk analysis, each run through the interpreter into its operation.

#include "engine/tests/engine_window_fixture.h"

#include "engine/config_db_window.h"
#include "engine/password_files.h"
#include "foundation/bulk_analysis.h"
#include "foundation/clipboard_formats.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "platform/outside_instances/tests/thread_instance.h"
#include "platform/spreadsheet/excel_command.h"
#include "test_support/manual_ticks.h"
#include "views/batch_control_window.h"
#include "views/view_list.h"
#include "views/views_list.h"
#include "views/xlsx_file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>

namespace {

// A window that notes the operations it is handed and whose outside instances are threads of the
// test.
class outputs_window : public TKELDO_98_main {
public:
    // The servers are released in the destructor body because the members are destroyed after it:
    // the log and the thread instances are still there while the release talks to them.
    ~outputs_window() override { release_all_ole_servers(); }
    // The two updates are noted first and then carried out by the base class, so the window's
    // state still follows. The export operations below are replaced outright: they leave a note
    // and, where a result is wanted, report success without writing anything.
    void update_data() override
    {
        calls << QStringLiteral("update data");
        TKELDO_98_main::update_data();
    }
    void update_plot() override
    {
        calls << QStringLiteral("update plot");
        TKELDO_98_main::update_plot();
    }
    void write_bitmap() override { calls << QStringLiteral("write bitmap"); }
    bool update_measurement_report() override
    {
        calls << QStringLiteral("update measurement report");
        return true;
    }
    bool copy_measurement_report_to_transfer_folder(const QString& folder) override
    {
        calls << QStringLiteral("copy measurement report to ") + folder;
        return true;
    }
    bool generate_sql_table_for_fit_results() override
    {
        calls << QStringLiteral("generate sql table for fit results");
        return true;
    }
    void write_fit_results_to_sql_table() override { calls << QStringLiteral("write fit results to sql table"); }
    std::unique_ptr<outside_engine_instance> new_ole_server_instance() override
    {
        // The name comes from the size before the push, so the first instance is i1 and the second
        // i2. The vector keeps the instance itself and the window gets its caller. All instances
        // are given the one log, which therefore shows their calls in a single sequence.
        made.push_back(std::make_unique<thread_instance>(QStringLiteral("i") + QString::number(made.size() + 1), log));
        return made.back()->caller();
    }

    QStringList calls;
    call_log log;
    // Declared after the log so that it is destroyed before it: an instance must not outlive the
    // log it was given.
    std::vector<std::unique_ptr<thread_instance>> made;
};

// Puts the recording window in place of the fixture's own and runs script lines through it. Tests
// look at the recorder's notes, the scripted dialogs or the files left in the test folder.
class script_outputs_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        window.reset();
        recorder = new outputs_window;
        // The window pointer owns the object and recorder is a second, plain pointer to it. A test
        // that replaces the window has to set both, otherwise recorder points at a destroyed
        // object.
        window.reset(recorder);
        window->FormCreate();
        create_message_board();
        message_board->clear();
        view_dialog_temporary_string.clear();
        previous_folder = QDir::currentPath();
        // Script lines name files without a folder, such as Book.xlsx. Making the test folder
        // current sends them there; the former folder is kept so that TearDown can go back to it.
        QDir::setCurrent(folder.path());
    }
    // The temporary string and the bulk analysis settings are globals that outlive the window, so
    // they are reset here and do not leak into the next test. The current folder is restored
    // before the base class tears down.
    void TearDown() override
    {
        QDir::setCurrent(previous_folder);
        release_excel();
        reset_bulk_analysis_globals();
        view_dialog_temporary_string.clear();
        engine_window_test::TearDown();
    }
    // The line is handed over whole, as a script of one line; splitting it at the commas is left
    // to the interpreter.
    void run(const QString& line) { window->execute_script({line}); }
    static Treport_window& book() { return *engine_report_window(); }
    // Kind and caption of each dialog shown.
    static QStringList dialogs_shown()
    {
        QStringList shown;
        for (const auto& each : scripted_dialogs().log)
            shown << each.kind + u':' + each.caption;
        return shown;
    }

    manual_ticks ticks;
    outputs_window* recorder = nullptr;
    QString previous_folder;
};

TEST_F(script_outputs_test, words_reach_their_operations_with_their_arguments)
{
    struct word_case {
        const char* line;
        QStringList calls;
    };
    const QStringList update{"update data", "update plot"};
    // A word without arguments has to match the whole line except for case: a trailing blank, a
    // comma or a further item means that nothing runs. The copy word takes an argument, so its
    // line is split at the commas and trimmed: "/Data/Out" arrives with its capitals and "more" is
    // dropped.
    const word_case cases[] = {
        {"update measurement report", QStringList{"update measurement report"} + update},
        {"Update Measurement Report", QStringList{"update measurement report"} + update},
        {"update measurement report ", {}},
        {"update measurement report, now", {}},
        {" Copy Measurement Report To Transfer Folder , /Data/Out , more",
         QStringList{"copy measurement report to /Data/Out"} + update},
        {"copy to bitmap", {"write bitmap"}},
        {"copy to bitmap,", {}},
        {"export results to sql database", {"write fit results to sql table", "update plot"}},
        {"generate sql table for fit results", {"generate sql table for fit results"}},
    };
    for (const word_case& each : cases) {
        // The notes are emptied before the run, so a line that is not recognised has to leave an
        // empty list and cannot pass on the calls of the line before.
        recorder->calls.clear();
        run(QString::fromLatin1(each.line));
        EXPECT_EQ(recorder->calls, each.calls) << each.line;
    }
    // The lines that matched nothing were passed over silently, without a message to the operator.
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(script_outputs_test, words_that_ask_the_operator_open_their_dialogs)
{
    struct dialog_case {
        const char* line;
        QStringList shown;
    };
    // Expected entries are kind, colon, caption, so "open:" is a file dialog without a caption. No
    // answers are queued, so the lists show what is asked when the operator supplies nothing.
    // "save workbook, now" opens nothing, as that word allows no further items, while "load
    // workbook from file" accepts and ignores them.
    const dialog_case cases[] = {
        {"load workbook from file, ignored", {"open:Open"}},
        {"save workbook", {"save:SaveAs"}},
        {"save workbook, now", {}},
        {"save as", {"save:Save configuration to"}},
        {"load data acquisition file and generate batch fit", {"open:Open"}},
        {"prepare von ardenne exsitu batch fit", {"open:"}},
        {"prepare optoplex ngq batch fit", {"open:", "message:"}},
        {"prepare batch fit using optoplex csv files", {"input:Optoplex pane ID"}},
    };
    for (const dialog_case& each : cases) {
        scripted_dialogs().clear();
        run(QString::fromLatin1(each.line));
        EXPECT_EQ(dialogs_shown(), each.shown) << each.line;
    }
}

TEST_F(script_outputs_test, workbook_command_keeps_the_case_excel_command_lowers_it)
{
    run(QStringLiteral("workbook command, write cell text, Hello, Sheet1, 1, 1"));
    EXPECT_EQ(book().read_cell_text(QStringLiteral("Sheet1"), 1, 1), QStringLiteral("Hello"));

    // The temporary string names the file when item 2 is empty; the content is an Excel 2007 book.
    run(QStringLiteral("compose temporary string, run, 2*3, csv"));
    // The items run, 2*3 and csv were composed to "run6.csv", the product being worked out first.
    // The comma with nothing behind it gives the empty item 2 that makes the save fall back on
    // that name.
    run(QStringLiteral("save workbook to file,"));
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("run6.csv"))));
    // The file reader counts cells from 0 and the script words count from 1, so cell(0, 0) is the
    // cell written as 1, 1.
    EXPECT_EQ(plain_text(read_xlsx_file(path(QStringLiteral("run6.csv"))).sheets.front().cell(0, 0)),
              QStringLiteral("Hello"));
    // A given name wins over the temporary string, which still holds run6.csv at this point.
    run(QStringLiteral("save workbook to file, Book.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Book.xlsx"))));
    run(QStringLiteral("save workbook to file, missing/folder/x.xlsx"));
    // The folder does not exist, so the save fails with a message. A count of exactly one also
    // shows that the two successful saves before it were silent.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    // The spreadsheet application gets the whole line in lower case, its file name too.
    write_xlsx_file(workbook(), path(QStringLiteral("book.xlsx")));
    // "BOOK.xlsx" opens book.xlsx and "Hello" is stored as "hello", which shows both the file name
    // and the cell text lowered. The file is read back after the close, so the text has to have
    // reached the disk.
    for (const char* line : {"Excel Command, Connect", "excel command, load, BOOK.xlsx",
                             "excel command, Write Cell Text, 1, 1, Hello", "excel command, close"})
        run(QString::fromLatin1(line));
    EXPECT_FALSE(excel_workbook);
    EXPECT_EQ(plain_text(read_xlsx_file(path(QStringLiteral("book.xlsx"))).sheets.front().cell(0, 0)),
              QStringLiteral("hello"));

    // The new name is item 2 in lower case; the item after it, "B", is not used.
    run(QStringLiteral("rename worksheet, Results A, B"));
    EXPECT_EQ(book().active_sheet_name(), QStringLiteral("results a"));

    scripted_dialogs().queue_file(path(QStringLiteral("run6.csv")));
    // The sheet is changed before the load so that "Hello" can come from nowhere but the file.
    // That file was saved before the renaming, which is why the text is found under Sheet1 again.
    book().write_cell_text(QStringLiteral("results a"), 1, 1, QStringLiteral("changed"));
    run(QStringLiteral("load workbook from file"));
    EXPECT_EQ(book().read_cell_text(QStringLiteral("Sheet1"), 1, 1), QStringLiteral("Hello"));

    // A second sheet is added first, so that clearing has something to remove: one sheet remains,
    // Sheet1, with its first cell empty and the last row back at 0.
    book().create_sheet(QStringLiteral("Second"));
    run(QStringLiteral("clear workbook"));
    EXPECT_EQ(book().no_sheets(), 1);
    EXPECT_TRUE(book().cell_is_empty(QStringLiteral("Sheet1"), 1, 1));
    EXPECT_EQ(book().my_last_row, 0);
}

TEST_F(script_outputs_test, the_workbook_shows_as_modal_dialog_with_its_hint_in_lower_case)
{
    QString hint;
    // This has to be set up before the line runs, because a modal dialog holds run() until it is
    // closed. The timer fires inside the dialog's event loop, reads the hint while it is displayed
    // and closes the window; without it the test would hang.
    QTimer::singleShot(0, [&hint] {
        hint = book().hints->toPlainText();
        book().close();
    });
    run(QStringLiteral("show workbook as modal dialog, Check The Values"));
    EXPECT_EQ(hint, QStringLiteral("check the values"));
    EXPECT_FALSE(book().isVisible());
    // A child of a hidden window is never visible, so isVisible() would prove nothing here.
    // isVisibleTo() asks whether the panel would appear if the workbook were shown again.
    EXPECT_FALSE(book().modaldialog_panel->isVisibleTo(&book()));
}

TEST_F(script_outputs_test, reports_and_exports_into_the_workbook)
{
    const QString reports = path(QStringLiteral("reports"));
    run(QStringLiteral("set measurement report folder, ") + reports);
    // The items are file name, subfolder and the place for the notice: "Run" and "Sub" give
    // reports/Sub/Run.xlsx, and the notice goes to the message board.
    run(QStringLiteral("save workbook to measurement report folder, Run, Sub, message board"));
    EXPECT_TRUE(QFileInfo::exists(reports + QStringLiteral("/Sub/Run.xlsx")));
    // An assertion rather than an expectation, since last() on an empty list is not allowed.
    ASSERT_FALSE(message_board->lines().isEmpty());
    EXPECT_TRUE(message_board->lines().last().endsWith(QStringLiteral(" has been saved.")));
    window->set_sample_description(QStringLiteral("Glass"));
    // The report is looked up by the sample description, "Glass", and the exported workbook gets
    // the same base name beside it.
    write_file_bytes(reports + QStringLiteral("/Glass.json"), "{\"sample\": \"Glass\"}");
    run(QStringLiteral("export measurement report to excel"));
    EXPECT_TRUE(QFileInfo::exists(reports + QStringLiteral("/Glass.xlsx")));

    // Option 0 (no number) asks before a sheet that does not match is erased, option 1 does not.
    book().make_sure_sheet_exists(QStringLiteral("Fit results"));
    book().write_cell_text(QStringLiteral("Fit results"), 1, 1, QStringLiteral("other"));
    // "abc" is not a number and counts as option 0, so the question comes. The queued No has to
    // leave the foreign text in the cell.
    scripted_dialogs().queue_button(dialog_answer::no);
    run(QStringLiteral("export fit results to workbook, abc"));
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_TRUE(scripted_dialogs().log.front().text.startsWith(QStringLiteral("Worksheet format does not match")));
    EXPECT_EQ(book().read_cell_text(QStringLiteral("Fit results"), 1, 1), QStringLiteral("other"));
    scripted_dialogs().clear();
    // The sheet still holds "other" after the refusal, so this run meets the same mismatch; now
    // the title replaces it without a question.
    run(QStringLiteral("export fit results to workbook, 1"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(book().read_cell_text(QStringLiteral("Fit results"), 1, 1), QStringLiteral("Fit results"));

    // The acquisition results with option 2: a sheet that does not match is erased unasked.
    book().make_sure_sheet_exists(QStringLiteral("Data acquisition results"));
    book().write_cell_text(QStringLiteral("Data acquisition results"), 1, 1, QStringLiteral("other"));
    run(QStringLiteral("export data acquisition results to workbook"));
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(book().read_cell_text(QStringLiteral("Data acquisition results"), 2, 2), window->sample_description());
}

TEST_F(script_outputs_test, copy_to_clipboard_puts_the_views_there)
{
    auto page = std::make_unique<TView_list>();
    page->the_boss = window.get();
    page->scaling_mode = 1;
    page->aspect_ratio = 2.0f;
    page->create_element(QStringLiteral("Lines"));
    window->views->the_list.push_back(std::move(page));
    // Known text is put on the clipboard first, so the picture checks below cannot be met by what
    // was there before.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    run(QStringLiteral("copy to clipboard"));
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(offered);
    // An enhanced metafile begins with a header record whose signature, " EMF", stands at byte 40,
    // after the record type, the size and two rectangles (4 + 4 + 16 + 16 bytes).
    EXPECT_EQ(offered->data(emf_mime_type()).mid(40, 4), QByteArray(" EMF"));
    // The image keeps the page's aspect ratio of 2: 2000 wide by 1000 high.
    EXPECT_EQ(qvariant_cast<QImage>(offered->imageData()).size(), QSize(2000, 1000));
}

TEST_F(script_outputs_test, batch_words_drive_the_batch_window)
{
    Tbatch_control& batch = *window->batch_control_window();
    run(QStringLiteral("prepare new batch fit"));
    EXPECT_TRUE(batch.select_sheet(QStringLiteral("Results")));
    EXPECT_TRUE(batch.select_sheet(QStringLiteral("Input options")));

    // A plain batch: the switches of the other kinds off; without samples it ends at once.
    batch.use_zimpa = true;
    batch.single_column = true;
    run(QStringLiteral("start batch fit"));
    EXPECT_FALSE(batch.use_zimpa);
    EXPECT_FALSE(batch.single_column);
    // The clock is there although the operation flag is already false: the start did go through
    // and ended for want of samples.
    EXPECT_NE(batch.my_clock, nullptr);
    EXPECT_FALSE(batch.batch_operation);
    // An empty batch does not stay running, so the flag is raised by hand to give the stop word
    // something to end.
    batch.batch_operation = true;
    run(QStringLiteral("stop batch fit"));
    EXPECT_FALSE(batch.batch_operation);

    batch.add_sample(QStringLiteral("Pane 1"));
    batch.add_sample(QStringLiteral("Pane 2"));
    // The walk through the samples: the first one taken (it has no input spectra), then the
    // question, answered No.
    run(QStringLiteral("loop through batch results"));
    EXPECT_EQ(dialogs_shown(), (QStringList{"message:", "message:Pane 1"}));
    EXPECT_EQ(window->sample_description(), QStringLiteral("Pane 1"));
}

TEST_F(script_outputs_test, database_words_connect_through_the_database_window)
{
    // The connection texts as the window finds them in the per-user folder.
    const QStringList files{QStringLiteral("mysql_1.bin"), QStringLiteral("mysql2_1.bin"), QStringLiteral("ado1.bin")};
    // These files have to exist before FormCreate runs, hence the new window further down. Names
    // ending in .invalid are reserved and never resolve, so the attempts fail without any server
    // being involved.
    write_password_to_file(QStringLiteral("nowhere.invalid:3307"), file_in_application_directory(files[0]));
    write_password_to_file(QStringLiteral("elsewhere.invalid:3308"), file_in_application_directory(files[1]));
    write_password_to_file(QStringLiteral("Provider=MSDASQL;DRIVER={No such driver}"),
                           file_in_application_directory(files[2]));
    // Both pointers are renewed together. The old window is destroyed by the reset, after the new
    // one has been constructed.
    recorder = new outputs_window;
    window.reset(recorder);
    window->FormCreate();
    // The files can go as soon as FormCreate is done: the log below still names both hosts, so the
    // texts were taken over by then.
    for (const QString& file : files)
        QFile::remove(file_in_application_directory(file));

    run(QStringLiteral("connect to first mysql database"));
    run(QStringLiteral("connect to second mysql database"));
    run(QStringLiteral("connect to ado database"));
    // One opening line, then two lines for each attempt, in the order of the words. A failure is
    // logged and does not keep the next word from running.
    EXPECT_EQ(window->generate_sql_database_window().logbook(),
              (QStringList{"Not connected yet ...", "Connecting to nowhere.invalid:3307 ...", "No connection to SQL server",
                           "Connecting to elsewhere.invalid:3308 ...", "No connection to SQL server",
                           "Connecting to Microsoft SQL server ...", "Could not connect to Microsoft SQL server"}));
    EXPECT_EQ(recorder->calls, (QStringList{"update plot", "update plot", "update plot"}));

    // Without an open connection no configuration loads, and the one there stays.
    QByteArray before;
    {
        // The whole configuration is stored as bytes before and after the line, so a change in
        // anything that is stored shows up in one comparison.
        QBuffer buffer(&before);
        buffer.open(QIODevice::WriteOnly);
        window->store_config(buffer);
    }
    run(QStringLiteral("load configuration from sql database, 1"));
    QByteArray after;
    {
        QBuffer buffer(&after);
        buffer.open(QIODevice::WriteOnly);
        window->store_config(buffer);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(window->database_configuration_idx, -1);
}

TEST_F(script_outputs_test, bulk_analysis_sub_commands_are_compared_as_written)
{
    // The path has to end with a slash, because sample and file names are appended to it directly.
    bulk_analysis_path = path(QStringLiteral("bulk")) + u'/';
    bulk_analysis_sample = QStringLiteral("S");
    bulk_analysis_method = QStringLiteral("M");
    ASSERT_TRUE(QDir().mkpath(bulk_analysis_path));
    window->generate_ole_servers(2, nullptr, 0, 0, 0);
    // Creating the two servers may leave lines of its own in the log; they are dropped so that the
    // comparisons begin with the first command.
    recorder->log.clear();

    // "Start" with a capital is not the command: nothing is sent and no folder for sample S
    // appears. "stop " is recognised despite its blank, as sub-commands are trimmed, and goes to
    // the first server alone.
    run(QStringLiteral("bulk analysis command, Start"));
    run(QStringLiteral("bulk analysis command, stop "));
    EXPECT_EQ(recorder->log.lines(), QStringList{"i1 bulk_analysis_stop_remote_fit"});
    EXPECT_FALSE(QFileInfo::exists(bulk_analysis_path + QStringLiteral("S")));

    struct sub_command_case {
        QString line;
        QStringList sent;
    };
    // A copy, so the expected texts and folders built from it stay put when the last command
    // changes the global path.
    const QString root = bulk_analysis_path;
    const auto to_both = [](const QString& sent) { return QStringList{"i1 " + sent, "i2 " + sent}; };
    view_dialog_temporary_string = QStringLiteral("1.5");
    // Server numbers count from 1, so 2 reaches i2 alone, and "two" reaches nobody. The rest of
    // that line is sent with its commas, in lower case and with its leading blank, hence the two
    // spaces after execute_scriptline. Elsewhere text that is not a number counts as 0: mode "abc"
    // sends 0, and parameter "x" gives "0,1.5".
    const sub_command_case cases[] = {
        {"bulk analysis command, send scriptline to external server, 2, Set Master Parameter, m, 3",
         {"i2 execute_scriptline  set master parameter, m, 3"}},
        {"bulk analysis command, send scriptline to external server, two, update data", {}},
        {"bulk analysis command, set file processing mode, abc", to_both("bulk_analysis_file_processing_mode 0")},
        {"bulk analysis command, set global range minimum from temporary string", to_both("global_range_min 1.5")},
        {"bulk analysis command, set global range maximum from temporary string", to_both("global_range_max 1.5")},
        {"bulk analysis command, set fitparameter range minimum from temporary string, x",
         to_both("fit_parameter_value_min 0,1.5")},
        {"bulk analysis command, set fitparameter range maximum from temporary string, 2",
         to_both("fit_parameter_value_max 2,1.5")},
        {"bulk analysis command, start using current method",
         to_both("bulk_analysis_start_remote_fit " + root + ",S,M")},
        {"bulk analysis command, set method of all servers, Fine",
         to_both("configuration_file " + root + "analysis_methods/Fine")},
        {"bulk analysis command, show first server", {"i1 show"}},
        {"bulk analysis command, hide all servers", to_both("hide")},
    };
    for (const sub_command_case& each : cases) {
        recorder->log.clear();
        run(each.line);
        EXPECT_EQ(recorder->log.lines(), each.sent) << each.line.toStdString();
    }
    // Each shown on its tile of the screen.
    recorder->log.clear();
    run(QStringLiteral("bulk analysis command, show all servers"));
    EXPECT_EQ(recorder->log.lines().size(), 10);
    // The pattern is anchored at the end of the line, so of the ten lines it keeps the plain show
    // calls and leaves out the rest.
    EXPECT_EQ(recorder->log.lines().filter(QRegularExpression(QStringLiteral(" show$"))),
              (QStringList{"i1 show", "i2 show"}));

    // Values keep their case and end at the next comma: "Pane 7" is taken and "ignored" is not.
    run(QStringLiteral("bulk analysis command, set sample, Pane 7, ignored"));
    run(QStringLiteral("bulk analysis command, set method, Fine"));
    run(QStringLiteral("bulk analysis command, set transfer folder, /Transfer"));
    EXPECT_EQ(bulk_analysis_sample, QStringLiteral("Pane 7"));
    EXPECT_EQ(bulk_analysis_method, QStringLiteral("Fine"));
    EXPECT_EQ(bulk_analysis_transfer_folder, QStringLiteral("/Transfer"));
    window->set_sample_description(QStringLiteral("Glass 12"));
    run(QStringLiteral("bulk analysis command, set default sample"));
    EXPECT_EQ(bulk_analysis_sample, QStringLiteral("Glass 12"));

    recorder->log.clear();
    // In lower case the command is recognised: calls go out and the sample folder appears, the two
    // things that "Start" did not bring about.
    run(QStringLiteral("bulk analysis command, start"));
    EXPECT_FALSE(recorder->log.lines().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(bulk_analysis_path + QStringLiteral("Glass 12")));

    // The report of the sample's results, by the word whatever follows it.
    const QString method_folder = bulk_analysis_path + QStringLiteral("Glass 12/Fine/");
    write_file_bytes(method_folder + QStringLiteral("a.res"), "fit deviation: \t  0.5\n");
    run(QStringLiteral("bulk analysis write report, now"));
    EXPECT_TRUE(QFileInfo::exists(method_folder + QStringLiteral("Glass 12.csv")));
    // The first report is removed, otherwise the check after the second word would pass on the old
    // file.
    QFile::remove(method_folder + QStringLiteral("Glass 12.csv"));
    run(QStringLiteral("bulk analysis command, write report"));
    EXPECT_TRUE(QFileInfo::exists(method_folder + QStringLiteral("Glass 12.csv")));

    // A results file written, read back by name or by the file dialog, and written again as modified.
    window->ignore_invalid_data_warning = true;
    run(QStringLiteral("bulk analysis command, set file processing mode, 2"));
    const QString results = method_folder + QStringLiteral("b.res");
    run(QStringLiteral("bulk analysis command, write results file, ") + results);
    EXPECT_TRUE(file_bytes(results).startsWith("fit deviation: \t"));
    // The sample's measured spectrum ("b.asc") is missing: its reader says so after each read, once
    // the file dialog (if any) has been answered.
    for (const QString& line : {QStringLiteral("bulk analysis command, read results file, ") + results,
                                QStringLiteral("bulk analysis command, select and read results file")}) {
        // The description is overwritten before each read, so "Glass 12: b", made of the sample
        // and the base name of the file, has to come from the read itself.
        window->set_sample_description(QStringLiteral("other"));
        // An answer is queued for the line that opens the dialog and not for the one that names
        // its file, where it would be left over for a later dialog.
        if (line.contains(QStringLiteral("select")))
            scripted_dialogs().queue_file(results);
        run(line);
        EXPECT_EQ(window->sample_description(), QStringLiteral("Glass 12: b")) << line.toStdString();
    }
    // The modified results go beside the file read last, under the same base name: b.res gives
    // b.rem.
    run(QStringLiteral("bulk analysis command, write modified results file"));
    EXPECT_TRUE(QFileInfo::exists(method_folder + QStringLiteral("b.rem")));

    // A new spectrum in the transfer folder goes to the folder of the sample its line 9 names and
    // becomes a job there, which one fit takes.
    const QString transfer = path(QStringLiteral("Transfer")) + u'/';
    ASSERT_TRUE(QDir().mkpath(transfer));
    run(QStringLiteral("bulk analysis command, set transfer folder, ") + transfer);
    write_file_bytes(transfer + QStringLiteral("c.asc"),
                     "#DATA\n1\n2\n3\n4\n5\n6\n7\nPane 9\n400\t1\n401\t2\n402\t3\n");
    recorder->log.clear();
    run(QStringLiteral("bulk analysis command, move new spectra to sample folder"));
    // Both servers are told of the new sample. The spectrum is moved and not copied, so it has to
    // be gone from the transfer folder.
    EXPECT_EQ(recorder->log.lines(), to_both("bulk_analysis_prepare_new_sample Pane 9"));
    EXPECT_FALSE(QFileInfo::exists(transfer + QStringLiteral("c.asc")));
    // The job lies under the sample named in the file and the current method, "Fine", and not
    // under "Glass 12", the sample set before.
    const QString job_folder = root + QStringLiteral("Pane 9/Fine/");
    EXPECT_TRUE(QFileInfo::exists(job_folder + QStringLiteral("c.fit")));
    // The fit uses up the job: c.fit disappears and c.res with the deviation takes its place, so
    // the same job is not found again.
    run(QStringLiteral("bulk analysis do one fit"));
    EXPECT_FALSE(QFileInfo::exists(job_folder + QStringLiteral("c.fit")));
    EXPECT_TRUE(file_bytes(job_folder + QStringLiteral("c.res")).startsWith("fit deviation: \t"));

    // Comes last because it redirects the global path. The comparison shows that the folder is
    // taken as written, with its capital and its closing slash.
    run(QStringLiteral("bulk analysis command, set path, ") + transfer);
    EXPECT_EQ(bulk_analysis_path, transfer);
}

}  // namespace
