#pragma once

// The device window of up to 16 AvaSpec spectrometers that the Avantes USB2 driver window owns.

#include "acquire/avaspec_window.h"

class Tavantes_avaspec_multichannel_form : public avaspec_window {
    Q_OBJECT

public:
    explicit Tavantes_avaspec_multichannel_form(QWidget* owner = nullptr);

    // The device records of every window of this class.
    static avaspec_device_records& device_records();
};
