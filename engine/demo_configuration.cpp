/*
 * Fills an engine window with a ready-to-fit thin-film example: two optical material models, a
 * film on a thick plate, two spectra, fit parameters, batch options and a view. The materials come
 * first because the layers find them by name, and the film must exist before a fit parameter can
 * point at it. The measured curves are simulated: the model is computed with one film thickness
 * and copied into the experiments, then the thickness is changed so that the fit has a difference
 * to close.
 */
#include "engine/demo_configuration.h"

#include "engine/keldo_98_main.h"
#include "fitting/batch_sheets.h"
#include "fitting/fit_parameter_list.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/constant_terms.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/oscillator_terms.h"
#include "objects/generic_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/batch_control_window.h"
#include "views/views_list.h"

namespace {
namespace demo_configuration_unit {

// Layer thicknesses are held in centimetres, so 100 nm becomes 1e-5.
constexpr float nm_in_cm = 1e-7f;

// The new model is taken from the end of the list; the cast throws std::bad_cast if that object is
// of another type.
nv_df_model& add_model(Tdf_list& materials, const QString& name)
{
    materials.new_item(QStringLiteral("Dielectric function model"));
    auto& model = dynamic_cast<nv_df_model&>(*materials.item(materials.count() - 1));
    rename_object(model, name);
    return model;
}

// Appends a term of the kind to the model's term list.
template <class Term>
Term& add_term(nv_df_model& model, const char* kind)
{
    auto& terms = *model.suscept_list;
    // Grid rows count from 1 and terms from 0: with one term present the row is 2 and the new term
    // is read back at index 1.
    terms.grid_row = terms.count() + 1;
    terms.new_item(QLatin1String(kind));
    return dynamic_cast<Term&>(*terms.term(terms.count() - 1));
}

void set_spectrum(TSpectrum_simulation& spectrum, const QString& name, uint8_t type, float angle)
{
    rename_object(spectrum, name);
    spectrum.spectrum_type = type;
    spectrum.incidence_angle = angle;
    // 221 points over 2200 nm give a 10 nm step.
    spectrum.set_range(300.0f, 2500.0f, 221, spec_unit_type::nanometer);
    spectrum.parameters_to_controls();
}

// The batch window's series saves every measured spectrum as an xy file in demo_series_folder.
void save_series_in_user_data_folder(Tbatch_control& batch)
{
    using namespace batch_sheets;
    batch.prepare_new_batch();
    // Entry r goes to sheet row r + 1, so row 1 is left as it is.
    for (int32_t r = 1; r <= batch.n(); ++r) {
        batch.write_cell_text(input_options_sheet, r + 1, 2, demo_series_folder);
        batch.write_cell_number(input_options_sheet, r + 1, 3, 2);
        batch.write_cell_number(input_options_sheet, r + 1, 4, 1);
        batch.write_cell_text(input_options_sheet, r + 1, 5, QStringLiteral("xy"));
    }
}

}  // namespace demo_configuration_unit
}  // namespace

// Expects a window with stack 0 present and no spectra yet: materials and spectra are appended
// without clearing, while spectra and layers are addressed by fixed indices.
void build_demo_configuration(TKELDO_98_main& window)
{
    using namespace demo_configuration_unit;
    Tdf_list& materials = *window.the_df_list;
    nv_df_model& glass = add_model(materials, demo_glass_name);
    // The permittivity of a non-absorbing medium is its refractive index squared, e.g. 1.5 gives
    // 2.25.
    add_term<dielectric_background>(glass, "Dielectric background").real_p = float(demo_glass_index * demo_glass_index);

    nv_df_model& ito = add_model(materials, demo_ito_name);
    add_term<dielectric_background>(ito, "Dielectric background").real_p = 3.6f;
    auto& drude = add_term<drude_model>(ito, "Drude model");
    drude.omega_p = 16000.0f;
    drude.omega_tau = 900.0f;
    auto& oscillator = add_term<damp_harm_osc>(ito, "Harmonic oscillator");
    oscillator.omega_to = 42000.0f;
    oscillator.omega_p = 30000.0f;
    oscillator.omega_tau = 4000.0f;
    // Both models on the grid of the spectra (setting the range computes them).
    for (nv_df_model* model : {&glass, &ito})
        model->set_range(300.0f, 2500.0f, 221, spec_unit_type::nanometer);

    Tlayer_controller& stack = *window.stacks->stack(0);
    stack.grid_row = 2;
    stack.new_item(QStringLiteral("Thin film"));
    stack.grid_row = 3;
    stack.new_item(QStringLiteral("Thick layer"));
    stack.assign_material_to_layer(demo_ito_name, 1);
    stack.assign_material_to_layer(demo_glass_name, 2);
    auto& film = dynamic_cast<simple_layer&>(*stack.entry(1));
    auto& substrate = dynamic_cast<simple_layer&>(*stack.entry(2));
    // 0.4 cm is a 4 mm plate; treated as incoherent, it adds no interference fringes of its own.
    substrate.thickness = 0.4f;
    substrate.coherent = false;

    Tspectra_list& spectra = *window.the_spectra;
    spectra.new_item(QStringLiteral("R,T,ATR"));
    auto& r_spectrum = *spectra.spectrum(0);
    auto& t_spectrum = *spectra.spectrum(1);
    set_spectrum(r_spectrum, QStringLiteral("R"), spectrum_kind::reflectance, 8.0f);
    set_spectrum(t_spectrum, QStringLiteral("T"), spectrum_kind::transmittance, 0.0f);

    // The measured data: the model with the thicker film.
    film.thickness = demo_measured_ito_thickness_nm * nm_in_cm;
    take_simulated_as_measured(window, 300.0f, 2500.0f, 221, spec_unit_type::nanometer);
    // The measured curves are already copied, so this changes only the model.
    film.thickness = demo_ito_thickness_nm * nm_in_cm;

    Tfit_parameter_list& parameters = *window.fit_parameters;
    // The limits below go to items.back(), so they must be set before another parameter is added.
    parameters.new_fit_parameter(target_layer, window.stacks->layer_index(&film), -1, -1, 1);
    // Wide enough for the fit to reach the measured thickness.
    parameters.items.back()->range_min = 50.0f;
    parameters.items.back()->range_max = 120.0f;
    // Addresses the Drude term by position: ITO is the last material and its background is term 0.
    // Another material after it or a term ahead of Drude would shift the target.
    parameters.new_fit_parameter(target_term, materials.count() - 1, 1, -1, 1);

    save_series_in_user_data_folder(*window.the_batch_control);
    window.save_batch_window = true;

    window.views->clear();
    window.views->create_view_of_spectra();
    // The simulated curves still belong to the measured thickness until this recomputes them, so
    // it precedes the plot.
    window.update_data();
    window.update_plot();
}

void take_simulated_as_measured(TKELDO_98_main& window, float minimum, float maximum, int32_t np,
                                spec_unit_type unit)
{
    Tspectra_list& spectra = *window.the_spectra;
    spectra.set_all_ranges(minimum, maximum, np, unit);
    window.update_data();
    for (int32_t i = 0; i < spectra.count(); ++i) {
        TSpectrum_simulation& spectrum = *spectra.spectrum(i);
        spectrum.experiment->set_range(minimum, maximum, np, unit);
        // Both curves share the same range and point count, so the values match point by point.
        spectrum.experiment->y_data = spectrum.y_data;
    }
}
