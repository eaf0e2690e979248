// The point-by-point fits of the engine main window: a material's n and k, or a scattering
// layer's Kubelka-Munk K and S, become a table over a grid and are fitted at each grid point in
// turn, with the spectra (and, for n and k, the model materials) computed at that point only.

#include "engine/keldo_98_main.h"

#include "engine/point_by_point_dialogs.h"
#include "engine/point_by_point_grid.h"
#include "fitting/levenberg_marquardt.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/spectral_unit.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/special_layers.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/material_kinds.h"
#include "spectra/spectra_list.h"

#include <QLabel>

#include <array>
#include <cmath>
#include <functional>

namespace {
namespace point_by_point_fits_unit {

const QString parameter_error = QStringLiteral("Error in parameters! No action.");

// The best start of one point so far.
struct start_search {
    double best = 1e30;
    double a = 0;
    double b = 0;
};

// What the two fits do differently.
struct point_fit {
    point_fit(const point_by_point_grid& the_grid, spec_unit_type the_unit, bool materials_too, bool neighbour)
        : grid(the_grid), unit(the_unit), with_materials(materials_too), neighbourhood(neighbour)
    {
    }

    point_by_point_grid grid;
    spec_unit_type unit;
    // The model materials computed at the point as well (the pointwise fit).
    bool with_materials;
    bool neighbourhood;
    // The two parameters' bounds at point i.
    std::function<std::array<parameter_bounds, 2>(int32_t i)> bounds;
    // The starts without grid test.
    std::function<std::array<double, 2>(const std::array<parameter_bounds, 2>& bounds)> start;
    // The grid test, trying each pair through try_pair; null without grid test.
    std::function<void(const std::array<parameter_bounds, 2>& bounds, const std::function<void(double, double)>& try_pair)>
        grid_test;
    // Table entry i from the two values.
    std::function<void(int32_t i, double a, double b)> set_entry;
    // The two values of the table at point i (interpolated at its position).
    std::function<std::array<double, 2>(int32_t i)> values_at;
    // The deviation the optimiser minimises.
    std::function<double(std::span<const double>, std::span<const double>)> deviation;
};

levenberg_marquardt point_optimiser()
{
    levenberg_marquardt optimiser;
    optimiser.max_iterations = 100;
    optimiser.tolerance = 1e-8;
    optimiser.gradient_tolerance = 1e-8;
    optimiser.initial_lambda = 1.0;
    // The spectra are computed in single precision: second differences over smaller steps drown
    // in their rounding where the deviation is still large.
    optimiser.difference_step = 1e-2;
    return optimiser;
}

QString fit_label_text(int32_t i, float x, double a, double b, int32_t iterations)
{
    return QStringLiteral("Point ") + QString::number(i) + QStringLiteral("  ") + single_to_string(x, 6, 1)
           + QStringLiteral("  ") + single_to_string(float(a), 10, 8) + QStringLiteral("  ")
           + single_to_string(float(b), 10, 8) + QStringLiteral("  Iterations: ") + QString::number(iterations);
}

void set_ranges(TKELDO_98_main& w, bool with_materials, float minimum, float maximum, int32_t points,
                spec_unit_type unit)
{
    if (with_materials)
        w.the_df_list->set_all_ranges(minimum, maximum, points, unit);
    w.the_spectra->set_all_ranges(minimum, maximum, points, unit);
}

// Each point in turn: the short range, the start (from the grid test and the neighbour when
// wanted), the optimisation and the fitted entry.
void run_point_fit(TKELDO_98_main& w, const point_fit& fit, const QString& what, const generic_keldo_object& target)
{
    // Between the points the label is drawn and the timers run; what is fitted stays meanwhile.
    running_work fitting(what, {&target});
    for (int32_t i = 0; i < w.the_spectra->count(); ++i)
        fitting.hold(w.the_spectra->item(i));
    levenberg_marquardt optimiser = point_optimiser();
    const levenberg_marquardt::objective objective = [&fit](const Eigen::Vector2d& p, std::span<const double> c) {
        return fit.deviation(std::span<const double>(p.data(), 2), c);
    };
    w.point_by_point_iterations.assign(size_t(fit.grid.np), 0);
    for (int32_t i = 0; i < fit.grid.np; ++i) {
        const float x = fit.grid.x(i);
        set_ranges(w, fit.with_materials, x, fit.grid.x_end(i), 3, fit.unit);
        const std::array<parameter_bounds, 2> bounds = fit.bounds(i);
        std::array<double, 2> start = fit.start(bounds);
        start_search search;
        const auto try_pair = [&](double a, double b) {
            fit.set_entry(i, a, b);
            w.update_data();
            const double deviation = w.fit_deviation();
            if (deviation < search.best)
                search = {deviation, a, b};
        };
        if (fit.grid_test) {
            fit.grid_test(bounds, try_pair);
            if (fit.neighbourhood && i >= 1) {
                const std::array<double, 2> previous = fit.values_at(i - 1);
                try_pair(previous[0], previous[1]);
            }
            if (search.best < 1e30)
                start = {search.a, search.b};
        }
        const std::array<double, 5> constants{double(i), bounds[0].lower, bounds[0].upper, bounds[1].lower,
                                              bounds[1].upper};
        Eigen::Vector2d p(optimiser_parameter(start[0], bounds[0]), optimiser_parameter(start[1], bounds[1]));
        optimiser.minimize(objective, p, constants);
        const double a = inf_to_finite(p(0), bounds[0].lower, bounds[0].upper);
        const double b = inf_to_finite(p(1), bounds[1].lower, bounds[1].upper);
        fit.set_entry(i, a, b);
        w.point_by_point_iterations[size_t(i)] = optimiser.iterations;
        w.fit_label->setText(fit_label_text(i, x, a, b, optimiser.iterations));
        // The label is drawn; a click meanwhile waits for the end, as it would change what is fitted.
        handle_pending_events(fitting, pending_events::without_user_input);
    }
    set_ranges(w, fit.with_materials, fit.grid.min, fit.grid.max, fit.grid.np, fit.unit);
    w.update_data();
    w.update_plot();
}

// The dialog filled and shown; on OK the fit when every value is valid.
void run_fit_dialog(TKELDO_98_main& w, Tpointwise_fit_dialog& dialog, void (TKELDO_98_main::*fit)())
{
    dialog.fill_dialog_components();
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    if (dialog.read_dialog_components())
        (w.*fit)();
    else
        show_message(parameter_error);
}

// The field becomes a table of the grid's points in the unit (its values relabelled, not resampled).
void become_table(nv_generic_complex_field& table, const point_by_point_grid& grid, spec_unit_type unit)
{
    table.change_no_points(grid.np);
    table.min = grid.min;
    table.max = grid.max;
    table.spectral_unit = unit;
}

// eps' = n^2 - k^2, eps'' = 2nk.
void set_nk_entry(nv_dielectric_function& material, size_t i, double n, double k)
{
    material.real_data[i] = float(n * n - k * k);
    material.imag_data[i] = float(2 * n * k);
}

// K the real, S the imaginary part.
void set_ks_entry(nv_KM_scatterer& scatterer, size_t i, double k, double s)
{
    scatterer.real_data[i] = float(k);
    scatterer.imag_data[i] = float(s);
}

// The table entry of the constants' point, when the table has it.
template <class Field>
bool entry_of(const Field& table, std::span<const double> constants, size_t& i)
{
    const long index = std::lround(constants[0]);
    if (index < 0 || index >= long(table.real_data.size()))
        return false;
    i = size_t(index);
    return true;
}

}  // namespace point_by_point_fits_unit
}  // namespace

