/*
 * Opens Unix-domain stream sockets and moves length-prefixed frames over them. One side listens at
 * a path from new_instance_socket_path and takes connections with accept_from, the other reaches
 * the same path with connect_to. Both then use send_frame and receive_frame, which wait in short
 * slices through wait_for and let the caller's keep_waiting function end the wait. Descriptors
 * belong to socket_handle objects, so an early return closes what was opened.
 */
#include "platform/outside_instances/instance_channel.h"

#include "platform/outside_instances/instance_messages.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
namespace instance_channel_unit {

using clock_type = std::chrono::steady_clock;

// The path must be shorter than sun_path so that a zero byte from the memset still ends it: with
// the 108 bytes Linux has there, 107 is the longest.
bool address_of(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

int milliseconds_left(clock_type::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now()).count();
    // A passed deadline gives 0, because poll() takes a negative time as a wait without end.
    return left > 0 ? int(left) : 0;
}

// Waits until the socket is ready for the events (a closed connection counts as ready: the next
// read or write tells it); false when the wait was given up or the socket failed.
bool wait_for(int fd, short events, const keep_waiting& go_on)
{
    while (true) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, wait_slice_ms);
        if (ready > 0)
            return true;
        // A signal only starts another slice; go_on is asked when a whole slice passed with
        // nothing ready. With for_at_most(120) that is after about 50, 100 and 150 ms, and the
        // third time ends the wait.
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && !go_on())
            return false;
    }
}

// Reads exactly size bytes; done, given_up or closed.
frame_result read_exactly(int fd, char* data, size_t size, const keep_waiting& go_on)
{
    size_t got = 0;
    while (got < size) {
        if (!wait_for(fd, POLLIN, go_on))
            return frame_result::given_up;
        const ssize_t n = ::recv(fd, data + got, size - got, 0);
        if (n == 0)
            return frame_result::closed;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return frame_result::closed;
        }
        got += size_t(n);
    }
    return frame_result::done;
}

}  // namespace instance_channel_unit
}  // namespace

using namespace instance_channel_unit;

socket_handle::~socket_handle()
{
    close();
}

socket_handle& socket_handle::operator=(socket_handle&& other) noexcept
{
    // Without this test a move onto itself would close the descriptor and leave the handle
    // invalid.
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

int socket_handle::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void socket_handle::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QString instance_socket_folder(QString& refusal)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.isEmpty()
                               ? QDir(QDir::tempPath()).filePath(QStringLiteral("tovra_instances_%1").arg(::getuid()))
                               : QDir(runtime).filePath(QStringLiteral("tovra_instances"));
    // The result of mkdir() does not matter, since the folder may exist already: the checks below
    // decide in both cases.
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat status;
    // lstat() does not follow a symbolic link, so a link to a folder fails S_ISDIR. The mode must
    // give group and others nothing: 0700 & 077 is 0, but 0750 & 077 is 050 and refused.
    if (::lstat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid() &&
        (status.st_mode & 077) == 0)
        return folder;
    refusal = QStringLiteral("The outside engine instance is not started: the folder ") + folder +
              QStringLiteral(" for its socket is not a folder that only this user can enter.");
    return {};
}

QString new_instance_socket_path(QString& refusal)
{
    static std::atomic<int> counter{0};
    const QString folder = instance_socket_folder(refusal);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("tovra_instance_%1_%2").arg(::getpid()).arg(++counter));
}

socket_handle listen_at(const QString& path)
{
    sockaddr_un address;
    if (!address_of(path, address))
        return {};
    socket_handle listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.valid())
        return {};
    ::unlink(address.sun_path);
    // bind() fails on a name that already exists, hence the unlink() before it.
    if (::bind(listener.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.fd(), 4) != 0)
        return {};
    return listener;
}

keep_waiting for_at_most(int timeout_ms)
{
    // The deadline is fixed here and not at the first wait, so a function used for two frames
    // gives them this time together.
    const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    return [deadline] { return clock_type::now() < deadline; };
}

bool while_connected()
{
    return true;
}

socket_handle accept_from(const socket_handle& listener, int timeout_ms)
{
    if (!listener.valid())
        return {};
    const auto deadline = clock_type::now() + std::chrono::milliseconds(timeout_ms);
    while (true) {
        pollfd entry{listener.fd(), POLLIN, 0};
        // The time left is worked out anew after a signal, so signals do not prolong the wait. A
        // timeout of 0 only looks whether a connection is already waiting.
        const int ready = ::poll(&entry, 1, milliseconds_left(deadline));
        if (ready > 0)
            break;
        if (ready == 0 || errno != EINTR)
            return {};
    }
    return socket_handle(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
}

socket_handle connect_to(const QString& path)
{
    sockaddr_un address;
    if (!address_of(path, address))
        return {};
    socket_handle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid() ||
        ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    return socket;
}

bool send_frame(const socket_handle& socket, const QByteArray& payload, const keep_waiting& go_on)
{
    // Refused before a byte is sent, so the connection stays usable. A later false may leave part
    // of a frame in the stream, and no other frame can follow it.
    if (!socket.valid() || uint64_t(payload.size()) > instance_frame_limit)
        return false;
    const uint32_t size = uint32_t(payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + 4);
    // Lowest byte first: a payload of 300 bytes (0x12C) starts with 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((size >> shift) & 0xFFu));
    frame.append(payload);
    qsizetype sent = 0;
    while (sent < frame.size()) {
        if (!wait_for(socket.fd(), POLLOUT, go_on))
            return false;
        // May take only a part, so the loop goes on from sent. Without MSG_NOSIGNAL a peer that is
        // gone would raise SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(socket.fd(), frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        sent += n;
    }
    return true;
}

frame_result receive_frame(const socket_handle& socket, QByteArray& payload, const keep_waiting& go_on)
{
    if (!socket.valid())
        return frame_result::closed;
    unsigned char header[4];
    if (const frame_result r = read_exactly(socket.fd(), reinterpret_cast<char*>(header), 4, go_on);
        r != frame_result::done)
        return r;
    const uint32_t size = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                          uint32_t(header[3]) << 24;
    // Tested before the buffer is made, so a peer's count cannot claim more memory than the limit.
    // The payload stays unread, so the next frame's start is lost.
    if (size > instance_frame_limit)
        return frame_result::malformed;
    QByteArray body(qsizetype(size), Qt::Uninitialized);
    if (const frame_result r = read_exactly(socket.fd(), body.data(), size, go_on); r != frame_result::done)
        return r;
    // The caller's payload changes only when the whole frame came.
    payload = std::move(body);
    return frame_result::done;
}
