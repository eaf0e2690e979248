/*
 * Tests the dialog with the table of websites and the transfers of a configuration to and from a
 * server, using local test servers and scripted user answers. The dialog tests follow the
 * passwords: they must stay out of sight, out of exported files and out of reach of other users.
 * The transfer tests select a row of the table and then call the engine window, which takes site,
 * user, file name and password from the selection. The order matters: the servers must run, and
 * websites.bin must be gone, before the dialog is created.
 */
#include "engine/cloud_access_dialog.h"

#include "engine_window_fixture.h"
#include "foundation/language_grid.h"
#include "foundation/string_list_file.h"
#include "test_support/transfer_servers.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class cloud_transfer : public engine_window_test {
protected:
    // The table file of an earlier test is removed before the dialog is created, since the dialog
    // reads it on opening. The dialog is then given the window it works for.
    void SetUp() override
    {
        engine_window_test::SetUp();
        ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
        QFile::remove(Tcloud_access_dialog::websites_file());
        create_cloud_access_dialog();
        cloud_access_dialog->my_boss = window.get();
    }
    // The dialog goes first because its my_boss points to the window, which the base class
    // releases.
    void TearDown() override
    {
        release_cloud_access_dialog();
        engine_window_test::TearDown();
    }
    // Selects the row with this combination and adds it when it is not yet in the table. The
    // transfers that follow use the selected row.
    void select_site(const QString& file_name, const QString& password = transfer_servers::password())
    {
        cloud_access_dialog->find_cloud_file(servers.ftp_server(), servers.user(), file_name, password);
    }
    // Files left in the per-user folder by the transfers.
    static QStringList temporary_files()
    {
        // Both folders are searched, since a transfer may leave its temporary file in the one or
        // the other.
        return QDir(application_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files) +
               QDir(upload_directory()).entryList({QStringLiteral("*.tmp")}, QDir::Files);
    }

    transfer_servers& servers = transfer_servers::shared();
};

