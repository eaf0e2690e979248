/*
 * Starts programs as detached processes, and finds and ends their running instances through /proc.
 * running_instances() matches the executable file and then adds what start() noted in started_.
 * end_instances() works on that list, first with SIGTERM and, for those that stay, with SIGKILL.
 */
#include "frontend/module_processes.h"

#include "foundation/folders.h"
#include "foundation/process_info.h"
#include "foundation/timing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace module_processes_unit {

// A killed process leaves within moments; its disappearance is awaited this long in real time,
// since it depends on the kernel, not on the program's clock.
constexpr int kill_confirmation_ms = 2000;

QString proc_file(pid_t pid, const char* name)
{
    return QStringLiteral("/proc/%1/").arg(pid) + QLatin1String(name);
}

bool owned_by_user(pid_t pid)
{
    struct stat status {};
    // A process that has gone in the meantime fails the stat and counts as not owned.
    return ::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &status) == 0 &&
           status.st_uid == ::getuid();
}

// Running: present and neither a zombie nor dead.
bool running(pid_t pid)
{
    const char state = process_state(proc_file(pid, "stat"));
    // A zombie has ended and only waits for its parent; counting it as running would make
    // end_instances() wait in vain.
    return state != 0 && state != 'Z' && state != 'X' && state != 'x';
}

QString real_executable(pid_t pid)
{
    // Empty when the link leads to no existing file, as after the program file was deleted while
    // running.
    return QFileInfo(proc_file(pid, "exe")).canonicalFilePath();
}

QString first_argument(pid_t pid)
{
    QFile command_line(proc_file(pid, "cmdline"));
    if (!command_line.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = command_line.readAll();
    // The arguments in cmdline are separated by zero bytes, so the first one ends at the first of
    // them.
    return QFile::decodeName(text.left(text.indexOf('\0')));
}

}  // namespace module_processes_unit
}  // namespace

QString heartbeat_name(const QString& module_line)
{
    const qsizetype n = module_line.size();
    // Cuts an ending of three characters: "abc.exe" gives "abc". A bare ".exe" has only 4
    // characters and stays whole.
    if (n > 4 && module_line[n - 4] == u'.')
        return module_line.left(n - 4);
    return module_line;
}

std::vector<pid_t> module_processes::running_instances(const QString& executable) const
{
    using namespace module_processes_unit;
    const QString local = local_path(executable);
    const QString real = QFileInfo(local).canonicalFilePath();
    std::vector<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const auto pid = pid_t(entry.toInt(&number));
        // Entries of /proc that are not numbers are no processes. The caller itself is left out,
        // so a program can end the other instances of its own executable.
        if (!number || pid == ::getpid() || !owned_by_user(pid) || !running(pid))
            continue;
        // Without the test for empty, a missing executable would match each process whose own link
        // cannot be resolved, and end_instances() would signal them.
        if (!real.isEmpty() && real_executable(pid) == real)
            found.push_back(pid);
    }
    // Catches processes started here whose link no longer leads to the file, for example after it
    // was replaced. As the kernel can give a process id again, the first argument must still be
    // the path it was started with.
    for (const auto& [pid, path] : started_)
        if (path == local && std::find(found.begin(), found.end(), pid) == found.end() && owned_by_user(pid) &&
            running(pid) && first_argument(pid) == local)
            found.push_back(pid);
    return found;
}

bool module_processes::end_instances(const QString& executable) const
{
    using namespace module_processes_unit;
    std::vector<pid_t> instances = running_instances(executable);
    if (instances.empty())
        return true;
    for (const pid_t pid : instances)
        ::kill(pid, SIGTERM);
    // Thins out the list as processes leave, so SIGKILL later goes only to those still running.
    const auto left = [&] {
        std::erase_if(instances, [](pid_t pid) { return !running(pid); });
        return !instances.empty();
    };
    const int64_t start = my_gettickcount();
    while (left() && my_gettickcount() - start < termination_wait_ms)
        sleep_without_events(20);
    if (!left())
        return true;
    for (const pid_t pid : instances)
        ::kill(pid, SIGKILL);
    QElapsedTimer killing;
    killing.start();
    while (left() && killing.elapsed() < kill_confirmation_ms)
        QThread::msleep(5);
    return !left();
}

bool module_processes::start(const QString& executable)
{
    const QString local = local_path(executable);
    qint64 pid = 0;
    if (!QProcess::startDetached(local, {}, QString(), &pid))
        return false;
    // Ended processes are dropped first, so the list does not grow with each restart or keep ids
    // that may pass to other programs.
    std::erase_if(started_, [](const std::pair<pid_t, QString>& entry) {
        return !module_processes_unit::running(entry.first);
    });
    started_.emplace_back(pid_t(pid), local);
    return true;
}
