/*
 * Derives the program's folders and file names from two sources, the executable's path and the
 * user's data folder, and creates or cleans up the folders on disk. The executable's name gives
 * the application folder, below which lie the uploads and the undo history with one subfolder per
 * process. The path text helpers work on the text alone, while path_with_existing_case asks the
 * disk and takes its folder listings from the innermost folder_listing_scope of the thread, if
 * there is one. create_startup_folders has to run before files are written into these folders.
 */
#include "foundation/folders.h"

#include "foundation/file_listing.h"
#include "foundation/folder_listing_scope.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <random>

#include <unistd.h>

namespace {
namespace folders_unit {

bool is_separator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Where the file name part of a path begins: after its last separator or ":".
qsizetype name_start(const QString& path)
{
    // i is one past the character tested, so it is already the index of the name's first
    // character: "C:\data\film.txt" gives 8. A path that ends in a separator gives its own length,
    // that is, an empty name.
    for (qsizetype i = path.size(); i > 0; --i) {
        const QChar c = path.at(i - 1);
        if (is_separator(c) || c == u':')
            return i;
    }
    return 0;
}

// remove_temporaries_beside recognises leftovers by this form, three numbers of at most six digits
// joined by "_". A change of the form has to be made there too.
QString random_name(const QString& folder, const QString& extension)
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int32_t> number(0, 999999);
    QString name = folder;
    add_backslash_if_nececcary(name);
    const int32_t r1 = number(generator);
    const int32_t r2 = number(generator);
    const int32_t r3 = number(generator);
    return name + integer_to_string(r1, 0) + u'_' + integer_to_string(r2, 0) + u'_' + integer_to_string(r3, 0) +
           extension;
}

const QString& executable_path()
{
    // Resolved at the first call and kept, so the folders derived from it stay the same for the
    // whole run, even if the executable is moved or replaced meanwhile.
    static const QString path = [] {
        QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        // The link names a replaced executable this way.
        const QLatin1String replaced(" (deleted)");
        if (target.endsWith(replaced))
            target.chop(replaced.size());
        return target;
    }();
    return path;
}

// The start time of the process (clock ticks after boot, field 22 of its stat line); empty when
// no process of that id runs.
QString process_start_time(qint64 pid)
{
    if (pid <= 0)
        return {};
    QFile stat(QStringLiteral("/proc/") + longint_to_string(pid, 0) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks and parentheses itself.
    const qsizetype name_end = line.lastIndexOf(')');
    if (name_end < 0)
        return {};
    // Skipping ")" and the blank after it makes the state, field 3 of the line, element 0. Field
    // 22 is therefore element 22 - 3 = 19.
    const QList<QByteArray> fields = line.mid(name_end + 2).split(' ');
    constexpr int start_time_field = 22 - 3;
    return fields.size() > start_time_field ? QString::fromLatin1(fields.at(start_time_field)) : QString();
}

QString undo_history_directory()
{
    return application_directory() + QStringLiteral("undo_history/");
}

// A folder is deleted only when its name has the full form, carries this host's name, and differs
// from the name its process id would have now. Folders of other hosts are kept, as their processes
// cannot be looked up here.
void remove_undo_folders_of_ended_processes()
{
    const QString history = undo_history_directory();
    const QString host = QSysInfo::machineHostName();
    QStringList folders;
    number_of_subfolders(history, folders);
    for (const QString& name : folders) {
        // host_pid_starttime
        const qsizetype last = name.lastIndexOf(u'_');
        // Split from the right, because the host name may hold "_" itself: "lab_pc_4711_98765"
        // gives the host "lab_pc" and the id 4711. The test for last > 0 matters since a start
        // position of -1 would make lastIndexOf search from the end again.
        const qsizetype middle = last > 0 ? name.lastIndexOf(u'_', last - 1) : -1;
        if (middle < 0 || name.left(middle) != host)
            continue;
        const QString pid_text = name.mid(middle + 1, last - middle - 1);
        int32_t pid = 0;
        // Writing the number back must give the same text, so a name whose id is spelled in
        // another way, such as with leading zeros, is left alone.
        if (!integer_from_string(pid_text, pid) || pid <= 0 || integer_to_string(pid, 0) != pid_text)
            continue;
        // The current name is empty when the process has ended and holds another start time when
        // its id was reused; both differ from the folder's name. This instance's own folder
        // compares equal and stays.
        if (undo_folder_name_of_process(pid) != name)
            DeleteDirectory(history + name);
    }
}

}  // namespace folders_unit
}  // namespace

// ---- Path texts ----

QString local_path(const QString& path)
{
    return QString(path).replace(u'\\', u'/');
}

QChar separator_of(const QString& path)
{
    return path.contains(u'\\') && !path.contains(u'/') ? u'\\' : u'/';
}

void add_backslash_if_nececcary(QString& path)
{
    if (path.isEmpty() || !folders_unit::is_separator(path.back()))
        path += separator_of(path);
}

