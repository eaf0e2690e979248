/*
 * Checks moving, copying and closed-file detection on real files in scratch folders. Shell child
 * processes play the other programs: one feeds a named pipe slowly so that a copy can be observed
 * halfway, others hold a file open until told to let go. They report each step as a line on their
 * output, and the tests wait for that line before checking, so the order does not depend on
 * guessed delays. Folder listings are compared as a whole in many places, which also catches
 * temporary files left behind.
 */
#include "foundation/file_listing.h"
#include "foundation/safe_copy.h"
#include "foundation/tests/file_fixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

using file_fixture::read_file;
using file_fixture::scratch_folder;
using file_fixture::write_file;

namespace {

// Lets the tests pass the same path with backslashes, which the functions under test have to
// accept as well as slashes.
QString windows_form(const QString& path)
{
    return QString(path).replace(u'/', u'\\');
}

// A child process that opens a file (with the shell redirection given), keeps it open until
// told to close it, and then stays alive until it is ended.
class file_holder {
public:
    // For ">>" the script begins with `exec 3>>"$1"`, which opens the file as descriptor 3. The
    // path travels as an argument, after the "sh" that becomes $0, so the shell does not interpret
    // characters in it. Each `read` blocks until a line arrives: the first keeps the file open,
    // the second keeps the process alive after closing it.
    file_holder(const QString& redirection, const QString& path)
    {
        const QString script =
            QStringLiteral("exec 3%1\"$1\"; echo held; read x; exec 3>&-; echo closed; read y").arg(redirection);
        process_.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), path});
    }
    ~file_holder()
    {
        process_.kill();
        process_.waitForFinished();
    }
    file_holder(const file_holder&) = delete;
    file_holder& operator=(const file_holder&) = delete;

    // Takes one line of output and compares it, whether it matches or not. Gives false when the
    // process ends first or stays silent for 10 seconds.
    bool wait_for(const QByteArray& line)
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(10000))
                return false;
        return process_.readLine().trimmed() == line;
    }
    bool holding() { return wait_for("held"); }
    // Call after holding() has succeeded: otherwise the "held" line is still unread and would be
    // taken for the answer.
    bool close_file()
    {
        process_.write("\n");
        return wait_for("closed");
    }
    bool running() const { return process_.state() == QProcess::Running; }

private:
    QProcess process_;
};

// Picks the names a copy in progress uses: three groups of digits and .tmp, so 12_3_4.tmp matches
// and result.dat does not.
QStringList temporary_names_in(const QString& folder)
{
    return file_fixture::entries_of(folder).filter(QRegularExpression(QStringLiteral("^[0-9]+_[0-9]+_[0-9]+\\.tmp$")));
}

}  // namespace

TEST(FileMoves, WithoutReplacingAndReplacing)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString a = scratch.file(QStringLiteral("a"));
    const QString b = scratch.file(QStringLiteral("b"));
    const QString c = scratch.file(QStringLiteral("c"));
    ASSERT_TRUE(write_file(a, "first"));
    ASSERT_TRUE(write_file(b, "second"));

    // The target exists, so the move has to be refused with both files unchanged.
    EXPECT_FALSE(move_file_without_replacing(a, b));
    EXPECT_EQ(read_file(a), "first");
    EXPECT_EQ(read_file(b), "second");
    EXPECT_TRUE(move_file_without_replacing(windows_form(a), windows_form(c)));
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_EQ(read_file(c), "first");

    EXPECT_TRUE(move_file_replacing(windows_form(c), b));
    EXPECT_FALSE(QFileInfo::exists(c));
    EXPECT_EQ(read_file(b), "first");
    // The source went away with the move above; a failing replacement must not cost the target its
    // contents.
    EXPECT_FALSE(move_file_replacing(c, b));
    EXPECT_EQ(read_file(b), "first");
}

