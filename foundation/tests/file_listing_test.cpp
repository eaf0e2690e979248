/*
 * Runs the listing, existence, age and deletion routines against real folders and compares what
 * they return, and what is left on disk, with fixed expectations. Most tests share a scratch
 * folder filled with awkward entries, so a routine that confuses files with folders, links or
 * pipes gives a wrong count or name. The age and tree tests build their own scratch folders
 * instead. Folders are passed with "/", with a trailing "/" and with "\", since the routines must
 * take these forms alike.
 */
#include "foundation/file_listing.h"
#include "foundation/tests/file_fixture.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

using file_fixture::scratch_folder;

// A folder as a watched folder may look: files in mixed case, a file without extension, a hidden
// file, a link to a file, folders whose names match file masks (one sorting before the first
// file, one after), a hidden folder and a pipe.
class listing_folder : public testing::Test {
protected:
    // Makes ten entries: five files, one link, three folders and one pipe. Later tests count on
    // exactly this set, so an added entry changes the expected lists and the count of 10 in
    // DeletionsRefuseTheEmptyFolderText.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        // Each file holds its own name as contents, which fixes its size: "noext" and "B.TXT" are
        // 5 bytes long, as FileTests expects.
        for (const char* name : {"a.txt", "B.TXT", "c.dat", "noext", ".hidden"})
            ASSERT_TRUE(file_fixture::write_file(scratch.file(QLatin1String(name)), name));
        ASSERT_TRUE(QFile::link(scratch.file(QStringLiteral("c.dat")), scratch.file(QStringLiteral("link.txt"))));
        for (const char* name : {"0sub.txt", "zz.txt", ".dotdir"})
            ASSERT_TRUE(QDir().mkdir(scratch.file(QLatin1String(name))));
        ASSERT_EQ(::mkfifo(QFile::encodeName(scratch.file(QStringLiteral("pipe.txt"))).constData(), 0600), 0);
    }

    // The scratch path as a Windows user would type it, for example "\home\x" for "/home/x". On
    // this file system "\" is an ordinary character in a name, so a routine that did not convert
    // it would find nothing.
    QString windows_form() const { return QString(scratch.path()).replace(u'/', u'\\'); }

    scratch_folder scratch;
};


TEST(FileMasks, MatchLikeWindowsMasks)
{
    struct mask_case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // The mask "*." takes names without a dot, so "noext" matches and "a.b" does not, while "*.*"
    // takes "noext" too. "abc.*" also matches plain "abc", yet "?" needs one character, so "ac"
    // fails "a?c". In "mississippi" the mask "*iss*ppi" splits as m, iss, issi, ppi; with "ppx" no
    // split works and the matcher must give up.
    const mask_case cases[] = {
        {"a.txt", "*.txt", true},     {"a.TXT", "*.txt", true},     {"a.txt.bak", "*.txt", false},
        {"noext", "*.*", true},       {"noext", "*", true},         {"noext", "*.", true},
        {"a.b", "*.", false},         {"abc", "abc.*", true},       {"abc.d.e", "abc.*", true},
        {"abcd", "abc.*", false},     {"abc", "a?c", true},         {"ac", "a?c", false},
        {"x.spc", "*.SPC", true},     {"spec_12.std", "spec_*.std", true},
        {"spec_12.std", "spec_?.std", false},                       {"mississippi", "*iss*ppi", true},
        {"mississippi", "*iss*ppx", false},                         {".hidden", "*.*", true},
    };
    for (const mask_case& c : cases)
        EXPECT_EQ(matches_file_mask(QLatin1String(c.name), QLatin1String(c.mask)), c.matches)
            << c.name << " " << c.mask;
}

TEST_F(listing_folder, ListingsTakeFilesOnlyInNameOrder)
{
    const QStringList txt_files = {QStringLiteral("a.txt"), QStringLiteral("B.TXT"), QStringLiteral("link.txt")};
    for (const QString& folder : {scratch.path(), scratch.path() + u'/', windows_form()}) {
        SCOPED_TRACE(folder.toStdString());
        // The entry left over from before shows that the list is replaced and not appended to.
        QStringList list = {QStringLiteral("left over")};
        get_filenames(folder, QStringLiteral("*.txt"), list);
        EXPECT_EQ(list, txt_files);
        EXPECT_EQ(no_Files_in_folder(folder, QStringLiteral("*.txt")), 3);

        // Starts at a value no folder can give, so a count that was never written is noticed.
        int count = -1;
        EXPECT_EQ(get_first_File_in_folder(folder, QStringLiteral("*.txt"), count), QStringLiteral("a.txt"));
        EXPECT_EQ(count, 3);

        // Here the extension comes without "*." and in capitals, and must find the same three
        // files as the mask "*.txt".
        EXPECT_EQ(number_of_files(QStringLiteral("TXT"), folder, list), 3);
        EXPECT_EQ(list, txt_files);

        get_filenames(folder, QStringLiteral("*.*"), list);
        // The order ignores letter case, which puts "B.TXT" between "a.txt" and "c.dat". The
        // hidden file and the link are listed; the folders and the pipe are not, although "*.*"
        // fits their names.
        EXPECT_EQ(list, (QStringList{QStringLiteral(".hidden"), QStringLiteral("a.txt"), QStringLiteral("B.TXT"),
                                     QStringLiteral("c.dat"), QStringLiteral("link.txt"), QStringLiteral("noext")}));

        // The hidden folder ".dotdir" is left out, unlike the hidden file in the listing above.
        EXPECT_EQ(number_of_subfolders(folder, list), 2);
        EXPECT_EQ(list, (QStringList{QStringLiteral("0sub.txt"), QStringLiteral("zz.txt")}));
    }
}

