#pragma once

// What the workbook window asks of the engine main window that owns it: the numbered values the
// workbook commands write (fit parameters, final numbers, optical functions, each counted from 1),
// names evaluated as the main window evaluates them, its text functions and the measurement series
// it keeps. The engine main window implements it and hands itself to the windows it owns.

#include <QString>

#include <cstdint>

enum class workbook_values { fit_parameters, final_numbers, optical_functions };

class workbook_owner {
public:
    virtual ~workbook_owner() = default;

    virtual int32_t workbook_value_count(workbook_values which) const = 0;
    // Name, value and decimals of entry n (from 1); "", 0 and 0 outside the list.
    virtual QString workbook_value_name(workbook_values which, int32_t n) const = 0;
    virtual float workbook_value(workbook_values which, int32_t n) const = 0;
    virtual int32_t workbook_value_decimals(workbook_values which, int32_t n) const = 0;
    // An object(argument) name; false when nothing answers it.
    virtual bool function_evaluation(const QString& text, float& value) = 0;
    // A text beginning with "_function" gives that function's value; any other text stays.
    virtual QString text_function(const QString& text) = 0;
    // The number of the current measurement of the series, the planned number, product and sample.
    virtual int32_t measurement_series_count() const = 0;
    virtual int32_t measurement_series_n() const = 0;
    virtual QString measurement_series_product() const = 0;
    virtual QString measurement_series_sample() const = 0;
};