using namespace point_by_point_fits_unit;

nv_dielectric_function* TKELDO_98_main::pointwise_material() const
{
    // The material is looked up before it is used: it may have been deleted since it was chosen.
    // A model or mixture computes its values and takes the common range at every point: it cannot
    // hold a table.
    for (int32_t i = 0; i < the_df_list->count(); ++i)
        if (the_df_list->item(i) == pointwise_fit_df)
            return takes_common_range(pointwise_fit_df) ? nullptr : pointwise_fit_df;
    return nullptr;
}

scattering_layer* TKELDO_98_main::km_scattering_layer() const
{
    // The layer is looked up before it is used: it may have gone with its stack.
    if (!km_fit_layer || !layer_controller(km_fit_layer))
        return nullptr;
    auto* layer = dynamic_cast<scattering_layer*>(km_fit_layer.get());
    return layer && layer->scattering_properties ? layer : nullptr;
}

void TKELDO_98_main::Pointwiseopticalconstantfitting1Click()
{
    Tpointwise_fit_dialog dialog(*this);
    run_fit_dialog(*this, dialog, &TKELDO_98_main::pointwise_fit);
}

void TKELDO_98_main::KMfit1Click()
{
    Tkm_fit_dialog dialog(*this);
    run_fit_dialog(*this, dialog, &TKELDO_98_main::km_fit);
}

