#pragma once

// The local socket between the engine and an outside engine instance: a Unix-domain stream
// socket in a folder private to the user, carrying the frames of instance_messages.h.
// Plain sockets rather than QtNetwork, which loaded into the program keeps Qt's font-cache leaks
// from matching the leak suppressions. The client side and the instance's server share these
// functions.

#include <QByteArray>
#include <QString>

#include <functional>

// A socket descriptor that closes with the object.
class socket_handle {
public:
    socket_handle() = default;
    explicit socket_handle(int fd) : fd_(fd) {}
    ~socket_handle();
    socket_handle(socket_handle&& other) noexcept : fd_(other.release()) {}
    socket_handle& operator=(socket_handle&& other) noexcept;
    socket_handle(const socket_handle&) = delete;
    socket_handle& operator=(const socket_handle&) = delete;

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void close();

private:
    int fd_ = -1;
};

// The folder of the instances' sockets, which only this user can enter: "tovra_instances" in
// $XDG_RUNTIME_DIR when that is set, otherwise "tovra_instances_<user id>" in the temporary folder;
// made when missing. Empty, with the reason in refusal, when the entry of that name is not such a
// folder (a file, a folder of another user, or one that others may enter); there is no other.
QString instance_socket_folder(QString& refusal);
// A path for a new instance's socket in that folder, unique in this process and among running
// processes; empty, with the reason in refusal, without the folder.
QString new_instance_socket_path(QString& refusal);

// Listens at the path (a stale socket file there is replaced); invalid on failure.
socket_handle listen_at(const QString& path);
// The next connection, waited for at most timeout_ms; invalid when none came.
socket_handle accept_from(const socket_handle& listener, int timeout_ms);
// Connects to the socket at the path; invalid when nobody listens there.
socket_handle connect_to(const QString& path);

// A wait for a frame ends when the socket is ready or the peer closes the connection. Between
// slices of at most wait_slice_ms it asks its keep_waiting function whether to go on: false
// gives the frame up.
using keep_waiting = std::function<bool()>;
inline constexpr int wait_slice_ms = 50;
// Goes on for timeout_ms from now (the time counts for the whole frame).
keep_waiting for_at_most(int timeout_ms);
// Goes on as long as the peer keeps the connection open.
bool while_connected();

enum class frame_result { done, given_up, closed, malformed };

// Sends one frame; false when the peer is gone or the wait was given up.
bool send_frame(const socket_handle& socket, const QByteArray& payload, const keep_waiting& go_on);
// Receives one whole frame.
frame_result receive_frame(const socket_handle& socket, QByteArray& payload, const keep_waiting& go_on);
