/*
 * Creates the NIR automation object by name. An installed maker, kept in a function-local static,
 * comes first, then the simulator if the layer "nir" is set to it. Every other case, an unknown
 * name included, ends in automation_object_error.
 */
#include "platform/nir_instrument/nir_instrument.h"

#include "platform/nir_instrument/nir_instrument_simulator.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {
namespace nir_instrument_unit {

nir_instrument_maker& installed()
{
    static nir_instrument_maker maker;
    return maker;
}

}  // namespace nir_instrument_unit
}  // namespace

std::unique_ptr<nir_instrument_object> create_automation_object(const QString& programmatic_name)
{
    if (programmatic_name.compare(nir_instrument_programmatic_name, Qt::CaseInsensitive) == 0) {
        // An empty maker tests false and falls through to the instrument choice; the result of an
        // installed one is returned unchecked.
        if (const nir_instrument_maker& maker = nir_instrument_unit::installed())
            return maker();
        // The automation object has no library: only the simulator answers.
        if (instrument_source_of(QStringLiteral("nir")).kind == instrument_source_kind::simulator)
            return std::make_unique<nir_instrument_simulator>();
    }
    throw automation_object_error(QStringLiteral("Invalid class string"));
}

nir_instrument_maker install_nir_instrument_maker(nir_instrument_maker maker)
{
    // After the swap the parameter holds the previous maker, which is what the caller gets back.
    std::swap(nir_instrument_unit::installed(), maker);
    return maker;
}
