#pragma once

// A GRBL controller for tests, to be the answer of a pty_peer. It moves in real time at its feed
// (mm per second) from where it is to the target of a move; "?" gets a status report
// "<Idle|MPos:x,y,z|FS:feed,0>" (or WPos, FS with one number, no FS field), every other line
// "ok". It knows the moves "x.. y.. z.." (either case), homing "$H", "$HX", "$HY", "$HZ" (to
// machine zero), "G92" with axis values (the work origin), and "$$" (a short settings list).
// A forced state (e.g. "Hold") replaces Idle and Run in the reports. Each report hands the work
// position to an observer, in the peer's thread.

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <mutex>

class fake_grbl {
public:
    enum class speed_field { feed_and_spindle, feed_only, none };
    using position = std::array<double, 3>;

    // The answer function for a pty_peer.
    QByteArray answer(const QByteArray& line);

    void set_feed(double mm_per_s);
    void set_work_position_key(const QString& key);
    void set_speed_field(speed_field field);
    void set_answer_ok(bool on);
    void force_state(const QString& state);
    void set_observer(std::function<void(const position& work)> observer);
    // Puts the machine at once where a test wants it, at rest.
    void place(const position& machine);
    position machine_position();
    position work_position();

private:
    using clock = std::chrono::steady_clock;
    // Where the machine is now; whether it still moves.
    position now(bool& moving);
    void move_to(const position& machine_target);

    std::mutex mutex_;
    double feed_ = 5000.0;
    QString key_ = QStringLiteral("MPos");
    speed_field field_ = speed_field::feed_and_spindle;
    bool answer_ok_ = true;
    QString forced_;
    std::function<void(const position&)> observer_;
    position start_{};
    position target_{};
    position offset_{};
    clock::time_point started_ = clock::now();
};
