#pragma once

// speech_reader ("Speech reader"): speaks the value of an engine quantity as a whole number at each
// acquisition, and texts and numbers on script commands.

#include "acquire/generic_spectrometer.h"
#include "hardware/speech_reader_form.h"

#include <memory>

class speech_reader : public generic_spectrometer, public view_spoken_number_device {
public:
    explicit speech_reader(QWidget* parent_window = nullptr);
    ~speech_reader() override;

    Tspeech_reader* main_form() const { return main_form_.get(); }

    // Speaks the number of the "Optical function:" field, when it is filled, and shows it.
    bool acquire() override;
    // For the device's exact name every command is accepted; "speak text..." speaks the rest of
    // the command, "speak number..." the number of the name that follows.
    bool object_command(const QString& object, const QString& command) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    QWidget* get_subobject() override;
    QString last_spoken_number() const override;
    bool counts_as_spectrometer() const override { return false; }

    // The engine's value of the name, rounded to a whole number (halves to even), as text; empty,
    // with a message, when the value is no finite number.
    QString number_text(const QString& name) const;

private:
    std::unique_ptr<Tspeech_reader> main_form_;
};
