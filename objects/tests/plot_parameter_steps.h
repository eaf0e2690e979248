#pragma once

// The answers of a plot-parameter dialog that is asked twice: OK with a y maximum equal to the y
// minimum, which the owner refuses, then OK with y maximum 30 and the title given.

#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/tests/dialog_test_support.h"

inline void queue_refused_then_accepted_plot_parameters(scripted_modal_runner& runner, const QString& title)
{
    runner.queue([](QDialog& dialog) {
        auto& parameters = dynamic_cast<Tplotparameter_dialog&>(dialog);
        type_into(parameters.y_maximum, parameters.y_minimum->text());
        click(parameters.OK_button);
    });
    runner.queue([title](QDialog& dialog) {
        auto& parameters = dynamic_cast<Tplotparameter_dialog&>(dialog);
        type_into(parameters.y_maximum, QStringLiteral("30"));
        type_into(parameters.title, title);
        click(parameters.OK_button);
    });
}
