#include "fuzz/engine_windows.h"

#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "integral_quantities/u_value.h"
#include "objects/object_file.h"
#include "views/view_elements.h"

#include <QFile>

#include <cstdint>

namespace {

// The changes that the loads of fit-parameter sets and values made to a window's configuration in
// place, without reading a whole configuration.
uint64_t changes_in_place(TKELDO_98_main& window)
{
    return window.fit_parameter_sets_taken + window.fit_parameters->values_imported;
}

// A window with what it held before the first input.
struct kept_window {
    explicit kept_window(TKELDO_98_main& made)
        : window(made), configuration(made), history_lines(made.configuration_history_list.size()),
          changes(changes_in_place(made))
    {
    }
    TKELDO_98_main& window;
    const object_snapshot configuration;
    const qsizetype history_lines;
    // The window's changes in place when it last held that configuration.
    uint64_t changes;
};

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

kept_window& configuration_window()
{
    static kept_window& kept = *new kept_window(made_window());
    return kept;
}

kept_window& demonstration_window()
{
    static kept_window& kept = *new kept_window([]() -> TKELDO_98_main& {
        TKELDO_98_main& made = made_window();
        build_demo_configuration(made);
        return made;
    }());
    return kept;
}

}  // namespace

TKELDO_98_main& fuzz_configuration_window()
{
    return configuration_window().window;
}

TKELDO_98_main& fuzz_demonstration_window()
{
    return demonstration_window().window;
}

void set_window_back(TKELDO_98_main& window)
{
    const bool configurations_read = &window == &fuzz_configuration_window();
    kept_window& kept = configurations_read ? configuration_window() : demonstration_window();
    // Stopped without the recomputation and drawing that stopping it from the window does.
    window.automation_timer.stop();
    // A refused configuration file leaves the configuration as it was, and so do a refused
    // fit-parameter set and a values file that names no fit parameter.
    QStringList& history = window.configuration_history_list;
    if (history.size() == kept.history_lines &&
        (configurations_read ? window.last_file_refused : changes_in_place(window) == kept.changes))
        return;
    window.clean_up();
    kept.configuration.restore();
    kept.changes = changes_in_place(window);
    // A history line begins with the number of its snapshot file.
    for (qsizetype line = kept.history_lines; line < history.size(); ++line)
        QFile::remove(local_path(undo_file(get_integer_from_string(history[line].section(u' ', 0, 0)))));
    history.resize(kept.history_lines);
}
