#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "fitting/two_parameter_variation.h"
#include "materials/df_list.h"
#include "objects/model_flags.h"
#include "objects/fields/generic_complex_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QPushButton>

namespace {

TEST_F(engine_window_test, range_operations_need_a_spectrum)
{
    window->the_spectra->clear();
    ASSERT_EQ(window->the_spectra->count(), 0);
    window->set_global_range();
    window->set_global_range_minimum(QStringLiteral("400"));
    window->set_global_range_maximum(QStringLiteral("2000"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList(3, QStringLiteral("No spectrum defined!")));
}

TEST_F(engine_window_test, materials_and_spectra_take_the_first_spectrum_s_range)
{
    build_demo_configuration(*window);
    window->set_global_range_minimum(QStringLiteral("400"));
    window->set_global_range_maximum(QStringLiteral("2000"));
    window->set_all_no_points(QStringLiteral("101"));
    for (int32_t i = 0; i < window->the_spectra->count(); ++i) {
        const TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(i);
        EXPECT_FLOAT_EQ(spectrum.min, 400.0f);
        EXPECT_FLOAT_EQ(spectrum.max, 2000.0f);
        EXPECT_EQ(spectrum.no_points, 101);
    }
    // Materials that keep a range of their own (constants) are passed over by the list.
    int32_t materials_taking_it = 0;
    for (int32_t i = 0; i < window->the_df_list->count(); ++i)
        if (const auto* material = dynamic_cast<const nv_generic_complex_field*>(window->the_df_list->item(i)))
            materials_taking_it += material->min == 400.0f && material->max == 2000.0f && material->no_points == 101;
    EXPECT_GT(materials_taking_it, 0);
    window->set_global_range_minimum(QStringLiteral("low"));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Warning: low could not be converted to a number.")});
}

TEST_F(engine_window_test, a_global_start_with_only_a_pre_fit_script_stops_at_once)
{
    window->pre_fit_script = QStringLiteral("prepare");
    window->global_start();
    EXPECT_FALSE(window->global_fitting);
    EXPECT_FALSE(window->fitting_flag);
    EXPECT_EQ(window->start_button->text(), QStringLiteral("Start"));
}

TEST_F(engine_window_test, loading_a_configuration_is_refused_while_a_fit_runs)
{
    build_demo_configuration(*window);
    window->fitting_flag = true;
    EXPECT_FALSE(window->load_old_configuration(shipped_demo_path()));
    window->clean_up();
    window->fitting_flag = false;
    EXPECT_EQ(window->fit_parameters->no_items(), 2);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("This is not possible while a fit runs: stop the fit first.")));
}

TEST_F(engine_window_test, a_running_study_keeps_the_model_and_is_stopped_by_the_stop)
{
    build_demo_configuration(*window);
    // The engine owns its studies: a two-parameter map over two master parameters runs on the real
    // recomputation and leaves both values as they were.
    window->masters->create_master_parameter(QStringLiteral("P"), 2.0f, 2);
    window->masters->create_master_parameter(QStringLiteral("Q"), 3.0f, 2);
    window->the_special_computations->new_item(QStringLiteral("2 parameter variation"));
    auto& map =
        dynamic_cast<special_computation_2_parameter_variation&>(*window->the_special_computations->items.back());
    const int32_t masters = window->masters->no_items();
    window->fit_parameters->set_dialog_fit_parameter(map.sc_parameter_variation_the_parameter_1, target_master,
                                                     masters - 2, -1, -1, 1);
    window->fit_parameters->set_dialog_fit_parameter(map.sc_parameter_variation_the_parameter_2, target_master,
                                                     masters - 1, -1, -1, 1);
    map.z_function = QStringLiteral("P*Q");
    map.sc_parameter_variation_1_np = 3;
    map.sc_parameter_variation_2_np = 2;
    window->update_data();
    map.re_compute();
    EXPECT_EQ(map.max, 1.0f);
    EXPECT_EQ(map.max_i, 2);
    EXPECT_EQ(map.max_j, 1);
    EXPECT_EQ(window->masters->items[size_t(masters - 2)]->the_value, 2.0f);
    EXPECT_EQ(window->masters->items[size_t(masters - 1)]->the_value, 3.0f);

    // While a study runs the model is not replaced, and the engine's stop asks the study to end.
    study_running = true;
    EXPECT_FALSE(window->load_old_configuration(shipped_demo_path()));
    window->start();
    EXPECT_FALSE(window->fitting_flag);
    window->stop();
    EXPECT_TRUE(study_stop_requested);
    study_running = false;
    study_stop_requested = false;
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("This is not possible while a parameter study runs: stop the study first.")));
}

}  // namespace
