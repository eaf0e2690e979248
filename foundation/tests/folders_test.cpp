/*
 * Checks the path texts, the per-user and program folders, temporary names, folder creation and
 * the undo folders against a real file system. Everything per user hangs on XDG_DATA_HOME, which
 * the test environment points below the test home; tests that need another value change it through
 * a guard object that puts the old one back. Some properties belong to a whole process, so one
 * test runs this executable again from a deep folder and another starts helper processes whose
 * undo folders are then cleared or kept. An inotify watch proves that start-up creates nothing in
 * places where a wrong base folder would put it.
 */
#include "foundation/file_listing.h"
#include "foundation/folder_listing_scope.h"
#include "foundation/folders.h"
#include "foundation/tests/file_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <set>

using file_fixture::scratch_folder;

namespace {

// Sets an environment variable for the life of the object.
class environment_override {
public:
    // The old value is read in the initialiser list, before the body overwrites the variable. The
    // name is kept as a pointer, so it has to outlive the object; the callers pass string
    // literals.
    environment_override(const char* name, const QString& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    // Puts the old value back, or removes the variable if there was none. qgetenv gives an empty
    // array for both an unset and an empty variable, so had_ is what tells them apart.
    ~environment_override()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps after someone else had changed it.
    environment_override(const environment_override&) = delete;
    environment_override& operator=(const environment_override&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Records the names created or written directly inside a set of folders.
class creation_watch {
public:
    // Has to be built before the action under test, because inotify reports just what happens
    // after a watch is added. Non-blocking mode lets names() stop when the queue is empty instead
    // of waiting for a further event.
    explicit creation_watch(const QStringList& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Folders that do not exist are skipped, as an account may have no ".local" yet. Watches
        // do not reach into subfolders, so a change deeper down is not seen. A folder given twice,
        // such as a current folder equal to the program folder, still gets one watch.
        for (const QString& folder : folders)
            if (QFileInfo(folder).isDir())
                inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                  IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE);
    }
    ~creation_watch() { ::close(fd_); }
    creation_watch(const creation_watch&) = delete;
    creation_watch& operator=(const creation_watch&) = delete;

    bool valid() const { return fd_ >= 0; }

    // Reads the queue until it is empty; read then returns -1 and ends the loop. The events are
    // used up, so a second call would tell only what happened since the first.
    std::set<QString> names()
    {
        std::set<QString> found;
        // The events are used in place as structures, which is why the plain byte buffer needs
        // their alignment.
        alignas(inotify_event) char buffer[1 << 16];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                // One read may deliver several events of different length, back to back.
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The length is 0 when an event carries no name, as for the watched folder itself.
                if (event->len > 0)
                    found.insert(QFile::decodeName(event->name));
                // The stored length includes the padding after the name, so header plus length
                // leads exactly to the next event: a header of 16 bytes and a length of 16 move on
                // by 32.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return found;
    }

private:
    int fd_;
};

// The name of the running test program, from which application_name is expected to be made in
// capitals.
QString exe_name()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace

TEST(FolderPathTexts, SeparatorsAndNameParts)
{
    // One path and the four texts made from it: checked with a single trailing separator, with a
    // separator added if none is there, the bare name, and the whole path without extension.
    struct path_case {
        const char* path;
        const char* checked;
        const char* with_separator;
        const char* name;
        const char* complete;
    };
    // "C:\data\\" shows the difference between the two separator routines: the first reduces the
    // trailing pair to one, the second leaves it. An added separator is "\" if the path has "\"
    // and no "/", otherwise "/", so "C:spec.std" and the mixed "D:\x/y\z.q98" get "/". The whole
    // path is cut at its last dot wherever that stands: "C:\my.dir\file" gives "C:\my", and a path
    // without a dot gives an empty text. A leading dot as in ".profile" starts no extension.
    const path_case cases[] = {
        {"C:\\data\\\\", "C:\\data\\", "C:\\data\\\\", "", ""},
        {"C:\\data", "C:\\data\\", "C:\\data\\", "data", ""},
        {"", "/", "/", "", ""},
        {"/", "/", "/", "", ""},
        {"/home/u/data//", "/home/u/data/", "/home/u/data//", "", ""},
        {"C:\\dir\\spec.a.txt", "C:\\dir\\spec.a.txt\\", "C:\\dir\\spec.a.txt\\", "spec.a", "C:\\dir\\spec.a"},
        {"C:\\dir\\.profile", "C:\\dir\\.profile\\", "C:\\dir\\.profile\\", ".profile", "C:\\dir\\.profile"},
        {"C:\\dir\\noext", "C:\\dir\\noext\\", "C:\\dir\\noext\\", "noext", ""},
        {"C:\\my.dir\\file", "C:\\my.dir\\file\\", "C:\\my.dir\\file\\", "file", "C:\\my"},
        {"/srv/run.1/spec.std", "/srv/run.1/spec.std/", "/srv/run.1/spec.std/", "spec", "/srv/run.1/spec"},
        {"C:spec.std", "C:spec.std/", "C:spec.std/", "spec", "C:spec"},
        {"D:\\x/y\\z.q98", "D:\\x/y\\z.q98/", "D:\\x/y\\z.q98/", "z", "D:\\x/y\\z"},
    };
    for (const path_case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(check_path_for_backslash(path), QString::fromLatin1(c.checked));
        // This routine changes its argument in place, so it works on a copy and the later checks
        // still see the original path.
        QString added = path;
        add_backslash_if_nececcary(added);
        EXPECT_EQ(added, QString::fromLatin1(c.with_separator));
        EXPECT_EQ(filename_without_extension(path), QString::fromLatin1(c.name));
        EXPECT_EQ(complete_filename_without_extension(path), QString::fromLatin1(c.complete));
    }
    EXPECT_EQ(local_path(QStringLiteral("C:\\a\\b/c")), QStringLiteral("C:/a/b/c"));
}

TEST(FolderNames, PerUserAndProgramFolders)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // Stops unless the data folder lies below the test home, so that the expectations rest on the
    // test's own environment and not on a real account.
    ASSERT_TRUE(data.startsWith(QDir::homePath()));
    const QString app = exe_name().toUpper();
    EXPECT_EQ(application_name(), app);
    EXPECT_EQ(GetRoamingUserAppDataPath(), data);
    EXPECT_EQ(application_directory(), data + u'/' + app + u'/');
    EXPECT_EQ(file_in_application_directory(QStringLiteral("default_values.ini")),
              data + u'/' + app + QStringLiteral("/default_values.ini"));
    // The folder name is passed in here and taken as given, without the capitals or the program
    // name used above.
    EXPECT_EQ(file_in_application_directory_passing_application_name(QStringLiteral("a.ini"), QStringLiteral("TOVRA")),
              data + QStringLiteral("/TOVRA/a.ini"));
    EXPECT_EQ(upload_directory(), data + u'/' + app + QStringLiteral("/uploads/"));

    const QString program_folder = QCoreApplication::applicationDirPath() + u'/';
    // The program folder ends in "/", which lets the two routines below append the file name
    // directly.
    EXPECT_EQ(executable_directory(), program_folder);
    EXPECT_EQ(file_in_executable_directory(QStringLiteral("x.kq2")), program_folder + QStringLiteral("x.kq2"));
    EXPECT_EQ(MakeHelpfileName(QStringLiteral("start.kq2")), program_folder + QStringLiteral("start.kq2"));
}

// The program folder is fixed for the process, so this executable runs again from a folder whose
// path is longer than the help file name used to allow.
TEST(FolderNames, HelpFileNameInALongProgramFolder)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    // Two parts of 60 characters and a separator add 121 characters to the scratch path, enough
    // for the length check in the child. Two parts are used because a single file name is limited
    // on usual file systems.
    const QString deep = scratch.file(QString(60, u'p') + u'/' + QString(60, u'q'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString original = QCoreApplication::applicationFilePath();
    const QString program = deep + u'/' + QFileInfo(original).fileName();
    // A symbolic link would name the original folder; a hard link or a copy runs from here.
    ASSERT_TRUE(::link(QFile::encodeName(original).constData(), QFile::encodeName(program).constData()) == 0 ||
                QFile::copy(original, program));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child cannot know which folder it was placed in by design, so the expected text travels
    // in its environment.
    environment.insert("TOVRA_TEST_PROGRAM_FOLDER", deep + u'/');
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child test is disabled in ordinary runs; the first flag enables it and the filter keeps
    // the other tests, this one included, from running in the child and starting further children.
    child.start(program, {"--gtest_also_run_disabled_tests", "--gtest_filter=FolderNamesChild.*"});
    // Waits up to 60000 ms, one minute, and fails if the child has not ended by then.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is also 0 when the filter matches no test, so the count of passed tests has to
    // be checked too.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Meant to be started by HelpFileNameInALongProgramFolder. Run alone, it finds no expected folder
// in the environment and fails at the length check.
TEST(FolderNamesChild, DISABLED_HelpFileNameKeepsItsName)
{
    const QString folder = qEnvironmentVariable("TOVRA_TEST_PROGRAM_FOLDER");
    ASSERT_GT(folder.size(), 115);
    EXPECT_EQ(executable_directory(), folder);
    EXPECT_EQ(MakeHelpfileName(QStringLiteral("start.kq2")), folder + QStringLiteral("start.kq2"));
}

TEST(FolderNames, TemporaryNamesAreRandomInTheGivenFolder)
{
    // A decimal number from 0 to 999999 without leading zeros: "0" and "42" fit, "007" does not.
    const QRegularExpression number(QStringLiteral("(0|[1-9][0-9]{0,5})"));
    // Builds the pattern for folder, three numbers joined by "_", and extension. Folder and
    // extension are escaped since "\" and "." have a meaning in a pattern, and the anchors make
    // the whole name count, so extra text at either end fails.
    const auto name_pattern = [&](const QString& folder, const QString& extension) {
        return QRegularExpression(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(folder) + number.pattern() + u'_' + number.pattern() + u'_' + number.pattern() +
            QRegularExpression::escape(extension)));
    };
    // A generated name next to the folder and extension it must show.
    struct name_case {
        QString made;
        QString folder;
        QString extension;
    };
    const QString user = GetRoamingUserAppDataPath() + u'/' + application_name() + u'/';
    // The folder is given with and without its last separator, and the missing one is added in the
    // style of the path: "C:\data" gets "\", "/srv/in" gets "/". The names are only made, so these
    // folders need not exist.
    const name_case cases[] = {
        {temporary_filename(QStringLiteral("C:\\data")), QStringLiteral("C:\\data\\"), QStringLiteral(".tmp")},
        {temporary_filename(QStringLiteral("/srv/in/")), QStringLiteral("/srv/in/"), QStringLiteral(".tmp")},
        {temporary_png_filename(QStringLiteral("/srv/in")), QStringLiteral("/srv/in/"), QStringLiteral(".png")},
        {temporary_filename_in_user_folder(), user, QStringLiteral(".tmp")},
        {temporary_png_filename_in_user_folder(), user, QStringLiteral(".png")},
    };
    for (const name_case& c : cases)
        EXPECT_TRUE(name_pattern(c.folder, c.extension).match(c.made).hasMatch()) << c.made.toStdString();

    std::set<QString> names;
    // With a million values for each of the three numbers, a repeat among 50 names points to a
    // generator that is not random rather than to chance.
    for (int i = 0; i < 50; ++i)
        names.insert(temporary_filename(QStringLiteral("/srv/in")));
    EXPECT_EQ(names.size(), 50u);
}

TEST(FolderNames, TempfileCreatesAnEmptyFileInTheTemporaryFolder)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    {
        // The variable holds for this block alone, so the second block can set its own missing
        // folder.
        const environment_override tmpdir("TMPDIR", scratch.path());
        const QString first = tempfile();
        const QString second = tempfile();
        EXPECT_NE(first, second);
        for (const QString& name : {first, second}) {
            const QFileInfo info(name);
            EXPECT_TRUE(info.isFile()) << name.toStdString();
            EXPECT_EQ(info.size(), 0);
            // Compared with the canonical path, in which symbolic links on the way to the scratch
            // folder are resolved.
            EXPECT_EQ(info.absolutePath(), QFileInfo(scratch.path()).canonicalFilePath());
            EXPECT_TRUE(info.fileName().startsWith(QLatin1String("qzo")));
        }
        // The log must still be empty here, because the block below expects its warning to be the
        // first and only message.
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    }
    {
        // A temporary folder that does not exist: nothing is created anywhere else instead.
        const environment_override tmpdir("TMPDIR", scratch.file(QStringLiteral("missing")));
        // Lists the root folder beforehand so that a file wrongly created there would show as a
        // difference.
        const QStringList root_before = file_fixture::entries_of(QStringLiteral("/"));
        EXPECT_EQ(tempfile(), QString());
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Warning - creation of temporary file failed")});
        EXPECT_EQ(file_fixture::entries_of(QStringLiteral("/")), root_before);
    }
}

TEST(FolderCreation, CreateFolderMakesOneLevel)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString windows_form = QString(scratch.path()).replace(u'/', u'\\');
    EXPECT_TRUE(create_folder(windows_form + QStringLiteral("\\one")));
    EXPECT_TRUE(QFileInfo(scratch.file(QStringLiteral("one"))).isDir());
    // A folder that is already there counts as success.
    EXPECT_TRUE(create_folder(scratch.file(QStringLiteral("one"))));
    // The parent "two" is missing, so the call fails and must not create the parent either.
    EXPECT_FALSE(create_folder(scratch.file(QStringLiteral("two/three"))));
    EXPECT_FALSE(QFileInfo::exists(scratch.file(QStringLiteral("two"))));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("plain")), "x"));
    // A plain file with the wanted name is a failure, although something exists at that path.
    EXPECT_FALSE(create_folder(scratch.file(QStringLiteral("plain"))));
    EXPECT_FALSE(create_folder(QString()));
}

