/*
 * Exercises storing a password in a padded binary file, asking for it and changing it. The file
 * tests write with write_password_to_file, then inspect the raw bytes or permissions and read the
 * text back into a QString passed by reference. The dialog tests queue the user's answers first,
 * run check_password or change_password, and then compare the recorded messages. Answers must be
 * queued in the order the dialogs ask for them. The last two groups use a simulated typist on real
 * input boxes and the message board instead.
 */
#include "engine/password_files.h"

#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "test_support/password_typing.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// Fixture giving each test its own temporary folder, which QTemporaryDir deletes with the fixture,
// so a password file from one test cannot be read by the next.
class password_files_test : public testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.path() + QStringLiteral("/tovra_pswd.bin"); }
    static scripted_user_dialogs& answers() { return scripted_dialogs(); }
};

TEST_F(password_files_test, padded_file_round_trips_and_a_cut_file_keeps_what_was_read_silently)
{
    write_password_to_file(QStringLiteral("Säge 7"), file());
    QFile written(file());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Six characters give 4 + 748 + 2 + 6 * 34 = 958 bytes. The ä takes the same space as an ASCII
    // letter because each character is stored as a UTF-16 string of its own.
    const QByteArray bytes = written.readAll();
    // generation, 187 words, count, then per character 7 words and a stream string of 4 + 2 bytes
    EXPECT_EQ(bytes.size(), 4 + 187 * 4 + 2 + 6 * (7 * 4 + 4 + 2));
    // Starts with other text so that the comparison also proves that reading replaces the content
    // rather than appending to it.
    QString text = QStringLiteral("old");
    read_password_from_file(text, file());
    EXPECT_EQ(text, QStringLiteral("Säge 7"));
    EXPECT_TRUE(answers().messages().isEmpty());

    // a second write gives other padding, the same text
    write_password_to_file(QStringLiteral("Säge 7"), file());
    QFile again(file());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_NE(again.readAll(), bytes);

    QFile cut(file());
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Keeps 754 + 2 * 34 + 10 = 832 bytes: the header, two whole character records and 10 bytes of
    // the third record's 28 filler bytes. The third character is therefore lost, and "Sä" is what
    // remains.
    cut.write(bytes.left(4 + 187 * 4 + 2 + 2 * (7 * 4 + 4 + 2) + 10));
    cut.close();
    read_password_from_file(text, file());
    EXPECT_EQ(text, QStringLiteral("Sä"));
    EXPECT_TRUE(answers().messages().isEmpty());
}

// Sizes 754 + 34 n; two writes of one text differ only in the filler (the generation, the count and the
// characters' stream strings are the same); reading sets file_object_version to the file's generation.
TEST_F(password_files_test, layout_and_filler)
{
    // The three texts cover no character record, a single one, and seven including a non-ASCII
    // letter: 754, 788 and 992 bytes.
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("Ωmega 9")}) {
        write_password_to_file(text, file());
        QFile one(file());
        ASSERT_TRUE(one.open(QIODevice::ReadOnly));
        const QByteArray a = one.readAll();
        one.close();
        write_password_to_file(text, file());
        QFile two(file());
        ASSERT_TRUE(two.open(QIODevice::ReadOnly));
        const QByteArray b = two.readAll();
        ASSERT_EQ(a.size(), 754 + 34 * text.size());
        ASSERT_EQ(b.size(), a.size());
        const auto same = [&](qsizetype from, qsizetype length) { return a.mid(from, length) == b.mid(from, length); };
        EXPECT_TRUE(same(0, 4));
        // The count follows the 4-byte generation and 748 filler bytes, hence offset 752.
        EXPECT_TRUE(same(752, 2));
        // Each record begins with 28 filler bytes, so the comparable 6 bytes of the character's
        // string start at offset 28 within it.
        for (qsizetype k = 0; k < text.size(); ++k)
            EXPECT_TRUE(same(754 + 34 * k + 28, 6));
        if (text.isEmpty())
            continue;
        EXPECT_NE(a.mid(4, 748), b.mid(4, 748));
        float filler = -1;
        // Copies the first filler word out of the byte array, since a pointer at an arbitrary byte
        // offset must not simply be dereferenced as a float.
        std::memcpy(&filler, a.constData() + 4, 4);
        EXPECT_GE(filler, 0.0f);
        EXPECT_LT(filler, 1.0f);
        // Moves the global away from the program's generation so that the equality below has to
        // come from the read.
        file_object_version = 1.0f;
        QString read;
        read_password_from_file(read, file());
        EXPECT_EQ(read, text);
        EXPECT_EQ(file_object_version, program_object_version);
    }
    EXPECT_TRUE(answers().messages().isEmpty());
}

