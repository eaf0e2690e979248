#pragma once

// Our layer of the automation object that the NIR instrument-control program offers: created by its
// programmatic name, it starts scans, reports whether a scan is complete, hands out the last scan's
// wavelengths (nm) and counts, and names the instrument configuration file it uses. Without the
// program (the process's instrument choice is not the simulator) the creation fails.

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

inline const QString nir_instrument_programmatic_name = QStringLiteral("cdimyinstrumentcontrol.cdimyinstrument");

class nir_instrument_object {
public:
    virtual ~nir_instrument_object() = default;
    // Starts a scan.
    virtual void Scan() = 0;
    // 0 when the scan is complete; anything else while it runs.
    virtual int32_t status() = 0;
    // The number of points; the arrays receive the wavelengths and the counts, indexed from 0.
    virtual int32_t getarrays(std::vector<double>& wavelengths, std::vector<double>& counts) = 0;
    // The name of the instrument configuration file, returned in the text.
    virtual void CDefaults(QString& configuration_file) = 0;
};

// A creation that found no object of that name, with the automation layer's text.
class automation_object_error : public std::runtime_error {
public:
    explicit automation_object_error(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// The object registered under the name; automation_object_error when there is none.
std::unique_ptr<nir_instrument_object> create_automation_object(const QString& programmatic_name);

// Installs the maker of the instrument program's object (tests) and returns the one it replaces;
// an empty maker goes back to the process's choice.
using nir_instrument_maker = std::function<std::unique_ptr<nir_instrument_object>()>;
nir_instrument_maker install_nir_instrument_maker(nir_instrument_maker maker);
