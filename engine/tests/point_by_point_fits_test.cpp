// The point-by-point fits on the demonstration model: a film's n and k recovered from its spectra,
// the grids the grid tests try, the starts without them, the dialogs and their refusals.

#include "engine/tests/engine_window_fixture.h"

#include "engine/point_by_point_dialogs.h"
#include "engine/point_by_point_grid.h"
#include "foundation/modal_dialog.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/special_layers.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/layout_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace point_by_point_fits_test {

constexpr float nm_in_cm = 1e-7f;

// The engine window that notes the table entry of the first grid point at every recomputation.
class recording_window : public TKELDO_98_main {
public:
    std::vector<std::pair<float, float>> first_entries;
    nv_generic_complex_field* watched = nullptr;

    void update_data() override
    {
        if (watched && !watched->real_data.empty())
            first_entries.emplace_back(watched->real_data[0], watched->imag_data[0]);
        TKELDO_98_main::update_data();
    }
};

class point_by_point_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        auto made = std::make_unique<recording_window>();
        made->FormCreate();
        recorder = made.get();
        window = std::move(made);
        build_demo_configuration(*window);
    }

    // The materials list's table "Film" with constant n and k over 400 to 900 nm.
    nv_dielectric_function& film_material(float n, float k)
    {
        window->the_df_list->new_item(QStringLiteral("Imported dielectric function"));
        auto& film = dynamic_cast<nv_dielectric_function&>(*window->the_df_list->item(window->the_df_list->count() - 1));
        rename_object(film, QStringLiteral("Film"));
        film.set_range(400.0f, 900.0f, 11, spec_unit_type::nanometer);
        set_constant(film, n, k);
        return film;
    }

    static void set_constant(nv_generic_complex_field& table, float n, float k)
    {
        std::fill(table.real_data.begin(), table.real_data.end(), n * n - k * k);
        std::fill(table.imag_data.begin(), table.imag_data.end(), 2 * n * k);
    }

    void measure_at_11_points() { take_simulated_as_measured(*window, 400.0f, 900.0f, 11, spec_unit_type::nanometer); }

    Tlayer_controller& stack() { return *window->stacks->stack(0); }

    recording_window* recorder = nullptr;
};

TEST(point_by_point_grid, positions_bounds_starts_and_grid_values)
{
    // Two points are the interval's ends exactly, also where the float sum would round.
    for (const auto& [low, high] : {std::pair{400.0f, 900.0f}, std::pair{0.1f, 2500.3f}, std::pair{1.7f, 3.3f}}) {
        const point_by_point_grid two{low, high, 2};
        EXPECT_EQ(two.x(0), low);
        EXPECT_EQ(two.x(1), high);
    }
    const point_by_point_grid eleven{400.0f, 900.0f, 11};
    EXPECT_FLOAT_EQ(eleven.x(3), 550.0f);
    EXPECT_FLOAT_EQ(eleven.x_end(3), 550.005f);

    EXPECT_EQ(pointwise_n_bounds(0.5f).upper, 10.0);
    EXPECT_EQ(pointwise_n_bounds(std::numeric_limits<float>::quiet_NaN()).upper, 10.0);
    EXPECT_EQ(pointwise_n_bounds(0.5f).lower, 0.001);
    EXPECT_NEAR(pointwise_n_bounds(1.5f).upper, 2.7, 1e-6);
    EXPECT_NEAR(pointwise_n_start(pointwise_n_bounds(1.5f)), (0.001 + 2.7) / 2, 1e-6);

    const parameter_bounds k_range{1.0, 9.0};
    EXPECT_EQ(km_start(k_range), 2.0);
    EXPECT_EQ(km_grid_value(k_range, 0, 2), 1.0);
    EXPECT_EQ(km_grid_value(k_range, 1, 2), 9.0);
}

