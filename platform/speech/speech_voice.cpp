/*
 * Speaks queued texts one at a time and reports when it cannot. Speak starts the first text if the
 * voice is idle; after that the backend drives the queue, since said() starts the next text. In
 * qt_speech_voice the engine's state changes call said() or failed().
 */
#include "platform/speech/speech_voice.h"

#include "foundation/user_dialogs.h"

#include <QTextToSpeech>

std::function<std::unique_ptr<speech_voice>()> make_speech_voice = [] { return std::make_unique<qt_speech_voice>(); };

bool speech_voice::Speak(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QString reason = unavailable_reason();
    if (!reason.isEmpty()) {
        show_message(QStringLiteral("Speech reader: %1 \"%2\" was not spoken.").arg(reason, text));
        return false;
    }
    queue_ << text;
    // While a text is being spoken, the new one just waits for said() to reach it.
    if (!speaking_)
        start_next();
    return true;
}

void speech_voice::said()
{
    speaking_ = false;
    start_next();
}

void speech_voice::failed(const QString& reason)
{
    speaking_ = false;
    // The count must be read before the queue is cleared. It leaves out the interrupted text,
    // which start_next already took out.
    show_message(QStringLiteral("Speech reader: %1 %2 waiting texts were not spoken.").arg(reason).arg(queue_.size()));
    queue_.clear();
}

void speech_voice::start_next()
{
    if (queue_.isEmpty())
        return;
    // Set before the backend starts, so that a backend calling said() from within start_saying
    // does not have its result overwritten.
    speaking_ = true;
    start_saying(queue_.takeFirst());
}

QStringList installed_speech_engines() { return QTextToSpeech::availableEngines(); }

qt_speech_voice::qt_speech_voice(const QString& engine) : engine_(engine)
{
    const QStringList engines = installed_speech_engines();
    // Leaves speech_ null; Speak then refuses through unavailable_reason before start_saying could
    // use it.
    if (engines.isEmpty() || (!engine.isEmpty() && !engines.contains(engine)))
        return;
    speech_ = engine.isEmpty() ? std::make_unique<QTextToSpeech>() : std::make_unique<QTextToSpeech>(engine);
    connect(speech_.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Ready && speaking())
            said();
        else if (state == QTextToSpeech::Error)
            failed(QStringLiteral("the speech engine failed;"));
    });
}

// Defined here because the header only declares QTextToSpeech, and unique_ptr needs the complete
// type to delete it.
qt_speech_voice::~qt_speech_voice() = default;

void qt_speech_voice::start_saying(const QString& text)
{
    speech_->say(text);
}

QString qt_speech_voice::unavailable_reason() const
{
    if (!speech_)
        return engine_.isEmpty() ? QStringLiteral("no speech engine is installed on this computer;")
                                 : QStringLiteral("the speech engine %1 is not installed on this computer;").arg(engine_);
    if (speech_->state() == QTextToSpeech::Error)
        return QStringLiteral("the speech engine cannot speak;");
    return QString();
}
