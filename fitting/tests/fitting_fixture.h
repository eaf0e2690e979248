#pragma once

// A small engine model for fit-parameter tests, wired as the engine main window wires it: the
// materials list (vacuum, "Glass" and the model "Film" with a dielectric background and a
// Kramers-Kronig term whose inner model holds a harmonic oscillator and a Drude term), one layer
// stack with a thin film of Film, one spectrum, two master parameters and the fit-parameter list.
// Pop-ups are off and the message board is empty; the switches are restored after each test.

#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computation_engine.h"
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/timing.h"
#include "layers/layer.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/kkr_suscept.h"
#include "materials/tests/term_test_support.h"
#include "objects/model_flags.h"
#include "objects/tests/field_test_support.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace fitting_test_support {

using field_test_support::load;
using field_test_support::stored;

// The engine main window as far as the fit-parameter list, the master list and the parameter
// studies use it; registered in the_boss while it lives. Its recomputation runs on_recompute when
// set, then publishes the master values to the formulas; its fluctuating quantities are those of
// the master list.
class fitting_boss : public engine_main_window_service, public special_computation_engine {
public:
    explicit fitting_boss(Tfit_parameter_list& list) : list_(list), former_(the_boss) { the_boss = this; }
    ~fitting_boss() override { the_boss = former_; }
    fitting_boss(const fitting_boss&) = delete;
    fitting_boss& operator=(const fitting_boss&) = delete;

    int32_t data_updates = 0;
    int32_t plot_updates = 0;
    float deviation = 0.0f;
    // When set, the fit deviation and the violation of the confidence limits come from the model.
    std::function<float()> model_deviation;
    std::function<float()> model_violation;
    // "minimum maximum para points" per grid test; the texts of the fit label.
    QStringList grid_tests;
    QStringList fit_labels;
    // Every fit started runs for fit_duration ms of the tick source.
    int32_t fits_started = 0;
    int64_t fit_duration = 0;
    int64_t fit_end = 0;
    // The number (from 1) of the fit that the user stops; 0 for none.
    int32_t fit_the_user_stops = 0;
    int32_t model_error_settings = 0;
    // Answers of the function evaluation by text; every text asked is recorded.
    std::map<QString, float> function_values;
    QStringList functions_evaluated;
    // When set, it answers the function evaluation instead of function_values.
    std::function<bool(const QString&, float&)> evaluate_function;
    // The lists the studies reach; the master list gives the fluctuating quantities.
    Tmaster_parameters* masters = nullptr;
    Tspectra_list* spectra = nullptr;
    nv_special_computations_list* studies = nullptr;
    // Recomputations without special computations, and without integral quantities as well.
    int32_t recomputations = 0;
    int32_t recomputations_without_quantities = 0;
    std::function<void()> on_recompute;
    QStringList broadcasts;
    // "label=text" per view label set.
    QStringList view_labels;

    fit_parameter_list_service& the_fit_parameters() override { return list_; }
    QString username() const override { return QString(); }
    void update_data() override { ++data_updates; }
    void update_plot() override { ++plot_updates; }
    float fit_deviation() override { return model_deviation ? model_deviation() : deviation; }
    void create_view_element(const QString&, generic_keldo_object*, int32_t, int32_t) override {}
    void apply_fit_option_to_last_fitparameter(const QString&) override {}
    QString select_material_from_database() override { return {}; }
    void show_fit_label(const QString& text) override { fit_labels << text; }
    void grid_test(float minimum, float maximum, int32_t para, int32_t no_points) override
    {
        grid_tests << QStringLiteral("%1 %2 %3 %4").arg(minimum).arg(maximum).arg(para).arg(no_points);
    }
    void start_fit() override
    {
        ++fits_started;
        fit_end = my_gettickcount() + fit_duration;
    }
    bool fit_running() override { return my_gettickcount() < fit_end; }
    bool fit_stopped_by_user() override { return fits_started > 0 && fits_started == fit_the_user_stops; }
    void set_model_errors() override { ++model_error_settings; }
    float violation_of_confidence_limits() override { return model_violation ? model_violation() : 0.0f; }
    bool function_evaluation(const QString& text, float& value) override
    {
        functions_evaluated << text;
        if (evaluate_function)
            return evaluate_function(text, value);
        const auto found = function_values.find(text);
        if (found == function_values.end())
            return false;
        value = found->second;
        return true;
    }