void TKELDO_98_main::pointwise_fit()
{
    // A fit or study running would vary the model under the point fits.
    if (refused_during_fit())
        return;
    nv_dielectric_function* material = pointwise_material();
    if (!material) {
        show_message(QStringLiteral("Material selection invalid! No action.\r\n\r\nPointwise fitting takes a material "
                                    "whose n and k are a table; models and mixtures compute theirs."));
        return;
    }
    if (pointwise_fit_np < 2 || pointwise_fit_grid_n < 2 || pointwise_fit_grid_k < 2) {
        show_message(parameter_error);
        return;
    }
    const wait_cursor busy;
    const point_by_point_grid grid{pointwise_fit_min, pointwise_fit_max, pointwise_fit_np};
    const auto unit = spec_unit_type(pointwise_fit_unit);
    // The material's n before it becomes the table bounds n at each point.
    std::vector<parameter_bounds> n_bounds;
    for (int32_t i = 0; i < grid.np; ++i) {
        float n = 0, k = 0;
        material->get_n_kappa(wavenumber_from_spectral_position(unit, grid.x(i)), n, k);
        n_bounds.push_back(pointwise_n_bounds(n));
    }
    become_table(*material, grid, unit);
    const QString label = fit_label->text();

    point_fit fit(grid, unit, true, pointwise_fit_incl_nb);
    fit.bounds = [&](int32_t i) { return std::array{n_bounds[size_t(i)], pointwise_k_bounds}; };
    fit.start = [](const std::array<parameter_bounds, 2>& b) {
        return std::array{pointwise_n_start(b[0]), pointwise_k_start};
    };
    if (pointwise_fit_grid)
        fit.grid_test = [this](const std::array<parameter_bounds, 2>& b, const std::function<void(double, double)>& at) {
            for (int32_t a = 1; a <= pointwise_fit_grid_n; ++a)
                for (int32_t c = 1; c <= pointwise_fit_grid_k; ++c)
                    at(pointwise_grid_value(b[0], a, pointwise_fit_grid_n), pointwise_grid_value(b[1], c, pointwise_fit_grid_k));
        };
    fit.set_entry = [material](int32_t i, double n, double k) { set_nk_entry(*material, size_t(i), n, k); };
    fit.values_at = [material](int32_t i) {
        float n = 0, k = 0;
        material->get_n_kappa(material->wavenumber_from_point(i), n, k);
        return std::array{double(n), double(k)};
    };
    fit.deviation = [this](std::span<const double> p, std::span<const double> c) { return keldo_deviation_n_k(p, c); };
    run_point_fit(*this, fit, QStringLiteral("the pointwise fit"), *material);
    fit_label->setText(label);
}

void TKELDO_98_main::km_fit()
{
    if (refused_during_fit())
        return;
    scattering_layer* layer = km_scattering_layer();
    if (!layer) {
        show_message(QStringLiteral("No scattering layer for KM fit selected! No action."));
        return;
    }
    if (km_fit_np < 2 || km_grid_k < 2 || km_grid_s < 2) {
        show_message(parameter_error);
        return;
    }
    const wait_cursor busy;
    nv_KM_scatterer& scatterer = *layer->scattering_properties;
    const point_by_point_grid grid{km_fit_min, km_fit_max, km_fit_np};
    const auto unit = spec_unit_type(km_fit_unit);
    become_table(scatterer, grid, unit);
    const std::array<parameter_bounds, 2> bounds{parameter_bounds{km_fit_k_min, km_fit_k_max},
                                                 parameter_bounds{km_fit_s_min, km_fit_s_max}};

    point_fit fit(grid, unit, false, km_fit_incl_nb);
    fit.bounds = [&bounds](int32_t) { return bounds; };
    fit.start = [](const std::array<parameter_bounds, 2>& b) { return std::array{km_start(b[0]), km_start(b[1])}; };
    if (km_fit_grid)
        fit.grid_test = [this](const std::array<parameter_bounds, 2>& b, const std::function<void(double, double)>& at) {
            for (int32_t a = 0; a < km_grid_s; ++a)
                for (int32_t c = 0; c < km_grid_k; ++c)
                    at(km_grid_value(b[0], c, km_grid_k), km_grid_value(b[1], a, km_grid_s));
        };
    fit.set_entry = [&scatterer](int32_t i, double k, double s) { set_ks_entry(scatterer, size_t(i), k, s); };
    fit.values_at = [&scatterer](int32_t i) {
        float k = 0, s = 0;
        scatterer.interpol(scatterer.wavenumber_from_point(i), k, s);
        return std::array{double(k), double(s)};
    };
    fit.deviation = [this](std::span<const double> p, std::span<const double> c) { return keldo_deviation_k_m(p, c); };
    run_point_fit(*this, fit, QStringLiteral("the KM fit"), *layer);
}

double TKELDO_98_main::keldo_deviation_n_k(std::span<const double> parameters, std::span<const double> constants)
{
    nv_dielectric_function* material = pointwise_material();
    size_t i = 0;
    if (!material || !entry_of(*material, constants, i))
        return 1e10;
    set_nk_entry(*material, i, inf_to_finite(parameters[0], constants[1], constants[2]),
                 inf_to_finite(parameters[1], constants[3], constants[4]));
    update_data();
    return fit_deviation();
}

double TKELDO_98_main::keldo_deviation_k_m(std::span<const double> parameters, std::span<const double> constants)
{
    scattering_layer* layer = km_scattering_layer();
    size_t i = 0;
    if (!layer || !entry_of(*layer->scattering_properties, constants, i))
        return 1e10;
    set_ks_entry(*layer->scattering_properties, i, inf_to_finite(parameters[0], constants[1], constants[2]),
                 inf_to_finite(parameters[1], constants[3], constants[4]));
    update_data();
    return fit_deviation();
}
