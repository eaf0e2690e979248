#pragma once

// Tminiscan_data: the spectrum window of a MiniScan colorimeter on a serial line. One measurement
// wakes the instrument (byte 0xAA), asks for a measurement (bytes 01 40 45 86) and reads a block
// of 219 characters whose part from the first blank on holds 31 fields of 7 characters: the
// reflectance in percent from 400 to 700 nm in steps of 10 nm.

#include "acquire/qccom32.h"
#include "objects/fields/generic_y_field.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QAction;

class Tminiscan_data : public Tgeneric_y_field {
    Q_OBJECT

public:
    static constexpr int32_t points = 31;
    static constexpr float first_wavelength = 400.0f;
    static constexpr float last_wavelength = 700.0f;
    // The data block from its first blank on: 31 fields of 7 characters.
    static constexpr qsizetype field_width = 7;

    explicit Tminiscan_data(QWidget* owner = nullptr);

    QAction* Connectionparameters1;
    T_QCCom32 serial_port;

    // The prompt, then one measurement into the window's spectrum; false (after its message) when
    // none came.
    virtual bool acquire_data();
    // The port-only settings dialog.
    void Connectionparameters1Click();

    // One measurement: each field that converts is handed over (point, value in percent). False,
    // with its message, when the port does not open or the block does not convert completely.
    bool measure(const std::function<void(int32_t, float)>& take);
    // The conversion of a reply alone (the same rules, no message).
    static bool convert_reply(const QString& reply, const std::function<void(int32_t, float)>& take);

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The MiniScan range again when a loaded configuration gave the window another one.
    void keep_miniscan_range();
    // The range, plot and menus of a MiniScan spectrum window, with its title and y axis text.
    static void set_up_miniscan_plot(Tgeneric_y_field& window, const QString& title, const QString& y_text);
};
