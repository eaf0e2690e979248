/*
 * Checks where shell_open sends a path or an address, how a program missing from its folder is
 * reported, and what BrowseForFolder returns. Handlers registered with QDesktopServices record the
 * URLs, so no desktop application starts, and scripted_dialogs() supplies the folder choices and
 * keeps the messages. The registrations hold for the whole process and must be taken back while
 * their handler object still exists.
 */
#include "foundation/folders.h"
#include "foundation/shell.h"
#include "foundation/tests/file_fixture.h"
#include "foundation/tests/recorded_urls.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using file_fixture::scratch_folder;

class desktop_handler : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        // Qt calls the slot named "open" on this object for file URLs. The handler is a member, so
        // it lives until after TearDown has unregistered it.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    scratch_folder scratch;
    recorded_urls handler;
};

// A path with backslashes reaches the handler as a normal local file. A missing file gives false
// and leaves no entry, and showing a file opens the folder it lies in, which makes three URLs in
// all.
TEST_F(desktop_handler, DocumentsAndFoldersGoToTheDesktopHandler)
{
    const QString document = scratch.file(QStringLiteral("report.pdf"));
    ASSERT_TRUE(file_fixture::write_file(document, "%PDF"));
    EXPECT_TRUE(shell_open(QString(document).replace(u'/', u'\\')));
    EXPECT_TRUE(shell_open(scratch.path()));
    EXPECT_FALSE(shell_open(scratch.file(QStringLiteral("missing.pdf"))));
    open_explorer_and_show_file(document);
    EXPECT_EQ(handler.urls, (QList<QUrl>{QUrl::fromLocalFile(document), QUrl::fromLocalFile(scratch.path()),
                                         QUrl::fromLocalFile(scratch.path())}));
}

// "c:" has the form of a URL scheme but must be taken as a drive, so the missing manual gives
// false and reaches no handler.
TEST_F(desktop_handler, AddressesGoToTheirHandlerAndDrivesAreNoScheme)
{
    // This handler is local, so it is unregistered before the test ends. The checks in between are
    // EXPECTs, which do not return early and so can't skip that step.
    recorded_urls web;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
    EXPECT_TRUE(shell_open(QStringLiteral("https://example.org/help page.html")));
    EXPECT_FALSE(shell_open(QStringLiteral("c:\\missing\\manual.pdf")));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(web.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/help page.html"))});
    EXPECT_TRUE(handler.urls.isEmpty());
}

TEST_F(desktop_handler, ProgramsAreStarted)
{
    const QString marker = scratch.file(QStringLiteral("started"));
    const QString program = scratch.file(QStringLiteral("tool.sh"));
    // The script leaves a file as proof that it ran. Its path is quoted for the shell in case it
    // contains blanks.
    ASSERT_TRUE(file_fixture::write_file(program, "#!/bin/sh\necho yes > \"" + QFile::encodeName(marker) + "\"\n"));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(shell_open(program));
    QElapsedTimer waited;
    waited.start();
    // The program runs on its own after shell_open returns, so the test polls for up to ten
    // seconds. It compares the content because the shell creates the file before echo fills it.
    while (file_fixture::read_file(marker) != "yes\n" && waited.elapsed() < 10000)
        QThread::msleep(10);
    EXPECT_EQ(file_fixture::read_file(marker), "yes\n");
    EXPECT_TRUE(handler.urls.isEmpty());

    // A data file that merely carries the executable bit is opened, not run.
    const QString data = scratch.file(QStringLiteral("spectrum.dat"));
    ASSERT_TRUE(file_fixture::write_file(data, "1 2\n3 4\n"));
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(shell_open(data));
    EXPECT_EQ(handler.urls, QList<QUrl>{QUrl::fromLocalFile(data)});
}

// The failure is reported in a dialog that names the application as the caller passed it, and
// nothing is handed to the desktop.
TEST_F(desktop_handler, MissingApplicationIsReported)
{
    start_application_in_executable_folder(QStringLiteral("no_such_tool"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Application no_such_tool not found in program folder!")});
    EXPECT_TRUE(handler.urls.isEmpty());
}

TEST(BrowseForFolder, ChosenFolderOrEmpty)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString file = scratch.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(file_fixture::write_file(file, "x"));

    // The answer is queued first because the dialog takes it during the call.
    scripted_dialogs().queue_file(scratch.path());
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Choose folder"), QString(scratch.path()).replace(u'/', u'\\'), true),
              scratch.path());
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log.front().kind, QStringLiteral("folder"));
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Choose folder"));
    // The dialog receives the start folder with forward slashes although it was passed with
    // backslashes.
    EXPECT_EQ(scripted_dialogs().log.front().text, scratch.path());

    scripted_dialogs().queue_cancel();
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Choose folder"), QString(), false), QString());
    // Choosing a file instead of a folder gives the same empty result as cancelling.
    scripted_dialogs().queue_file(file);
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Choose folder"), QString(), false), QString());
}
