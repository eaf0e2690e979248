/*
 * Builds the speech reader's window, whose button speaks the typed text directly, while the device
 * reads the quantity's name from it and uses its voice and number label.
 */
#include "hardware/speech_reader_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tspeech_reader::Tspeech_reader(QWidget* parent) : QDialog(parent), voice(make_speech_voice())
{
    setWindowTitle(QStringLiteral("Speech reader"));
    auto* layout = new QGridLayout(this);
    optical_function_edit = new QLineEdit(this);
    // Shows "---" until the first acquisition that speaks a number.
    number_label = new QLabel(QStringLiteral("---"), this);
    text_edit = new QLineEdit(QStringLiteral("Hi, this is a test text!"), this);
    say_button = new QPushButton(QStringLiteral("Say it!"), this);
    layout->addWidget(new QLabel(QStringLiteral("Optical function:"), this), 0, 0);
    layout->addWidget(optical_function_edit, 0, 1);
    layout->addWidget(number_label, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Arbitrary text:"), this), 1, 0);
    layout->addWidget(text_edit, 1, 1);
    layout->addWidget(say_button, 1, 2);
    // The text is read at the click, so later edits are spoken too.
    connect(say_button, &QPushButton::clicked, this, [this] { voice->Speak(text_edit->text()); });
}

Tspeech_reader::~Tspeech_reader() = default;

// Tests only for an empty field: a single blank counts as a name and is passed on to the engine.
bool Tspeech_reader::has_number() const
{
    return !optical_function_edit->text().isEmpty();
}

QString Tspeech_reader::number_string() const
{
    return optical_function_edit->text();
}