// A part missing in its exact spelling is taken in the letter case the folder holds. Within a
// listing scope the folder is listed once: an entry made meanwhile in other letter case is seen
// only after the scope.
TEST(FolderPathCase, MissingPartsTakeTheFoldersLetterCaseAndAScopeListsOnce)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    // The index of the first character after the scratch folder and its separator. Matching starts
    // there, so the scratch path itself is taken as it is.
    const qsizetype base = scratch.path().size() + 1;
    ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("Product")));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("Product/Settings.INI")), "x"));
    EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("product/settings.ini")), base),
              scratch.file(QStringLiteral("Product/Settings.INI")));
    // The found part is corrected and the part without a match is kept as the caller wrote it,
    // which gives a usable path for a new file.
    EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("product/absent.ini")), base),
              scratch.file(QStringLiteral("Product/absent.ini")));
    {
        const folder_listing_scope one_listing;
        // This first question inside the scope makes the listing, at a time when no spelling of
        // "late.ini" exists.
        EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("Product/late.ini")), base),
                  scratch.file(QStringLiteral("Product/late.ini")));
        ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("Product/LATE.ini")), "x"));
        // "LATE.ini" is on disk by now, but the answer still comes from the earlier listing.
        EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("Product/late.ini")), base),
                  scratch.file(QStringLiteral("Product/late.ini")));
        // Entries that were there when the listing was made are still matched in their own letter
        // case.
        EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("Product/settings.ini")), base),
                  scratch.file(QStringLiteral("Product/Settings.INI")));
    }
    // The scope ended with the block above, so the folder is listed anew and "LATE.ini" is found.
    EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("Product/late.ini")), base),
              scratch.file(QStringLiteral("Product/LATE.ini")));
}

