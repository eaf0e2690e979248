/*
 * Moves and copies files with system calls so that a destination name shows either its former
 * contents or the complete new ones, and finds out whether a file is still open elsewhere. Placed
 * copies take the path copy_file to a temporary name, then a rename, which either replaces or
 * refuses an existing entry; folder copies send each regular file through the same path. The open
 * check first tries a write lease and falls back to comparing the open descriptors listed under
 * /proc with the file.
 */
#include "foundation/safe_copy.h"

#include "foundation/file_listing.h"
#include "foundation/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace safe_copy_unit {

// The path as the bytes that the system calls take. A constData pointer into the result lives only
// as long as the array, so callers keep it in a variable or use it within the same expression.
QByteArray native(const QString& path)
{
    return QFile::encodeName(local_path(path));
}

// Owns one file descriptor; a negative number from a failed open is accepted and never closed by
// the destructor. Copying is forbidden because two owners would close the same number twice.
class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // False when closing reports a late write error.
    bool close()
    {
        const int fd = fd_;
        // Cleared before closing, so the destructor does not close the number again, which might
        // belong to another file by then.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

struct directory_closer {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using directory_handle = std::unique_ptr<DIR, directory_closer>;

// Empty when the folder cannot be opened; errno then still tells why, which
// search_open_descriptors relies on.
directory_handle open_directory(const char* path)
{
    return directory_handle(::opendir(path));
}

// One write may take fewer bytes than offered: if 4096 of 65536 are taken, the loop goes on with
// the remaining 61440. A call interrupted by a signal is repeated.
bool write_all(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Copies from the current position to the end of the file in pieces of at most 65536 bytes. A read
// of 0 bytes is the end and the only way to succeed.
bool copy_contents(int from, int to)
{
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!write_all(to, buffer.data(), size_t(n)))
            return false;
    }
}

// An inode number is unique only within its file system, so the device has to match too. Two hard
// links to one file count as the same file.
bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder part of a path with its separator; the current folder for a bare name.
QString folder_of(const QString& path)
{
    const QString local = local_path(path);
    const qsizetype slash = local.lastIndexOf(u'/');
    // The separator stays in the result: "a/b.txt" gives "a/", "b.txt" gives "./".
    return slash < 0 ? QStringLiteral("./") : local.left(slash + 1);
}

// A lone "/" is kept, since cutting it would leave an empty path; "a//" becomes "a".
QString without_trailing_separators(const QString& path)
{
    QString result = local_path(path);
    while (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

// The copy is made under a temporary name in the destination's folder and appears under the
// destination name only complete; when it cannot take that name it is removed again.
bool copy_into_place(const QString& source, const QString& destination, bool replace)
{
    // The temporary name must lie in the destination's folder because a rename cannot cross from
    // one file system to another.
    const QString temporary = temporary_filename(folder_of(destination));
    if (!copy_file(source, temporary))
        return false;
    const bool moved = replace ? move_file_replacing(temporary, destination)
                               : move_file_without_replacing(temporary, destination);
    if (!moved)
        QFile::remove(local_path(temporary));
    return moved;
}

bool copy_link(const QString& link, const QString& target)
{
    std::vector<char> text(4096);
    const ssize_t size = ::readlink(native(link).constData(), text.data(), text.size());
    // readlink cuts a long text silently and adds no end mark, so a completely filled buffer may
    // hold only part of the link and counts as a failure.
    if (size < 0 || size_t(size) == text.size())
        return false;
    const std::string points_to(text.data(), size_t(size));
    const QByteArray name = native(target);
    struct stat status {};
    // symlink refuses an existing name, so an old file or link is removed first. lstat looks at
    // the entry itself, not at what it points to. A folder of that name stays, and symlink then
    // fails.
    if (::lstat(name.constData(), &status) == 0 && !S_ISDIR(status.st_mode))
        ::unlink(name.constData());
    return ::symlink(points_to.c_str(), name.constData()) == 0;
}

// Goes on after a failed entry, so as much as possible is copied, and reports the failure at the
// end. Each copy call stands before "&& ok" for this reason: the other way round, the first
// failure would skip all later entries.
bool copy_tree(const QString& from, const QString& to)
{
    if (!create_folder(to))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        const QString target = to + u'/' + info.fileName();
        // Links are tested first because isDir and isFile follow them; a link to a folder above
        // would otherwise be descended into again and again. Entries that are neither link, folder
        // nor regular file, such as pipes, make the result false.
        if (info.isSymLink())
            ok = copy_link(info.filePath(), target) && ok;
        else if (info.isDir())
            ok = copy_tree(info.filePath(), target) && ok;
        else if (info.isFile())
            ok = copy_into_place(info.filePath(), target, true) && ok;
        else
            ok = false;
    }
    return ok;
}

// Picks the process folders out of /proc, whose names are plain numbers: "417" passes, "self" and
// an empty name do not.
bool all_digits(const char* text)
{
    if (*text == '\0')
        return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

enum class holders { some, none, unknown };

// Whether a process holds the file open, by its open descriptors. The answer is unknown when none
// that this process can inspect does, but a process of the file's owner keeps its descriptors
// from us: that is the process most likely to be writing the file.
holders search_open_descriptors(const struct stat& target)
{
    const auto processes = open_directory("/proc");
    if (!processes)
        return holders::unknown;
    bool owner_hidden = false;
    while (const dirent* process = ::readdir(processes.get())) {
        if (!all_digits(process->d_name))
            continue;
        const std::string folder = std::string("/proc/") + process->d_name + "/fd/";
        const auto descriptors = open_directory(folder.c_str());
        if (!descriptors) {
            struct stat owner {};
            // errno must be tested before any other call can change it. Only a denied access by a
            // process of the file's owner makes the answer uncertain; a process that has ended
            // meanwhile is simply passed over.
            if (errno == EACCES && ::stat((std::string("/proc/") + process->d_name).c_str(), &owner) == 0 &&
                owner.st_uid == target.st_uid)
                owner_hidden = true;
            continue;
        }
        while (const dirent* fd = ::readdir(descriptors.get())) {
            struct stat status {};
            // stat follows the descriptor's link to the open file itself, so a holder is found
            // even if it opened the file under another name. Names starting with a dot are the
            // folder's own entries.
            if (fd->d_name[0] != '.' && ::stat((folder + fd->d_name).c_str(), &status) == 0 &&
                same_file(status, target))
                return holders::some;
        }
    }
    return owner_hidden ? holders::unknown : holders::none;
}

}  // namespace safe_copy_unit
}  // namespace

bool move_file_without_replacing(const QString& from, const QString& to)
{
    const QByteArray a = safe_copy_unit::native(from);
    const QByteArray b = safe_copy_unit::native(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean that the flag is not supported. Any other, an existing name
    // included, is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that does not know the flag: a hard link refuses an existing name as well.
    if (::link(a.constData(), b.constData()) == 0)
        return ::unlink(a.constData()) == 0;
    if (errno == EEXIST)
        return false;
    // No hard links either (or a folder): the last resort leaves a moment between test and rename.
    struct stat status {};
    // lstat also sees a link whose target is missing, and only ENOENT shows that the name is free;
    // any other error counts as a refusal.
    if (::lstat(b.constData(), &status) == 0 || errno != ENOENT)
        return false;
    return ::rename(a.constData(), b.constData()) == 0;
}

bool move_file_replacing(const QString& from, const QString& to)
{
    return ::rename(safe_copy_unit::native(from).constData(), safe_copy_unit::native(to).constData()) == 0;
}

bool copy_file(const QString& source, const QString& destination)
{
    using safe_copy_unit::descriptor;
    const QByteArray from_name = safe_copy_unit::native(source);
    const QByteArray to_name = safe_copy_unit::native(destination);
    descriptor from(::open(from_name.constData(), O_RDONLY | O_CLOEXEC));
    struct stat from_status {};
    if (!from.valid() || ::fstat(from.get(), &from_status) != 0 || S_ISDIR(from_status.st_mode))
        return false;
    struct stat to_status {};
    // Must come before the destination is opened: O_TRUNC would empty the source if both names
    // lead to one file.
    if (::stat(to_name.constData(), &to_status) == 0 && safe_copy_unit::same_file(from_status, to_status))
        return false;
    // A newly created file is readable and writable by its owner alone until the source's
    // permissions are set after the contents.
    descriptor to(::open(to_name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!to.valid())
        return false;
    const timespec times[2] = {from_status.st_atim, from_status.st_mtim};
    // The order matters: writing changes the modification time, so the times are set after the
    // contents, and fsync follows so that it covers them as well. The chain stops at the first
    // failure, and the destructor then closes the file.
    const bool ok = safe_copy_unit::copy_contents(from.get(), to.get()) &&
                    ::fchmod(to.get(), from_status.st_mode & 0777) == 0 && ::futimens(to.get(), times) == 0 &&
                    ::fsync(to.get()) == 0 && to.close();
    if (!ok)
        ::unlink(to_name.constData());
    return ok;
}

bool safe_filecopy(const QString& source, const QString& destination)
{
    return safe_copy_unit::copy_into_place(source, destination, false);
}

bool safe_filecopy_using_wildcard(const QString& source_folder, const QString& mask, const QString& target_folder,
                                  int32_t n)
{
    QString source = source_folder;
    QString target = target_folder;
    add_backslash_if_nececcary(source);
    add_backslash_if_nececcary(target);
    QStringList names;
    get_filenames(source, mask, names);
    if (n < 1 || n > names.size())
        return false;
    // n counts from 1, the list from 0; the range test above keeps the index valid, also for an
    // empty list.
    const QString& name = names.at(n - 1);
    return safe_copy_unit::copy_into_place(source + name, target + name, true);
}

bool CopyDir(const QString& source, const QString& destination)
{
    const QString from = safe_copy_unit::without_trailing_separators(source);
    const QString to = safe_copy_unit::without_trailing_separators(destination);
    if (from.isEmpty() || to.isEmpty())
        return false;
    const QString canonical_source = QFileInfo(from).canonicalFilePath();
    if (canonical_source.isEmpty() || !QFileInfo(canonical_source).isDir())
        return false;
    // With source "/a/b" and an existing "/c" the target is "/c/b"; without "/c" it is "/c"
    // itself. The name comes from the resolved source, so a source given as a link yields the real
    // folder's name.
    const QString target = QFileInfo(to).isDir() ? to + u'/' + QFileInfo(canonical_source).fileName() : to;
    // Copying a folder into itself would never end.
    const QFileInfo target_info(target);
    // The target may not exist yet and then has no canonical path, so its parent is resolved and
    // the name appended. A missing parent folder ends the copy here.
    const QString parent = QFileInfo(target_info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty())
        return false;
    const QString canonical_target = QDir(parent).filePath(target_info.fileName());
    // The closing separator keeps neighbours apart: "/data/run2" begins with "/data/run" but not
    // with "/data/run/".
    const QString inside_source = canonical_source.endsWith(u'/') ? canonical_source : canonical_source + u'/';
    if (canonical_target == canonical_source || canonical_target.startsWith(inside_source))
        return false;
    return safe_copy_unit::copy_tree(from, target);
}

bool file_is_closed(const QString& path)
{
    return file_state(path) == file_open_state::closed;
}

file_open_state file_state(const QString& path)
{
    using safe_copy_unit::descriptor;
    using safe_copy_unit::holders;
    const QByteArray name = safe_copy_unit::native(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return file_open_state::unknown;
    {
        // Non-blocking: opening a file that another program holds a lease on must not wait.
        descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        // The open would have had to wait for another program's lease, so that program has the
        // file open.
        if (!file.valid() && errno == EWOULDBLOCK)
            return file_open_state::open;
        if (file.valid()) {
            // The lease serves only as a test and is given back at once, so that other programs
            // opening the file are not held up. Errors other than the two below say nothing about
            // holders and lead to the search.
            if (::fcntl(file.get(), F_SETLEASE, F_WRLCK) == 0) {
                ::fcntl(file.get(), F_SETLEASE, F_UNLCK);
                return file_open_state::closed;
            }
            if (errno == EAGAIN || errno == EBUSY)
                return file_open_state::open;
        }
    }
    // No lease for this file here; our own descriptor is closed again before the search.
    switch (safe_copy_unit::search_open_descriptors(status)) {
    case holders::none: return file_open_state::closed;
    case holders::some: return file_open_state::open;
    default: return file_open_state::unknown;
    }
}

// An unknown search result gives false here, so false does not prove that the file is closed.
bool file_open_in_some_process(const QString& path)
{
    struct stat target {};
    return ::stat(safe_copy_unit::native(path).constData(), &target) == 0 &&
           safe_copy_unit::search_open_descriptors(target) == safe_copy_unit::holders::some;
}

void get_filenames_of_closed_files_only(const QString& folder, const QString& mask, QStringList& list)
{
    get_filenames(folder, mask, list);
    QString prefix = folder;
    // An empty folder stays empty, which leaves the names relative to the current folder.
    if (!prefix.isEmpty())
        add_backslash_if_nececcary(prefix);
    list.removeIf([&prefix](const QString& name) { return !file_is_closed(prefix + name); });
}