TEST_F(listing_folder, MissingFoldersAndEmptyResultsListNothing)
{
    const QString missing = scratch.file(QStringLiteral("missing"));
    QStringList list = {QStringLiteral("left over")};
    get_filenames(missing, QStringLiteral("*.*"), list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(no_Files_in_folder(missing, QStringLiteral("*.*")), 0);
    int count = -1;
    // No match gives an empty name and sets the count to 0, whether the folder is missing or just
    // holds no fitting file.
    EXPECT_EQ(get_first_File_in_folder(missing, QStringLiteral("*.*"), count), QString());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(get_first_File_in_folder(scratch.path(), QStringLiteral("*.xyz"), count), QString());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(number_of_subfolders(missing, list), 0);
    EXPECT_EQ(number_of_files(QStringLiteral("txt"), missing, list), 0);
}

TEST_F(listing_folder, FileTests)
{
    // SafeFileExists accepts masks, folders and even a pipe, whereas exist below says yes to
    // regular files alone.
    for (const char* path : {"a.txt", "zz.txt", "*.dat", "*.TXT", "no?xt", "pipe.txt"})
        EXPECT_TRUE(SafeFileExists(scratch.file(QLatin1String(path)))) << path;
    for (const char* path : {"missing", "*.xyz", "missing/*.*"})
        EXPECT_FALSE(SafeFileExists(scratch.file(QLatin1String(path)))) << path;
    EXPECT_TRUE(SafeFileExists(windows_form() + QStringLiteral("\\*.dat")));

    EXPECT_TRUE(exist(scratch.file(QStringLiteral("a.txt"))));
    EXPECT_TRUE(exist(windows_form() + QStringLiteral("\\c.dat")));
    EXPECT_FALSE(exist(scratch.file(QStringLiteral("zz.txt"))));
    EXPECT_FALSE(exist(scratch.file(QStringLiteral("missing"))));
    // Opening a pipe would wait for a writer.
    EXPECT_FALSE(exist(scratch.file(QStringLiteral("pipe.txt"))));

    EXPECT_EQ(file_size_in_byte(scratch.file(QStringLiteral("noext"))), 5);
    EXPECT_EQ(file_size_in_byte(windows_form() + QStringLiteral("\\B.TXT")), 5);
    // A missing file is reported by an exception carrying the system's error number. Without the
    // ADD_FAILURE, a plain return would pass unnoticed.
    try {
        file_size_in_byte(scratch.file(QStringLiteral("missing")));
        ADD_FAILURE() << "no error raised";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), ENOENT);
    }

    // The expected value is the time written by set_age, three hours or 10800 seconds back, and
    // not the moment the file was made. The clock is read once here and once in set_age, hence the
    // tolerance of 2 seconds.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-3 * 3600);
    ASSERT_TRUE(file_fixture::set_age(scratch.file(QStringLiteral("c.dat")), 3 * 3600));
    EXPECT_LE(std::abs(file_creation_date(scratch.file(QStringLiteral("c.dat"))).secsTo(written)), 2);
    EXPECT_EQ(file_creation_date(scratch.file(QStringLiteral("c.dat"))).timeSpec(), Qt::LocalTime);
    EXPECT_LE(std::abs(file_creation_date(scratch.file(QStringLiteral("*.dat"))).secsTo(written)), 2);
    EXPECT_FALSE(file_creation_date(scratch.file(QStringLiteral("*.xyz"))).isValid());
}

// Deleting "*.txt" removes the link but leaves its target "c.dat", and spares the two folders and
// the pipe whose names fit the mask. The second pass with "*.*" also takes the hidden file and
// "noext".
TEST_F(listing_folder, DeleteAllFilesTakesMatchingFilesOnly)
{
    EXPECT_TRUE(delete_all_Files_in_folder(windows_form(), QStringLiteral("*.txt")));
    EXPECT_EQ(file_fixture::entries_of(scratch.path()),
              (QStringList{QStringLiteral(".dotdir"), QStringLiteral(".hidden"), QStringLiteral("0sub.txt"),
                           QStringLiteral("c.dat"), QStringLiteral("noext"), QStringLiteral("pipe.txt"),
                           QStringLiteral("zz.txt")}));
    EXPECT_TRUE(delete_all_Files_in_folder(scratch.path() + u'/', QStringLiteral("*.*")));
    EXPECT_EQ(file_fixture::entries_of(scratch.path()),
              (QStringList{QStringLiteral(".dotdir"), QStringLiteral("0sub.txt"), QStringLiteral("pipe.txt"),
                           QStringLiteral("zz.txt")}));
}

