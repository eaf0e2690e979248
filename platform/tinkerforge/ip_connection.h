#pragma once

// Our own client of the brick daemon's TCP protocol: one connection to a daemon (host and port)
// and the bricks and bricklets addressed on it by their UIDs. Every packet is an 8-byte header
// (UID, packet length, function number, sequence number with the response-expected bit, flags)
// followed by a little-endian payload. Every call asks for an answer, so that a device that is
// not there (an unknown UID) is noticed as a time-out instead of being ignored; the calling thread
// waits for it with a time-out. Callbacks of the devices arrive on the connection's receiving
// thread; whoever registers one hands it on to its own thread.
//
// Waits on the program's (GUI) thread, for a connect or an answer, keep its event loop running, so
// that windows and timers go on meanwhile; a second call or connect of the same connection from
// inside such a wait is refused as busy. While the silent daemons are remembered, a daemon that let
// a connect or a call time out is not waited for again: later connects and calls to it, on any
// connection, fail at once.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

// A failed connect, a call without connection, a device that does not answer in time, or an
// error the device reports. The text names host and port (and the UID where one is involved).
class tinkerforge_error : public std::runtime_error {
public:
    explicit tinkerforge_error(const QString& text);
    QString text() const { return QString::fromUtf8(what()); }
};

// The UID's number from its base-58 text; none for an empty text, a character outside the
// alphabet or a value beyond 32 bits.
std::optional<uint32_t> uid_from_base58(const QString& uid);

// The time-out a new connection starts with (ms).
inline int32_t tinkerforge_default_timeout_ms = 2500;

class ip_connection {
public:
    // Switching it off forgets the daemons remembered.
    static void remember_silent_daemons(bool on);
    // Waits on the GUI thread under way now, of any connection.
    static int gui_waits_under_way();

    ip_connection() = default;
    ~ip_connection();
    ip_connection(const ip_connection&) = delete;
    ip_connection& operator=(const ip_connection&) = delete;

    // Connects to the daemon; raises tinkerforge_error when it cannot (also when connected already).
    void connect(const QString& host, uint16_t port);
    bool is_connected() const;
    // A call or connect of the GUI thread waits on this connection (read on the GUI thread).
    bool gui_busy() const { return gui_waiting_; }
    void disconnect();
    QString host() const { return host_; }
    uint16_t port() const { return port_; }

    // How long a call waits for its answer (ms), and a connect for the daemon.
    void set_timeout(int32_t ms) { timeout_ms_ = ms; }
    int32_t timeout() const { return timeout_ms_; }

    // Sends the function's request to the device and waits for the answer: its payload. Raises
    // tinkerforge_error without connection, on time-out and on an error the device reports.
    QByteArray call(uint32_t uid, const QString& uid_text, uint8_t function, const QByteArray& payload);

    // Runs on the receiving thread for every callback packet of that device and function.
    using callback_handler = std::function<void(const QByteArray& payload)>;
    void register_callback(uint32_t uid, uint8_t function, callback_handler handler);
    // Waits while the handler runs; afterwards it runs no more.
    void unregister_callback(uint32_t uid, uint8_t function);

private:
    void receive_loop();
    void handle_packet(const QByteArray& packet);
    QString where() const;
    // Raises tinkerforge_error when the daemon is remembered as silent.
    void refuse_silent_daemon(const QString& uid_text) const;
    void remember_silent() const;

    QString host_;
    uint16_t port_ = 0;
    int socket_ = -1;
    int32_t timeout_ms_ = tinkerforge_default_timeout_ms;
    std::thread receiver_;

    // One call at a time waits for its answer.
    std::mutex call_mutex_;
    mutable std::mutex answer_mutex_;
    std::condition_variable answer_arrived_;
    uint8_t sequence_ = 0;
    struct expected_answer {
        uint32_t uid = 0;
        uint8_t function = 0;
        uint8_t sequence = 0;
        bool arrived = false;
        uint8_t error_code = 0;
        QByteArray payload;
    };
    std::optional<expected_answer> awaited_;
    bool receiving_ = false;
    // A call or connect of the GUI thread waits; only that thread reads and writes it.
    bool gui_waiting_ = false;

    std::mutex callback_mutex_;
    std::map<std::pair<uint32_t, uint8_t>, callback_handler> callbacks_;
};

// A brick or bricklet on a connection, addressed by its UID. The connection must outlive it.
class tinkerforge_device {
public:
    tinkerforge_device(const QString& uid, ip_connection& connection);
    virtual ~tinkerforge_device() = default;
    tinkerforge_device(const tinkerforge_device&) = delete;
    tinkerforge_device& operator=(const tinkerforge_device&) = delete;

    QString uid_text() const { return uid_text_; }

protected:
    // Raises tinkerforge_error for a UID that is not a base-58 number of 32 bits.
    QByteArray call(uint8_t function, const QByteArray& payload = {}, int expected_size = 0);
    uint32_t uid() const;
    ip_connection& connection_;

private:
    QString uid_text_;
    std::optional<uint32_t> uid_;
};
