/*
 * Feeds script lines to excel_command and checks what they cause: the returned bool, the messages
 * caught by the scripted dialogs, the lines on the message board and the workbook files read back
 * from disk. The application and the workbook live in the globals excel and excel_workbook, which
 * outlast a single command, so TearDown releases them and a test that starts over does so itself.
 * Dialog messages pile up until cleared, which is why the tests clear them before a step whose
 * messages they count.
 */
#include "foundation/message_board.h"
#include "platform/spreadsheet/excel_command.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/xls_file.h"
#include "views/xlsx_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A board to read the lines from, and no application or workbook left over between tests.
class excel_command_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, where the workbook files
        // would have no folder to go to.
        ASSERT_TRUE(folder.isValid());
        create_message_board();
        // Tests compare the board's lines as a whole list, so it has to start empty.
        message_board->clear();
        show_error_message_popups = true;
    }
    void TearDown() override { release_excel(); }

    // A book of two sheets whose second is the active one when read.
    QString book_file(const QString& name, bool excel_97)
    {
        workbook book;
        // The sheet model counts rows and columns from 0, while the commands count from 1: the
        // number set at (1, 1) is cell B2, which a command addresses as 2,2.
        book.sheets.front().set_text(0, 0, QStringLiteral("first"));
        book.sheets.front().set_number(1, 1, 2.5);
        const QString path = folder.filePath(name);
        excel_97 ? write_xls_file(book, path) : write_xlsx_file(book, path);
        return path;
    }

    // Removed with its files when the fixture is destroyed after each test, so tests can reuse a
    // name such as book.xlsx.
    QTemporaryDir folder;
};

