/*
 * Plays the far end of a serial line on a pseudo terminal and can also join two such terminals
 * through socat. A thread polls the master, cuts the bytes into lines or frames, records each and
 * then writes its answer. One mutex guards the recorded lines, the writes and the closing of the
 * descriptors; a second guards the numbered looks by which a caller learns that the input has run
 * dry. Hanging up joins the thread before the descriptors close.
 */
#include "test_support/pty_peer.h"

#include "platform/serial/serial_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

pty_peer::pty_peer(answer_function answer) : answer_(std::move(answer))
{
    open_pair();
}

pty_peer::pty_peer(framed_t, frame_function frame) : frame_(std::move(frame))
{
    open_pair();
}

void pty_peer::open_pair()
{
    // Raw mode is set before the program opens the slave: with echo on, the peer's answers would
    // come back to the master as if the program had sent them.
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slave_path_ = QString::fromLocal8Bit(name);
    // A process started meanwhile must not hold the master, which would keep the line from hanging up.
    for (const int side : {master_, slave_})
        ::fcntl(side, F_SETFD, FD_CLOEXEC);
    // Non-blocking at both ends: draining the pipe ends when it is empty, and a wake-up never
    // blocks on a full one.
    if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    // Started last, because the thread uses the master and the pipe at once.
    thread_ = std::thread([this] { serve(); });
}

pty_peer::~pty_peer()
{
    hang_up();
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void pty_peer::hang_up()
{
    stop_ = true;
    // Joined before the mutex is taken: the thread locks it to record and answer, so joining under
    // the lock could deadlock.
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    for (int* side : {&slave_, &master_}) {
        // The -1 lets a second call, such as the destructor's, pass over closed descriptors and
        // makes send() return early.
        if (*side >= 0)
            ::close(*side);
        *side = -1;
    }
}

void pty_peer::map_entry(const QString& entry) const
{
    map_serial_entry(entry, slave_path_);
}

void pty_peer::send(const QByteArray& bytes)
{
    // Held for the whole message, so bytes sent by a test and an answer from the peer's thread do
    // not mix.
    std::lock_guard lock(mutex_);
    if (master_ < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR && errno != EAGAIN)
            return;
        // A write may take only part: of 10 bytes with 6 written, the next round offers the last
        // 4.
        if (n > 0)
            done += n;
    }
}

std::vector<pty_peer::line> pty_peer::lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

bool pty_peer::caught_up() const
{
    // A peer that hung up reads nothing more.
    if (stop_)
        return true;
    std::unique_lock lock(look_mutex_);
    // Each request gets a number. If this one is 5, a look already under way that read 4 does not
    // satisfy it; only one begun afterwards does.
    const uint64_t asked = ++looks_asked_;
    const char byte = 0;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    // Waiting releases the lock, which serve() needs to report its look.
    looked_.wait_for(lock, std::chrono::seconds(2), [&] { return looks_done_ >= asked; });
    // False also when the look found bytes or took over two seconds, so a caller may have to ask
    // again.
    return looks_done_ >= asked && last_look_idle_;
}

QList<QByteArray> pty_peer::texts() const
{
    QList<QByteArray> list;
    for (const line& l : lines())
        list << l.text;
    return list;
}

void pty_peer::clear_lines()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void pty_peer::serve()
{
    QByteArray pending;
    while (!stop_) {
        uint64_t asked = 0;
        bool waited_for = false;
        {
            std::lock_guard lock(look_mutex_);
            // Read before the poll, so that a request arriving during the poll is left for the
            // next look.
            asked = looks_asked_;
            waited_for = asked > looks_done_;
        }
        pollfd watched[2]{{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // No wait when a look is asked for; otherwise at most 10 ms, so that stop_ is noticed
        // soon.
        if (::poll(watched, 2, waited_for ? 0 : 10) < 0)
            continue;
        if (watched[1].revents & POLLIN) {
            char drained[64];
            while (::read(wake_[0], drained, sizeof drained) > 0) {
            }
        }
        const bool idle = !(watched[0].revents & POLLIN);
        if (!idle)
            read_and_answer(pending);
        std::lock_guard lock(look_mutex_);
        // Set only after the bytes found were read and answered. One look settles all requests up
        // to this number.
        looks_done_ = asked;
        last_look_idle_ = idle;
        looked_.notify_all();
    }
}

void pty_peer::read_and_answer(QByteArray& pending)
{
    char buffer[512];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        // No slave open: the master reports an error until the program opens it.
        QThread::msleep(5);
        return;
    }
    pending.append(buffer, n);
    if (frame_) {
        QByteArray reply;
        qsizetype length;
        // Length 0 leaves an incomplete command in pending until more bytes arrive.
        while (!pending.isEmpty() && (length = frame_(pending, reply)) > 0) {
            take(pending.left(length), reply);
            pending.remove(0, length);
            reply.clear();
        }
        return;
    }
    qsizetype end;
    // "A\r\nB\nC" yields "A" and "B"; "C" stays in pending for the next read.
    while ((end = pending.indexOf('\n')) >= 0) {
        QByteArray text = pending.left(end);
        pending.remove(0, end + 1);
        if (text.endsWith('\r'))
            text.chop(1);
        take(text, answer_ ? answer_(text) : QByteArray());
    }
}

void pty_peer::take(const QByteArray& text, const QByteArray& reply)
{
    {
        // The lock ends with this block because send() takes the same mutex. Recording first means
        // that a program holding the answer finds its line already listed.
        std::lock_guard lock(mutex_);
        lines_.push_back({text, clock::now()});
    }
    if (!reply.isEmpty())
        send(reply);
}

void map_serial_entry(const QString& entry, const QString& device)
{
    const QString path = serial_port::map_file();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList kept;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString l = in.readLine();
            // Spaces and case do not count: a line "com6 = x" gives way to a new entry for COM6.
            // Other lines keep their order.
            if (l.section(u'=', 0, 0).trimmed().compare(entry, Qt::CaseInsensitive) != 0)
                kept << l;
        }
        file.close();
    }
    kept << entry + u'=' + device;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("serial_ports.ini cannot be written");
    QTextStream(&file) << kept.join(u'\n') << u'\n';
}

socat_link::socat_link()
{
    const auto end = [this](const char* name) {
        return QStringLiteral("pty,raw,echo=0,link=%1").arg(dir_.filePath(QString::fromLatin1(name)));
    };
    socat_.start(QStringLiteral("socat"), {end("a"), end("b")});
    if (!socat_.waitForStarted(5000))
        return;
    // A started process has not necessarily made its links yet, so they are looked for up to 500
    // times, 10 ms apart, about five seconds.
    for (int i = 0; i < 500 && !ready_; ++i) {
        ready_ = QFileInfo::exists(path_a()) && QFileInfo::exists(path_b());
        if (!ready_)
            QThread::msleep(10);
    }
}

socat_link::~socat_link()
{
    if (socat_.state() == QProcess::NotRunning)
        return;
    socat_.terminate();
    // Killed only if it ignores the polite request for three seconds.
    if (!socat_.waitForFinished(3000)) {
        socat_.kill();
        socat_.waitForFinished(3000);
    }
}
