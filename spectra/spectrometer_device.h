#pragma once

// An acquisition device of the engine's device list as the spectra see it. The devices implement
// it; a spectrum only refers to one (it never owns it).

#include <QString>

class spectrometer_device {
public:
    virtual ~spectrometer_device() = default;

    virtual QString name() const = 0;
};
