/*
 * Answers questions about running processes and their owners from the /proc file system of Linux
 * and the account database. Counting walks the numbered folders in /proc, finds each executable's
 * name and, if a user is given, goes from the effective user id to the account name. Another
 * process may end or deny access at any step; it then counts as not matching, or the query returns
 * false or 0. The queries for the program's own user and memory throw std::system_error instead.
 */
#include "foundation/process_info.h"

#include "foundation/number_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace {

std::optional<QString> account_name_of(uid_t uid)
{
    // sysconf returns -1 if the system names no limit; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    // ERANGE means that the entry doesn't fit, so the buffer doubles, say from 16384 to 32768, and
    // the lookup is repeated.
    while ((error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // An unknown id is not an error to getpwuid_r: it returns 0 and leaves found null.
    if (error != 0 || !found)
        return std::nullopt;
    // pw_name points into buffer, so the text has to be copied before the function returns.
    return QString::fromLocal8Bit(entry.pw_name);
}

// A file that can't be opened gives the same empty result as an empty one.
QByteArray read_proc_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Tries three sources in turn. The exe link is the most exact but often unreadable for processes
// of other users; the command line is empty for kernel threads; comm comes last because the kernel
// cuts it to 15 characters.
QString process_executable_name(const QString& process_folder)
{
    QString target = QFile::symLinkTarget(process_folder + "/exe");
    if (!target.isEmpty()) {
        // The kernel appends this to the link once the program file has been removed or replaced:
        // "/opt/plot (deleted)" still yields "plot".
        const QString replaced = QStringLiteral(" (deleted)");
        if (target.endsWith(replaced))
            target.chop(replaced.size());
        return QFileInfo(target).fileName();
    }
    const QByteArray command_line = read_proc_file(process_folder + "/cmdline");
    const QByteArray first_argument = command_line.left(command_line.indexOf('\0'));
    if (!first_argument.isEmpty())
        return QFileInfo(QString::fromLocal8Bit(first_argument)).fileName();
    return QString::fromLocal8Bit(read_proc_file(process_folder + "/comm")).trimmed();
}

bool executable_name_matches(const QString& name, const QString& wanted)
{
    // Without this, a process whose name couldn't be read would match a wanted name of just
    // ".exe".
    if (name.isEmpty())
        return false;
    if (name.compare(wanted, Qt::CaseInsensitive) == 0)
        return true;
    const QString windows_ending = QStringLiteral(".exe");
    // Lets a Windows name find the Linux program: "Plot.exe" matches "plot". It doesn't work the
    // other way round: a wanted "plot" misses a process named "plot.exe".
    return wanted.endsWith(windows_ending, Qt::CaseInsensitive) &&
           name.compare(wanted.chopped(windows_ending.size()), Qt::CaseInsensitive) == 0;
}

// The effective user of the process, from the "Uid:" line of its status.
std::optional<uid_t> process_owner(const QString& process_folder)
{
    const QList<QByteArray> status_lines = read_proc_file(process_folder + "/status").split('\n');
    for (const QByteArray& line : status_lines) {
        if (!line.startsWith("Uid:"))
            continue;
        // The line lists the real id first and the effective one second: "1000 0 0 0" gives 0. The
        // ok flag keeps this valid id 0 apart from a failed conversion.
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool ok = false;
        const uint id = ids.size() >= 2 ? ids.at(1).toUInt(&ok) : 0;
        if (ok)
            return uid_t(id);
    }
    return std::nullopt;
}

std::optional<QString> process_owner_name(const QString& process_folder)
{
    const std::optional<uid_t> owner = process_owner(process_folder);
    return owner ? account_name_of(*owner) : std::nullopt;
}

// Counts the running processes with the executable name, all of them with no user given.
int32_t count_processes(const QString& executable_name, const std::optional<QString>& user)
{
    int32_t count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // Only numbered folders are processes. Without the test "self", a link to this process,
        // would count it a second time.
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        if (!executable_name_matches(process_executable_name(folder), executable_name))
            continue;
        if (user) {
            // With a user given, a process whose owner can't be determined is left out.
            const std::optional<QString> owner = process_owner_name(folder);
            if (!owner || owner->compare(*user, Qt::CaseInsensitive) != 0)
                continue;
        }
        ++count;
    }
    return count;
}

}  // namespace

QString GetUserFromWindows()
{
    // getpwuid_r reports through its return value and may find no entry without setting errno, so
    // an old value is cleared first; ENOENT stands in if it is still 0.
    errno = 0;
    const std::optional<QString> name = account_name_of(geteuid());
    if (!name)
        throw std::system_error(errno ? errno : ENOENT, std::generic_category(), "user of the program");
    return *name;
}

int64_t currentmemoryusage()
{
    // The counters file stays open and is read from its start.
    static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    char text[128];
    // pread reads from offset 0 without moving a file position, so the one descriptor serves every
    // call. One byte stays free for the terminating zero.
    const ssize_t length = statm < 0 ? -1 : ::pread(statm, text, sizeof text - 1, 0);
    if (length <= 0)
        throw std::system_error(errno ? errno : EIO, std::generic_category(), "memory counters");
    text[length] = '\0';
    // The second field is the resident size in pages.
    char* rest = nullptr;
    // The value of the first field is dropped; the call only moves rest behind it.
    std::strtoll(text, &rest, 10);
    char* end = nullptr;
    const long long resident = std::strtoll(rest, &end, 10);
    // No digits were consumed, so there was no second field.
    if (end == rest)
        throw std::system_error(EIO, std::generic_category(), "memory counters");
    // Pages to bytes: 2500 pages of 4096 bytes are 10240000.
    return resident * sysconf(_SC_PAGESIZE);
}

QString memory_info()
{
    return longint_to_string(currentmemoryusage(), 0);
}

char process_state(const QString& stat_file)
{
    QFile file(stat_file);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The state follows the name, which is in parentheses and may hold any character.
    const QByteArray text = file.readAll();
    // The last parenthesis is sought because the name may contain some itself: in "12 (a) b) S 1"
    // the state S stands two characters after it. A missing parenthesis or a text that ends too
    // soon gives 0.
    const qsizetype end_of_name = text.lastIndexOf(')');
    if (end_of_name < 0 || end_of_name + 2 >= text.size())
        return 0;
    return text[end_of_name + 2];
}

int32_t process_count(const QString& executable_name)
{
    return count_processes(executable_name, std::nullopt);
}

// The user name is compared without regard to case.
int32_t user_process_count(const QString& executable_name, const QString& user)
{
    return count_processes(executable_name, user);
}

// user and domain are set only on success; the domain is the host name of this machine.
bool GetUserAndDomainFromPID(int64_t process_id, QString& user, QString& domain)
{
    if (process_id <= 0)
        return false;
    const std::optional<QString> owner = process_owner_name(QStringLiteral("/proc/") + longint_to_string(process_id, 0));
    if (!owner)
        return false;
    user = *owner;
    domain = QSysInfo::machineHostName();
    return true;
}