    void update_data_without_special_computations() override
    {
        ++recomputations;
        recompute_model();
    }
    void update_data_without_integral_quantities_and_special_computations() override
    {
        ++recomputations_without_quantities;
        recompute_model();
    }
    int32_t no_fluctuating_quantities() override { return masters ? masters->no_fluctuating_quantities() : 0; }
    void fl_backup_values() override { masters->fl_backup_values(); }
    void fl_restore_values() override { masters->fl_restore_values(); }
    void fl_random_values() override { masters->fl_random_values(); }
    void fl_hi_value(int32_t i) override { masters->fl_hi_value(i); }
    void fl_lo_value(int32_t i) override { masters->fl_lo_value(i); }
    void fl_original_value(int32_t i) override { masters->fl_original_value(i); }
    void broadcast(const QString& message) override { broadcasts << message; }
    void set_view_label(const QString& label, const QString& text) override { view_labels << label + u'=' + text; }
    // "position x y" per special computation view made.
    QStringList study_views;
    void create_special_computation_view(int32_t position, int32_t x, int32_t y) override
    {
        study_views << QStringLiteral("%1 %2 %3").arg(position).arg(x).arg(y);
    }
    Tspectra_list* spectra_list() override { return spectra; }
    Tfit_parameter_list* fit_parameter_list() override { return &list_; }
    nv_special_computations_list* special_computations() override { return studies; }

private:
    void recompute_model()
    {
        if (on_recompute)
            on_recompute();
        list_.prepare_formulas();
        list_.compute_slaves();
    }

    Tfit_parameter_list& list_;
    engine_main_window_service* former_;
};

class fitting_test : public testing::Test {
protected:
    void SetUp() override
    {
        saved_popups_ = show_error_message_popups;
        saved_ok_ = configuration_still_ok;
        saved_slider_range_ = thickness_slider_range;
        saved_factor_switch_ = apply_factor_in_fit_parameter_transfers;
        show_error_message_popups = false;
        configuration_still_ok = true;
        thickness_slider_range = 0.0f;
        reset_honey_mode_settings();
        seed_random_gauss(20261212);
        create_message_board();
        message_board->clear();

        materials.new_item(QStringLiteral("Imported dielectric function"));
        rename_object(*materials.item(1), QStringLiteral("Glass"));
        materials.new_item(QStringLiteral("Dielectric function model"));
        film = dynamic_cast<nv_df_model*>(materials.item(2));
        rename_object(*film, QStringLiteral("Film"));
        background = &add_term<susceptibility>(*film, "Dielectric background");
        kkr = &add_term<KKR_suscept>(*film, "KKR susceptibility");
        oscillator = &add_term<susceptibility>(*kkr->the_kkr_df, "Harmonic oscillator");
        drude = &add_term<susceptibility>(*kkr->the_kkr_df, "Drude model");

        stacks.the_df_list = &materials;
        stacks.new_layer_stack();
        Tlayer_controller& stack = *stacks.stack(0);
        stack.grid_row = 2;
        stack.new_item(QStringLiteral("Thin film"));
        thin_film = dynamic_cast<simple_layer*>(stack.entry(1));
        spectra.the_layer_stacks = &stacks;
        spectra.new_item(QStringLiteral("R,T,ATR"));
        masters.create_master_parameter(QStringLiteral("A"), 2.0f, 3);
        masters.create_master_parameter(QStringLiteral("B"), 5.0f, 1);

        fits.the_df_list = &materials;
        fits.the_layer_stacks = &stacks;
        fits.the_spectra_list = &spectra;
        fits.the_master_list = &masters;
        boss.masters = &masters;
        boss.spectra = &spectra;
        scripted_dialogs().clear();
    }
    void TearDown() override
    {
        fits.clear();
        spectra.clear();
        destroy_message_board();
        show_error_message_popups = saved_popups_;
        configuration_still_ok = saved_ok_;
        thickness_slider_range = saved_slider_range_;
        apply_factor_in_fit_parameter_transfers = saved_factor_switch_;
        reset_honey_mode_settings();
        file_object_version = 0.0f;
    }

    fit_parameter& last() { return *fits.items.back(); }
    fit_parameter& add(int32_t kind, int32_t object, int32_t subobject, int32_t parameter)
    {
        fits.new_fit_parameter(kind, object, subobject, -1, parameter);
        return last();
    }

    Tdf_list materials;
    Tlayer_stack_list stacks;
    Tspectra_list spectra;
    Tmaster_parameters masters;
    Tfit_parameter_list fits;
    fitting_boss boss{fits};
    nv_df_model* film = nullptr;
    susceptibility* background = nullptr;
    KKR_suscept* kkr = nullptr;
    susceptibility* oscillator = nullptr;
    susceptibility* drude = nullptr;
    simple_layer* thin_film = nullptr;

private:
    bool saved_popups_ = false;
    bool saved_ok_ = true;
    float saved_slider_range_ = 0.0f;
    bool saved_factor_switch_ = false;
};

}  // namespace fitting_test_support