// Whatever part of the path exists as spelled, every part after it still takes the folder's letter
// case, from the base index on, and the separators stay as given.
TEST(FolderPathCase, EveryPartAfterTheExistingLeadIsMatched)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    ASSERT_TRUE(QDir(scratch.path()).mkpath(QStringLiteral("Base/Product")));
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("Base/Product/Settings.INI")), "x"));
    const qsizetype base = scratch.path().size() + 1;
    // A part with no match ends nothing but its own correction: in
    // "Base/product/absent/settings.ini" the second part becomes "Product", while the parts from
    // "absent" on have nothing to match and stay as given. The doubled and the trailing "/" must
    // come through unchanged, since they are separators and not parts.
    const struct {
        const char* given;
        const char* found;
    } cases[] = {
        {"Base/Product/Settings.INI", "Base/Product/Settings.INI"},
        {"Base/Product/absent.ini", "Base/Product/absent.ini"},
        {"Base/Product/settings.ini", "Base/Product/Settings.INI"},
        {"base/product/settings.ini", "Base/Product/Settings.INI"},
        {"Base/product/absent/settings.ini", "Base/Product/absent/settings.ini"},
        {"base/Product/", "Base/Product/"},
        {"Base//Product/settings.ini", "Base//Product/Settings.INI"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_with_existing_case(scratch.file(QLatin1String(c.given)), base),
                  scratch.file(QLatin1String(c.found)))
            << c.given;
    // From the start of an absolute path: the leading separator is kept.
    EXPECT_EQ(path_with_existing_case(scratch.file(QStringLiteral("base/product/settings.ini"))),
              scratch.file(QStringLiteral("Base/Product/Settings.INI")));
}