TEST_F(password_files_test, missing_file_and_unwritable_folder_are_reported)
{
    // Unlike a truncated file, which keeps the characters read so far, a missing file leaves the
    // text empty; the initial "x" makes that visible.
    QString text = QStringLiteral("x");
    read_password_from_file(text, dir.path() + QStringLiteral("/none.bin"));
    EXPECT_TRUE(text.isEmpty());
    const QString unwritable = dir.path() + QStringLiteral("/missing_folder/p.bin");
    write_password_to_file(QStringLiteral("a"), unwritable);
    EXPECT_EQ(answers().messages(),
        (QStringList{QStringLiteral("Could not read password from file ") + dir.path() + QStringLiteral("/none.bin"),
            QStringLiteral("Could not write password to file ") + unwritable +
                QStringLiteral(" - please check file properties for write protection!")}));
    // Neither failed call may leave a file behind, including an empty none.bin created by the
    // attempt to read it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(password_files_test, check_password_needs_ok_and_the_exact_text)
{
    // An empty password is accepted without any dialog, which the empty log confirms.
    EXPECT_TRUE(check_password(QString()));
    EXPECT_TRUE(answers().log.empty());
    answers().queue_text(QStringLiteral("secret"));
    EXPECT_TRUE(check_password(QStringLiteral("secret")));
    EXPECT_EQ(answers().log.back().kind, QStringLiteral("password"));
    EXPECT_EQ(answers().log.back().caption, QStringLiteral("Password Dialog"));
    EXPECT_EQ(answers().log.back().text, QStringLiteral("Enter password:"));
    // Differs from the password only in the case of its first letter, so the comparison must be
    // case-sensitive.
    answers().queue_text(QStringLiteral("Secret"));
    EXPECT_FALSE(check_password(QStringLiteral("secret")));
    answers().queue_cancel();
    EXPECT_FALSE(check_password(QStringLiteral("secret")));
}

TEST_F(password_files_test, change_password_cases)
{
    struct change_case {
        QStringList entries;  // old, new, again; an entry "<cancel>" cancels that dialog
        bool empty_allowed;
        QString message;
        QString password_after;
    };
    const QString cancel = QStringLiteral("<cancel>");
    // A cancelled or wrong old password ends the change after one dialog, so those rows hold a
    // single entry. With empty passwords allowed, cancelling both new entries counts as two equal
    // empty texts, and the password becomes empty.
    const change_case cases[] = {
        {{cancel}, true, QStringLiteral("Password has not been changed!"), QStringLiteral("old")},
        {{QStringLiteral("wrong")}, true, QStringLiteral("Password has not been changed!"), QStringLiteral("old")},
        {{QStringLiteral("old"), QStringLiteral("a"), QStringLiteral("b")}, true,
         QStringLiteral("No agreement! Password is not changed!"), QStringLiteral("old")},
        {{QStringLiteral("old"), QString(), QString()}, false,
         QStringLiteral("The password cannot be empty - enter again ..."), QStringLiteral("old")},
        {{QStringLiteral("old"), cancel, cancel}, true, QStringLiteral("Success!   Password has been changed!"),
         QString()},
        {{QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new")}, false,
         QStringLiteral("Success!   Password has been changed!"), QStringLiteral("new")},
    };
    for (const change_case& c : cases) {
        // Drops the previous row's messages, because each row expects exactly one.
        answers().clear();
        for (const QString& entry : c.entries) {
            if (entry == cancel)
                answers().queue_cancel();
            else
                answers().queue_text(entry);
        }
        QString password = QStringLiteral("old");
        change_password(password, c.empty_allowed);
        EXPECT_EQ(password, c.password_after) << c.entries.join(u',').toStdString();
        EXPECT_EQ(answers().messages(), QStringList{c.message}) << c.entries.join(u',').toStdString();
    }
}

// The lock's question in the program's own window, typed into key by key.
TEST_F(password_files_test, the_lock_shows_no_character_of_the_password_typed)
{
    {
        password_typing typed(QStringLiteral("geheim"));
        EXPECT_TRUE(check_password(QStringLiteral("geheim")));
        // Stops the test here if no box was recorded, as the checks below index the first one.
        ASSERT_EQ(typed.boxes.size(), 1u);
        EXPECT_EQ(typed.boxes[0].echo, QLineEdit::Password);
        // One mask character per typed character: the length of the password shows, its letters do
        // not.
        EXPECT_EQ(typed.boxes[0].displayed.size(), 6);
        for (const QChar character : QStringLiteral("geheim"))
            EXPECT_FALSE(typed.boxes[0].displayed.contains(character)) << typed.boxes[0].displayed.toStdString();
    }
    {
        // The same text answers all three boxes, so the old password matches and the two new
        // entries agree, taking the change through every dialog.
        password_typing typed(QStringLiteral("geheim"));
        QString password = QStringLiteral("geheim");
        change_password(password, false);
        ASSERT_EQ(typed.boxes.size(), 3u);
        for (const password_typing::shown_box& box : typed.boxes)
            EXPECT_EQ(box.echo, QLineEdit::Password);
    }
}

mode_t mode_of(const QString& path)
{
    // Zero-initialised so that a failed stat yields mode 0 besides the reported failure. The word
    // struct is needed because stat also names the function.
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // Keeps the permission, set-id and sticky bits and drops the file type, so the result compares
    // directly with 0600.
    return status.st_mode & 07777;
}

// Whatever the umask, a password file is written for its owner alone; one found readable by others
// is made owner-only when read, and the board says so.
TEST_F(password_files_test, files_are_owner_only_whatever_the_umask)
{
    create_message_board();
    message_board->clear();
    // A file created with the usual 0666 would end up as 0644 under the first mask and 0666 under
    // the second, so neither mask yields 0600 by itself.
    for (const mode_t mask : {mode_t(022), mode_t(0)}) {
        // The umask belongs to the whole process; the old value is kept and put back right after
        // the write so that later code is unaffected.
        const mode_t kept = ::umask(mask);
        write_password_to_file(QStringLiteral("s3cret"), file());
        ::umask(kept);
        EXPECT_EQ(mode_of(file()), mode_t(0600)) << "umask " << mask;
        QString text;
        ASSERT_TRUE(read_password_from_file(text, file()));
    }
    // Reading a file that is already owner-only must add no line, which makes the single line
    // expected further down attributable to the chmod.
    EXPECT_TRUE(message_board->lines().isEmpty());

    // Opens the file to group and others; chmod sets the mode exactly, without applying the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0644), 0);
    QString text;
    ASSERT_TRUE(read_password_from_file(text, file()));
    EXPECT_EQ(text, QStringLiteral("s3cret"));
    EXPECT_EQ(mode_of(file()), mode_t(0600));
    const QStringList lines = message_board->lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(file())) << lines[0].toStdString();
    destroy_message_board();
}

}  // namespace