TEST_F(cloud_transfer, the_websites_table_finds_known_rows_and_reads_back_from_a_private_file)
{
    Tcloud_access_dialog& sites = *cloud_access_dialog;
    EXPECT_EQ(sites.windowTitle(), QStringLiteral("Websites"));
    EXPECT_EQ(sites.words().anzahl_vokabeln, 1) << "without websites.bin only the title row";
    EXPECT_EQ(sites.words().meine_liste[0],
              QStringList({QString(), QStringLiteral("Website"), QStringLiteral("User"), QStringLiteral("Password"),
                           QStringLiteral("Filename"), QStringLiteral("Comment"), QStringLiteral("Date")}));

    sites.find_cloud_file(QStringLiteral("ftp.a"), QStringLiteral("u"), QStringLiteral("x.kq2"), QStringLiteral("p"));
    sites.find_cloud_file(QStringLiteral("ftp.b"), QStringLiteral("u"), QStringLiteral("y.kq2"), QStringLiteral("p"));
    sites.find_cloud_file(QStringLiteral("ftp.a"), QStringLiteral("u"), QStringLiteral("x.kq2"), QStringLiteral("p"));
    // The count includes the title row: title, ftp.a and ftp.b make 3. The third call finds the
    // first entry again, so the selection returns to row 1.
    EXPECT_EQ(sites.words().anzahl_vokabeln, 3) << "a known combination adds no row";
    EXPECT_EQ(sites.word_index, 1);
    sites.find_cloud_file(QStringLiteral("ftp.a"), QStringLiteral("u"), QStringLiteral("x.kq2"), QStringLiteral("P"));
    EXPECT_EQ(sites.words().anzahl_vokabeln, 4) << "passwords are compared exactly";
    EXPECT_EQ(sites.word_index, 3);
    EXPECT_EQ(sites.selected_password(), QStringLiteral("P"));
    // The grid keeps the passwords from the screen and gives them to an edit.
    sites.find_cloud_file(QStringLiteral("ftp.c"), QStringLiteral("u"), QStringLiteral("z.kq2"), QStringLiteral("geheim"));
    // The grid is shifted by one against the word table in both directions. The new row 4 is grid
    // row 5, and the password in word column 3 is grid column 4. The title is therefore found in
    // grid row 1, and it is shown in plain text.
    const QModelIndex password_cell = sites.grid->grid_model().index(5, 4);
    EXPECT_EQ(sites.grid->grid_model().data(password_cell, Qt::DisplayRole).toString(), QString(6, QChar(0x2022)));
    EXPECT_EQ(sites.grid->grid_model().data(password_cell, Qt::EditRole).toString(), QStringLiteral("geheim"));
    EXPECT_EQ(sites.grid->grid_model().data(sites.grid->grid_model().index(1, 4), Qt::DisplayRole).toString(),
              QStringLiteral("Password"));

    // Rejecting is a way of closing like the others here and must not lose the new rows.
    sites.reject();
    const QFileInfo file(Tcloud_access_dialog::websites_file());
    ASSERT_TRUE(file.exists()) << "closing the dialog saves the table";
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther),
              QFileDevice::Permissions()) << "the passwords are readable by their owner only";
    // A table that others may read is made its owner's alone when the dialog opens it.
    QFile opened(file.filePath());
    // The rights are widened on purpose, then a second dialog is opened on the same file. It must
    // read the same table and take the added rights away again without having to save.
    ASSERT_TRUE(opened.setPermissions(opened.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    Tcloud_access_dialog again;
    EXPECT_EQ(again.words().meine_liste, sites.words().meine_liste);
    EXPECT_EQ(QFileInfo(file.filePath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

// Every text a widget of the dialog shows, tool tips included.
QStringList shown_texts(const QWidget& dialog)
{
    QStringList texts;
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        // Hidden widgets are skipped, so the dialog has to be shown before this is called;
        // otherwise the list would be empty and a check on it would prove nothing.
        if (!widget->isVisible())
            continue;
        texts << widget->toolTip();
        // displayText() gives what is on the screen, bullets in password mode, whereas text()
        // would give the word itself and fail the check for a correct editor.
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            texts << line->displayText();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
            texts << plain->toPlainText();
        else if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
    }
    return texts;
}

TEST_F(cloud_transfer, a_password_cell_shows_its_word_in_no_editor)
{
    Tcloud_access_dialog& sites = *cloud_access_dialog;
    sites.find_cloud_file(QStringLiteral("ftp.a"), QStringLiteral("user"), QStringLiteral("x.kq2"), QStringLiteral("geheim"));
    sites.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sites));
    language_grid& grid = *sites.grid;
    // Row 2 is the first entry below the titles, and column 4 holds the passwords.
    const QModelIndex password_cell = grid.grid_model().index(2, 4);
    const QPoint centre = grid.visualRect(password_cell).center();
    // Looks through the visible texts after each action; the step name tells in the output which
    // action uncovered the word.
    const auto word_hidden = [&sites](const char* step) {
        for (const QString& text : shown_texts(sites))
            EXPECT_FALSE(text.contains(QStringLiteral("geheim"))) << step << ": " << text.toStdString();
    };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(grid.currentIndex(), password_cell);
    EXPECT_EQ(sites.language2_edit->toPlainText(), QStringLiteral("ftp.a")) << "the editor keeps its column";
    word_hidden("click");
    // The language steps pass the password column over.
    for (int step = 0; step < 7; ++step) {
        // Seven clicks are more than the six titled columns. The check follows each click, so a
        // password that appears for a single step is caught as well.
        QTest::mouseClick(sites.language2_next_button, Qt::LeftButton);
        word_hidden("step");
    }
    // Editing the cell echoes bullets and still sets the password.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
    // The cell editor is created by the double click as a child of the viewport, so it can be
    // looked up only now.
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    word_hidden("edit");
    // The old word is selected first, so that typing replaces it instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("neu"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the edit from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&sites] { return sites.words().wort(1, 3) == QStringLiteral("neu"); }, 20000));
    // Three bullets for the three letters of neu: the display follows the length of the new word.
    EXPECT_EQ(grid.grid_model().data(password_cell, Qt::DisplayRole).toString(), QString(3, QChar(0x2022)));
    EXPECT_FALSE(grid.grid_model().flags(password_cell) & Qt::ItemIsDragEnabled) << "a password is not dragged away";
    sites.hide();
}

// What leaves the dialog as a file, exported as text or saved as a word list, keeps every column
// in its place and holds no password; the table the dialog keeps still has them.
TEST_F(cloud_transfer, the_websites_export_and_save_as_write_no_password)
{
    Tcloud_access_dialog& sites = *cloud_access_dialog;
    sites.find_cloud_file(QStringLiteral("ftp.a"), QStringLiteral("user"), QStringLiteral("x.kq2"), QStringLiteral("geheim"));
    sites.find_cloud_file(QStringLiteral("ftp.b"), QStringLiteral("user"), QStringLiteral("y.kq2"), QStringLiteral("zweites"));
    sites.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sites));
    const QString exported = application_directory() + QStringLiteral("sites.txt");
    const QString saved = application_directory() + QStringLiteral("sites.bin");
    // Each click opens a file dialog that takes one queued name, so the name has to be queued just
    // before its click. The later click on the save button gets none, because the file is already
    // known.
    scripted_dialogs().queue_file(exported);
    QTest::mouseClick(sites.export_button, Qt::LeftButton);
    scripted_dialogs().queue_file(saved);
    QTest::mouseClick(sites.save_as_button, Qt::LeftButton);
    // "Save" writes again to the file "Save as" named.
    sites.find_cloud_file(QStringLiteral("ftp.c"), QStringLiteral("user"), QStringLiteral("z.kq2"), QStringLiteral("drittes"));
    QTest::mouseClick(sites.save_button, Qt::LeftButton);
    sites.hide();

    for (const QString& file : {exported, saved}) {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray bytes = written.readAll();
        for (const QString& password : {QStringLiteral("geheim"), QStringLiteral("zweites"), QStringLiteral("drittes")}) {
            // The password is searched both as UTF-8 and as the two-byte units QString keeps in
            // memory, hence size() * 2. A search for UTF-8 alone would miss a word written as raw
            // two-byte text.
            const QByteArray utf16(reinterpret_cast<const char*>(password.utf16()), password.size() * 2);
            EXPECT_FALSE(bytes.contains(password.toUtf8()) || bytes.contains(utf16))
                << file.toStdString() << " holds " << password.toStdString();
        }
    }
    QStringList lines;
    ASSERT_TRUE(load_string_list(exported, lines));
    EXPECT_EQ(lines.value(0).split(u'\t').value(3), QStringLiteral("Password"));
    // The password is replaced by an empty field, not left out with its tab. Otherwise x.kq2 would
    // move into the password column when the file is read.
    EXPECT_EQ(lines.value(1).split(u'\t').mid(1, 4),
              QStringList({QStringLiteral("ftp.a"), QStringLiteral("user"), QString(), QStringLiteral("x.kq2")}));
    sprachen read_back;
    read_back.load_from_file(saved);
    // The title and three entries. The third was added after the first saving, so finding ftp.c
    // here shows that the save button wrote to the same file again.
    ASSERT_EQ(read_back.anzahl_vokabeln, 4);
    EXPECT_EQ(read_back.wort(0, 3), QStringLiteral("Password"));
    EXPECT_EQ(read_back.wort(3, 1), QStringLiteral("ftp.c"));
    EXPECT_EQ(read_back.wort(3, 4), QStringLiteral("z.kq2"));
    for (int32_t row = 1; row < 4; ++row)
        EXPECT_EQ(read_back.wort(row, 3), QString());
    // The blanks belong to the written copies only; the table in the dialog must still be able to
    // log in.
    EXPECT_EQ(sites.words().wort(1, 3), QStringLiteral("geheim"));
}