TEST(FolderCreation, ArchiveFileMakesTodaysFolders)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QDate today = QDate::currentDate();
    // Month and day are written without leading zeros, so month 3 and day 5 give "3/5" and not
    // "03/05".
    const QString day_folder = QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());

    EXPECT_EQ(archive_file(scratch.path(), QStringLiteral("run.pdf")),
              scratch.path() + u'/' + day_folder + QStringLiteral("/run.pdf"));
    EXPECT_TRUE(QFileInfo(scratch.path() + u'/' + day_folder).isDir());
    // The routine makes the folders and returns the path; writing the file is left to the caller.
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + u'/' + day_folder + QStringLiteral("/run.pdf")));
    // Again, with the folders present and the folder written with "\".
    const QString windows_form = QString(scratch.path()).replace(u'/', u'\\');
    // The returned path keeps the separator style of the folder it was given, including the parts
    // added to it.
    EXPECT_EQ(archive_file(windows_form, QStringLiteral("b.pdf")),
              windows_form + u'\\' + QString(day_folder).replace(u'/', u'\\') + QStringLiteral("\\b.pdf"));

    // The archive folder itself has to exist. If it is missing the result is empty and nothing is
    // created.
    EXPECT_EQ(archive_file(scratch.file(QStringLiteral("missing")), QStringLiteral("a")), QString());
    EXPECT_FALSE(QFileInfo::exists(scratch.file(QStringLiteral("missing"))));
    // A file where the year's folder belongs.
    ASSERT_TRUE(QDir().mkdir(scratch.file(QStringLiteral("busy"))));
    // A plain file named like the year blocks the first level, so the dated folders cannot be made
    // and an empty text comes back.
    ASSERT_TRUE(file_fixture::write_file(scratch.file(QStringLiteral("busy/%1").arg(today.year())), "a file"));
    EXPECT_EQ(archive_file(scratch.file(QStringLiteral("busy")), QStringLiteral("a")), QString());
}