// A 20 nm film of n 2.0 and k 0.2 on the demonstration glass: its reflectance and transmittance at
// 11 points give back n and k at every point.
TEST_F(point_by_point_test, the_pointwise_fit_recovers_n_and_k_of_a_film)
{
    nv_dielectric_function& film = film_material(2.0f, 0.2f);
    stack().assign_material_to_layer(QStringLiteral("Film"), 1);
    dynamic_cast<simple_layer&>(*stack().entry(1)).thickness = 20 * nm_in_cm;
    measure_at_11_points();
    set_constant(film, 1.5f, 0.05f);
    window->fit_label->setText(QStringLiteral("before"));

    window->pointwise_fit_df = &film;
    window->pointwise_fit_min = 400.0f;
    window->pointwise_fit_max = 900.0f;
    window->pointwise_fit_np = 11;
    window->pointwise_fit_unit = uint8_t(spec_unit_type::nanometer);
    window->pointwise_fit_grid = true;
    window->pointwise_fit_incl_nb = true;
    window->pointwise_fit();

    ASSERT_EQ(film.no_points, 11);
    for (int32_t i = 0; i < 11; ++i) {
        float n = 0, k = 0;
        film.get_n_kappa(film.wavenumber_from_point(i), n, k);
        EXPECT_NEAR(n, 2.0f, 1e-3f) << "point " << i;
        EXPECT_NEAR(k, 0.2f, 1e-3f) << "point " << i;
    }
    const auto& iterations = window->point_by_point_iterations;
    ASSERT_EQ(iterations.size(), 11u);
    for (int32_t count : iterations) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 100);
    }
    // The full range back for materials and spectra, the label as it was.
    EXPECT_EQ(window->fit_label->text(), QStringLiteral("before"));
    const auto& glass = dynamic_cast<const nv_df_model&>(*window->the_df_list->object_from_name(demo_glass_name));
    EXPECT_EQ(glass.no_points, 11);
    EXPECT_EQ(glass.min, 400.0f);
    EXPECT_EQ(glass.max, 900.0f);
    EXPECT_EQ(window->the_spectra->spectrum(0)->no_points, 11);
    EXPECT_EQ(window->the_spectra->spectrum(0)->max, 900.0f);
}

// Without the grid test the optimiser starts in the middle of the n interval with k at 0.25; the
// grid test with 3 n points tries a fifth, two and three fifths of the n interval only.
TEST_F(point_by_point_test, the_pointwise_starts_and_the_values_its_grid_test_tries)
{
    // n 0.5 at every point: below 1/1.8, so n may go up to 10.
    nv_dielectric_function& film = film_material(0.5f, 0.0f);
    stack().assign_material_to_layer(QStringLiteral("Film"), 1);
    measure_at_11_points();
    window->pointwise_fit_df = &film;
    window->pointwise_fit_min = 400.0f;
    window->pointwise_fit_max = 900.0f;
    window->pointwise_fit_np = 2;
    window->pointwise_fit_grid = false;
    recorder->watched = &film;
    window->pointwise_fit();
    ASSERT_FALSE(recorder->first_entries.empty());
    const auto nk = [](std::pair<float, float> eps) {
        float n = 0, k = 0;
        c_sqrt(eps.first, eps.second, n, k);
        return std::pair{n, k};
    };
    EXPECT_NEAR(nk(recorder->first_entries[0]).first, (0.001 + 10.0) / 2, 1e-4);
    EXPECT_NEAR(nk(recorder->first_entries[0]).second, 0.25, 1e-5);

    film.set_range(400.0f, 900.0f, 11, spec_unit_type::nanometer);
    set_constant(film, 0.5f, 0.0f);
    window->pointwise_fit_grid = true;
    window->pointwise_fit_grid_n = 3;
    window->pointwise_fit_grid_k = 2;
    recorder->first_entries.clear();
    window->pointwise_fit();
    ASSERT_GE(recorder->first_entries.size(), 6u);
    std::vector<std::pair<float, float>> tried;
    for (size_t j = 0; j < 6; ++j)
        tried.push_back(nk(recorder->first_entries[j]));
    const double span = 10.0 - 0.001;
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_NEAR(tried[j].first, 0.001 + span * double(j / 2 + 1) / 5, 1e-4) << j;
        EXPECT_NEAR(tried[j].second, 0.5 * double(j % 2 + 1) / 4, 1e-5) << j;
    }
}

