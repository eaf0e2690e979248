#include "platform/tinkerforge/ip_connection.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QtEndian>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {
namespace ip_connection_unit {

constexpr int header_size = 8;
constexpr uint8_t response_expected_bit = 0x08;
constexpr int error_code_shift = 6;
constexpr char base58_alphabet[] = "123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";

constexpr int gui_wait_slice_ms = 5;

bool on_gui_thread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The daemons ("host:port") that let a wait time out while they are remembered.
struct silent_daemons {
    std::mutex mutex;
    bool remembering = false;
    QSet<QString> known;
};

silent_daemons& silent()
{
    static silent_daemons daemons;
    return daemons;
}

std::atomic<int>& gui_waits()
{
    static std::atomic<int> count = 0;
    return count;
}

// Counts a wait of the GUI thread and marks its connection busy for the wait's length.
class gui_wait {
public:
    explicit gui_wait(bool& busy) : busy_(busy)
    {
        busy_ = true;
        ++gui_waits();
    }
    ~gui_wait()
    {
        busy_ = false;
        --gui_waits();
    }
    gui_wait(const gui_wait&) = delete;
    gui_wait& operator=(const gui_wait&) = delete;

private:
    bool& busy_;
};

QString system_error(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Sends all bytes; false when the peer is gone.
bool send_all(int socket, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// Reads exactly size bytes; false at the end of the connection.
bool receive_all(int socket, char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t got = ::recv(socket, data, size_t(size), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

// A non-blocking connect that gives up after the time-out; the socket or -1 with errno set. On the
// GUI thread the event loop runs while it waits.
int connect_with_timeout(const addrinfo& address, int32_t timeout_ms)
{
    const bool pumping = on_gui_thread();
    const int s = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (s < 0)
        return -1;
    const int flags = ::fcntl(s, F_GETFL, 0);
    ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(s, address.ai_addr, address.ai_addrlen);
    if (result < 0 && errno == EINPROGRESS) {
        pollfd waiting{s, POLLOUT, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const int slice = int(std::max<int64_t>(0, pumping ? std::min<int64_t>(left.count(), gui_wait_slice_ms) : left.count()));
            result = ::poll(&waiting, 1, slice);
            if (result != 0 || std::chrono::steady_clock::now() >= deadline)
                break;
            QCoreApplication::processEvents();
        }
        if (result == 0) {
            errno = ETIMEDOUT;
            result = -1;
        } else if (result > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
            errno = error;
            result = error == 0 ? 0 : -1;
        }
    }
    if (result < 0) {
        const int error = errno;
        ::close(s);
        errno = error;
        return -1;
    }
    ::fcntl(s, F_SETFL, flags);
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

QString error_meaning(uint8_t code)
{
    switch (code) {
    case 1:
        return QStringLiteral("invalid parameter");
    case 2:
        return QStringLiteral("function not supported");
    default:
        return QStringLiteral("error code %1").arg(code);
    }
}

}  // namespace ip_connection_unit
}  // namespace

tinkerforge_error::tinkerforge_error(const QString& text) : std::runtime_error(text.toStdString()) {}

void ip_connection::remember_silent_daemons(bool on)
{
    ip_connection_unit::silent_daemons& daemons = ip_connection_unit::silent();
    const std::lock_guard lock(daemons.mutex);
    daemons.remembering = on;
    if (!on)
        daemons.known.clear();
}

int ip_connection::gui_waits_under_way()
{
    return ip_connection_unit::gui_waits();
}

std::optional<uint32_t> uid_from_base58(const QString& uid)
{
    using ip_connection_unit::base58_alphabet;
    if (uid.isEmpty())
        return std::nullopt;
    uint64_t value = 0;
    for (QChar c : uid) {
        const char* found = c.unicode() < 128 && c.unicode() > 0 ? std::strchr(base58_alphabet, char(c.unicode())) : nullptr;
        if (!found)
            return std::nullopt;
        value = value * 58 + uint64_t(found - base58_alphabet);
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return uint32_t(value);
}

ip_connection::~ip_connection()
{
    disconnect();
}

QString ip_connection::where() const
{
    return QStringLiteral("brick daemon %1:%2").arg(host_).arg(port_);
}

void ip_connection::refuse_silent_daemon(const QString& uid_text) const
{
    ip_connection_unit::silent_daemons& daemons = ip_connection_unit::silent();
    const std::lock_guard lock(daemons.mutex);
    if (daemons.remembering && daemons.known.contains(where()))
        throw tinkerforge_error(QStringLiteral("The %1 did not answer before and is not waited for again").arg(where()) +
                                (uid_text.isEmpty() ? QString() : QStringLiteral(" (UID %1)").arg(uid_text)));
}

void ip_connection::remember_silent() const
{
    ip_connection_unit::silent_daemons& daemons = ip_connection_unit::silent();
    const std::lock_guard lock(daemons.mutex);
    if (daemons.remembering)
        daemons.known.insert(where());
}

void ip_connection::connect(const QString& host, uint16_t port)
{
    if (gui_waiting_)
        throw tinkerforge_error(QStringLiteral("The %1 is busy with a call").arg(where()));
    if (is_connected())
        throw tinkerforge_error(QStringLiteral("Already connected to the ") + where());
    disconnect();
    host_ = host;
    port_ = port;
    refuse_silent_daemon(QString());
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
    if (lookup != 0)
        throw tinkerforge_error(QStringLiteral("Cannot connect to the %1: %2").arg(where(), QString::fromLocal8Bit(::gai_strerror(lookup))));
    int error = 0;
    {
        std::optional<ip_connection_unit::gui_wait> counted;
        if (ip_connection_unit::on_gui_thread())
            counted.emplace(gui_waiting_);
        for (const addrinfo* address = found; address && socket_ < 0; address = address->ai_next) {
            socket_ = ip_connection_unit::connect_with_timeout(*address, timeout_ms_);
            error = errno;
        }
    }
    ::freeaddrinfo(found);
    if (socket_ < 0 && error == ETIMEDOUT)
        remember_silent();
    if (socket_ < 0)
        throw tinkerforge_error(QStringLiteral("Cannot connect to the %1: %2").arg(where(), ip_connection_unit::system_error(error)));
    {
        const std::lock_guard lock(answer_mutex_);
        receiving_ = true;
    }
    receiver_ = std::thread([this] { receive_loop(); });
}

bool ip_connection::is_connected() const
{
    const std::lock_guard lock(answer_mutex_);
    return socket_ >= 0 && receiving_;
}

void ip_connection::disconnect()
{
    if (socket_ >= 0)
        ::shutdown(socket_, SHUT_RDWR);
    if (receiver_.joinable())
        receiver_.join();
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    const std::lock_guard lock(answer_mutex_);
    receiving_ = false;
}

QByteArray ip_connection::call(uint32_t uid, const QString& uid_text, uint8_t function, const QByteArray& payload)
{
    using namespace ip_connection_unit;
    const bool pumping = on_gui_thread();
    if (pumping && gui_waiting_)
        throw tinkerforge_error(QStringLiteral("The %1 is busy with a call (UID %2)").arg(where(), uid_text));
    const std::lock_guard one_call(call_mutex_);
    if (!is_connected())
        throw tinkerforge_error(QStringLiteral("Not connected to the %1 (UID %2)").arg(where(), uid_text));
    refuse_silent_daemon(uid_text);
    QByteArray packet(header_size, '\0');
    qToLittleEndian(uid, packet.data());
    packet[4] = char(uint8_t(header_size + payload.size()));
    packet[5] = char(function);
    sequence_ = uint8_t(sequence_ % 15 + 1);
    packet[6] = char(uint8_t(sequence_ << 4) | response_expected_bit);
    packet.append(payload);
    std::unique_lock lock(answer_mutex_);
    awaited_ = expected_answer{uid, function, sequence_, false, 0, {}};
    lock.unlock();
    if (!send_all(socket_, packet.constData(), packet.size()))
        throw tinkerforge_error(QStringLiteral("The %1 closed the connection (UID %2)").arg(where(), uid_text));
    lock.lock();
    const auto done = [this] { return awaited_->arrived || !receiving_; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms_);
    if (!pumping) {
        answer_arrived_.wait_until(lock, deadline, done);
    } else {
        const gui_wait counted(gui_waiting_);
        while (!answer_arrived_.wait_for(lock, std::chrono::milliseconds(gui_wait_slice_ms), done)
               && std::chrono::steady_clock::now() < deadline) {
            lock.unlock();
            QCoreApplication::processEvents();
            lock.lock();
        }
    }
    const bool arrived = done();
    const expected_answer answer = *awaited_;
    awaited_.reset();
    lock.unlock();
    if (!arrived)
        remember_silent();
    if (!answer.arrived)
        throw tinkerforge_error(arrived ? QStringLiteral("The %1 closed the connection (UID %2)").arg(where(), uid_text)
                                        : QStringLiteral("No answer from UID %2 at the %1 (function %3)")
                                              .arg(where(), uid_text)
                                              .arg(function));
    if (answer.error_code != 0)
        throw tinkerforge_error(QStringLiteral("UID %2 at the %1 reports %3 (function %4)")
                                    .arg(where(), uid_text, error_meaning(answer.error_code))
                                    .arg(function));
    return answer.payload;
}

void ip_connection::register_callback(uint32_t uid, uint8_t function, callback_handler handler)
{
    const std::lock_guard lock(callback_mutex_);
    callbacks_[{uid, function}] = std::move(handler);
}

void ip_connection::unregister_callback(uint32_t uid, uint8_t function)
{
    const std::lock_guard lock(callback_mutex_);
    callbacks_.erase({uid, function});
}

void ip_connection::receive_loop()
{
    using namespace ip_connection_unit;
    for (;;) {
        QByteArray packet(header_size, '\0');
        if (!receive_all(socket_, packet.data(), header_size))
            break;
        const int length = uint8_t(packet[4]);
        if (length < header_size)
            break;
        packet.resize(length);
        if (!receive_all(socket_, packet.data() + header_size, length - header_size))
            break;
        handle_packet(packet);
    }
    const std::lock_guard lock(answer_mutex_);
    receiving_ = false;
    answer_arrived_.notify_all();
}

void ip_connection::handle_packet(const QByteArray& packet)
{
    using namespace ip_connection_unit;
    const uint32_t uid = qFromLittleEndian<uint32_t>(packet.constData());
    const uint8_t function = uint8_t(packet[5]);
    const uint8_t sequence = uint8_t(packet[6]) >> 4;
    const QByteArray payload = packet.mid(header_size);
    if (sequence == 0) {
        const std::lock_guard lock(callback_mutex_);
        const auto found = callbacks_.find({uid, function});
        if (found != callbacks_.end())
            found->second(payload);
        return;
    }
    const std::lock_guard lock(answer_mutex_);
    if (awaited_ && !awaited_->arrived && awaited_->uid == uid && awaited_->function == function
        && awaited_->sequence == sequence) {
        awaited_->arrived = true;
        awaited_->error_code = uint8_t(packet[7]) >> error_code_shift;
        awaited_->payload = payload;
        answer_arrived_.notify_all();
    }
}

tinkerforge_device::tinkerforge_device(const QString& uid, ip_connection& connection)
    : connection_(connection), uid_text_(uid), uid_(uid_from_base58(uid))
{
}

uint32_t tinkerforge_device::uid() const
{
    if (!uid_)
        throw tinkerforge_error(QStringLiteral("\"%1\" is not a UID of a brick or bricklet (brick daemon %2:%3)")
                                    .arg(uid_text_, connection_.host())
                                    .arg(connection_.port()));
    return *uid_;
}

QByteArray tinkerforge_device::call(uint8_t function, const QByteArray& payload, int expected_size)
{
    QByteArray answer = connection_.call(uid(), uid_text_, function, payload);
    if (answer.size() < expected_size)
        throw tinkerforge_error(QStringLiteral("UID %1 at the brick daemon %2:%3 answered function %4 with %5 bytes")
                                    .arg(uid_text_, connection_.host())
                                    .arg(connection_.port())
                                    .arg(function)
                                    .arg(answer.size()));
    return answer;
}