TEST(StartupFolders, CreatedBelowTheHomeOnAFreshAccountAndNowhereElse)
{
    scratch_folder fresh;
    ASSERT_TRUE(fresh.valid());
    // Two levels that do not exist yet, as on a new account, so start-up has to make the whole way
    // down and not just its last folder.
    const QString data = fresh.file(QStringLiteral(".local/share"));
    const environment_override xdg("XDG_DATA_HOME", data);
    ASSERT_FALSE(QFileInfo::exists(data));

    // The user database gives the home folder regardless of the HOME variable. The real home is
    // therefore watched as well as the test home from QDir::homePath.
    const passwd* account = getpwuid(getuid());
    const QString account_home = account ? QFile::decodeName(account->pw_dir) : QString();
    const QStringList elsewhere = {QStringLiteral("/"),
                                   QDir::currentPath(),
                                   QDir::tempPath(),
                                   QCoreApplication::applicationDirPath(),
                                   QDir::homePath(),
                                   account_home,
                                   account_home + QStringLiteral("/.local"),
                                   account_home + QStringLiteral("/.local/share")};
    // Set up after the scratch folder was made and before start-up runs, so the scratch folder
    // itself is not among the names recorded.
    creation_watch watch(elsewhere);
    ASSERT_TRUE(watch.valid());

    // Creates the data folder, the program's folder in it, the three folders inside that and this
    // process's own undo folder.
    EXPECT_TRUE(create_startup_folders());

    const QString app = data + u'/' + application_name();
    for (const QString& folder : {app, app + QStringLiteral("/downloads"), app + QStringLiteral("/uploads"),
                                  app + QStringLiteral("/undo_history"), undo_directory()})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_TRUE(undo_directory().startsWith(app + QStringLiteral("/undo_history/")));
    EXPECT_EQ(file_fixture::entries_of(app),
              (QStringList{QStringLiteral("downloads"), QStringLiteral("undo_history"), QStringLiteral("uploads")}));
    // Everything went below ".local"; no second entry appeared next to it.
    EXPECT_EQ(file_fixture::entries_of(fresh.path()), QStringList{QStringLiteral(".local")});

    // Nothing of the start-up appeared in the places a wrong base folder would put it.
    const std::set<QString> ours = {application_name(), QStringLiteral("downloads"), QStringLiteral("uploads"),
                                    QStringLiteral("undo_history"), QStringLiteral(".local"), QStringLiteral("share")};
    // Other programs may write to the watched folders at the same time, in the temporary folder
    // above all, so just the names that start-up could have made are refused.
    for (const QString& name : watch.names())
        EXPECT_FALSE(ours.count(name) || name.contains(application_name(), Qt::CaseInsensitive)) << name.toStdString();

    // A second start finds everything in place.
    EXPECT_TRUE(create_startup_folders());
}