TEST_F(point_by_point_test, the_pointwise_dialog_fills_reads_and_refuses)
{
    nv_dielectric_function& film = film_material(2.0f, 0.0f);
    Tpointwise_fit_dialog dialog(*window);
    EXPECT_EQ(dialog.unit_editor->currentText(), QStringLiteral("nm"));
    window->pointwise_fit_df = &film;
    dialog.fill_dialog_components();
    EXPECT_EQ(dialog.material_selector->currentText(), QStringLiteral("Film"));
    EXPECT_EQ(dialog.np_editor->text(), QStringLiteral("11"));
    EXPECT_EQ(dialog.min_editor->text().size(), 10);
    EXPECT_TRUE(dialog.grid_test_cb->isChecked());

    dialog.material_selector->setCurrentIndex(0);
    dialog.min_editor->setText(QStringLiteral("300"));
    dialog.max_editor->setText(QStringLiteral("1200"));
    dialog.unit_editor->setCurrentText(QStringLiteral("eV"));
    EXPECT_TRUE(dialog.read_dialog_components());
    EXPECT_EQ(window->pointwise_fit_min, 300.0f);
    EXPECT_EQ(window->pointwise_fit_max, 1200.0f);
    EXPECT_EQ(window->pointwise_fit_unit, uint8_t(spec_unit_type::electronvolt));
    // The material is the one at the selected position; the models, which compute their n and k,
    // are not offered.
    ASSERT_NE(window->pointwise_material(), nullptr);
    EXPECT_EQ(window->pointwise_material()->name(), dialog.material_selector->itemText(0));
    EXPECT_EQ(dialog.material_selector->findText(demo_glass_name), -1);
    EXPECT_EQ(dialog.material_selector->findText(demo_ito_name), -1);

    // Reading stops at the first invalid value: the grid count 1 keeps the minimum unread.
    dialog.grid_n_editor->setText(QStringLiteral("1"));
    dialog.min_editor->setText(QStringLiteral("450"));
    EXPECT_FALSE(dialog.read_dialog_components());
    EXPECT_EQ(window->pointwise_fit_min, 300.0f);

    // The menu item: an invalid value refuses, no material refuses.
    install_modal_runner([](QDialog& shown) {
        auto& pointwise = dynamic_cast<Tpointwise_fit_dialog&>(shown);
        pointwise.np_editor->setText(QStringLiteral("1"));
        shown.accept();
        return int(QDialog::Accepted);
    });
    window->Pointwiseopticalconstantfitting1Click();
    install_modal_runner({});
    window->pointwise_fit_df = nullptr;
    window->pointwise_fit();
    // A model computes its values from its terms: it cannot become a table.
    auto& glass = dynamic_cast<nv_df_model&>(*window->the_df_list->object_from_name(demo_glass_name));
    window->pointwise_fit_df = &glass;
    window->pointwise_fit();
    EXPECT_EQ(glass.no_points, 221);
    // The dialog does not offer the model chosen elsewhere (by a configuration).
    dialog.fill_dialog_components();
    EXPECT_EQ(dialog.material_selector->findText(demo_glass_name), -1);
    // A material deleted since it was chosen is none.
    window->pointwise_fit_df = &film;
    window->the_df_list->grid_row = window->the_df_list->count();
    window->the_df_list->delete_item_no_question();
    window->pointwise_fit();
    const QString invalid = QStringLiteral("Material selection invalid! No action.\r\n\r\nPointwise fitting takes "
                                           "a material whose n and k are a table; models and mixtures compute theirs.");
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Error in parameters! No action."), invalid, invalid, invalid}));
}

// While a fit runs neither point-by-point fit starts: both would vary the model under it.
TEST_F(point_by_point_test, the_point_by_point_fits_wait_for_a_running_fit)
{
    nv_dielectric_function& film = film_material(2.0f, 0.2f);
    window->pointwise_fit_df = &film;
    window->pointwise_fit_np = 5;
    window->fitting_flag = true;
    window->pointwise_fit();
    window->km_fit();
    window->fitting_flag = false;
    EXPECT_EQ(film.no_points, 11);
    const QString refusal = QStringLiteral("This is not possible while a fit runs: stop the fit first.");
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{refusal, refusal}));
}

