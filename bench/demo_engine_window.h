#pragma once

// The demonstration model in a hidden engine main window, the view elements, master models and the
// U-value calculation registered once, as the program registers them.

#include "bench/bench_application.h"
#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "integral_quantities/u_value.h"
#include "views/view_elements.h"

#include <memory>

inline std::unique_ptr<TKELDO_98_main> demo_engine_window()
{
    bench_application();
    static const bool registered = [] {
        start_foundation();
        register_view_elements();
        register_master_model_kind();
        register_u_value_factory();
        return true;
    }();
    (void)registered;
    auto window = std::make_unique<TKELDO_98_main>();
    window->FormCreate({QStringLiteral("-Embedding")});
    build_demo_configuration(*window);
    return window;
}