// Plays several program instances that share one undo history and checks which folders one
// clearing removes. Its own folder is emptied, folders of ended processes on this host go, and
// those of running processes, other hosts or foreign names stay.
TEST(UndoFolder, EachInstanceClearsOnlyItsOwnSteps)
{
    ASSERT_TRUE(create_startup_folders());
    const QString history = application_directory() + QStringLiteral("undo_history/");
    // The name is built from host, process id and a third part that tells apart processes that had
    // the same id one after the other.
    const QString own = undo_folder_name_of_process(QCoreApplication::applicationPid());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(undo_directory(), history + own + u'/');
    EXPECT_EQ(undo_file(12), history + own + QStringLiteral("/12"));
    ASSERT_TRUE(file_fixture::write_file(undo_file(1), "step 1"));
    ASSERT_TRUE(file_fixture::write_file(undo_file(2), "step 2"));

    // Another instance that runs, and one that has ended.
    QProcess running;
    // "sleep" stands for another instance: it needs just a process that lives longer than the
    // test.
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(ended.waitForStarted());
    // Both names have to be taken while the processes run, because QProcess gives 0 as the id once
    // a process has ended.
    const QString running_folder = undo_folder_name_of_process(running.processId());
    const QString ended_folder = undo_folder_name_of_process(ended.processId());
    ASSERT_FALSE(running_folder.isEmpty());
    ASSERT_FALSE(ended_folder.isEmpty());
    ended.kill();
    // The wait also collects the ended process; until then the system would keep its id listed.
    ASSERT_TRUE(ended.waitForFinished());
    EXPECT_EQ(undo_folder_name_of_process(ended.processId()), QString());

    const QString host = QSysInfo::machineHostName();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The third entry carries this process's own id with a different last part, so comparing ids
    // alone would wrongly take its owner for alive. "notes" does not have the form of an undo
    // folder name at all.
    const QStringList others = {
        running_folder,
        ended_folder,
        host + u'_' + pid + QStringLiteral("_1"),  // an ended process whose id is used again
        QStringLiteral("elsewhere.example_1_1"),   // another host sharing the home folder
        QStringLiteral("notes"),
    };
    for (const QString& folder : others) {
        ASSERT_TRUE(QDir().mkdir(history + folder));
        // Every folder gets a file, so a removal has to deal with a folder that is not empty and a
        // kept one can be checked by its contents.
        ASSERT_TRUE(file_fixture::write_file(history + folder + QStringLiteral("/3"), "step 3"));
    }
    ASSERT_TRUE(file_fixture::write_file(history + QStringLiteral("loose"), "kept"));

    clear_undo_directory();

    EXPECT_TRUE(QFileInfo(undo_directory()).isDir());
    // The own folder loses "1" and "2" but stays, ready for the next undo step.
    EXPECT_EQ(file_fixture::entries_of(undo_directory()), QStringList());
    EXPECT_EQ(file_fixture::read_file(history + running_folder + QStringLiteral("/3")), "step 3");
    EXPECT_FALSE(QFileInfo::exists(history + ended_folder));
    EXPECT_FALSE(QFileInfo::exists(history + host + u'_' + pid + QStringLiteral("_1")));
    // Whether a process on another host still runs cannot be told from here, so its folder is
    // kept.
    EXPECT_TRUE(QFileInfo::exists(history + QStringLiteral("elsewhere.example_1_1/3")));
    EXPECT_TRUE(QFileInfo::exists(history + QStringLiteral("notes/3")));
    // A plain file directly in the history folder is no undo folder and is left alone.
    EXPECT_TRUE(QFileInfo::exists(history + QStringLiteral("loose")));

    running.kill();
    running.waitForFinished();
    // With its process ended, the folder that was spared in the first clearing goes in the second.
    clear_undo_directory();
    EXPECT_FALSE(QFileInfo::exists(history + running_folder));
    // The history lies in the test home and not in a scratch folder, so what the clearing keeps
    // has to be removed by hand.
    DeleteDirectory(history + QStringLiteral("elsewhere.example_1_1"));
    DeleteDirectory(history + QStringLiteral("notes"));
    QFile::remove(history + QStringLiteral("loose"));
}
