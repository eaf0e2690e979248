#include "fuzz/engine_windows.h"

#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "fuzz/object_files.h"
#include "integral_quantities/u_value.h"
#include "objects/object_file.h"
#include "views/view_elements.h"

#include <QFile>

namespace {

// A window with what it held before the first input.
struct kept_window {
    explicit kept_window(TKELDO_98_main& made)
        : window(made), configuration(made), stream(stream_of(made)),
          history_lines(made.configuration_history_list.size())
    {
    }
    TKELDO_98_main& window;
    const object_snapshot configuration;
    const QByteArray stream;
    const qsizetype history_lines;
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

const kept_window& configuration_window()
{
    static const kept_window& kept = *new kept_window(made_window());
    return kept;
}

const kept_window& demonstration_window()
{
    static const kept_window& kept = *new kept_window([]() -> TKELDO_98_main& {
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
    const kept_window& kept = configurations_read ? configuration_window() : demonstration_window();
    // Stopped without the recomputation and drawing that stopping it from the window does.
    window.automation_timer.stop();
    // A refused configuration file leaves the configuration as it was, and so does a refused
    // fit-parameter set, which only storing the configuration tells: reading it back costs several
    // times that.
    QStringList& history = window.configuration_history_list;
    if (history.size() == kept.history_lines &&
        (configurations_read ? window.last_file_refused : stream_of(window) == kept.stream))
        return;
    window.clean_up();
    kept.configuration.restore();
    // A history line begins with the number of its snapshot file.
    for (qsizetype line = kept.history_lines; line < history.size(); ++line)
        QFile::remove(local_path(undo_file(get_integer_from_string(history[line].section(u' ', 0, 0)))));
    history.resize(kept.history_lines);
}