TEST_F(listing_folder, DeletionsRefuseTheEmptyFolderText)
{
    // The empty text would name the current folder.
    const QString previous = QDir::currentPath();
    // With the scratch folder as current folder, a routine that took the empty text for "here"
    // would delete entries that are counted below.
    ASSERT_TRUE(QDir::setCurrent(scratch.path()));
    EXPECT_FALSE(delete_all_Files_in_folder(QString(), QStringLiteral("*.*")));
    // Ten days old against a limit of one day, so age alone would not spare this file.
    ASSERT_TRUE(file_fixture::set_age(scratch.file(QStringLiteral("a.txt")), 10 * 86400));
    // The refusal returns true here, while delete_all_Files_in_folder returns false for the same
    // empty text.
    EXPECT_TRUE(delete_all_overaged_Files_in_folder(QString(), QStringLiteral("*.*"), 1, 0, 0, 0));
    DeleteDirectory(QString());
    EXPECT_EQ(file_fixture::entries_of(scratch.path()).size(), 10);
    ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST(OveragedFiles, AgeLimitFromDaysHoursMinutesAndSeconds)
{
    struct limit {
        int32_t days, hours, minutes, seconds;
    };
    // Five spellings of one limit, 86400 seconds. The last adds up as 23 * 3600 + 59 * 60 + 60 =
    // 82800 + 3540 + 60, so the four parts must be summed and 60 seconds accepted.
    for (const limit& l : {limit{1, 0, 0, 0}, limit{0, 24, 0, 0}, limit{0, 0, 1440, 0}, limit{0, 0, 0, 86400},
                           limit{0, 23, 59, 60}}) {
        SCOPED_TRACE(testing::Message() << l.days << " " << l.hours << " " << l.minutes << " " << l.seconds);
        scratch_folder scratch;
        ASSERT_TRUE(scratch.valid());
        const auto make = [&](const char* name, long age) {
            ASSERT_TRUE(file_fixture::write_file(scratch.file(QLatin1String(name)), "x"));
            ASSERT_TRUE(file_fixture::set_age(scratch.file(QLatin1String(name)), age));
        };
        // The two ages lie an hour on either side of the limit: 82800 seconds stays, 90000 seconds
        // goes. "old.txt" is far older but does not fit the mask, and the old folder fits the mask
        // but is no file.
        make("23h.spc", 23 * 3600);
        make("25h.spc", 25 * 3600);
        make("old.txt", 40 * 86400);
        ASSERT_TRUE(QDir().mkdir(scratch.file(QStringLiteral("old_folder.spc"))));
        ASSERT_TRUE(file_fixture::set_age(scratch.file(QStringLiteral("old_folder.spc")), 40 * 86400));

        EXPECT_TRUE(delete_all_overaged_Files_in_folder(scratch.path(), QStringLiteral("*.spc"), l.days, l.hours,
                                                        l.minutes, l.seconds));
        EXPECT_EQ(file_fixture::entries_of(scratch.path()),
                  (QStringList{QStringLiteral("23h.spc"), QStringLiteral("old.txt"),
                               QStringLiteral("old_folder.spc")}));
    }
}

TEST(DeleteDirectory, RemovesTheTreeButNotWhatALinkPointsTo)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    ASSERT_TRUE(QDir().mkpath(scratch.file(QStringLiteral("tree/a/b"))));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("tree/a/b/deep.txt")), "x"));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("tree/.hidden")), "x"));
    ASSERT_TRUE(QDir().mkdir(scratch.file(QStringLiteral("kept"))));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("kept/precious.txt")), "x"));
    // Two links lead to the folder "kept": one inside the tree to be deleted, one that is itself
    // passed to DeleteDirectory. In both cases the link must go and "precious.txt" must stay.
    ASSERT_TRUE(QFile::link(scratch.file(QStringLiteral("kept")), scratch.file(QStringLiteral("tree/link"))));
    ASSERT_TRUE(QFile::link(scratch.file(QStringLiteral("kept")), scratch.file(QStringLiteral("link_to_kept"))));

    // Written with "\" and a trailing separator, which must not hinder the deletion.
    DeleteDirectory(QString(scratch.file(QStringLiteral("tree"))).replace(u'/', u'\\') + u'\\');
    EXPECT_FALSE(QFileInfo::exists(scratch.file(QStringLiteral("tree"))));
    DeleteDirectory(scratch.file(QStringLiteral("link_to_kept")));
    // isSymLink looks at the link itself, whereas QFileInfo::exists would follow it to its target.
    EXPECT_FALSE(QFileInfo(scratch.file(QStringLiteral("link_to_kept"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(scratch.file(QStringLiteral("kept/precious.txt"))));
}