// The table is made owner-only as it is created: under an umask that lets everybody read, no file of
// the folder ever changes its rights, so the temporary file had the final file's rights from its
// first byte.
TEST_F(cloud_transfer, websites_bin_is_owner_only_from_its_creation_whatever_the_umask)
{
    // Non-blocking, so that the read loop below ends when no event is left instead of waiting for
    // another. The watch has to be in place before the dialog saves, or the creation would be
    // missed.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(application_directory()).constData(),
                                IN_CREATE | IN_ATTRIB | IN_MOVED_TO),
              0);
    // The umask belongs to the whole process. With 0 nothing is masked, so a file created with
    // wider rights would really get them. No ASSERT stands between here and the restoring line,
    // because a failure would leave the test with the umask still at 0.
    const mode_t saved_umask = ::umask(0);
    cloud_access_dialog->find_cloud_file(QStringLiteral("ftp.a"), QStringLiteral("u"), QStringLiteral("x.kq2"),
                                         QStringLiteral("geheim"));
    cloud_access_dialog->FormClose();
    ::umask(saved_umask);

    QStringList created;
    QStringList changed;
    // The kernel writes inotify_event structures into this buffer, so it needs their alignment; a
    // plain char array does not promise it.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            if (event->mask & IN_CREATE)
                created << name;
            if (event->mask & IN_ATTRIB)
                changed << name;
            // Events have different lengths: a fixed header and len bytes of name, padding
            // included. Stepping by the header alone would read the name as the next event.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    ::close(watch);
    EXPECT_FALSE(created.isEmpty());
    EXPECT_FALSE(created.contains(QStringLiteral("websites.bin"))) << "written under a temporary name";
    // An attribute event would mean that the rights were corrected after the creation, with a
    // moment in which others could open the file.
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u' ').toStdString();
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(Tcloud_access_dialog::websites_file()).constData(), &status), 0);
    // The mask 07777 removes the file type bits, and 0600 is reading and writing for the owner.
    EXPECT_EQ(status.st_mode & 07777, mode_t(0600));
    EXPECT_TRUE(temporary_files().isEmpty()) << temporary_files().join(u' ').toStdString();
}

