/*
 * Runs a Python child process with an FTP and an HTTP server and gives tests their addresses and
 * root folders. The constructor makes the folders, forks, and polls for a file in which the child
 * leaves its two ports. A start that fails or times out sets failure_ instead of throwing, so
 * callers have to check running() before they use an address. The destructor ends the child before
 * it removes the folders.
 */
#include "test_support/transfer_servers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Both servers on ports the system chooses; their ports go to the file named by argv[2] once they
// listen.
const char* const server_script = R"(
import http.server, logging, os, sys, threading, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

root, ports_file = sys.argv[1], sys.argv[2]
authorizer = DummyAuthorizer()
authorizer.add_user('tester', 'secret', os.path.join(root, 'ftp'), perm='elradfmwMT')
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0.01
ftp = FTPServer(('127.0.0.1', 0), FTPHandler)

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        path = self.path.lstrip('/')
        slow = path.startswith('slow/')
        if path.startswith('redirect/'):
            self.send_response(302)
            self.send_header('Location', '/' + path[len('redirect/'):])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if slow:
            path = path[len('slow/'):]
        name = os.path.join(root, 'http', path)
        if '..' in path or not os.path.isfile(name):
            self.send_error(404)
            return
        data = open(name, 'rb').read()
        self.send_response(200)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        step = 100 if slow else len(data) or 1
        for i in range(0, len(data), step):
            try:
                self.wfile.write(data[i:i + step])
                self.wfile.flush()
            except OSError:
                return
            if slow:
                time.sleep(0.1)

web = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
threading.Thread(target=web.serve_forever, daemon=True).start()
with open(ports_file + '.tmp', 'w') as f:
    f.write('%d %d\n' % (ftp.socket.getsockname()[1], web.server_address[1]))
os.rename(ports_file + '.tmp', ports_file)
config_logging(level=logging.ERROR)
ftp.serve_forever()
)";

}  // namespace

transfer_servers& transfer_servers::shared()
{
    // Built on the first call and destroyed at program exit, so the tests of one program share the
    // servers and see files left by earlier tests.
    static transfer_servers servers;
    return servers;
}

transfer_servers::transfer_servers()
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tovra_transfer_XXXXXX"));
    // The folder must outlive scratch, which is destroyed when this constructor returns; the
    // destructor of transfer_servers removes it.
    scratch.setAutoRemove(false);
    folder_ = scratch.path();
    QDir().mkpath(ftp_root());
    QDir().mkpath(http_root());
    // Converted before the fork, so that the child need not allocate between fork and exec, where
    // a lock held by another thread would never be released.
    const QByteArray root = folder_.toLocal8Bit();
    const QByteArray ports_file = (folder_ + QStringLiteral("/ports")).toLocal8Bit();
    // The death signal requested in the child follows the thread that forks, so the first call of
    // shared() belongs on a thread that lives as long as the tests.
    pid_ = fork();
    if (pid_ == 0) {
        // The servers end with the test program, also when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The Debian interpreter, which has python3-pyftpdlib, whatever python3 comes first on the path.
        execl("/usr/bin/python3", "python3", "-c", server_script, root.constData(), ports_file.constData(),
               static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and static destructors copied
        // from the parent, and the parent notices the end through waitpid.
        _exit(127);
    }
    if (pid_ < 0) {
        pid_ = 0;
        failure_ = QStringLiteral("python3 could not be started");
        return;
    }
    QFile ports(QString::fromLocal8Bit(ports_file));
    // 400 attempts with 25 ms between them give the servers about 10 seconds.
    for (int attempt = 0; attempt < 400; ++attempt) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            // The child is reaped and its number may be used again, so 0 keeps the destructor from
            // signalling another process.
            pid_ = 0;
            failure_ = QStringLiteral("the FTP and HTTP servers ended at start-up (is python3-pyftpdlib installed?)");
            return;
        }
        // The script writes under a temporary name and then renames, so a file that opens already
        // holds the whole line, such as "40001 40002".
        if (ports.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> numbers = ports.readAll().trimmed().split(' ');
            if (numbers.size() == 2) {
                ftp_port_ = numbers[0].toInt();
                http_port_ = numbers[1].toInt();
            }
            return;
        }
        QThread::msleep(25);
    }
    // The child may still be running, so pid_ stays set for the destructor to end it.
    failure_ = QStringLiteral("the FTP and HTTP servers did not start");
}

transfer_servers::~transfer_servers()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waiting for the end leaves no zombie and makes sure that the server no longer uses the
        // folder when it is removed.
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

QString transfer_servers::ftp_server() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(ftp_port_);
}

QString transfer_servers::http_address() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(http_port_) + u'/';
}
