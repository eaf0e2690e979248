#pragma once

// A serial device for tests: a pseudo terminal pair whose master side is worked by a scripted peer
// in a thread of its own. The program opens the slave side, reached through the port entry the
// peer maps in the user's "serial_ports.ini". The peer reads lines (ended by LF, a CR before it
// dropped), keeps each with the moment it arrived and writes back what its answer gives.
// socat_link joins two named pseudo terminals through socat, for a test of two ports facing
// each other.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class pty_peer {
public:
    using clock = std::chrono::steady_clock;
    struct line {
        QByteArray text;
        clock::time_point arrived;
    };
    // Called in the peer's thread for every line; what it gives is written back at once.
    using answer_function = std::function<QByteArray(const QByteArray& line)>;

    // For a binary protocol: the length of the complete command at the front of what waits (0
    // while it is incomplete), its answer put into reply. Each command is kept as a line.
    using frame_function = std::function<qsizetype(const QByteArray& pending, QByteArray& reply)>;

    explicit pty_peer(answer_function answer);
    struct framed_t {};
    static constexpr framed_t framed{};
    pty_peer(framed_t, frame_function frame);
    ~pty_peer();
    pty_peer(const pty_peer&) = delete;
    pty_peer& operator=(const pty_peer&) = delete;

    QString slave_path() const { return slave_path_; }
    // Maps the entry (by default "COM6") to the slave in the user's "serial_ports.ini".
    void map_entry(const QString& entry = QStringLiteral("COM6")) const;
    // Writes bytes to the program unasked.
    void send(const QByteArray& bytes);
    std::vector<line> lines() const;
    // Waits for the peer to look at the master once more and tells whether it found nothing left:
    // then everything the program wrote before the call has been read and answered. Polling the
    // master pushes bytes still on their way through the pty, so no moment of transit is missed.
    bool caught_up() const;
    QList<QByteArray> texts() const;
    void clear_lines();
    // The device goes away as when its cable is pulled: the peer stops and closes its side, which
    // hangs the program's side of the line up. Nothing is answered or sent afterwards.
    void hang_up();

private:
    void serve();
    // Reads what waits on the master and answers every whole line or frame in it.
    void read_and_answer(QByteArray& pending);
    void open_pair();
    // Keeps a command and writes its answer back.
    void take(const QByteArray& text, const QByteArray& reply);

    int master_ = -1;
    int slave_ = -1;
    QString slave_path_;
    answer_function answer_;
    frame_function frame_;
    mutable std::mutex mutex_;
    std::vector<line> lines_;
    std::atomic<bool> stop_{false};
    // A look asked for by caught_up(): the asking wakes the peer through the pipe.
    int wake_[2] = {-1, -1};
    mutable std::mutex look_mutex_;
    mutable std::condition_variable looked_;
    mutable uint64_t looks_asked_ = 0;
    uint64_t looks_done_ = 0;
    bool last_look_idle_ = false;
    std::thread thread_;
};

// Writes "entry=device" lines into the user's "serial_ports.ini", replacing the entry's line.
void map_serial_entry(const QString& entry, const QString& device);

class socat_link {
public:
    // Starts socat with the pseudo terminals "a" and "b" in a folder of its own; waits until both
    // exist (false from ready() when socat is missing or did not make them).
    socat_link();
    ~socat_link();
    bool ready() const { return ready_; }
    QString path_a() const { return dir_.filePath(QStringLiteral("a")); }
    QString path_b() const { return dir_.filePath(QStringLiteral("b")); }

private:
    QTemporaryDir dir_;
    QProcess socat_;
    bool ready_ = false;
};