QString system_python()
{
    // The system interpreter is preferred because the python3-openpyxl package installs for it;
    // another python3 that comes first on the PATH may lack the module.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// The cells of the first sheet as openpyxl reads them, "A1=value" one per line.
QString cells_read_by_openpyxl(const QString& path)
{
    // Empty cells are skipped and the rest come row by row, so the output has a fixed order and
    // can be compared as one string.
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "for row in sheet.iter_rows():\n"
        "    for c in row:\n"
        "        if c.value is not None: print(f'{c.coordinate}={c.value}')\n");
    QProcess python;
    // The path goes in as an argument of its own, without a shell, so spaces in it need no
    // quoting.
    python.start(system_python(), {QStringLiteral("-c"), script, path});
    // Waits up to two minutes. A failure comes back as text instead of stopping the test, so the
    // caller's comparison fails and prints the reason.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return QStringLiteral("openpyxl failed (`make deps` installs python3-openpyxl): ") +
               QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace

TEST_F(excel_command_test, connect_is_found_in_any_letter_case_and_reuses_the_running_application)
{
    for (const char* line : {"excel,connect", " excel , Connect ", "EXCEL,CONNECT\t"}) {
        ASSERT_TRUE(excel_command(QString::fromLatin1(line))) << line;
        ASSERT_TRUE(excel);
        EXPECT_FALSE(excel->visible());
    }
    // This second owner keeps the application alive when release_excel drops the global, so the
    // next connect has a running one to find and must return the same object.
    const auto first = excel;
    release_excel();
    ASSERT_TRUE(excel_command(QStringLiteral("excel,connect")));
    EXPECT_EQ(excel, first);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(excel_command_test, load_write_and_close_leave_a_workbook_that_openpyxl_reads)
{
    const QString path = book_file(QStringLiteral("book.xlsx"), false);
    // Row 3, column 2 is cell B3. The blanks around the arguments are part of the test: " new text
    // " has to arrive in the cell as "new text".
    for (const QString& line : {QStringLiteral("excel,connect"), QStringLiteral("excel, load, ") + path,
                                QStringLiteral("excel, write cell text, 3, 2, new text "),
                                QStringLiteral("excel,read cell,3,2"), QStringLiteral("excel, Close")})
        ASSERT_TRUE(excel_command(line)) << line.toStdString();
    // The single message is the value shown by the read command; the write and the close add none.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("new text")});
    // The close command empties both globals, whereas quit called on the application itself leaves
    // excel_workbook set to a closed workbook.
    EXPECT_FALSE(excel);
    EXPECT_FALSE(excel_workbook);
    EXPECT_EQ(cells_read_by_openpyxl(path), QStringLiteral("A1=first\nB2=2.5\nB3=new text\n"));
}

TEST_F(excel_command_test, an_excel_97_workbook_is_saved_as_excel_97)
{
    const QString path = book_file(QStringLiteral("book.xls"), true);
    for (const QString& line : {QStringLiteral("excel,connect"), QStringLiteral("excel,open,") + path,
                                QStringLiteral("excel,write cell text,1,3,added"), QStringLiteral("excel,close")})
        ASSERT_TRUE(excel_command(line)) << line.toStdString();
    // Read back with the Excel 97 reader, because the save has to keep the format the file was
    // opened in. Column 3 of the command is index 2 here.
    const workbook book = read_xls_file(path);
    EXPECT_EQ(plain_text(book.sheets.front().cell(0, 0)), QStringLiteral("first"));
    EXPECT_EQ(plain_text(book.sheets.front().cell(0, 2)), QStringLiteral("added"));
}

TEST_F(excel_command_test, quitting_with_alerts_on_asks_before_unsaved_changes_are_lost)
{
    for (const bool save : {true, false}) {
        // Written anew in each round, because the round that answers yes leaves "changed" in the
        // first cell and the other round expects "first".
        const QString path = book_file(QStringLiteral("asked.xlsx"), false);
        ASSERT_TRUE(excel_command(QStringLiteral("excel,connect")));
        ASSERT_TRUE(excel_command(QStringLiteral("excel,load,") + path));
        ASSERT_TRUE(excel_command(QStringLiteral("excel,write cell text,1,1,changed")));
        // Clears what the commands before may have left, so that the list compared below holds
        // just the question asked by quit.
        scripted_dialogs().clear();
        scripted_dialogs().queue_button(save ? dialog_answer::yes : dialog_answer::no);
        excel->quit();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Do you want to save the changes you made to ") + path + u'?'});
        EXPECT_EQ(plain_text(read_xlsx_file(path).sheets.front().cell(0, 0)),
                  save ? QStringLiteral("changed") : QStringLiteral("first"));
        // The global still owns the workbook object, so it can be asked after quit has closed it.
        EXPECT_FALSE(excel_workbook->is_open());
        // The ended application is still in the global, yet it refuses the call, and the command
        // turns that into false.
        EXPECT_FALSE(excel_command(QStringLiteral("excel,show")));
        // Drops the ended application, so that the next round connects to a running one.
        release_excel();
    }
}

TEST_F(excel_command_test, show_and_hide_the_workbook_windows)
{
    ASSERT_TRUE(excel_command(QStringLiteral("excel,connect")));
    ASSERT_TRUE(excel_command(QStringLiteral("excel,load,") + book_file(QStringLiteral("b.xlsx"), false)));
    ASSERT_TRUE(excel_workbook->window());
    // A new application is hidden, and a workbook loaded into it has to stay hidden as well until
    // the show command.
    EXPECT_FALSE(excel_workbook->window()->isVisible());
    ASSERT_TRUE(excel_command(QStringLiteral("excel,show")));
    EXPECT_TRUE(excel->visible());
    EXPECT_TRUE(excel_workbook->window()->isVisible());
    // The title is the bare file name, without the temporary folder.
    EXPECT_EQ(excel_workbook->window()->windowTitle(), QStringLiteral("b.xlsx"));
    ASSERT_TRUE(excel_command(QStringLiteral("excel,hide")));
    EXPECT_FALSE(excel_workbook->window()->isVisible());
}

TEST_F(excel_command_test, refused_calls_give_false_and_say_why)
{
    const QString path = book_file(QStringLiteral("book.xlsx"), false);
    struct refused_case {
        QString line;
        QString reason;
    };
    // With neither object present, show and load ask for the application, while read cell and
    // close ask for the workbook.
    const refused_case before_connect[] = {
        {QStringLiteral("excel,show"), QStringLiteral("No spreadsheet application: connect to one first.")},
        {QStringLiteral("excel,load,") + path, QStringLiteral("No spreadsheet application: connect to one first.")},
        {QStringLiteral("excel,read cell,1,1"), QStringLiteral("No workbook: load or open one first.")},
        {QStringLiteral("excel,close"), QStringLiteral("No workbook: load or open one first.")},
    };
    for (const refused_case& c : before_connect) {
        scripted_dialogs().clear();
        EXPECT_FALSE(excel_command(c.line)) << c.line.toStdString();
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        // Compares the end only, as the text before the reason names the command and differs from
        // case to case.
        EXPECT_TRUE(scripted_dialogs().messages().front().endsWith(c.reason)) << c.line.toStdString();
    }

    ASSERT_TRUE(excel_command(QStringLiteral("excel,connect")));
    const QString not_a_book = folder.filePath(QStringLiteral("text.xlsx"));
    {
        // The inner block closes the file at its end, so the text is on disk before the load reads
        // it.
        QFile file(not_a_book);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("no workbook") > 0);
    }
    // The two files fail at different steps: the missing one when its signature is to be read, the
    // text file in the Excel 2007 reader. Both have to give the same opening words.
    for (const QString& file : {folder.filePath(QStringLiteral("missing.xlsx")), not_a_book}) {
        scripted_dialogs().clear();
        EXPECT_FALSE(excel_command(QStringLiteral("excel,load,") + file));
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral(
            "Spreadsheet command \"load\" failed: The workbook ") + file + QStringLiteral(" cannot be opened: ")));
    }
    EXPECT_FALSE(excel_workbook);

    ASSERT_TRUE(excel_command(QStringLiteral("excel,load,") + path));
    // A row that is no number is refused like one out of range. Zero fails because counting starts
    // at 1, and 16385 is one past the last column of an xlsx sheet, 16384.
    for (const QString& line : {QStringLiteral("excel,read cell,x,1"), QStringLiteral("excel,read cell,1,0"),
                                QStringLiteral("excel,write cell text,0,1,a"),
                                QStringLiteral("excel,write cell text,1,16385,a")}) {
        scripted_dialogs().clear();
        EXPECT_FALSE(excel_command(line)) << line.toStdString();
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_TRUE(scripted_dialogs().messages().front().contains(QStringLiteral("There is no cell in row")));
    }

    // A workbook that cannot be saved (a folder has taken its file's name) stays open.
    ASSERT_TRUE(QFile::remove(path));
    // A folder in the file's place makes the write fail even for a user whom file permissions
    // would not stop.
    ASSERT_TRUE(QDir().mkdir(path));
    scripted_dialogs().clear();
    EXPECT_FALSE(excel_command(QStringLiteral("excel,close")));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().contains(QStringLiteral(" cannot be saved: ")));
    ASSERT_TRUE(excel_workbook);
    EXPECT_TRUE(excel_workbook->is_open());
    // The content has to be readable still, so that nothing is lost by the failed save.
    EXPECT_EQ(excel_workbook->cell_value(1, 1), QStringLiteral("first"));
}

