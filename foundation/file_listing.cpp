/*
 * Finds directory entries by folder and mask and lists, counts, dates or deletes them. The listing
 * calls build a pattern, search splits it at the last slash and matches the names, and search_kind
 * keeps the entries of one kind. The deletions by mask use the same lists, so they reach only
 * files that a listing with that folder and mask would return. exist, file_size_in_byte and
 * DeleteDirectory take one path and no wildcards.
 */
#include "foundation/file_listing.h"

#include "foundation/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace file_listing_unit {

enum class entry_kind { file, folder, system };

struct entry {
    QString name;
    QString path;
    entry_kind kind;
};

entry_kind kind_of(const QFileInfo& info)
{
    // QFileInfo follows links, so a link to a folder counts as a folder. What is neither folder
    // nor regular file, such as a device, a pipe or a link without a target, becomes system.
    if (info.isDir())
        return entry_kind::folder;
    return info.isFile() ? entry_kind::file : entry_kind::system;
}

bool has_wildcards(const QString& mask)
{
    return mask.contains(u'*') || mask.contains(u'?');
}

bool same_letter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Matches without recursion by remembering only the last star. With mask "a*bc" and name "abxbc"
// the star first takes nothing and "b" fits, but "c" fails on "x"; the star then takes "b", then
// "bx", after which "bc" fits the rest.
bool glob_match(QStringView mask, QStringView name)
{
    qsizetype m = 0;
    qsizetype n = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (m < mask.size() && (mask[m] == u'?' || same_letter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (star >= 0) {
            // Lets the last star take one more character and tries the mask after it again.
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the name match nothing, so "abc*" takes "abc".
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool name_order(const entry& a, const entry& b)
{
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    // Names that differ only in case are ordered by their exact characters, which keeps the order
    // the same from call to call.
    return c != 0 ? c < 0 : a.name < b.name;
}

// The entries a search pattern finds, in name order. Without wildcards in its last part the
// pattern names one entry.
std::vector<entry> search(const QString& pattern)
{
    const QString path = local_path(pattern);
    // "a/b*.txt" splits into "a/" and "b*.txt". Without a slash the index is -1, so the folder is
    // empty and the whole text is the mask. A pattern that ends in a slash has no mask and finds
    // nothing.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    const QString mask = path.mid(slash + 1);
    std::vector<entry> found;
    if (mask.isEmpty())
        return found;
    if (!has_wildcards(mask)) {
        const QFileInfo info(path);
        // exists() follows links and denies one whose target is gone; the second test still finds
        // it.
        if (info.exists() || info.isSymLink())
            found.push_back({mask, path, kind_of(info)});
        return found;
    }
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        if (matches_file_mask(name, mask))
            found.push_back({name, folder + name, kind_of(info)});
    }
    std::sort(found.begin(), found.end(), name_order);
    return found;
}

std::vector<entry> search_kind(const QString& pattern, entry_kind kind)
{
    std::vector<entry> found = search(pattern);
    std::erase_if(found, [kind](const entry& e) { return e.kind != kind; });
    return found;
}

QString listing_pattern(const QString& folder, const QString& mask)
{
    // An empty folder gets no separator, since that would turn the mask into one for the root.
    QString pattern = folder;
    if (!pattern.isEmpty())
        add_backslash_if_nececcary(pattern);
    return pattern + mask;
}

QStringList names_of(const std::vector<entry>& entries)
{
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const entry& e : entries)
        names.append(e.name);
    return names;
}

// The files of a listing of folder + mask.
std::vector<entry> files_in(const QString& folder, const QString& mask)
{
    return search_kind(listing_pattern(folder, mask), entry_kind::file);
}

QStringList file_names_in(const QString& folder, const QString& mask)
{
    return names_of(files_in(folder, mask));
}

}  // namespace file_listing_unit
}  // namespace

// "data.*" takes "data.txt" as it stands and "data" once its last two characters are cut. "*." is
// cut to "*" and takes "data" but not "data.txt".
bool matches_file_mask(const QString& name, const QString& mask)
{
    using file_listing_unit::glob_match;
    // "*." asks for names without an extension.
    if (mask.size() > 1 && mask.endsWith(u'.'))
        return !name.contains(u'.') && glob_match(QStringView(mask).chopped(1), name);
    // "*.*" and "name.*" take names without an extension too.
    return glob_match(mask, name) ||
           (mask.endsWith(QLatin1String(".*")) && glob_match(QStringView(mask).chopped(2), name));
}