QString check_path_for_backslash(const QString& path)
{
    QString result = path;
    while (!result.isEmpty() && folders_unit::is_separator(result.back()))
        result.chop(1);
    // The separator is chosen from the original path: "data\" is cut to "data", which no longer
    // shows that the path was written with "\".
    return result + separator_of(path);
}

QString filename_without_extension(const QString& path)
{
    const QString name = path.mid(folders_unit::name_start(path));
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers both a name without "." (-1) and one that begins with its only "." (0): ".profile"
    // stays whole, "a.b.txt" becomes "a.b".
    return dot <= 0 ? name : name.left(dot);
}

QString complete_filename_without_extension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return {};
    // The comparison with name_start keeps "/home/.profile" whole. A "." in a folder name does
    // count: "/a.b/film" becomes "/a".
    return dot == folders_unit::name_start(path) ? path : path.left(dot);
}

// ---- Folders and names ----

QString application_name()
{
    QString name = QFileInfo(folders_unit::executable_path()).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    // application_directory uses this name, so a renamed executable works with another per-user
    // folder.
    return name.toUpper();
}

QString GetRoamingUserAppDataPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Stops at one character so that the root "/" is not cut to an empty text, which callers take
    // for "no folder".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString application_directory()
{
    return GetRoamingUserAppDataPath() + u'/' + application_name() + u'/';
}

QString file_in_application_directory(const QString& name)
{
    return application_directory() + name;
}

QString file_in_application_directory_passing_application_name(const QString& name, const QString& application)
{
    return GetRoamingUserAppDataPath() + u'/' + application + u'/' + name;
}

QString upload_directory()
{
    return application_directory() + QStringLiteral("uploads/");
}

QString undo_directory()
{
    static const QString own_folder = undo_folder_name_of_process(getpid());
    return folders_unit::undo_history_directory() + own_folder + u'/';
}

QString undo_file(int32_t step)
{
    return undo_directory() + integer_to_string(step, 0);
}

QString undo_folder_name_of_process(qint64 pid)
{
    const QString start = folders_unit::process_start_time(pid);
    if (start.isEmpty())
        return {};
    return QSysInfo::machineHostName() + u'_' + longint_to_string(pid, 0) + u'_' + start;
}

void clear_undo_directory()
{
    // The undo files have no extension; "*.*" matches them because the masks follow the Windows
    // rule. Only the files go, the folder itself stays for further steps.
    delete_all_Files_in_folder(undo_directory(), QStringLiteral("*.*"));
    folders_unit::remove_undo_folders_of_ended_processes();
}

