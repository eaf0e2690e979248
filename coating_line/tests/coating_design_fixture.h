#pragma once

// What the engine's coating-design windows need in a test program, as the operator program's
// start-up provides it: the per-user folders (loading and saving go through them), view elements,
// master models, the spectra's U-value computation and the colour tables; and the engine's
// demonstration configuration to load into them.

#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "integral_quantities/u_value.h"
#include "objects/fields/color_factors.h"
#include "views/view_elements.h"

#include <QString>

// False when the per-user folders cannot be made.
inline bool start_coating_design_services()
{
    register_view_elements();
    register_master_model_kind();
    register_u_value_factory();
    if (!the_color_factors)
        create_the_color_factors();
    return create_startup_folders();
}

// data/start.kq2 of the source tree: spectra "R" and "T" of 221 points and two fit parameters.
// (A header's __FILE__ may be relative to the build folder; the test program's folder is not.)
inline QString shipped_configuration()
{
    return QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/../data/start.kq2");
}
