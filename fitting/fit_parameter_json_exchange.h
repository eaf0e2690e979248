#pragma once

// The engine main window's exchange of the fit parameters' values with its JSON file; false, after
// saying why, when it fails.
class fit_parameter_json_exchange {
public:
    virtual ~fit_parameter_json_exchange() = default;
    virtual bool json_export_fit_parameters() = 0;
    virtual bool json_import_fit_parameters() = 0;
};
