#include "fuzz/engine_windows.h"

#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "integral_quantities/u_value.h"
#include "views/view_elements.h"

namespace {

TKELDO_98_main& made_window()
{
    static const bool registered = [] {
        register_view_elements();
        register_master_model_kind();
        register_u_value_factory();
        return create_startup_folders();
    }();
    (void)registered;
    auto* window = new TKELDO_98_main;
    window->FormCreate();
    return *window;
}

}  // namespace

TKELDO_98_main& fuzz_configuration_window()
{
    static TKELDO_98_main& window = made_window();
    return window;
}

TKELDO_98_main& fuzz_demonstration_window()
{
    static TKELDO_98_main& window = []() -> TKELDO_98_main& {
        TKELDO_98_main& made = made_window();
        build_demo_configuration(made);
        return made;
    }();
    return window;
}
