// References between model objects on the demonstration: a holder whose object was destroyed reads
// it as empty, says so once and does nothing else; a fit parameter whose term its material rebuilt
// finds the term again.

#include "engine/tests/engine_window_fixture.h"

#include "fitting/color_box.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "engine/fit_routine.h"
#include "fitting/generic_special_computation.h"
#include "fitting/special_computations_list.h"
#include "foundation/running_work.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/oscillator_terms.h"
#include "objects/list_window.h"
#include "objects/object_form.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/parameter_views.h"
#include "views/report_w.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class object_references_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }
    void TearDown() override
    {
        end_timers(*window);
        engine_window_test::TearDown();
    }

    Tlayer_controller& standard() { return *window->stacks->stack(0); }
    generic_keldo_object& material(const QString& name)
    {
        for (int32_t i = 0; i < window->the_df_list->count(); ++i)
            if (window->the_df_list->item(i)->name() == name)
                return *window->the_df_list->item(i);
        throw std::runtime_error("no such material");
    }
    // The row (from 1) of the object in its list.
    static int32_t row_of(const generic_list& list, const generic_keldo_object* object)
    {
        for (int32_t i = 0; i < list.count(); ++i)
            if (list.item(i) == object)
                return i + 1;
        return 0;
    }
    // The list's "Delete" on the object's row, from its window where the list has one.
    static void delete_through_window(generic_list& list, const generic_keldo_object* object)
    {
        list.grid_row = row_of(list, object);
        if (list_window* shown = list.window_parts())
            shown->Delete1->trigger();
        else
            list.delete_item();
    }
    fit_parameter* demo_parameter(const QString& name)
    {
        for (const auto& fp : window->fit_parameters->items)
            if (fp->original_name() == name)
                return fp.get();
        return nullptr;
    }
};

// Variation and animation on the thin film's thickness; the film then goes through its stack's list.
TEST_F(object_references_test, variation_and_animation_of_a_deleted_layer_say_so_and_do_nothing_else)
{
    ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
    generic_layer* film = standard().entry(1);
    const int32_t number = window->stacks->layer_index(film);
    fit_parameter& variation = *window->parameter_variation_the_parameter;
    fit_parameter& animation = *window->parameter_animation_the_parameter;
    for (fit_parameter* parameter : {&variation, &animation}) {
        window->fit_parameters->set_dialog_fit_parameter(*parameter, target_layer, number, -1, -1, 1);
        ASSERT_TRUE(parameter->has_target());
    }
    window->parameter_variation_min = window->parameter_animation_min = 60.0f;
    window->parameter_variation_max = window->parameter_animation_max = 90.0f;
    window->parameter_variation_np = window->parameter_animation_np = 4;
    window->parameter_animation_interval_ms = 1;
    menu_bar_item(*window, {"Actions", "Repeat parameter animation"})->trigger();
    ASSERT_TRUE(window->parameter_animation_timer.isActive());

    show_object(standard());
    const int32_t layers = standard().count();
    delete_through_window(standard(), film);
    ASSERT_EQ(standard().count(), layers - 1);
    EXPECT_EQ(variation.layer.get(), nullptr);
    EXPECT_TRUE(variation.layer.went());

    // The animation's next tick stops it with one message.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->parameter_animation_timer.isActive(); }, 60000));
    QCoreApplication::processEvents();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Parameter animation stopped: The parameter's layer was deleted."});

    const QString sheet = window->the_spectra->spectrum(0)->name();
    ASSERT_FALSE(engine_report_window()->select_sheet(sheet));
    const std::pair<const char*, QString> repeats[] = {
        {"Repeat parameter variation", "Parameter variation: The parameter's layer was deleted. Choose the parameter "
                                       "again with \"Parameter variation\"."},
        {"Repeat parameter animation", "Parameter animation: The parameter's layer was deleted. Choose the parameter "
                                       "again with \"Parameter animation\"."},
    };
    for (const auto& [item, said] : repeats) {
        scripted_dialogs().clear();
        menu_bar_item(*window, {"Actions", item})->trigger();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{said}) << item;
        EXPECT_FALSE(window->parameter_animation_timer.isActive()) << item;
        EXPECT_FALSE(engine_report_window()->select_sheet(sheet)) << item << ": nothing written";
    }
    // Chosen again on a layer that is there, the variation runs.
    window->fit_parameters->set_dialog_fit_parameter(variation, target_layer, window->stacks->layer_index(standard().entry(1)),
                                                     -1, -1, 1);
    scripted_dialogs().clear();
    menu_bar_item(*window, {"Actions", "Repeat parameter variation"})->trigger();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
    EXPECT_TRUE(engine_report_window()->select_sheet(sheet));
}

