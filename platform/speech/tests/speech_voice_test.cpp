/*
 * Tests the queue of speech_voice with a backend under the test's control, then qt_speech_voice
 * with a missing and an installed engine. The held backend records what it is told to start and
 * never finishes by itself, so the test can look at the queue between texts. Refusals and failures
 * are read from the scripted dialogs.
 */
#include "platform/speech/speech_voice.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

namespace {

// A backend that keeps the texts it was given and finishes them when the test says so.
class held_voice final : public speech_voice {
public:
    QStringList started;
    // Empty by default, so this voice accepts texts.
    QString reason;
    void finish() { said(); }
    void break_down() { failed(QStringLiteral("the engine broke;")); }

protected:
    void start_saying(const QString& text) override { started << text; }
    QString unavailable_reason() const override { return reason; }
};

TEST(speech_voice, texts_wait_for_the_one_being_spoken_and_follow_in_order)
{
    held_voice voice;
    EXPECT_TRUE(voice.Speak(QStringLiteral("first")));
    EXPECT_TRUE(voice.Speak(QStringLiteral("second")));
    // Skipping counts as success, yet nothing is queued: the waiting list below holds only the
    // second and third texts.
    EXPECT_TRUE(voice.Speak(QString())) << "an empty text is skipped";
    EXPECT_TRUE(voice.Speak(QStringLiteral("third")));
    EXPECT_EQ(voice.started, QStringList{QStringLiteral("first")}) << "nothing interrupts the first";
    EXPECT_EQ(voice.waiting(), QStringList({QStringLiteral("second"), QStringLiteral("third")}));
    // Each finish starts one waiting text, so two calls bring the second and then the third to the
    // backend.
    voice.finish();
    voice.finish();
    EXPECT_EQ(voice.started, QStringList({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // Ends the third text with nothing left to start, which makes the voice idle.
    voice.finish();
    EXPECT_FALSE(voice.speaking());

    voice.Speak(QStringLiteral("a"));
    voice.Speak(QStringLiteral("b"));
    voice.break_down();
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    // Only "b" is counted, because "a" had already left the queue when it started.
    EXPECT_EQ(scripted_dialogs().messages().at(0), QStringLiteral("Speech reader: the engine broke; 1 waiting texts were not spoken."));
    EXPECT_TRUE(voice.waiting().isEmpty());
}

TEST(speech_voice, a_voice_without_an_engine_refuses_with_a_message)
{
    qt_speech_voice voice(QStringLiteral("no-such-engine"));
    EXPECT_FALSE(voice.Speak(QStringLiteral("Hello")));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(scripted_dialogs().messages().at(0),
              QStringLiteral("Speech reader: the speech engine no-such-engine is not installed on this computer; \"Hello\" "
                             "was not spoken."));
    // The refusal comes before the text is queued, so the voice stays idle.
    EXPECT_FALSE(voice.speaking());
}

}  // namespace

namespace {

// The set-up installs the flite engine; without it the speech reader has no voice on Linux.
TEST(speech_voice, the_flite_engine_is_installed_and_takes_a_text)
{
    ASSERT_TRUE(installed_speech_engines().contains(QStringLiteral("flite")))
        << installed_speech_engines().join(u',').toStdString();
    qt_speech_voice voice(QStringLiteral("flite"));
    // True means the text was accepted, not that it has been heard; the test does not wait for the
    // speech to end.
    EXPECT_TRUE(voice.Speak(QStringLiteral("Hello")));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
}

}  // namespace
