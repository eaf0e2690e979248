#pragma once

// The one-layer model of the fit benchmarks, built into the lists given (the benchmark's own or an
// engine main window's): air, a film whose material is a dielectric-function model (background
// 2.25, a harmonic oscillator at 625 nm and a weak Drude term), glass of n 1.52; one reflectance spectrum of 311
// points (380 to 1000 nm in 2 nm steps, normal incidence) whose measured data are the model's
// own at the known values; four fit parameters: the thickness and the oscillator's resonance,
// strength and damping.

#include "bench/bench_application.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameters.h"
#include "layers/layer.h"
#include "layers/layer_stack_list.h"
#include "foundation/message_board.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "objects/model_flags.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <array>
#include <cmath>

namespace one_layer {

constexpr int32_t points = 311;
constexpr float first_nm = 380.0f;
constexpr float last_nm = 1000.0f;

using parameters = std::array<double, 4>;
// Thickness (nm), resonance, strength and damping (1/cm).
constexpr parameters known{200.0, 16000.0, 8000.0, 1500.0};
constexpr parameters start{212.0, 16800.0, 8600.0, 1620.0};
// The Drude term's plasma frequency and damping (1/cm), not fitted.
constexpr float drude_plasma_frequency = 3000.0f;
constexpr float drude_damping = 800.0f;

// Whether a fit came back to the known values (within 0.1 %).
inline bool reached_known_values(const parameters& found)
{
    for (size_t k = 0; k < known.size(); ++k)
        if (std::fabs(found[k] - known[k]) > 1e-3 * known[k])
            return false;
    return true;
}

// Trial values near the start, changed at each evaluation as a search changes them.
inline parameters trial(int64_t k)
{
    parameters x = start;
    x[size_t(k % 4)] *= 1.0 + 1e-3 * double(k % 7);
    return x;
}

// The lists the model lives in, with the fit parameters bound by the fit-parameter list.
struct model_lists {
    Tdf_list& materials;
    Tlayer_stack_list& stacks;
    Tspectra_list& spectra;
    Tmaster_parameters& masters;
    Tfit_parameter_list& fits;

    // The trial values sent to their targets.
    void send(const parameters& x) const
    {
        for (size_t k = 0; k < x.size(); ++k) {
            fit_parameter& fp = *fits.items[k];
            fp.best_value = float(x[k]);
            fp.send_best_value();
        }
    }

    // One evaluation of the fit: the trial values sent, the model brought up to date in the
    // engine's order, the spectra list's deviation.
    double deviation(const parameters& x) const
    {
        send(x);
        for (int32_t i = 0; i < materials.count(); ++i)
            materials.item(i)->update_data();
        spectra.update_data();
        return spectra.deviation();
    }

    // Builds the model into the lists (the material list holding only its first entry, no fit
    // parameters; a first stack and a first spectrum used where the lists hold them, as a new
    // window's do) and returns its spectrum, whose measured data are then the model's at the known
    // values.
    TSpectrum_simulation& build() const
    {
        materials.new_item(QStringLiteral("Imported dielectric function"));
        rename_object(*materials.item(1), QStringLiteral("Glass"));
        auto& glass = dynamic_cast<nv_dielectric_function&>(*materials.item(1));
        glass.change_no_points(2);
        glass.real_data.assign(2, 1.52f * 1.52f);
        glass.imag_data.assign(2, 0.0f);
        materials.new_item(QStringLiteral("Dielectric function model"));
        auto& film = dynamic_cast<nv_df_model&>(*materials.item(2));
        rename_object(film, QStringLiteral("Film"));
        film.set_range(first_nm, last_nm, points, spec_unit_type::nanometer);
        for (const char* kind : {"Dielectric background", "Harmonic oscillator", "Drude model"}) {
            film.suscept_list->grid_row = 0;
            film.suscept_list->new_item(QLatin1String(kind));
        }
        film.suscept_list->term(0)->set_fit_parameter(1, 2.25f);
        film.suscept_list->term(0)->set_fit_parameter(2, 0.0f);
        film.suscept_list->term(2)->set_fit_parameter(1, drude_plasma_frequency);
        film.suscept_list->term(2)->set_fit_parameter(2, drude_damping);

        stacks.the_df_list = &materials;
        Tlayer_controller& stack = stacks.stack(0) ? *stacks.stack(0) : *stacks.new_layer_stack();
        stack.grid_row = 2;
        stack.new_item(QStringLiteral("Thin film"));
        stack.assign_material_to_layer(QStringLiteral("Film"), 1);
        stack.assign_material_to_bottom_halfspace(QStringLiteral("Glass"));
        spectra.the_layer_stacks = &stacks;
        if (!spectra.spectrum(0))
            spectra.new_item(QStringLiteral("R,T,ATR"));
        TSpectrum_simulation& spectrum = *spectra.spectrum(0);
        spectrum.set_range(first_nm, last_nm, points, spec_unit_type::nanometer);
        spectrum.experiment->set_range(first_nm, last_nm, points, spec_unit_type::nanometer);

        fits.the_df_list = &materials;
        fits.the_layer_stacks = &stacks;
        fits.the_spectra_list = &spectra;
        fits.the_master_list = &masters;
        fits.new_fit_parameter(target_layer, 1, -1, -1, 1);
        for (int32_t p = 1; p <= 3; ++p)
            fits.new_fit_parameter(target_term, 2, 1, -1, p);

        deviation(known);
        spectrum.experiment->y_data = spectrum.y_data;
        return spectrum;
    }
};

// Created first, so that the widgets of the model find the application.
struct with_application {
    with_application()
    {
        bench_application();
        create_message_board();
        configuration_still_ok = true;
    }
};

// The model as the engine holds it, in lists of its own.
struct engine_model : with_application {
    Tdf_list materials;
    Tlayer_stack_list stacks;
    Tspectra_list spectra;
    Tmaster_parameters masters;
    Tfit_parameter_list fits;
    model_lists lists{materials, stacks, spectra, masters, fits};
    TSpectrum_simulation* spectrum = &lists.build();

    double deviation(const parameters& x) { return lists.deviation(x); }
};

}  // namespace one_layer
