// The spectra list's moves to and from the outside spectrum databases.

#include "spectra/spectra_list.h"

#include "spectra/ellipsometry.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/spectrum_simulation.h"

void Tspectra_list::after_import_action_for_all()
{
    // Positions are 0-based here, and spectrum(i) is null for an item of another kind, so the test
    // has to come before the call.
    for (int32_t i = 0; i < count(); ++i)
        if (TSpectrum_simulation* item = spectrum(i))
            item->after_import_action();
}

void Tspectra_list::read_optoplex_corona_spectra(int32_t plate, int32_t position, const QString& light_source)
{
    // Leaving here skips the after-import actions too: measured data that were not read again must
    // not be corrected a second time.
    if (!optoplex_corona_access_form)
        return;
    for_each_plain_spectrum([&](TSpectrum_simulation& item) {
        optoplex_corona_access_form->fill_field(plate, position, light_source, item.name(), *item.experiment);
    });
    // Comes after the whole loop, so each plain spectrum has had its read before the first
    // after-import action starts.
    after_import_action_for_all();
}

void Tspectra_list::read_optoplex_spectra(const QString& load_id, int32_t longitudinal, int32_t lateral,
                                          int64_t run_id)
{
    // The pointer keeps the new window, so a later read finds it set and goes through the same
    // window again.
    if (!optoplex_sql_access_form)
        optoplex_sql_access_form = new Toptoplex_sql_access_form(parentWidget());
    for_each_plain_spectrum([&](TSpectrum_simulation& item) {
        optoplex_sql_access_form->fill_field(load_id, longitudinal, lateral, run_id, item.name(), *item.experiment);
    });
    after_import_action_for_all();
}

void Tspectra_list::export_measured_spectra_to_optoplex_corona_database(int32_t plate, int32_t position, float x,
                                                                         float y, const QString& light_source)
{
    if (!optoplex_corona_access_form)
        return;
    for_each_plain_spectrum([&](TSpectrum_simulation& item) {
        // Hands over the measured field of the spectrum, under the spectrum's own name.
        optoplex_corona_access_form->save_field(plate, position, x, y, light_source, item.name(), *item.experiment);
    });
}

void Tspectra_list::export_simulated_spectra_to_optoplex_corona_database(int32_t plate, int32_t position, float x,
                                                                          float y, const QString& light_source)
{
    if (!optoplex_corona_access_form)
        return;
    for_each_plain_spectrum([&](TSpectrum_simulation& item) {
        // Hands over the spectrum object itself, whose own values are the simulated ones; this is
        // the only difference from the measured export.
        optoplex_corona_access_form->save_field(plate, position, x, y, light_source, item.name(), item);
    });
}
