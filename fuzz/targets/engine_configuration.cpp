// Engine configurations and fit-parameter sets as the engine main window loads them. The first
// byte picks: 0 a configuration (".kq2"), 1 a ".mvd" configuration, 2 to 4 a fit-parameter set
// (".fps", ".fp2", ".fp") and 5 a file of fit-parameter values (".fpv"), read into a window holding
// the demonstration configuration, whose counts of materials and spectra the sets written for the
// seeds match. A configuration is only read here: its recomputation and drawing have a target of
// their own (engine_recompute), whose inputs stay small.
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "fuzz/engine_windows.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "objects/object_file.h"

namespace {

const char* const extensions[] = {".kq2", ".mvd", ".fps", ".fp2", ".fp", ".fpv"};
constexpr int32_t kinds = 6;
constexpr int32_t values_kind = 5;

QString input_name(int32_t kind)
{
    return QStringLiteral("input") + QLatin1String(extensions[kind]);
}

}  // namespace

// Building both windows takes longer than an input may. A configuration read is not recomputed, as
// the option "Automatic update after loading" turned off leaves it.
FUZZ_PREPARE(engine_configuration)
{
    automatic_update_after_loading = false;
    fuzz_configuration_window();
    fuzz_demonstration_window();
}

FUZZ_TARGET(engine_configuration)
{
    TKELDO_98_main& configuration = fuzz_configuration_window();
    TKELDO_98_main& demonstration = fuzz_demonstration_window();
    const fuzz_choice input = pick_kind(data, size, kinds);
    const QString path = fuzz_input_file(input.data, input.size, input_name(input.kind));
    TKELDO_98_main& window = input.kind < 2 ? configuration : demonstration;
    if (input.kind < 2)
        configuration.load_old_configuration(path);
    else if (input.kind < values_kind)
        demonstration.load_fit_parameter_set(path);
    else
        demonstration.fit_parameters->fpv_import(path);
    set_window_back(window);
}

FUZZ_SEEDS(engine_configuration)
{
    TKELDO_98_main& window = fuzz_demonstration_window();
    for (int32_t kind = 0; kind < kinds; ++kind) {
        const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed") + QLatin1String(extensions[kind]));
        if (kind < 2)
            save_object_file(window, path, object_file_protocol::form);
        else if (kind < values_kind)
            window.store_fit_parameter_set(path);
        else
            window.fit_parameters->fpv_export(path);
        seeds.add(QStringLiteral("demonstration") + QLatin1String(extensions[kind]),
                  QByteArray(1, char(kind)) + file_bytes(path));
    }
}
