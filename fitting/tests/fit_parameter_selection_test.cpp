// Fit parameters chosen in the selection dialog, by groups of the active material and from the
// materials' level-1 lists, and fit options applied by views.

#include "fitting/fit_parameter_selector.h"
#include "fitting/tests/fitting_fixture.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/oscillator_terms.h"
#include "spectra/collector_main.h"

#include <QAction>
#include <QListWidget>

#include <algorithm>
#include <cmath>

namespace fit_parameter_selection_test {

using fitting_test_support::fitting_test;

// Adds two helpers to the shared fixture: one reduces the fit list to plain numbers for comparing,
// the other scripts the answer of a dialog that opens later, so a test has to queue the answer
// before it starts the dialog.
class FitParameterSelectionTest : public fitting_test {
protected:
    // Object and subobject are indices from 0, with -1 where a target has no such level; parameter
    // numbers in these tests start at 1.
    struct binding {
        int32_t kind;
        int32_t object;
        int32_t subobject;
        int32_t parameter;
        bool operator==(const binding&) const = default;
    };
    std::vector<binding> bindings()
    {
        std::vector<binding> all;
        for (const auto& fp : fits.items) {
            int32_t object = -1, subobject = -1, subsubobject = -1;
            fits.fit_parameter_pointer_to_numbers(*fp, fp->mode, object, subobject, subsubobject);
            all.push_back({fp->mode, object, subobject, fp->parameter});
        }
        return all;
    }
    // Runs the dialog selecting the lines whose texts are given, then OK.
    void select_lines(scripted_modal_runner& runner, const QStringList& texts)
    {
        // The texts are captured by copy because the handler runs only when a dialog is shown,
        // after this call has returned. A dialog of another type makes the reference cast throw
        // std::bad_cast.
        runner.queue([texts](QDialog& dialog) {
            auto& selector = dynamic_cast<Tfit_parameter_selector&>(dialog);
            for (int i = 0; i < selector.list_box->count(); ++i)
                if (texts.contains(selector.list_box->item(i)->text()))
                    selector.list_box->item(i)->setSelected(true);
            selector.accept();
        });
    }
};

TEST_F(FitParameterSelectionTest, SelectionListOfASmallConfiguration)
{
    QStringList texts;
    for (const selection_line& line : fits.selection_lines())
        texts << line.text;
    // Parameter lines start with ">" and name lines do not; empty lines part the sections. The
    // film's second term lists DHO parameters and then DR ones, numbered through as one sequence.
    const QStringList golden{
        "Materials",
        "   Vacuum",
        "   Glass",
        "   Film",
        "      Noname",
        ">        Noname: real part",
        ">        Noname: imaginary part",
        "      Noname",
        ">        DHO: resonance frequency",
        ">        DHO: oscillator strength",
        ">        DHO: damping",
        ">        DR: plasma frequency",
        ">        DR: damping",
        "",
        "Layers",
        "Dummy name",
        "Dummy name",
        ">        Stack 1 Layer  2 Vacuum: Layer thickness",
        ">        Stack 1 Layer  2 Vacuum: Thickness fluctuation",
        "Dummy name",
        "",
        "Layer stacks",
        "   Standard",
        ">        ",
        ">        ",
        ">        ",
        ">        ",
        ">        ",
        ">        ",
        "",
        "Spectra",
        "   Dummy name",
        ">        Angle of incidence",
        ">        Noname",
        ">        Noname",
        ">        Noname",
        ">        Noname",
        ">        Noname",
        ">        Noname",
        ">        Scaling factor of angle range",
        "",
        "Master parameters",
        ">       A",
        ">       A (fluctuation)",
        ">       B",
        ">       B (fluctuation)",
    };
    EXPECT_EQ(texts, golden);
    // A name beginning with ">" or blanks is still a name line: the walk goes by the kept structure.
    rename_object(*film, QStringLiteral(">        x"));
    const std::vector<selection_line> lines = fits.selection_lines();
    // Entry 3 is the renamed film, which must not bind in spite of its new name; entry 5 is the
    // real part parameter below it, which must.
    EXPECT_FALSE(lines[3].binds);
    EXPECT_TRUE(lines[5].binds);
    // Entry 12 is the DR damping: the film is material 2, its second term has index 1, and after
    // three DHO parameters and the plasma frequency the damping is number 5.
    EXPECT_EQ((binding{lines[12].kind, lines[12].object, lines[12].subobject, lines[12].parameter}),
              (binding{target_term, 2, 1, 5}));
}

TEST_F(FitParameterSelectionTest, SelectedLinesBecomeFitParametersOrBindOne)
{
    scripted_modal_runner runner;
    // Six lines are selected, but the film and the Layers heading are name lines and yield
    // nothing. The texts are not in list order, while the four fit parameters come out in list
    // order: term, layer, spectrum, master.
    select_lines(runner, {">        DHO: damping", ">       A (fluctuation)", "   Film", "Layers",
                          ">        Stack 1 Layer  2 Vacuum: Layer thickness", ">        Angle of incidence"});
    fits.process_fp_selector_dialog();
    EXPECT_EQ(runner.shown, QStringList{"Fit parameter selection"});
    EXPECT_EQ(bindings(), (std::vector<binding>{{target_term, 2, 1, 3},
                                                {target_layer, 1, -1, 1},
                                                {target_spectrum, 0, -1, 1},
                                                {target_master, 0, -1, 2}}));
    EXPECT_TRUE(fits.items[3]->name().endsWith(QStringLiteral(" (fluctuation)")));

    // Cancel creates nothing.
    runner.queue([](QDialog& dialog) {
        dynamic_cast<Tfit_parameter_selector&>(dialog).list_box->selectAll();
        dialog.reject();
    });
    fits.process_fp_selector_dialog();
    EXPECT_EQ(fits.no_items(), 4);

    // Variation mode binds the given fit parameter to the last selected line.
    fit_parameter own;
    Tfit_parameter_selector selector;
    selector.variation_flag = true;
    select_lines(runner, {">        DHO: damping", ">       B"});
    // The parameter is handed in by pointer and is not part of the fit list, so the count stays at
    // 4. Of the two selected lines B comes last and wins, which is master 1.
    EXPECT_TRUE(fits.process_fp_selector_dialog(selector, &own));
    EXPECT_EQ(own.mode, target_master);
    EXPECT_EQ(own.master, masters.item_at(1));
    EXPECT_EQ(fits.no_items(), 4);
}

TEST_F(FitParameterSelectionTest, GroupsOfTheActiveMaterial)
{
    materials.new_item(QStringLiteral("Dielectric function model"));
    // The three materials of the fixture hold indices 0 to 2, so the new model is number 3, the
    // object index expected in the bindings below.
    auto* model = dynamic_cast<nv_df_model*>(materials.item(3));
    rename_object(*model, QStringLiteral("Osc"));
    add_term<susceptibility>(*model, "Drude model");
    add_term<susceptibility>(*model, "Harmonic oscillator");
    susceptibility& kim = add_term<susceptibility>(*model, "Kim oscillator");
    // More parameters than the three that count as oscillator parameters.
    ASSERT_GT(kim.no_of_fit_parameters(), 3);

    // The typed name differs in case from the material Osc. It is stored as typed, and the
    // selections below still find the material, so the lookup ignores case.
    scripted_dialogs().queue_text(QStringLiteral("osc"));
    fits.set_active_material();
    EXPECT_EQ(fits.active_material, QStringLiteral("osc"));
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Active material"));
    EXPECT_EQ(scripted_dialogs().log.back().text, QStringLiteral("Enter name of active material: "));
    scripted_dialogs().queue_cancel();
    fits.set_active_material();
    EXPECT_EQ(fits.active_material, QStringLiteral("osc"));

    // The Drude term at index 0 is no oscillator, so the bindings start at term 1. The Kim
    // oscillator at index 2 contributes numbers 1 to 3 and not its further parameters.
    fits.select_on_active_material(active_material_group::oscillators);
    EXPECT_EQ(bindings(), (std::vector<binding>{{target_term, 3, 1, 1},
                                                {target_term, 3, 1, 2},
                                                {target_term, 3, 1, 3},
                                                {target_term, 3, 2, 1},
                                                {target_term, 3, 2, 2},
                                                {target_term, 3, 2, 3}}));
    fits.delete_all_fit_parameters();
    // The same kind of selection, reached through command texts. The list is not emptied between
    // the two commands, so the damping constants, number 3, are appended after the strengths,
    // number 2.
    EXPECT_TRUE(fits.object_command(QStringLiteral("fit parameter list"),
                                    QStringLiteral("active material select all oscillator strengths")));
    EXPECT_TRUE(fits.object_command(QStringLiteral("fit parameter list"),
                                    QStringLiteral("active material select all oscillator damping constants")));
    EXPECT_EQ(bindings(), (std::vector<binding>{{target_term, 3, 1, 2},
                                                {target_term, 3, 2, 2},
                                                {target_term, 3, 1, 3},
                                                {target_term, 3, 2, 3}}));
    fits.delete_all_fit_parameters();
    fits.select_on_active_material(active_material_group::all);
    int32_t all = 0;
    // The expected total runs over all terms, so it takes in the Drude term and the Kim parameters
    // beyond the third, which the oscillator group skips.
    for (int32_t t = 0; t < model->suscept_list->count(); ++t)
        all += model->suscept_list->term(t)->no_of_fit_parameters();
    EXPECT_EQ(fits.no_items(), all);

    // A material that is no model: strengths add nothing, all parameters its own.
    register_collector_service();
    materials.new_item(QStringLiteral("Interpolate n and k tables"));
    make_collector = nullptr;
    ASSERT_EQ(materials.count(), 5);
    rename_object(*materials.item(4), QStringLiteral("Alloy"));
    fits.delete_all_fit_parameters();
    fits.active_material = QStringLiteral("Alloy");
    fits.select_on_active_material(active_material_group::strengths);
    EXPECT_EQ(fits.no_items(), 0);
    fits.select_on_active_material(active_material_group::all);
    EXPECT_EQ(bindings(), (std::vector<binding>{{target_material, 4, -1, 1}}));
    // Its parameter is offered in the selection list under its name.
    const std::vector<selection_line> lines = fits.selection_lines();
    const auto alloy = std::find_if(lines.begin(), lines.end(),
                                    [](const selection_line& l) { return l.text == QLatin1String("   Alloy"); });
    ASSERT_NE(alloy, lines.end());
    EXPECT_EQ(std::next(alloy)->text, QStringLiteral(">       Alloy: "));
    EXPECT_EQ(std::next(alloy)->kind, target_material);

    // Without an active material the oscillator name stays as it was.
    fits.active_material.clear();
    fits.active_material_oscillator_index = 7;
    EXPECT_TRUE(fits.oscillator_name(spec_unit_type::wavenumber, 1000).isEmpty());
    EXPECT_EQ(fits.active_material_oscillator_index, 7);
}

TEST_F(FitParameterSelectionTest, LevelOneListsRecreateTheirFitParameters)
{
    // Two targets lie inside the film, material 2. The master parameter has no place in a
    // material's list and so is lost on the way back.
    add(target_term, 2, 1, 3);
    add(target_material, 2, -1, 1);
    add(target_master, 0, -1, 1);
    // Put in by hand to show that storing rebuilds the level-1 list instead of adding to it.
    film->add_fitparameter_by_level(1, QStringLiteral("stale"));
    fits.set_level_1_parameters();
    ASSERT_FALSE(film->fitparameter_by_level.empty());
    // Each text holds subobject, sub-subobject and parameter number; the material is not named,
    // since the list belongs to it. Parameter 3 of term 1 becomes "1,-1,3", and the film's own
    // parameter 1 becomes "-1,-1,1".
    EXPECT_EQ(film->fitparameter_by_level[0], (std::vector<QString>{"1,-1,3", "-1,-1,1"}));

    // The fit list is replaced, not extended: it held three items before and holds two afterwards.
    fits.get_level_1_parameters();
    EXPECT_EQ(bindings(), (std::vector<binding>{{target_term, 2, 1, 3}, {target_material, 2, -1, 1}}));

    fits.delete_all_fit_parameters();
    // The first number settles the kind of target: 2 gives a term, -1 the material itself. The
    // third is the parameter number.
    fits.generate_material_fitparameter(2, QStringLiteral("2,-1,3"));
    fits.generate_material_fitparameter(2, QStringLiteral("-1,-1,1"));
    EXPECT_EQ(fits.items[0]->mode, target_term);
    EXPECT_EQ(fits.items[0]->parameter, 3);
    EXPECT_EQ(fits.items[1]->mode, target_material);
    EXPECT_EQ(fits.items[1]->parameter, 1);
}

TEST_F(FitParameterSelectionTest, FitOptionsOnTheLastFitParameterKeepUnreadableLimits)
{
    fit_parameter& fp = add(target_master, 0, -1, 1);
    fp.range_max = 4;
    // The option text reads mode, lower limit, upper limit, and each part is taken by itself: mode
    // 9 and 1.5 go in although "abc" cannot be read, which leaves the upper limit at 4 and puts a
    // line on the message board.
    fits.apply_fit_option_to_last_fitparameter(QStringLiteral("9,1.5,abc"));
    EXPECT_EQ(fp.var_mode, 9);
    EXPECT_EQ(fp.range_min, 1.5f);
    EXPECT_EQ(fp.range_max, 4.0f);
    EXPECT_FALSE(std::isnan(fp.range_max));
    EXPECT_TRUE(message_board->lines().last().startsWith(QStringLiteral("Fit option limit not a number: abc")));
    fits.apply_fit_option_to_last_fitparameter(QStringLiteral("0,1,2"));
    EXPECT_EQ(fp.var_mode, 0);
    EXPECT_EQ(fp.range_max, 2.0f);
}

}  // namespace fit_parameter_selection_test
