#pragma once

// What the engine main window answers to the layers below it: the formula functions "OF", "IQ"
// and "FP", and the view and deletion requests that climb the owner chain to the top. The engine
// main window implements it and registers itself in function_server when it is created; tests
// register a small implementation of their own.

#include <cstdint>

class generic_keldo_object;

class engine_services {
public:
    virtual ~engine_services() = default;

    // Brings the main window to the front and shows its object tree.
    virtual void show_view() = 0;
    // Whether every list of the model lets the object be deleted.
    virtual bool delete_ok(generic_keldo_object* the_object) = 0;
    // The value of the engine's optical function number round(number), 1-based; 0 for any other
    // number or when its evaluation fails.
    virtual long double function_evaluation_by_number(float number) = 0;
    // The current value of integral quantity number i, 1-based; 0 outside the list.
    virtual long double int_value(int32_t i) = 0;
    // The current value of fit parameter number n, 1-based, rounded to a single; 0 outside the list.
    virtual long double fit_parameter_value(int32_t n) = 0;
};

// The engine main window while it exists, else null. The formula functions answer 0 without it.
inline engine_services* function_server = nullptr;