// A colour box study holds the spectrum it evaluates while it runs: its "Delete" waits for the study.
TEST_F(object_references_test, a_running_colour_box_keeps_its_spectrum_and_says_why_once)
{
    Tspectra_list& spectra = *window->the_spectra;
    // A spectrum of its own: neither the page nor a fit parameter shows it, only the study holds it.
    spectra.new_item(QStringLiteral("R,T,ATR"));
    TSpectrum_simulation& studied = *spectra.spectrum(spectra.count() - 1);
    nv_special_computations_list& studies = *window->the_special_computations;
    studies.new_item(QStringLiteral("Color box"));
    auto& box = dynamic_cast<color_box&>(*studies.items.back());
    box.the_spectrum = studied.name();
    box.number_of_fluctuations = 300;
    dynamic_cast<simple_layer&>(*standard().entry(1)).fl_variation_range = 10.0f;
    show_object(spectra);

    bool served_while_running = false;
    QStringList said;
    const int32_t before = spectra.count();
    QTimer::singleShot(0, window.get(), [&] {
        served_while_running = study_running;
        scripted_dialogs().clear();
        delete_through_window(spectra, &studied);
        said = scripted_dialogs().messages();
    });
    box.re_compute();
    ASSERT_TRUE(served_while_running);
    EXPECT_EQ(spectra.count(), before);
    EXPECT_EQ(said, QStringList{refused_while_running_text(QStringLiteral("Delete"),
                                                           QStringLiteral("the parameter study ") + box.name.text())});
    EXPECT_EQ(box.a_star.size(), 300u);

    // Gone before the study starts (by a route that asks nobody): one message, and the study stops.
    spectra.grid_row = row_of(spectra, &studied);
    spectra.delete_item_no_question();
    scripted_dialogs().clear();
    box.re_compute();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in function evaluation!"});
    EXPECT_FALSE(study_running);
}

// The material's window opens the material's own file: its terms are new objects. The plasma
// frequency parameter finds the new Drude term; the fit and a configuration load work on it.
TEST_F(object_references_test, a_fit_parameter_finds_its_term_again_after_the_material_reads_its_file)
{
    fit_parameter* plasma = demo_parameter(QStringLiteral("ITO:DR: plasma frequency"));
    ASSERT_NE(plasma, nullptr);
    auto& ito = dynamic_cast<nv_df_model&>(material(demo_ito_name));
    susceptibility* former = plasma->suscept;
    ASSERT_EQ(former, ito.suscept_list->term(1));

    show_object(ito);
    auto& form = dynamic_cast<object_form&>(*ito.object_window());
    const QString file = path(QStringLiteral("ito.mat"));
    scripted_dialogs().queue_file(file);
    form.SaveAs1->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(file);
    form.Open1->trigger();
    ASSERT_NE(ito.suscept_list->term(1), nullptr);
    ASSERT_TRUE(plasma->suscept.went()) << "the test needs the terms rebuilt";

    EXPECT_EQ(plasma->original_name(), QStringLiteral("ITO:DR: plasma frequency"));
    auto& drude = dynamic_cast<drude_model&>(*ito.suscept_list->term(1));
    EXPECT_EQ(plasma->suscept.get(), &drude);
    plasma->best_value = 17000.0f;
    plasma->send_best_value();
    EXPECT_EQ(drude.omega_p, 17000.0f);
    drude.omega_p = 16500.0f;
    plasma->get_initial_value();
    EXPECT_EQ(plasma->best_value, 16500.0f);

    fit_until_stopped(*window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    QTest::mouseClick(window->start_button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->my_fit; }, 120000));

    const QString configuration = path(QStringLiteral("saved.kq2"));
    window->ObjectSaveDialog.take(configuration);
    window->Save1Click();
    ASSERT_TRUE(QFileInfo::exists(configuration));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(configuration);
    window->Open1Click();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
    fit_parameter* read = demo_parameter(QStringLiteral("ITO:DR: plasma frequency"));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->has_target());
}