TEST(FileCopy, KeepsContentsPermissionsAndWriteTime)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString source = scratch.file(QStringLiteral("source.spc"));
    QByteArray contents;
    for (int i = 0; i < 200000; ++i)
        contents.append(char(i * 7));
    // Since 7 is odd, i * 7 runs through all 256 byte values, zero and line ends included, so a
    // copy that treats the data as text would show.
    ASSERT_TRUE(write_file(source, contents));
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // An age of five days, 432000 seconds, keeps the write time of a fresh copy from matching by
    // chance.
    ASSERT_TRUE(file_fixture::set_age(source, 5 * 86400));

    const QString copy = scratch.file(QStringLiteral("copy.spc"));
    // The destination already exists: copy_file replaces it, where safe_filecopy refuses.
    ASSERT_TRUE(write_file(copy, "older and longer contents than nothing"));
    EXPECT_TRUE(copy_file(windows_form(source), copy));
    EXPECT_EQ(read_file(copy), contents);
    EXPECT_EQ(QFileInfo(copy).permissions(), QFileInfo(source).permissions());
    EXPECT_EQ(QFileInfo(copy).lastModified(), QFileInfo(source).lastModified());

    // Onto itself, from a folder and from nothing: refused, and nothing lost or left behind.
    EXPECT_FALSE(copy_file(source, source));
    EXPECT_EQ(read_file(source), contents);
    EXPECT_FALSE(copy_file(scratch.path(), scratch.file(QStringLiteral("from_folder"))));
    EXPECT_FALSE(copy_file(scratch.file(QStringLiteral("missing")), scratch.file(QStringLiteral("from_missing"))));
    // The complete listing shows that the refused copies created neither their destination nor a
    // temporary file.
    EXPECT_EQ(file_fixture::entries_of(scratch.path()),
              (QStringList{QStringLiteral("copy.spc"), QStringLiteral("source.spc")}));
}

TEST(SafeFilecopy, NewDestinationExistingDestinationAndFailedCopy)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString source = scratch.file(QStringLiteral("source.dat"));
    ASSERT_TRUE(write_file(source, "new results"));
    const QString watched = scratch.file(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkdir(watched));

    EXPECT_TRUE(safe_filecopy(windows_form(source), windows_form(watched) + QStringLiteral("\\result.dat")));
    EXPECT_EQ(read_file(watched + QStringLiteral("/result.dat")), "new results");
    EXPECT_EQ(file_fixture::entries_of(watched), QStringList{QStringLiteral("result.dat")});

    // An existing destination stays as it is, and the copy made for it does not stay behind.
    ASSERT_TRUE(write_file(source, "newer results"));
    EXPECT_FALSE(safe_filecopy(source, watched + QStringLiteral("/result.dat")));
    EXPECT_EQ(read_file(watched + QStringLiteral("/result.dat")), "new results");
    EXPECT_EQ(file_fixture::entries_of(watched), QStringList{QStringLiteral("result.dat")});

    // A source that cannot be read must leave no empty destination in the watched folder.
    EXPECT_FALSE(safe_filecopy(scratch.file(QStringLiteral("missing")), watched + QStringLiteral("/other.dat")));
    EXPECT_EQ(file_fixture::entries_of(watched), QStringList{QStringLiteral("result.dat")});
}

