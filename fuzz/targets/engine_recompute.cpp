// An engine configuration (".kq2") loaded into the engine main window, which recomputes and draws
// it, and its view pages drawn into a picture. Only configurations of up to the demonstration's
// size are taken: recomputing a large model costs many times what reading it does, and
// engine_configuration reads inputs of every size.
#include "engine/keldo_98_main.h"
#include "foundation/default_values.h"
#include "fuzz/engine_windows.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/object_file.h"

#include <QImage>

namespace {

constexpr size_t largest_input = 32 * 1024;

}  // namespace

// The option "Automatic update after loading" as the program starts with it: each load recomputes
// every spectrum and view before it draws them.
FUZZ_PREPARE(engine_recompute)
{
    automatic_update_after_loading = true;
    fuzz_configuration_window();
}

FUZZ_TARGET(engine_recompute)
{
    if (size > largest_input)
        return;
    TKELDO_98_main& window = fuzz_configuration_window();
    const bool loaded = window.load_old_configuration(fuzz_input_file(data, size, QStringLiteral("input.kq2")));
    if (loaded) {
        QImage picture(320, 240, QImage::Format_RGB32);
        window.external_view_update(picture);
    }
    set_window_back(window);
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
