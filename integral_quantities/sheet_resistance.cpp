/*
 * Hands on the figure that the layer stack computes for itself.
 */
#include "integral_quantities/sheet_resistance.h"

#include "layers/layer_controller.h"
#include "spectra/spectrum_simulation.h"

sheet_resistance::sheet_resistance()
{
    type_spec.assign(QStringLiteral("Sheet resistance"));
}

void sheet_resistance::compute()
{
    valid_result = false;
    thevalue = 0.0f;
    // The cast gives null for an empty pointer and for a spectrum that is not a simulation; both
    // leave by the invalid exit.
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    if (!spectrum || !spectrum->layer_stack)
        return;
    spectrum->layer_stack->flip_stack = false;
    thevalue = spectrum->layer_stack->sheet_resistance();
    valid_result = true;
}