TEST(SafeFilecopy, TheDestinationNameNeverHoldsAPartialFile)
{
    // The source is a pipe that a child process fills in two parts, so that the copy is caught
    // in the middle.
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString source = scratch.file(QStringLiteral("source.fifo"));
    // Opening a pipe for writing blocks until somebody opens it for reading, so the writer gets no
    // further than its first command before the copy has started.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    const QString watched = scratch.file(QStringLiteral("watched"));
    ASSERT_TRUE(QDir().mkdir(watched));
    const QString destination = watched + QStringLiteral("/result.dat");

    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                        QStringLiteral("exec 3>\"$1\"; printf first >&3; echo wrote; read x; "
                                                       "printf second >&3; exec 3>&-"),
                                        QStringLiteral("sh"), source});
    ASSERT_TRUE(writer.waitForStarted());
    bool copied = false;
    // The copy cannot finish before the writer closes the pipe, so it needs a thread of its own
    // while this one watches the folder. `copied` is read after join(), when the thread no longer
    // writes it.
    std::thread copier([&] { copied = safe_filecopy(source, destination); });

    // Waits for the line that tells that the first part is in the pipe, giving up after 10 seconds
    // without output.
    bool wrote = false;
    while (!(wrote = writer.canReadLine()) && writer.waitForReadyRead(10000)) {
    }
    QStringList temporary;
    QElapsedTimer waited;
    waited.start();
    // Data in the pipe is not yet data in the file, so this polls every 5 ms, for up to 10
    // seconds, until the one temporary file has 5 bytes, the length of "first".
    for (; waited.elapsed() < 10000; QThread::msleep(5)) {
        temporary = temporary_names_in(watched);
        if (temporary.size() == 1 && QFileInfo(watched + u'/' + temporary.first()).size() == 5)
            break;
    }
    EXPECT_TRUE(wrote);
    ASSERT_EQ(temporary.size(), 1);
    EXPECT_EQ(read_file(watched + u'/' + temporary.first()), "first");
    // Halfway through, the data is there under the temporary name while the final name does not
    // exist yet.
    EXPECT_FALSE(QFileInfo::exists(destination));

    // The line ends the writer's `read`; it sends the second part and closes the pipe, and that
    // end of file lets the copy complete.
    writer.write("\n");
    EXPECT_TRUE(writer.waitForFinished(10000));
    copier.join();
    EXPECT_TRUE(copied);
    EXPECT_EQ(read_file(destination), "firstsecond");
    EXPECT_EQ(file_fixture::entries_of(watched), QStringList{QStringLiteral("result.dat")});
}

TEST(SafeFilecopy, NthFileOfAMask)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString source = scratch.file(QStringLiteral("in"));
    const QString target = scratch.file(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkdir(source));
    ASSERT_TRUE(QDir().mkdir(target));
    for (const char* name : {"b.spc", "A.SPC", "c.txt", "d.spc"})
        ASSERT_TRUE(write_file(source + u'/' + QLatin1String(name), QByteArray("contents of ") + name));
    // This folder matches the mask and sorts first, so counting it would shift each number by one.
    ASSERT_TRUE(QDir().mkdir(source + QStringLiteral("/0folder.spc")));
    ASSERT_TRUE(write_file(target + QStringLiteral("/b.spc"), "old b"));

    // Numbers start at 1 and three files match, so 0, -1 and 4 are all out of range and must copy
    // nothing.
    for (const int32_t n : {0, -1, 4})
        EXPECT_FALSE(safe_filecopy_using_wildcard(source, QStringLiteral("*.spc"), target, n)) << n;
    EXPECT_EQ(file_fixture::entries_of(target), QStringList{QStringLiteral("b.spc")});

    // Files in name order: A.SPC, b.spc, d.spc; the folder does not count.
    EXPECT_TRUE(safe_filecopy_using_wildcard(windows_form(source), QStringLiteral("*.spc"), target + u'/', 2));
    // The target held "old b" before: unlike safe_filecopy, the copy by mask replaces an existing
    // file.
    EXPECT_EQ(read_file(target + QStringLiteral("/b.spc")), "contents of b.spc");
    EXPECT_TRUE(safe_filecopy_using_wildcard(source + u'/', QStringLiteral("*.spc"), windows_form(target), 3));
    EXPECT_EQ(read_file(target + QStringLiteral("/d.spc")), "contents of d.spc");
    EXPECT_EQ(file_fixture::entries_of(target), (QStringList{QStringLiteral("b.spc"), QStringLiteral("d.spc")}));
}

