#pragma once

// The voice of the speech reader: Speak queues a text and returns at once; the texts are spoken
// one after the other, in the order given. speech_voice keeps the queue; a backend starts one
// text at a time and reports when it has been spoken (or that it cannot speak).
// qt_speech_voice speaks through the system's text-to-speech engine. A voice without an engine
// refuses every text with a message instead of dropping it silently.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTextToSpeech;

class speech_voice {
public:
    virtual ~speech_voice() = default;

    // Queues the text (an empty text is skipped); false, with a message, when the voice cannot
    // speak.
    bool Speak(const QString& text);
    // The texts waiting behind the one being spoken.
    QStringList waiting() const { return queue_; }
    bool speaking() const { return speaking_; }

protected:
    // Starts speaking the text; the backend calls said() when it is done.
    virtual void start_saying(const QString& text) = 0;
    // Empty while the backend can speak; else why it cannot.
    virtual QString unavailable_reason() const = 0;
    // The text being spoken is done: the next one starts.
    void said();
    // The backend failed: the waiting texts are dropped with a message.
    void failed(const QString& reason);

private:
    void start_next();
    QStringList queue_;
    bool speaking_ = false;
};

class qt_speech_voice final : public QObject, public speech_voice {
    Q_OBJECT
public:
    // The default engine of the system, or the named one.
    explicit qt_speech_voice(const QString& engine = QString());
    ~qt_speech_voice() override;

protected:
    void start_saying(const QString& text) override;
    QString unavailable_reason() const override;

private:
    std::unique_ptr<QTextToSpeech> speech_;
    QString engine_;
};

// The text-to-speech engines installed on this computer, by the names qt_speech_voice takes.
QStringList installed_speech_engines();

// Makes the voice of a new speech reader: the system's voice unless a test installed another.
extern std::function<std::unique_ptr<speech_voice>()> make_speech_voice;
