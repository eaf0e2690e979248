/*
 * Pairs type texts with the spectrum classes they stand for and, separately, lists the texts
 * offered for selection. Both functions build a new container at each call and share no state.
 * What ties them together is spelling alone: a text in the selection needs a row with the same
 * text in the table, so a renamed or added entry has to be changed in both places.
 */
#include "spectra/spectrum_kinds.h"

#include "spectra/angle_scan.h"
#include "spectra/el_spectrum.h"
#include "spectra/ellipsometry.h"
#include "spectra/ellipsometry_layer_average.h"
#include "spectra/function_fit.h"
#include "spectra/layer_absorption.h"
#include "spectra/layer_average.h"
#include "spectra/pl_spectrum.h"
#include "spectra/pure_peak_fit.h"
#include "spectra/spectrum_simulation.h"

// Photoluminescence and both electroluminescence classes have two rows each, a long and a short
// text for the same class, so either text leads to the same kind of object.
std::vector<list_item_kind> spectrum_kinds()
{
    return {
        make_item_kind<TSpectrum_simulation>(QStringLiteral("R,T,ATR")),
        make_item_kind<Tlayer_average>(QStringLiteral("Layer mix")),
        make_item_kind<TEllipsometry>(QStringLiteral("Ellipsometry spectrum")),
        make_item_kind<TEllipsometry_layer_average>(QStringLiteral("Ellipsometry stack average")),
        make_item_kind<Tangle_scan>(QStringLiteral("Angle scan")),
        make_item_kind<TXRR>(QStringLiteral("XRR")),
        make_item_kind<Tfunction_fit>(QStringLiteral("Function fit")),
        make_item_kind<TPure_peak_fit>(QStringLiteral("Pure peak fit")),
        make_item_kind<Tlayer_absorption>(QStringLiteral("Layer absorption")),
        make_item_kind<Tcharge_carrier_generation>(QStringLiteral("Charge carrier generation")),
        make_item_kind<TPL_Spectrum_Simulation>(QStringLiteral("Photoluminescence spectrum")),
        make_item_kind<TPL_Spectrum_Simulation>(QStringLiteral("PL spectrum")),
        make_item_kind<TEL_Spectrum_Simulation>(QStringLiteral("Electroluminescence spectrum")),
        make_item_kind<TEL_Spectrum_Simulation>(QStringLiteral("EL spectrum")),
        make_item_kind<TEL_Spectrum_Simulation2>(QStringLiteral("EL spectrum 2")),
        make_item_kind<TEL_Spectrum_Simulation2>(QStringLiteral("Electroluminescence spectrum 2")),
    };
}

QStringList spectrum_type_selection()
{
    // Of the paired long and short texts only the short ones appear here, for example "PL
    // spectrum" but not "Photoluminescence spectrum". The empty strings divide the entries into
    // groups and have no row in the table, and the order is independent of the table's order.
    return {QStringLiteral("R,T,ATR"),
            QStringLiteral("Layer mix"),
            QStringLiteral("Ellipsometry spectrum"),
            QStringLiteral("Ellipsometry stack average"),
            QString(),
            QStringLiteral("Function fit"),
            QString(),
            QStringLiteral("Layer absorption"),
            QStringLiteral("Charge carrier generation"),
            QString(),
            QStringLiteral("Pure peak fit"),
            QString(),
            QStringLiteral("PL spectrum"),
            QStringLiteral("EL spectrum"),
            QStringLiteral("EL spectrum 2"),
            QString(),
            QStringLiteral("Angle scan"),
            QStringLiteral("XRR")};
}