TEST_F(excel_command_test, number_commands_and_unknown_words_write_nothing_and_say_so)
{
    const QString path = book_file(QStringLiteral("book.xlsx"), false);
    ASSERT_TRUE(excel_command(QStringLiteral("excel,connect")));
    ASSERT_TRUE(excel_command(QStringLiteral("excel,load,") + path));
    EXPECT_FALSE(excel_command(QStringLiteral("excel, Write Cell Number, 5, 5")));
    EXPECT_FALSE(excel_command(QStringLiteral("excel,write cell number to first available cell in column,1,1")));
    EXPECT_FALSE(excel_command(QStringLiteral("excel,explode")));
    // The board gets the command words in lower case and without their arguments, although the
    // first line was written with capitals and followed by a cell.
    EXPECT_EQ(message_board->lines(),
              (QStringList{QStringLiteral("Spreadsheet command not supported: write cell number"),
                           QStringLiteral("Spreadsheet command not supported: write cell number to first available "
                                          "cell in column"),
                           QStringLiteral("Unknown spreadsheet command: explode")}));
    // Qt treats a null and an empty string as equal, so either passes for an untouched cell.
    EXPECT_EQ(excel_workbook->cell_value(5, 5), QString());
    // These refusals go to the board alone, unlike the failed calls, which open a dialog.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}
