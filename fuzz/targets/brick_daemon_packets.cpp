// What a brick daemon sends to our client: the input is the byte stream of a daemon on a local TCP
// connection, sent once the client's call of a colour bricklet's reading waits for its answer;
// a button bricklet on the same UID has its state callback registered. The daemon then closes the
// connection, so that a call left unanswered ends at once.
#include "fuzz/fuzz_target.h"
#include "platform/tinkerforge/tinkerforge_devices.h"

#include <QtEndian>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace {

const QString device_uid = QStringLiteral("XYZ");

// The daemon's listening socket on the loopback interface, once per process.
int daemon_listener(uint16_t& port)
{
    static uint16_t bound_port = 0;
    static const int listener = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(s, 4) != 0
            || ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        bound_port = ntohs(address.sin_port);
        return s;
    }();
    port = bound_port;
    return listener;
}

bool send_all(int socket, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

// A packet of the device: function, sequence number (0 for a callback), payload.
QByteArray packet(uint8_t function, uint8_t sequence, const QByteArray& payload)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(*uid_from_base58(device_uid), bytes.data());
    bytes[4] = char(uint8_t(8 + payload.size()));
    bytes[5] = char(function);
    bytes[6] = char(uint8_t(sequence << 4));
    return bytes + payload;
}

}  // namespace

FUZZ_TARGET(brick_daemon_packets)
{
    uint16_t port = 0;
    const int listener = daemon_listener(port);
    ip_connection connection;
    // The daemon closes the connection after its bytes: no call waits for the time-out.
    connection.set_timeout(600000);
    connection.connect(QStringLiteral("127.0.0.1"), port);
    const int daemon = ::accept(listener, nullptr, nullptr);
    if (daemon < 0)
        std::abort();
    bricklet_color colour(device_uid, connection);
    bricklet_rgb_led_button button(device_uid, connection);
    button.on_button_state_changed([](uint8_t) {});
    std::thread caller([&colour] {
        try {
            (void)colour.get_color();
        } catch (const tinkerforge_error&) {
        }
    });
    char request[8];
    for (size_t got = 0; got < sizeof request;) {
        // libFuzzer's timer signal interrupts the wait now and then.
        const ssize_t n = ::recv(daemon, request + got, sizeof request - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::abort();
        got += size_t(n);
    }
    send_all(daemon, data, size);
    ::shutdown(daemon, SHUT_RDWR);
    caller.join();
    ::close(daemon);
}

// Packets as a daemon sends them: no writer of them exists here. The answer to the first call
// (sequence 1, function 1: four 16-bit channels), a button callback before it, an error answer.
FUZZ_SEEDS(brick_daemon_packets)
{
    const QByteArray channels = QByteArray::fromHex("e803c80064001027");
    seeds.add(QStringLiteral("answer.bin"), packet(1, 1, channels));
    seeds.add(QStringLiteral("callback_then_answer.bin"), packet(4, 0, QByteArray(1, 1)) + packet(1, 1, channels));
    QByteArray error = packet(1, 1, {});
    error[7] = char(1 << 6);
    seeds.add(QStringLiteral("error.bin"), error);
}
