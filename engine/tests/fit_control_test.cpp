#include "engine/tests/engine_window_fixture.h"

#include "materials/df_list.h"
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

}  // namespace