QString executable_directory()
{
    const QString& path = folders_unit::executable_path();
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString file_in_executable_directory(const QString& name)
{
    return executable_directory() + name;
}

QString MakeHelpfileName(const QString& help_file_name)
{
    const QString& program = folders_unit::executable_path();
    return program.left(folders_unit::name_start(program)) + help_file_name;
}

// ---- Temporary names ----

QString temporary_filename(const QString& folder)
{
    return folders_unit::random_name(folder, QStringLiteral(".tmp"));
}

QString temporary_beside(const QString& file)
{
    const QFileInfo info(file);
    // Only the random name is wanted, so the folder that random_name puts in front is stripped
    // again: "film.txt" becomes, say, "film.txt.12_345_6789.tmp". Lying in the file's own folder,
    // it can be renamed onto the file without crossing file systems.
    const QString random = QFileInfo(folders_unit::random_name(info.path(), QStringLiteral(".tmp"))).fileName();
    return info.path() + u'/' + info.fileName() + u'.' + random;
}

int remove_temporaries_beside(const QString& file)
{
    const QFileInfo info(file);
    // The name is escaped because "." or "(" in it would act as pattern characters. The anchors
    // and digit groups spare other files that merely look alike, such as "film.txt.bak.tmp".
    const QRegularExpression shape(u'^' + QRegularExpression::escape(info.fileName()) +
                                   QStringLiteral("\\.[0-9]{1,6}_[0-9]{1,6}_[0-9]{1,6}\\.tmp$"));
    int removed = 0;
    // The mask is only a first selection, and it ignores letter case; the pattern decides what is
    // deleted.
    for (const QString& name : QDir(info.path()).entryList({info.fileName() + QStringLiteral(".*.tmp")}, QDir::Files))
        if (shape.match(name).hasMatch() && QFile::remove(info.path() + u'/' + name))
            ++removed;
    return removed;
}

QString temporary_png_filename(const QString& folder)
{
    return folders_unit::random_name(folder, QStringLiteral(".png"));
}

QString temporary_filename_in_user_folder()
{
    return temporary_filename(GetRoamingUserAppDataPath() + u'/' + application_name());
}

QString temporary_png_filename_in_user_folder()
{
    return temporary_png_filename(GetRoamingUserAppDataPath() + u'/' + application_name());
}

QString tempfile()
{
    // Empty when the temporary folder named by the environment does not exist.
    const QString folder = QDir::tempPath();
    QTemporaryFile file(folder + QStringLiteral("/qzoXXXXXX.tmp"));
    // Otherwise the file would be deleted with the local object on return. The caller receives the
    // name and has to delete the file.
    file.setAutoRemove(false);
    // The empty folder is tested first, since the template would then begin with "/" and name a
    // file in the root folder.
    if (folder.isEmpty() || !file.open()) {
        show_message(QStringLiteral("Warning - creation of temporary file failed"));
        return {};
    }
    return file.fileName();
}

// ---- Folders on disk ----

bool create_folder(const QString& path)
{
    const QString folder = local_path(path);
    if (folder.isEmpty())
        return false;
    // Another instance may create it at the same moment.
    return QDir().mkdir(folder) || QFileInfo(folder).isDir();
}

bool create_startup_folders()
{
    const QString data = GetRoamingUserAppDataPath();
    if (data.isEmpty())
        return false;
    // A fresh account may not have the data folder itself yet.
    QDir().mkpath(data);
    const QString application = application_directory();
    bool ok = create_folder(application);
    // The call stands before "&& ok" so that the remaining folders are still tried after one has
    // failed.
    for (const char* sub : {"downloads", "uploads", "undo_history"})
        ok = create_folder(application + QLatin1String(sub)) && ok;
    // Comes last because this folder lies inside "undo_history" and create_folder makes one level
    // only.
    return create_folder(undo_directory()) && ok;
}

QString archive_file(const QString& folder, const QString& file_name)
{
    if (folder.isEmpty() || !QFileInfo(local_path(folder)).isDir())
        return {};
    // Read once, so that year, month and day belong to the same date even around midnight.
    const QDate today = QDate::currentDate();
    QString path = folder;
    // One level per round, as create_folder needs an existing parent. The separators follow the
    // folder's own form, so a path written with "\" goes on with "\", while create_folder converts
    // its copy for the disk.
    for (const int part : {today.year(), today.month(), today.day()}) {
        add_backslash_if_nececcary(path);
        path += integer_to_string(part, 0);
        if (!create_folder(path))
            return {};
    }
    add_backslash_if_nececcary(path);
    return path + file_name;
}

namespace {

// Head of the chain of live scopes on this thread, linked through outer_. Being thread-local it
// needs no lock.
thread_local folder_listing_scope* innermost_listing_scope = nullptr;

// Hidden and system entries are included so that names beginning with "." and dangling links can
// also be matched.
QStringList folder_entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

folder_listing_scope::folder_listing_scope() : outer_(innermost_listing_scope)
{
    innermost_listing_scope = this;
}

// Restores the scope that was current at construction, so scopes must end in reverse order of
// their creation and on the same thread, as local variables do.
folder_listing_scope::~folder_listing_scope()
{
    innermost_listing_scope = outer_;
}

folder_listing_scope* folder_listing_scope::current()
{
    return innermost_listing_scope;
}

// The reference points into the hash, and a later call that inserts another folder can invalidate
// it; path_with_existing_case therefore copies the list. An empty result is remembered as well.
const QStringList& folder_listing_scope::entries(const QString& folder)
{
    const auto listed = listings_.constFind(folder);
    if (listed != listings_.constEnd())
        return *listed;
    return *listings_.insert(folder, folder_entries(folder));
}

QString path_with_existing_case(const QString& path, qsizetype start_index)
{
    const QString local = local_path(path);
    const QStringList parts = local.mid(start_index).split(u'/');
    // The longest leading run of parts that exists as spelled is kept at once: one look-up for a
    // path that exists, two for a missing file in an existing folder.
    qsizetype kept = parts.size();
    QString result = local;
    // Cuts parts off the end until the rest exists. With "/data/film/a.txt" on disk,
    // "/data/Film/A.txt" is cut to "/data", and the loop below then finds "film" and "a.txt". The
    // first part has no separator of its own to remove, hence the test for kept > 0.
    while (kept > 0 && !QFileInfo::exists(result)) {
        --kept;
        result.chop(parts.at(kept).size() + (kept > 0 ? 1 : 0));
    }
    // Puts back the separator removed with the last part. When no part was kept, the result is
    // empty or the untouched text before start_index, and nothing is added.
    if (kept > 0 && kept < parts.size())
        result += u'/';
    for (qsizetype i = kept; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        QString found = part;
        // The first part after the kept ones is known to be missing as spelled.
        if (!part.isEmpty() && (i == kept || !QFileInfo::exists(result + part))) {
            // An empty result means a relative path whose first part is missing, so the current
            // folder is searched.
            const QString folder = result.isEmpty() ? QStringLiteral(".") : result;
            folder_listing_scope* const scope = folder_listing_scope::current();
            const QStringList entries = scope ? scope->entries(folder) : folder_entries(folder);
            for (const QString& entry : entries)
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
        }
        // A part without a match stays as given, so for a missing file the folders are still
        // corrected and the name is returned unchanged.
        result += found;
        if (i + 1 < parts.size())
            result += u'/';
    }
    return result;
}
