#pragma once

// Tspeech_reader ("Speech reader"): the window of a speech reader device: the engine quantity
// spoken at each acquisition, the last number spoken, and a text to speak at a click.

#include "platform/speech/speech_voice.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class Tspeech_reader : public QDialog {
    Q_OBJECT
public:
    explicit Tspeech_reader(QWidget* parent = nullptr);
    ~Tspeech_reader() override;

    QLineEdit* optical_function_edit;
    QLabel* number_label;
    QLineEdit* text_edit;
    QPushButton* say_button;
    std::unique_ptr<speech_voice> voice;

    bool has_number() const;
    QString number_string() const;
};
