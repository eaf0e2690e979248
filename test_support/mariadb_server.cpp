#include "test_support/mariadb_server.h"

#include "foundation/process_info.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

const char* const server_program = "/usr/sbin/mariadbd";

// Every thread of the process is held by a stop signal.
bool all_threads_stopped(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return !threads.isEmpty() && std::all_of(threads.begin(), threads.end(), [&](const QString& thread) {
        const char state = process_state(tasks.filePath(thread + QStringLiteral("/stat")));
        return state == 'T' || state == 't';
    });
}

}  // namespace

mariadb_server& mariadb_server::shared()
{
    static mariadb_server server;
    return server;
}

mariadb_server::mariadb_server()
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tovra_mariadb_XXXXXX"));
    scratch.setAutoRemove(false);
    folder_ = scratch.path();
    socket_ = folder_ + QStringLiteral("/server.sock");
    data_ = folder_ + QStringLiteral("/data");
    // A temporary folder of its own: other test programs may clear the common one meanwhile.
    temporary_ = folder_ + QStringLiteral("/tmp");
    QDir().mkpath(temporary_);
    QProcess install;
    install.start(QStringLiteral("mariadb-install-db"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--user=root"), QStringLiteral("--datadir=") + data_,
                   QStringLiteral("--tmpdir=") + temporary_, QStringLiteral("--auth-root-authentication-method=normal"),
                   QStringLiteral("--skip-test-db")});
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        failure_ = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(install.readAllStandardError());
        return;
    }
    start();
}

bool mariadb_server::start()
{
    if (running())
        return true;
    failure_.clear();
    const QByteArray arguments[] = {
        server_program,
        "--no-defaults",
        "--user=root",
        ("--datadir=" + data_).toLocal8Bit(),
        ("--tmpdir=" + temporary_).toLocal8Bit(),
        ("--socket=" + socket_).toLocal8Bit(),
        ("--pid-file=" + folder_ + "/server.pid").toLocal8Bit(),
        ("--log-error=" + folder_ + "/server.log").toLocal8Bit(),
        "--skip-networking",
        "--innodb-buffer-pool-size=16M",
    };
    std::vector<char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The server ends with the test program, also when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execv(server_program, argv.data());
        _exit(127);
    }
    if (pid_ < 0) {
        pid_ = 0;
        failure_ = QStringLiteral("mariadbd could not be started");
        return false;
    }
    // The server answers once its socket accepts a connection.
    for (int attempt = 0; attempt < 600 && !ready_; ++attempt) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
            failure_ = QStringLiteral("mariadbd ended at start-up; see its log in ") + folder_;
            return false;
        }
        sql_connection probe;
        ready_ = QFile::exists(socket_) && probe.open(settings(QString()));
        if (!ready_)
            QThread::msleep(50);
    }
    if (!ready_)
        failure_ = QStringLiteral("mariadbd did not answer on ") + socket_;
    return ready_;
}

bool mariadb_server::hang()
{
    if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0)
        return false;
    // kill returns before the server's threads have stopped: on a busy machine a thread may answer
    // statements for a while yet.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (all_threads_stopped(pid_))
            return true;
        QThread::msleep(1);
    }
    return false;
}

bool mariadb_server::resume()
{
    return pid_ > 0 && kill(pid_, SIGCONT) == 0;
}

bool mariadb_server::stop()
{
    if (pid_ <= 0)
        return false;
    // A server held by hang ends only once it goes on.
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    const bool ended = waitpid(pid_, nullptr, 0) == pid_;
    pid_ = 0;
    ready_ = false;
    return ended;
}

mariadb_server::~mariadb_server()
{
    stop();
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

sql_connection_settings mariadb_server::settings(const QString& database) const
{
    sql_connection_settings settings;
    settings.kind = sql_server_kind::mariadb;
    settings.socket = socket_;
    settings.database = database;
    settings.user = QStringLiteral("root");
    return settings;
}

sql_connection_settings mariadb_server::fresh_database(const QString& database)
{
    sql_connection admin;
    if (admin.open(settings(QString()))) {
        admin.exec(QStringLiteral("drop database if exists `") + database + u'`');
        admin.exec(QStringLiteral("create database `") + database + u'`');
    }
    return settings(database);
}
