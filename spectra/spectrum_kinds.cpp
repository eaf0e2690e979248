#include "spectra/spectrum_kinds.h"

#include "spectra/angle_scan.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectrum_simulation.h"

std::vector<list_item_kind> spectrum_kinds()
{
    return {
        make_item_kind<TSpectrum_simulation>(QStringLiteral("R,T,ATR")),
        make_item_kind<TEllipsometry>(QStringLiteral("Ellipsometry spectrum")),
        make_item_kind<Tangle_scan>(QStringLiteral("Angle scan")),
        make_item_kind<TXRR>(QStringLiteral("XRR")),
    };
}

QStringList spectrum_type_selection()
{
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
