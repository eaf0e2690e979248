/*
 * Speaks engine quantities as whole numbers, at each acquisition or on a script command. The
 * window holds the quantity's name and the voice, and number_text turns the name into text through
 * the engine. An acquisition also leaves the number in the window's label, which
 * last_spoken_number reads back; script commands speak without touching that label.
 */
#include "hardware/speech_reader.h"

#include "acquire/engine_main_window.h"
#include "foundation/byte_stream.h"
#include "foundation/rounding.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

speech_reader::speech_reader(QWidget* parent_window)
    : generic_spectrometer(parent_window), main_form_(std::make_unique<Tspeech_reader>(parent_window))
{
    type_spec.assign(QStringLiteral("Speech reader"));
    object_name = QStringLiteral("Speech reader");
    no_spectra = 0;
    ellipsometry = false;
    required_object_generation = 4.26f;
}

speech_reader::~speech_reader() = default;

QString speech_reader::number_text(const QString& name) const
{
    engine_main_window* engine = the_boss ? the_boss : the_engine_main_window;
    // Without an engine the value counts as 0, so the text is "0" and no message appears.
    const long double value = engine ? engine->value_from_name(name) : 0.0L;
    constexpr long double largest = static_cast<long double>(std::numeric_limits<int64_t>::max());
    // Checked before rounding, because a value at or beyond the int64 limit has no int64 result;
    // 2.5 passes and becomes "2".
    if (!std::isfinite(value) || std::fabs(value) >= largest) {
        show_message(QStringLiteral("Speech reader: the value of %1 is no number that can be spoken.").arg(name));
        return QString();
    }
    return QString::number(round_to_int64(value));
}

bool speech_reader::acquire()
{
    Tspeech_reader& form = *main_form_;
    if (!form.has_number())
        return true;
    const QString number = number_text(form.number_string());
    // Only a rejected value gives empty text. The acquisition still succeeds, and the label keeps
    // the number spoken before.
    if (number.isEmpty())
        return true;
    form.voice->Speak(number);
    form.number_label->setText(number);
    return true;
}

bool speech_reader::object_command(const QString& object, const QString& command)
{
    if (object != name())
        return false;
    Tspeech_reader& form = *main_form_;
    // The prefix is matched in any case and cut by length: "Speak Text hello" speaks " hello".
    if (command.left(10).toLower() == u"speak text")
        form.voice->Speak(command.mid(10));
    else if (command.left(12).toLower() == u"speak number")
        form.voice->Speak(number_text(command.mid(12).trimmed()));
    return true;
}

void speech_reader::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    save_string_to_stream(main_form_->optical_function_edit->text(), stream);
}

void speech_reader::load_config(QIODevice& stream)
{
    // Must read in the order store_config writes: the base settings, then the one string.
    generic_spectrometer::load_config(stream);
    QString function;
    load_string_from_stream(function, stream);
    main_form_->optical_function_edit->setText(function);
}

void speech_reader::edit()
{
    main_form_->show();
}

QString speech_reader::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("---") : QString();
}

QWidget* speech_reader::get_subobject()
{
    return main_form_.get();
}

QString speech_reader::last_spoken_number() const
{
    return main_form_->number_label->text();
}