TEST(CopyDir, IntoAnExistingFolderOrAsANewOne)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString product = scratch.file(QStringLiteral("products/glass"));
    ASSERT_TRUE(QDir().mkpath(product + QStringLiteral("/heads/1")));
    ASSERT_TRUE(write_file(product + QStringLiteral("/settings.ini"), "settings"));
    ASSERT_TRUE(write_file(product + QStringLiteral("/.hidden"), "hidden"));
    ASSERT_TRUE(write_file(product + QStringLiteral("/heads/1/head.ini"), "head"));
    ASSERT_TRUE(QFile::link(QStringLiteral("settings.ini"), product + QStringLiteral("/link.ini")));
    ASSERT_TRUE(QDir().mkdir(scratch.file(QStringLiteral("temp"))));

    // The link must arrive as a link. Its target is relative, so within the copy it has to lead to
    // the copied settings.ini and not back to the original.
    const auto expect_copy = [&](const QString& copy) {
        EXPECT_EQ(read_file(copy + QStringLiteral("/settings.ini")), "settings");
        EXPECT_EQ(read_file(copy + QStringLiteral("/.hidden")), "hidden");
        EXPECT_EQ(read_file(copy + QStringLiteral("/heads/1/head.ini")), "head");
        EXPECT_EQ(QFileInfo(copy + QStringLiteral("/link.ini")).symLinkTarget(),
                  copy + QStringLiteral("/settings.ini"));
        EXPECT_TRUE(temporary_names_in(copy).isEmpty());
    };
    // temp exists, so the folder goes into it under its own name, as temp/glass.
    EXPECT_TRUE(CopyDir(windows_form(product), scratch.file(QStringLiteral("temp"))));
    expect_copy(scratch.file(QStringLiteral("temp/glass")));
    // products/coated does not exist, so it becomes the copy itself, without a glass folder
    // inside. The trailing slash on the source must make no difference.
    EXPECT_TRUE(CopyDir(product + u'/', scratch.file(QStringLiteral("products/coated"))));
    expect_copy(scratch.file(QStringLiteral("products/coated")));

    // Again into the same place: the files are replaced.
    ASSERT_TRUE(write_file(product + QStringLiteral("/settings.ini"), "changed"));
    EXPECT_TRUE(CopyDir(product, scratch.file(QStringLiteral("temp"))));
    EXPECT_EQ(read_file(scratch.file(QStringLiteral("temp/glass/settings.ini"))), "changed");

    // Into itself, from nothing, or below a missing folder.
    EXPECT_FALSE(CopyDir(product, product + QStringLiteral("/heads")));
    EXPECT_FALSE(CopyDir(product, product));
    // heads exists, so a copy into it would have landed in heads/glass; the refusal has to come
    // before anything is created there.
    EXPECT_FALSE(QFileInfo::exists(product + QStringLiteral("/heads/glass")));
    EXPECT_FALSE(CopyDir(scratch.file(QStringLiteral("missing")), scratch.file(QStringLiteral("x"))));
    // Just the last folder of the destination may be new; a missing parent is not created.
    EXPECT_FALSE(CopyDir(product, scratch.file(QStringLiteral("missing/x"))));
    EXPECT_FALSE(QFileInfo::exists(scratch.file(QStringLiteral("x"))));
}

TEST(FileIsClosed, FalseWhileAnotherProcessHoldsTheFile)
{
    struct holding {
        const char* what;
        const char* redirection;
    };
    // A reader has to count as much as a writer, so both ways of opening are tried.
    for (const holding& h : {holding{"writing", ">>"}, holding{"reading", "<"}}) {
        SCOPED_TRACE(h.what);
        scratch_folder scratch;
        ASSERT_TRUE(scratch.valid());
        const QString path = scratch.file(QStringLiteral("measurement.dat"));
        ASSERT_TRUE(write_file(path, "spectrum"));
        EXPECT_TRUE(file_is_closed(path));
        EXPECT_FALSE(file_open_in_some_process(path));

        file_holder holder(QLatin1String(h.redirection), path);
        ASSERT_TRUE(holder.holding());
        EXPECT_FALSE(file_is_closed(path));
        EXPECT_FALSE(file_is_closed(windows_form(path)));
        EXPECT_TRUE(file_open_in_some_process(path));
        // Asking must leave the folder as it was, without a renamed or additional file.
        EXPECT_EQ(file_fixture::entries_of(scratch.path()), QStringList{QStringLiteral("measurement.dat")});

        ASSERT_TRUE(holder.close_file());
        // The process is still alive, so the changed answer comes from the closed descriptor and
        // not from the end of its owner.
        EXPECT_TRUE(holder.running());
        EXPECT_TRUE(file_is_closed(path));
        EXPECT_FALSE(file_open_in_some_process(path));
        EXPECT_EQ(read_file(path), "spectrum");
    }
}

