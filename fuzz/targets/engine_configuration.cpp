// Engine configurations and fit-parameter sets as the engine main window loads them. The first
// byte picks: 0 a configuration (".kq2"), 1 a ".mvd" configuration, 2 to 4 a fit-parameter set
// (".fps", ".fp2", ".fp") and 5 a file of fit-parameter values (".fpv"), read into a window holding
// the demonstration configuration, whose counts of materials and spectra the sets written for the
// seeds match. A configuration read is then recomputed and its view pages drawn into a picture.
#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/master_model.h"
#include "foundation/folders.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "integral_quantities/u_value.h"
#include "objects/object_file.h"
#include "views/view_elements.h"

#include <QImage>

namespace {

const char* const extensions[] = {".kq2", ".mvd", ".fps", ".fp2", ".fp", ".fpv"};
constexpr int32_t kinds = 6;
constexpr int32_t values_kind = 5;

TKELDO_98_main& made_window()
{
    static const bool registered = [] {
        register_view_elements();
        register_master_model_kind();
        register_u_value_factory();
        return create_startup_folders();
    }();
    (void)registered;
    // Kept for the whole run: a window per input would spend the time on building windows.
    auto* window = new TKELDO_98_main;
    window->FormCreate();
    return *window;
}

TKELDO_98_main& configuration_window()
{
    static TKELDO_98_main& window = made_window();
    return window;
}

TKELDO_98_main& demonstration_window()
{
    static TKELDO_98_main& window = []() -> TKELDO_98_main& {
        TKELDO_98_main& made = made_window();
        build_demo_configuration(made);
        return made;
    }();
    return window;
}

QString input_name(int32_t kind)
{
    return QStringLiteral("input") + QLatin1String(extensions[kind]);
}

}  // namespace

// Building both windows takes longer than an input may.
FUZZ_PREPARE(engine_configuration)
{
    configuration_window();
    demonstration_window();
}

FUZZ_TARGET(engine_configuration)
{
    TKELDO_98_main& configuration = configuration_window();
    TKELDO_98_main& demonstration = demonstration_window();
    const fuzz_choice input = pick_kind(data, size, kinds);
    const QString path = fuzz_input_file(input.data, input.size, input_name(input.kind));
    if (input.kind < 2) {
        configuration.load_old_configuration(path);
        configuration.update_data();
        QImage picture(320, 240, QImage::Format_RGB32);
        configuration.external_view_update(picture);
    } else if (input.kind < values_kind) {
        demonstration.load_fit_parameter_set(path);
    } else {
        demonstration.fit_parameters->fpv_import(path);
    }
}

FUZZ_SEEDS(engine_configuration)
{
    TKELDO_98_main& window = demonstration_window();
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
