#pragma once

// What the tests of the serial-line spectrometers share: an instrument on the far side of a pty
// pair, mapped to a port entry, that answers each line with what the test gives it; waits on
// manual ticks, and each wait lets the instrument catch up with what it was sent, so that its
// answer is there when the wait ends.

#include "acquire/tests/acquire_fixture.h"
#include "foundation/tests/dialog_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/pty_peer.h"

#include <QByteArray>
#include <QMap>

#include <chrono>
#include <mutex>
#include <thread>

class serial_line_test : public acquire_test {
protected:
    explicit serial_line_test(const QString& entry = QStringLiteral("COM1"))
    {
        peer.map_entry(entry);
        ticks.source().moved = [this] {
            // The instrument answers before the wait ends.
            for (int i = 0; i < 100 && !peer.caught_up(); ++i) {
            }
            // A copy, so that the step may replace itself.
            if (const std::function<void()> step = during_wait)
                step();
        };
    }

    // The answer to a line (a CR in front of it, left by a CR after the line end, is ignored).
    // Answers given to one line are used in turn, the last one from then on.
    void answer(const QByteArray& line, const QByteArray& reply)
    {
        std::lock_guard lock(mutex_);
        replies_[line].append(reply);
    }
    void forget_answers()
    {
        std::lock_guard lock(mutex_);
        replies_.clear();
    }
    // The lines received, in order, without a CR in front.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> all;
        for (QByteArray text : peer.texts()) {
            if (text.startsWith('\r'))
                text.remove(0, 1);
            all << text;
        }
        return all;
    }
    QStringList messages() const { return scripted_dialogs().messages(); }

    manual_ticks ticks;
    scripted_modal_runner runner;
    // Runs on the main thread while a driver waits.
    std::function<void()> during_wait;

private:
    std::mutex mutex_;
    QMap<QByteArray, QList<QByteArray>> replies_;

protected:
    pty_peer peer{[this](const QByteArray& line) {
        std::lock_guard lock(mutex_);
        QList<QByteArray>& queued = replies_[line.startsWith('\r') ? line.mid(1) : line];
        if (queued.isEmpty())
            return QByteArray();
        return queued.size() > 1 ? queued.takeFirst() : queued.first();
    }};
};
