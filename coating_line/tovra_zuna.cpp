/*
 * Fills the measured side of an engine window's spectra from a measuring head and records the
 * sample position. Both transfers look up the head first and leave the window unchanged without
 * one, then walk the window's spectra and pair them with the head's by name. One copies from the
 * head's memory, the other reads stored files.
 */
#include "coating_line/tovra_zuna.h"

#include "coating_line/coating_line.h"
#include "coating_line/varnel.h"
#include "objects/formats/spectrum_import_export.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

Ttovra_zuna::Ttovra_zuna(std::unique_ptr<coating_design_window> window) : window_(std::move(window)) {}

std::unique_ptr<Ttovra_zuna> Ttovra_zuna::create(QWidget* owner)
{
    std::unique_ptr<coating_design_window> window = create_coating_design_window(owner);
    if (!window)
        return nullptr;
    auto made = std::make_unique<Ttovra_zuna>(std::move(window));
    // The constructor only stores the wrapped window, so the model has to be built here before the
    // caller can use it.
    made->FormCreate();
    made->set_caption(QStringLiteral("TOVRA"));
    return made;
}

void Ttovra_zuna::get_spectra_from_coating_line(const coating_line& line, const QString& vn, int32_t x, int32_t y,
                                                int32_t z)
{
    const varnel* head = line.head(vn);
    if (!head)
        return;
    Tspectra_list& spectra = the_spectra();
    for (int32_t i = 0; i < spectra.count(); ++i)
        if (TSpectrum_simulation* spectrum = spectra.spectrum(i)) {
            head->copy_data_to_external_y_field(spectrum->name(), *spectrum->experiment);
            spectrum->after_import_action();
        }
    set_sample_positions(x, y, z);
}

void Ttovra_zuna::get_historic_spectra_from_coating_line(const coating_line& line, const QString& vn,
                                                         const QString& pane, int32_t x, int32_t y, int32_t z)
{
    const varnel* head = line.head(vn);
    if (!head)
        return;
    Tspectra_list& spectra = the_spectra();
    for (int32_t i = 0; i < spectra.count(); ++i) {
        TSpectrum_simulation* spectrum = spectra.spectrum(i);
        // Empty entries are passed over as well as spectra whose import is switched off.
        if (!spectrum || !spectrum->import_measured_data)
            continue;
        Tgeneric_y_field& measured = *spectrum->experiment;
        const QString file =
            head->spectrum_filename(pane, spectrum->name(), QString::number(x), QString::number(y), QString::number(z));
        // Without a successful import the after-import action is not run, but the loop goes on and
        // the positions are still set.
        if (import_or_keep(measured, [&measured, &file] { return measured.import_xy(file, 0); }))
            spectrum->after_import_action();
    }
    set_sample_positions(x, y, z);
}

void Ttovra_zuna::set_sample_positions(int32_t x, int32_t y, int32_t z)
{
    // A float holds whole numbers up to 16777216 exactly, so a position such as -100000 arrives
    // unchanged.
    sample_position_x() = float(x);
    sample_position_y() = float(y);
    sample_position_z() = float(z);
}
