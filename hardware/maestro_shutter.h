#pragma once

// maestro_shutter ("Maestro shutter controller"): shutters on the servo channels of a Maestro
// controller, opened and closed from scripts. Its stream: the base block and the port index.

#include "acquire/generic_spectrometer.h"
#include "hardware/maestro_control_form.h"

#include <memory>

class maestro_shutter : public generic_spectrometer {
public:
    explicit maestro_shutter(QWidget* parent_window = nullptr);
    ~maestro_shutter() override;

    Tmaestro_control_form* control() const { return window_.get(); }

    // "open channel", "close channel", "moveto"/"move channel position", in lower case and split
    // at blanks; a number outside 0 to 255 (a missing one too) refuses the command with a range
    // error before anything is sent.
    bool object_command(const QString& object, const QString& command) override;
    void store_config(QIODevice& stream) override;
    // Opens the port afterwards.
    void load_config(QIODevice& stream) override;
    void edit() override;
    QString name_of_spectrum(int32_t index) const override;

private:
    std::unique_ptr<Tmaestro_control_form> window_;
};