// True for an entry of any kind, folders included, and for a pattern with wildcards that finds at
// least one. exist is stricter: it wants a regular file that can be opened for reading.
bool SafeFileExists(const QString& path)
{
    return !file_listing_unit::search(path).empty();
}

bool exist(const QString& file_name)
{
    const QByteArray name = QFile::encodeName(local_path(file_name));
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int64_t file_size_in_byte(const QString& path)
{
    const QByteArray name = QFile::encodeName(local_path(path));
    // O_NONBLOCK keeps the call from waiting when the path is a pipe that nobody writes to.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // Saved first, because close may overwrite errno before the exception is built.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::system_error(error, std::generic_category(), name.toStdString());
    }
    ::close(fd);
    return status.st_size;
}

// The time is that of the last modification. With wildcards it belongs to the first match in name
// order, and without a match the result is an invalid QDateTime.
QDateTime file_creation_date(const QString& path)
{
    const auto found = file_listing_unit::search(path);
    return found.empty() ? QDateTime() : QFileInfo(found.front().path).lastModified();
}

int no_Files_in_folder(const QString& folder, const QString& mask)
{
    return int(file_listing_unit::files_in(folder, mask).size());
}

void get_filenames(const QString& folder, const QString& mask, QStringList& list)
{
    list = file_listing_unit::file_names_in(folder, mask);
}

QString get_first_File_in_folder(const QString& folder, const QString& mask, int& count)
{
    const auto files = file_listing_unit::files_in(folder, mask);
    count = int(files.size());
    return files.empty() ? QString() : files.front().name;
}

int number_of_subfolders(const QString& folder, QStringList& list)
{
    using namespace file_listing_unit;
    std::vector<entry> folders = search_kind(listing_pattern(folder, QStringLiteral("*.*")), entry_kind::folder);
    // Folders whose names start with a dot are left out, while the file listings keep such names.
    std::erase_if(folders, [](const entry& e) { return e.name.startsWith(u'.'); });
    list = names_of(folders);
    return int(list.size());
}

// The extension comes without its dot: "txt" becomes "*.txt". An empty one becomes "*." and lists
// the files without an extension.
int number_of_files(const QString& extension, const QString& folder, QStringList& list)
{
    list = file_listing_unit::file_names_in(folder, QStringLiteral("*.") + extension);
    return int(list.size());
}

bool delete_all_Files_in_folder(const QString& folder, const QString& mask)
{
    // With an empty folder the bare mask would be searched in the current folder, so nothing is
    // deleted.
    if (folder.isEmpty())
        return false;
    bool ok = true;
    // remove stands before "&& ok" so that one failure does not stop the remaining deletions.
    for (const auto& file : file_listing_unit::files_in(folder, mask))
        ok = QFile::remove(file.path) && ok;
    return ok;
}

bool delete_all_overaged_Files_in_folder(const QString& folder, const QString& mask, int32_t days, int32_t hours,
                                         int32_t minutes, int32_t seconds)
{
    if (folder.isEmpty())
        return true;
    // Widened to 64 bits before multiplying, as 25 days are already 2,160,000,000 ms, beyond 32
    // bits. 1 day, 2 hours, 3 minutes and 4 seconds give 93,784,000.
    const int64_t limit_ms =
        ((int64_t{days} * 24 * 60 + int64_t{hours} * 60 + minutes) * 60 + seconds) * 1000;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& file : file_listing_unit::files_in(folder, mask)) {
        const QDateTime written = QFileInfo(file.path).lastModified();
        // A file exactly at the limit stays. A removal that fails is passed over and does not
        // change the result.
        if (written.isValid() && written.msecsTo(now) > limit_ms)
            QFile::remove(file.path);
    }
    return true;
}

void DeleteDirectory(const QString& folder)
{
    QString path = local_path(folder);
    // A link name with a trailing slash would resolve to the folder behind it and escape the link
    // test below. The root "/" shrinks to an empty text here.
    while (path.endsWith(u'/'))
        path.chop(1);
    // Neither the current folder (an empty text) nor the root.
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // Tested before isDir, which follows links: only the link goes, and the folder it points to
    // keeps its contents. A path to a plain file is left alone.
    if (info.isSymLink())
        QFile::remove(path);
    else if (info.isDir())
        QDir(path).removeRecursively();
}
