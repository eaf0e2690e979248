/*
 * Tests a device that speaks numbers and texts, with a recording voice in place of real speech.
 * The fixture swaps the global voice factory before it adds the reader, then reaches the recorder
 * through the reader's form. Quantities come from a small table of named values, so a test sets a
 * name, triggers an acquisition or script command, and compares the list of spoken texts. Speaking
 * finishes within the call, so no test has to wait.
 */
#include "hardware/speech_reader.h"
#include "hardware/tests/hardware_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

// A voice that speaks every text at once and keeps it.
class recording_voice final : public speech_voice {
public:
    QStringList spoken;

protected:
    void start_saying(const QString& text) override
    {
        // The text is recorded before said() reports the end, so it is already in the list if that
        // report leads to another text being spoken.
        spoken << text;
        said();
    }
    QString unavailable_reason() const override { return QString(); }
};

// The voice factory is a global, so the fixture saves it, replaces it and restores it in the
// destructor. The raw pointers refer to objects owned elsewhere: the voice belongs to the reader's
// form.
class speech_reader_test : public hardware_test {
protected:
    speech_reader_test()
    {
        saved_maker = make_speech_voice;
        // This must come before the reader is added, since the reader's form gets its voice from
        // this factory.
        make_speech_voice = [] { return std::make_unique<recording_voice>(); };
        // 2.5, 3.5 and -2.5 are exact in binary, so they are true ties for the rounding test. NaN
        // stands for a quantity without a value, and unknown names give 0.
        engine.values = [](const QString& name) -> long double {
            if (name == u"half")
                return 2.5L;
            if (name == u"three and a half")
                return 3.5L;
            if (name == u"minus")
                return -2.5L;
            if (name == u"nothing")
                return std::numeric_limits<long double>::quiet_NaN();
            return 0.0L;
        };
        reader = &add<speech_reader>(QStringLiteral("Speech reader"), QStringLiteral("Voice"));
        // The cast gives null if the form holds another kind of voice; the first test asserts on
        // that.
        voice = dynamic_cast<recording_voice*>(reader->main_form()->voice.get());
    }
    ~speech_reader_test() override { make_speech_voice = saved_maker; }

    std::function<std::unique_ptr<speech_voice>()> saved_maker;
    speech_reader* reader = nullptr;
    recording_voice* voice = nullptr;
};

TEST_F(speech_reader_test, acquisitions_speak_the_quantity_rounded_halves_to_even)
{
    ASSERT_NE(voice, nullptr);
    reader->acquire();
    EXPECT_TRUE(voice->spoken.isEmpty()) << "an empty field stays silent";
    EXPECT_EQ(reader->last_spoken_number(), QStringLiteral("---"));
    EXPECT_FALSE(reader->counts_as_spectrometer());
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Rounding away
    // from zero would give 3, 4 and -3.
    for (const auto& [name, said] : {std::pair{"half", "2"}, std::pair{"three and a half", "4"}, std::pair{"minus", "-2"}}) {
        reader->main_form()->optical_function_edit->setText(QString::fromLatin1(name));
        reader->acquire();
        EXPECT_EQ(voice->spoken.last(), QString::fromLatin1(said)) << name;
        EXPECT_EQ(reader->last_spoken_number(), QString::fromLatin1(said));
    }
    reader->main_form()->optical_function_edit->setText(QStringLiteral("nothing"));
    reader->acquire();
    EXPECT_EQ(voice->spoken.size(), 3) << "no number, nothing spoken";
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("nothing")));
}

TEST_F(speech_reader_test, script_commands_for_the_exact_name_speak_texts_and_numbers_in_order)
{
    // Keywords match in any case, and a text is spoken exactly as it follows them, with its comma
    // or leading space. A number's name is trimmed first, then evaluated and rounded: 3.5 is
    // spoken as "4".
    EXPECT_TRUE(reader->object_command(QStringLiteral("Voice"), QStringLiteral("speak text, Hello")));
    EXPECT_TRUE(reader->object_command(QStringLiteral("Voice"), QStringLiteral("Speak Text Second one")));
    EXPECT_TRUE(reader->object_command(QStringLiteral("Voice"), QStringLiteral("SPEAK NUMBER  three and a half ")));
    // An unknown command to the right name still returns true but speaks nothing. The result tells
    // whether the name matched, and here case and trailing spaces count.
    EXPECT_TRUE(reader->object_command(QStringLiteral("Voice"), QStringLiteral("sing")));
    EXPECT_FALSE(reader->object_command(QStringLiteral("voice"), QStringLiteral("speak text x")));
    EXPECT_FALSE(reader->object_command(QStringLiteral("Voice "), QStringLiteral("speak text x")));
    EXPECT_EQ(voice->spoken, QStringList({QStringLiteral(", Hello"), QStringLiteral(" Second one"), QStringLiteral("4")}));

    reader->main_form()->text_edit->setText(QStringLiteral("Button text"));
    reader->main_form()->say_button->click();
    EXPECT_EQ(voice->spoken.last(), QStringLiteral("Button text"));
}

TEST_F(speech_reader_test, the_stream_holds_the_quantity_name)
{
    reader->main_form()->optical_function_edit->setText(QStringLiteral("thickness(1)"));
    const QByteArray bytes = stored(*reader, 5.24f);
    auto& read = add<speech_reader>(QStringLiteral("Speech reader"), QStringLiteral("other"));
    EXPECT_EQ(load(read, bytes, 5.24f), 0);
    EXPECT_EQ(read.main_form()->optical_function_edit->text(), QStringLiteral("thickness(1)"));
    EXPECT_EQ(read.name_of_spectrum(1), QStringLiteral("---"));
}

}  // namespace
