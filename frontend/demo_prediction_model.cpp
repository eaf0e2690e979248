/*
 * Builds the engine's demonstration configuration in a local design window, narrows it to what the
 * line needs, and turns it into bytes by saving to a temporary file and reading that back. An
 * empty result means that saving or opening the file failed.
 */
#include "frontend/demo_prediction_model.h"

#include "engine/demo_configuration.h"
#include "engine/movrel_designer.h"
#include "fitting/fit_parameter_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/views_list.h"

#include <QFile>
#include <QTemporaryDir>

QByteArray demo_prediction_model_bytes()
{
    TMovrel_designer window;
    window.FormCreate({QStringLiteral("-Embedding")});
    build_demo_configuration(window);
    for (int32_t i = 0; i < window.the_spectra->count(); ++i) {
        TSpectrum_simulation& spectrum = *window.the_spectra->spectrum(i);
        spectrum.set_range(380.0f, 780.0f, 81, spec_unit_type::nanometer);
        spectrum.experiment->set_range(380.0f, 780.0f, 81, spec_unit_type::nanometer);
        spectrum.divide_by_100 = true;
        spectrum.plotpara.x_axis.data_min = 380.0f;
        spectrum.plotpara.x_axis.data_max = 780.0f;
        spectrum.plotpara.x_axis.tick_length = 100.0f;
        spectrum.plotpara.x_axis.decimals = 0;
    }
    // The front fit parameter is renamed here, so build_demo_configuration must already have
    // filled the list; front() on an empty list is undefined.
    window.fit_parameters->items.front()->short_name = QStringLiteral("Ag_thickness");
    window.views->clear();
    window.views->create_view_of_spectra();
    window.update_data();
    window.set_object_geometry({0, 0, 1000, 700});

    // Removes the directory when it is destroyed. Declared before the QFile, it outlives it, so
    // the file is read and closed first.
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("prediction.mvd"));
    window.ObjectSaveDialog.take(file);
    window.ObjectSaveDialog.filter_index = 1;
    if (!window.save_configuration())
        return {};
    QFile saved(file);
    return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
}