// A scattering layer on the glass: the KM fit starts at a fifth of the sums of the limits, its
// 2 x 2 grid tries the four corners, and the materials keep their ranges.
TEST_F(point_by_point_test, the_km_fit_starts_tries_corners_and_leaves_the_materials)
{
    stack().grid_row = 2;
    stack().new_item(QStringLiteral("Scattering layer"));
    auto& layer = dynamic_cast<scattering_layer&>(*stack().entry(1));
    stack().assign_material_to_layer(demo_glass_name, 1);
    layer.thickness = 0.01f;
    nv_KM_scatterer& scatterer = *layer.scattering_properties;
    scatterer.set_range(400.0f, 900.0f, 11, spec_unit_type::nanometer);
    set_constant(scatterer, 0.0f, 0.0f);
    std::fill(scatterer.real_data.begin(), scatterer.real_data.end(), 5.0f);
    std::fill(scatterer.imag_data.begin(), scatterer.imag_data.end(), 30.0f);
    measure_at_11_points();
    window->update_data();
    const auto& glass = dynamic_cast<const nv_df_model&>(*window->the_df_list->object_from_name(demo_glass_name));
    const float glass_max = glass.max;
    const int32_t glass_points = glass.no_points;

    window->km_fit_layer = &layer;
    window->km_fit_min = 400.0f;
    window->km_fit_max = 900.0f;
    window->km_fit_np = 2;
    window->km_fit_unit = uint8_t(spec_unit_type::nanometer);
    window->km_fit_k_min = 1.0f;
    window->km_fit_k_max = 9.0f;
    window->km_fit_s_min = 10.0f;
    window->km_fit_s_max = 60.0f;
    window->km_fit_grid = false;
    recorder->watched = &scatterer;
    window->km_fit();
    ASSERT_FALSE(recorder->first_entries.empty());
    EXPECT_NEAR(recorder->first_entries[0].first, 2.0f, 1e-5f);
    EXPECT_NEAR(recorder->first_entries[0].second, 14.0f, 1e-4f);

    window->km_fit_grid = true;
    window->km_grid_k = 2;
    window->km_grid_s = 2;
    recorder->first_entries.clear();
    window->km_fit();
    ASSERT_GE(recorder->first_entries.size(), 4u);
    const std::vector<std::pair<float, float>> corners{{1.0f, 10.0f}, {9.0f, 10.0f}, {1.0f, 60.0f}, {9.0f, 60.0f}};
    EXPECT_EQ(std::vector(recorder->first_entries.begin(), recorder->first_entries.begin() + 4), corners);
    // The fitted K and S reproduce the measured spectra at both points.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(scatterer.real_data[size_t(i)], 5.0f, 0.01f) << i;
        EXPECT_NEAR(scatterer.imag_data[size_t(i)], 30.0f, 0.01f) << i;
    }
    EXPECT_EQ(glass.max, glass_max);
    EXPECT_EQ(glass.no_points, glass_points);
    EXPECT_EQ(window->the_spectra->spectrum(0)->no_points, 2);

    // A search range without width holds K at its one value; S is still fitted.
    window->km_fit_k_min = window->km_fit_k_max = 5.0f;
    window->km_fit_grid = false;
    window->km_fit();
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(scatterer.real_data[size_t(i)], 5.0f) << i;
        EXPECT_NEAR(scatterer.imag_data[size_t(i)], 30.0f, 0.01f) << i;
    }

    window->km_fit_layer = stack().entry(0);
    window->km_fit();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("No scattering layer for KM fit selected! No action.")});
}

TEST_F(point_by_point_test, the_km_dialog_lists_stacks_and_layers)
{
    stack().grid_row = 2;
    stack().new_item(QStringLiteral("Scattering layer"));
    window->km_fit_layer = stack().entry(1);
    Tkm_fit_dialog dialog(*window);
    dialog.fill_dialog_components();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kubelka-Munk parameter fitting"));
    EXPECT_EQ(dialog.material_label->text(), QStringLiteral("Stack:"));
    EXPECT_EQ(dialog.layer_selector->count(), stack().count());
    EXPECT_EQ(dialog.layer_selector->currentIndex(), 1);
    EXPECT_EQ(dialog.k_max_editor->text(), QStringLiteral("   200.000"));
    dialog.layer_selector->setCurrentIndex(0);
    dialog.S_min_editor->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.read_dialog_components());
    EXPECT_EQ(window->km_fit_layer, stack().entry(0));

    // A stack without layers leaves the layer list empty and no layer chosen.
    window->stacks->new_layer_stack();
    window->stacks->stack(window->stacks->count() - 1)->clear();
    dialog.fill_dialog_components();
    dialog.material_selector->setCurrentIndex(window->stacks->count() - 1);
    EXPECT_EQ(dialog.layer_selector->count(), 0);
    dialog.S_min_editor->setText(QStringLiteral("10"));
    EXPECT_TRUE(dialog.read_dialog_components());
    EXPECT_EQ(window->km_fit_layer, nullptr);
}

// Both dialogs shown on the tests' 800 px wide screen, which bounds their first size (Qt gives a
// window at most two thirds of its screen) below the width they ask for: every number stands whole
// in its box, a longer one typed too.
TEST_F(point_by_point_test, the_dialogs_show_their_numbers_whole)
{
    film_material(2.0f, 0.0f);
    Tpointwise_fit_dialog pointwise(*window);
    Tkm_fit_dialog km(*window);
    Tpointwise_fit_dialog* const dialogs[] = {&pointwise, &km};
    for (Tpointwise_fit_dialog* dialog : dialogs) {
        dialog->fill_dialog_components();
        dialog->show();
        EXPECT_EQ(layout_faults(*dialog), QStringList()) << dialog->windowTitle().toStdString();
        dialog->max_editor->setText(QStringLiteral("12345678.123456"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(layout_faults(*dialog), QStringList()) << dialog->windowTitle().toStdString();
    }
}

}  // namespace point_by_point_fits_test