// A term gone for good (deleted from the material's terms while no list asked the parameter): the
// parameter reads as unbound and tells the message board once.
TEST_F(object_references_test, a_term_that_is_not_found_again_leaves_the_parameter_unbound)
{
    auto& ito = dynamic_cast<nv_df_model&>(material(demo_ito_name));
    fit_parameter parameter;
    window->fit_parameters->set_dialog_fit_parameter(parameter, target_term, row_of(*window->the_df_list, &ito) - 1,
                                                     1, -1, 1);
    ASSERT_TRUE(parameter.has_target());
    ito.suscept_list->grid_row = 2;
    ito.suscept_list->delete_item_no_question();
    const int32_t lines = message_board ? int32_t(message_board->lines().size()) : 0;
    EXPECT_FALSE(parameter.has_target());
    EXPECT_EQ(parameter.original_name(), QStringLiteral("-"));
    parameter.best_value = 1.0f;
    parameter.send_best_value();
    EXPECT_EQ(parameter.gone_target_text(), QStringLiteral("The parameter's term was deleted"));
    EXPECT_FALSE(parameter.has_target());
    if (message_board)
        EXPECT_EQ(message_board->lines().size(), lines + 1);
}

// Each holder's handle reads as empty once its list's removal path destroyed the object.
TEST_F(object_references_test, every_holder_reads_empty_once_its_object_is_removed)
{
    ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
    auto& ito = dynamic_cast<nv_df_model&>(material(demo_ito_name));
    window->the_df_list->new_item(QStringLiteral("Dielectric function model"));
    generic_keldo_object* spare_material = window->the_df_list->item(window->the_df_list->count() - 1);
    ASSERT_NE(window->stacks->new_layer_stack(), nullptr);
    window->the_spectra->new_item(QStringLiteral("R,T,ATR"));
    const int32_t new_spectrum = window->the_spectra->count() - 1;
    const int32_t new_stack = window->stacks->count() - 1;

    fit_parameter on_layer, on_term, on_material, on_spectrum, on_stack;
    Tfit_parameter_list& fits = *window->fit_parameters;
    fits.set_dialog_fit_parameter(on_layer, target_layer, window->stacks->layer_index(standard().entry(1)), -1, -1, 1);
    fits.set_dialog_fit_parameter(on_term, target_term, row_of(*window->the_df_list, &ito) - 1, 2, -1, 1);
    fits.set_dialog_fit_parameter(on_material, target_material, window->the_df_list->count() - 1, -1, -1, 1);
    fits.set_dialog_fit_parameter(on_spectrum, target_spectrum, new_spectrum, -1, -1, 1);
    fits.set_dialog_fit_parameter(on_stack, target_layer_stack, new_stack, -1, -1, 1);
    parameter_view view;
    view.spectrum = window->the_spectra->item(new_spectrum);

    struct case_ {
        const char* holder;
        fit_parameter* parameter;
        std::function<void()> remove;
        std::function<bool()> reads_empty;
        QString gone;
    };
    const case_ cases[] = {
        {"layer", &on_layer, [&] { delete_through_window(standard(), standard().entry(1)); },
         [&] { return !on_layer.layer; }, "The parameter's layer was deleted"},
        {"term", &on_term, [&] { delete_through_window(*ito.suscept_list, ito.suscept_list->term(2)); },
         [&] { return !on_term.suscept; }, "The parameter's term was deleted"},
        {"material", &on_material, [&] { delete_through_window(*window->the_df_list, spare_material); },
         [&] { return !on_material.df; }, "The parameter's material was deleted"},
        {"spectrum", &on_spectrum,
         [&] { delete_through_window(*window->the_spectra, window->the_spectra->item(new_spectrum)); },
         [&] { return !on_spectrum.spectrum && !view.spectrum; }, "The parameter's spectrum was deleted"},
        {"layer stack", &on_stack,
         [&] { delete_through_window(*window->stacks, window->stacks->item(new_stack)); },
         [&] { return !on_stack.layer_stack; }, "The parameter's layer stack was deleted"},
    };
    for (const case_& c : cases) {
        ASSERT_TRUE(c.parameter->has_target()) << c.holder;
        EXPECT_TRUE(c.parameter->gone_target_text().isEmpty()) << c.holder;
        scripted_dialogs().clear();
        c.remove();
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty())
            << c.holder << ": " << scripted_dialogs().messages().join('\n').toStdString();
        EXPECT_TRUE(c.reads_empty()) << c.holder;
        EXPECT_FALSE(c.parameter->has_target()) << c.holder;
        EXPECT_EQ(c.parameter->original_name(), QStringLiteral("-")) << c.holder;
        EXPECT_EQ(c.parameter->gone_target_text(), c.gone) << c.holder;
    }
}

}  // namespace
