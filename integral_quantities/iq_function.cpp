#include "integral_quantities/iq_function.h"

#include "foundation/numerics/equation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"

#include <cmath>
#include <limits>

iq_function::iq_function()
{
    type_spec.assign(QStringLiteral("Function of int. quant."));
    required_object_generation = 2.86f;
}

void iq_function::compute()
{
    const formula_tree tree = FunktionsAnalyse(the_function);
    const long double result = tree ? function_call(tree.get(), 0, 0, 0, 0, 0, 0, 0) : formula_failure_value;
    valid_result = result != formula_failure_value && std::isfinite(result)
                   && std::fabs(result) <= std::numeric_limits<float>::max();
    thevalue = valid_result ? static_cast<float>(result) : 0.0f;
}

void iq_function::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    for (;;) {
        QString text = the_function;
        dialogs().input_box(QStringLiteral("Integral quantity function"), QStringLiteral("Enter formula: "), text);
        the_function = text;
        if (FunktionsAnalyse(the_function))
            return;
        show_message(the_function + QStringLiteral("\n\ris not a valid function!"));
    }
}

void iq_function::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    save_string_to_stream(the_function, stream);
}

void iq_function::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    load_string_from_stream(the_function, stream);
}
