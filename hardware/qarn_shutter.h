#pragma once

// qarn_shutter: a shutter moved by one servo output of a servo brick on the brick daemon
// ("QARN shutter"); its window is a Tshutter_control.

#include "hardware/qarn_device.h"

class qarn_shutter : public qarn_device {
public:
    explicit qarn_shutter(QWidget* parent_window = nullptr);
    ~qarn_shutter() override;

    std::unique_ptr<Tshutter_control> the_control;

    // Base block, then the servo settings (pulse widths above 4.16, output voltage above 5.10).
    void store_config(QIODevice& stream) override;
    // Then the settings into the controls, and the servo initialized.
    void load_config(QIODevice& stream) override;
    // After "Ok": the controls into the settings, and the servo initialized.
    void edit() override;
    // "open" and "close" (the whole command), or a command word with comma-separated numbers:
    // "enable", "disable", "move to position", "set period", "set velocity", "set acceleration",
    // "set degree", "set pulse width". A number out of its range refuses the command with a
    // message before anything is sent.
    bool object_command(const QString& object, const QString& command) override;
    // "channel current" with the output as third word; "overall current".
    bool evaluate_request(const QString& request, float& number) override;
};
