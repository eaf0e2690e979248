#pragma once

// The GRBL devices' tests: a fake GRBL controller answers on a pseudo terminal mapped to "COM6".
// Waits run on manual ticks; each wait lets real time pass for a millisecond, so that the peer's
// replies arrive and its motion goes on while the device waits.

#include "hardware/tests/hardware_fixture.h"
#include "test_support/fake_grbl.h"
#include "test_support/pty_peer.h"

#include <QBuffer>
#include <QTextBlock>

#include <chrono>
#include <thread>

class grbl_test : public hardware_test {
protected:
    grbl_test()
    {
        peer.map_entry();
        ticks.source().moved = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    }

    // The lines the controller got, as text.
    QStringList sent() const
    {
        QStringList lines;
        for (const QByteArray& line : peer.texts())
            lines << QString::fromLatin1(line);
        return lines;
    }
    // The sent lines without the status queries.
    QStringList commands() const
    {
        QStringList lines = sent();
        lines.removeAll(QStringLiteral("?"));
        return lines;
    }
    // Lets real time pass until the controller got at least n lines (two seconds at most).
    void wait_for_lines(qsizetype n) const
    {
        for (int i = 0; i < 2000 && peer.texts().size() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The same until the controller got the line.
    void wait_for_line(const QString& text) const
    {
        for (int i = 0; i < 2000 && !sent().contains(text); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static QStringList log_lines(const QPlainTextEdit& log) { return log.toPlainText().split(u'\n'); }

    // A device of the kind stored and read back into a fresh one.
    template <class Device>
    void round_trip(Device& from, Device& to)
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        from.store_config(buffer);
        buffer.seek(0);
        to.load_config(buffer);
        EXPECT_TRUE(buffer.atEnd());
    }

    fake_grbl grbl;
    pty_peer peer{[this](const QByteArray& line) { return grbl.answer(line); }};
};
