#pragma once

// qarn_shutter: a shutter moved by one servo output of a servo brick on the brick daemon
// ("QARN shutter"); its window is a Tshutter_control.

#include "hardware/qarn_device.h"

// Its stream: the base block, then the servo settings (pulse widths above 4.16, output voltage
// above 5.10).
class qarn_shutter : public qarn_settings_device<Tshutter_control> {
public:
    explicit qarn_shutter(QWidget* parent_window = nullptr);
    // "open" and "close" (the whole command), or a command word with comma-separated numbers:
    // "enable", "disable", "move to position", "set period", "set velocity", "set acceleration",
    // "set degree", "set pulse width". A number out of its range refuses the command with a
    // message before anything is sent.
    bool object_command(const QString& object, const QString& command) override;
    // "channel current" with the output as third word; "overall current".
    bool evaluate_request(const QString& request, float& number) override;
    bool counts_as_spectrometer() const override { return false; }
};