TEST(FileIsClosed, OwnOpenFileMissingFileAndClosedFilesListing)
{
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    // A missing file is neither closed nor open: both questions are answered with false.
    EXPECT_FALSE(file_is_closed(scratch.file(QStringLiteral("missing"))));
    EXPECT_FALSE(file_open_in_some_process(scratch.file(QStringLiteral("missing"))));

    for (const char* name : {"a.dat", "b.dat", "c.dat", "d.txt"})
        ASSERT_TRUE(write_file(scratch.file(QLatin1String(name)), name));
    {
        // The test's own open file counts as open too. The scope closes it again, so c.dat is
        // listed as closed further down.
        QFile own(scratch.file(QStringLiteral("c.dat")));
        ASSERT_TRUE(own.open(QIODevice::Append));
        EXPECT_FALSE(file_is_closed(own.fileName()));
    }
    file_holder holder(QStringLiteral(">>"), scratch.file(QStringLiteral("b.dat")));
    ASSERT_TRUE(holder.holding());
    QStringList list;
    get_filenames_of_closed_files_only(windows_form(scratch.path()), QStringLiteral("*.dat"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("a.dat"), QStringLiteral("c.dat")}));
    ASSERT_TRUE(holder.close_file());
    // The same list is passed again and must be filled anew: three names, not five with the two
    // from the first call.
    get_filenames_of_closed_files_only(scratch.path(), QStringLiteral("*.dat"), list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("a.dat"), QStringLiteral("b.dat"), QStringLiteral("c.dat")}));
}

TEST(FileIsClosed, AFileOfAnotherAccountWhoseProcessesAreHiddenCountsAsOpen)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to ask as another account";
    scratch_folder scratch;
    ASSERT_TRUE(scratch.valid());
    const QString path = scratch.file(QStringLiteral("measurement.dat"));
    ASSERT_TRUE(write_file(path, "spectrum"));
    const auto traversable = QFile::ExeOther | QFile::ReadOther;
    const QString home = QDir::homePath();
    // Kept so that the home folder gets its own permissions back after the child has finished.
    const QFile::Permissions home_permissions = QFile::permissions(home);
    // The other account must be able to pass through the folders and read the file; otherwise the
    // answer could be false merely because the file is out of its reach.
    ASSERT_TRUE(QFile::setPermissions(home, home_permissions | traversable));
    ASSERT_TRUE(QFile::setPermissions(scratch.path(), QFile::permissions(scratch.path()) | traversable));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther));

    // This root process holds the file; an unprivileged account cannot see that, nor any other
    // descriptor of root's processes.
    QFile held(path);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    // The child gives up root for good, which the test process itself could not undo, and reports
    // back through its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group has to change first: after setuid the process no longer has the right to do
        // it. Leaving through _exit skips the destructors and exit handlers inherited from the
        // parent, which would otherwise remove the scratch folder under its feet.
        const bool dropped = ::setgid(nobody) == 0 && ::setuid(nobody) == 0;
        ::_exit(!dropped ? 2 : file_is_closed(path) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Restored ahead of the assertions on the child's status, since a failing one leaves the test
    // at once.
    QFile::setPermissions(home, home_permissions);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered closed, 2: could not change the account";
    // Root can see its own descriptor, so here the answer is certain, and it changes as soon as
    // the file is closed.
    EXPECT_FALSE(file_is_closed(path));
    held.close();
    EXPECT_TRUE(file_is_closed(path));
}
