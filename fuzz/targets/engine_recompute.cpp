// An engine configuration (".kq2") loaded into the engine main window, which recomputes and draws
// it, and its view pages drawn into a picture. Only configurations of up to the demonstration's
// size are taken: recomputing a large model costs many times what reading it does, and
// engine_configuration reads inputs of every size.
#include "engine/keldo_98_main.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "fuzz/engine_windows.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/object_file.h"

#include <QFile>
#include <QImage>

namespace {

constexpr size_t largest_input = 32 * 1024;

// The configuration the window holds before every input, as the preparation left it.
const object_snapshot& configuration_before_inputs()
{
    static const object_snapshot& before = *new object_snapshot(fuzz_configuration_window());
    return before;
}

// Puts the window back as the input found it, once the input's configuration was read into it: a
// refused file rebuilds and recomputes the configuration before it, which would otherwise be the
// last one read, and each load adds a snapshot file to the undo folder and a line to the history,
// which would grow the folder and make libFuzzer scan the heap for leaks after every input.
void set_back(TKELDO_98_main& window, qsizetype history_lines)
{
    window.stop_automation_timer();
    window.clean_up();
    configuration_before_inputs().restore();
    if (window.configuration_history_list.size() == history_lines)
        return;
    QFile::remove(local_path(undo_file(window.undo_count)));
    window.configuration_history_list.resize(history_lines);
}

}  // namespace

// The option "Automatic update after loading" as the program starts with it: each load recomputes
// every spectrum and view before it draws them.
FUZZ_PREPARE(engine_recompute)
{
    automatic_update_after_loading = true;
    configuration_before_inputs();
}

FUZZ_TARGET(engine_recompute)
{
    if (size > largest_input)
        return;
    TKELDO_98_main& window = fuzz_configuration_window();
    const qsizetype history_lines = window.configuration_history_list.size();
    const bool loaded = window.load_old_configuration(fuzz_input_file(data, size, QStringLiteral("input.kq2")));
    if (loaded) {
        QImage picture(320, 240, QImage::Format_RGB32);
        window.external_view_update(picture);
    }
    if (!window.last_file_refused)
        set_back(window, history_lines);
}

// The demonstration and the empty configuration a window starts with.
FUZZ_SEEDS(engine_recompute)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.kq2"));
    save_object_file(fuzz_demonstration_window(), path, object_file_protocol::form);
    seeds.add(QStringLiteral("demonstration.kq2"), file_bytes(path));
    save_object_file(fuzz_configuration_window(), path, object_file_protocol::form);
    seeds.add(QStringLiteral("empty.kq2"), file_bytes(path));
}