TEST_F(cloud_transfer, an_uploaded_configuration_downloads_again_and_a_save_puts_it_back_on_its_site)
{
    // The description serves as a marker for the whole test. It is changed before each download,
    // so finding the earlier text again proves that the configuration came from the server and not
    // from the window.
    window->sample_description_text = QStringLiteral("uploaded sample");
    window->setWindowTitle(QStringLiteral("before"));
    select_site(QStringLiteral("stored.kq2"));
    window->upload_configuration();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Upload to ") + servers.ftp_server() + QStringLiteral(": stored.kq2"));
    // A successful upload remembers its site, which the save further down needs to find its
    // destination.
    EXPECT_EQ(window->ftp_last_filename, QStringLiteral("stored.kq2"));
    EXPECT_EQ(window->ftp_last_password, servers.password());
    const QByteArray uploaded = file_bytes(servers.ftp_root() + QStringLiteral("/stored.kq2"));
    EXPECT_GT(uploaded.size(), 1000);

    window->sample_description_text = QStringLiteral("changed");
    window->download_configuration();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("uploaded sample"));
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Downloaded from ") + servers.ftp_server() + QStringLiteral("    File: stored.kq2"));
    EXPECT_TRUE(window->cloud_configuration());
    // No local file name may be left here, since the configuration came from a site. The save that
    // follows then uploads it instead of writing a local file.
    EXPECT_TRUE(window->OpenDialog1.file_name.isEmpty());

    window->sample_description_text = QStringLiteral("saved back");
    window->Save1Click();
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Uploaded to ") + servers.ftp_server() + QStringLiteral("    File: stored.kq2"));
    window->sample_description_text = QStringLiteral("changed again");
    window->download_configuration();
    EXPECT_EQ(window->sample_description_text, QStringLiteral("saved back"));
    EXPECT_TRUE(temporary_files().isEmpty()) << temporary_files().join(u' ').toStdString();
}

TEST_F(cloud_transfer, failed_transfers_keep_the_configuration_and_the_caption)
{
    window->sample_description_text = QStringLiteral("current");
    window->setWindowTitle(QStringLiteral("KELDO current.kq2"));
    select_site(QStringLiteral("not there.kq2"));
    window->download_configuration();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("The download of not there.kq2 from ") + servers.ftp_server() +
                                                          QStringLiteral(" failed: Remote file not found.")});
    EXPECT_EQ(window->sample_description_text, QStringLiteral("current"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KELDO current.kq2"));

    scripted_dialogs().clear();
    // A local file name is set before the upload fails. It must survive, or the next save would
    // lose its destination.
    window->ObjectSaveDialog.take(path(QStringLiteral("mine.kq2")));
    select_site(QStringLiteral("x.kq2"), QStringLiteral("wrong"));
    window->upload_configuration();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Upload failed!")});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("KELDO current.kq2"));
    EXPECT_EQ(window->ObjectSaveDialog.file_name, path(QStringLiteral("mine.kq2")));
    // The site of a failed upload is not remembered, so a later save cannot go there by mistake.
    EXPECT_TRUE(window->ftp_last_website.isEmpty());
    EXPECT_TRUE(temporary_files().isEmpty());

    scripted_dialogs().clear();
    // Called directly, the upload behaves differently on failure: it returns false, names the
    // destination and keeps its temporary file. The failed upload through the window above gave a
    // short message and left no such file.
    EXPECT_FALSE(window->upload_cloud_configuration(servers.ftp_server(), servers.user(), QStringLiteral("y.kq2"),
                                                    QStringLiteral("wrong")));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    const QString message = scripted_dialogs().messages().front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Upload failed!\n\rDestination: ") + servers.ftp_server() +
                                   QStringLiteral("\n\rFile: y.kq2\n\r\n\rTemporary file: ")))
        << message.toStdString();
    EXPECT_EQ(temporary_files().size(), 1) << "the temporary file stays for the user";
}

}  // namespace
