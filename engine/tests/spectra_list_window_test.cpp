// The engine's spectra list in its window: the "Actions" menu over every spectrum, the spectra by
// index for automation clients, requests by name, new spectra on the configuration's stack, and
// "Delete all" asking every holder of a spectrum.

#include "engine/tests/engine_window_fixture.h"
#include "engine/tests/movrel_designer_fixture.h"

#include "fitting/fit_parameter.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity.h"
#include "layers/flattened_stack.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "spectra/ellipsometry.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// Works the spectra list through its menu and its calls, then reads the spectra themselves to see
// what changed. The fixture builds a demo configuration before each test, with R at index 0 and T
// at index 1, and the tests rely on that order. Menu actions are found by caption, and a check
// mark is found through the flag it shows, so model and window are compared separately. The last
// test uses another fixture and releases the holders of a spectrum one at a time until deletion
// goes through.
class spectra_list_window_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base has to run first: the next line dereferences the window.
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }

    Tspectra_list& spectra() { return *window->the_spectra; }
    // Throws when the menu is absent, because a reference must be returned and a recorded failure
    // alone could not supply one.
    QMenu& actions_menu()
    {
        for (QAction* top : spectra().MainMenu1->actions())
            if (top->menu() && top->text() == QStringLiteral("Actions"))
                return *top->menu();
        throw std::runtime_error("no menu Actions");
    }
    // Compares the whole caption. An unknown caption records a failure but lets the test run on,
    // so the checks after it may fail too.
    void trigger(const QString& caption)
    {
        for (QAction* action : actions_menu().actions())
            if (action->text() == caption)
                return action->trigger();
        ADD_FAILURE() << "no action " << caption.toStdString();
    }
    // The check mark of the spectrum window's menu item that shows the flag.
    static bool checked(TSpectrum_simulation& spectrum, const bool& flag)
    {
        // The items are made with the window.
        spectrum.ensure_window_built();
        // The toggles are matched by the address of the flag, not its value, so two flags that are
        // both true stay distinct. The caller must therefore pass the spectrum's own member; a
        // copy would match nothing.
        for (const auto& [action, shown] : spectrum.window_menus.toggles)
            if (shown == &flag)
                return action->isChecked();
        ADD_FAILURE() << "no menu item shows the flag";
        // A caller expecting false would accept this value, but the failure recorded above still
        // fails the test.
        return false;
    }
};

TEST_F(spectra_list_window_test, the_actions_menu_acts_on_every_spectrum_and_its_window_shows_it)
{
    QStringList captions;
    for (QAction* action : actions_menu().actions())
        captions << action->text();
    // Comparing whole lists fixes the order of the entries as well as their wording.
    EXPECT_EQ(captions, (QStringList{"Save simulated spectra as measured spectra",
                                     "Save simulated spectra as target spectra", "Flip measured and target spectra",
                                     "Show all target spectra", "Hide all target spectra", "Delete all measurements",
                                     "Set 'Divide by 100' option for all spectra",
                                     "Remove 'Divide by 100' option for all spectra",
                                     "Set experimental error limits for all spectra"}));

    // R and T, then an ellipsometry spectrum.
    spectra().grid_row = spectra().count() + 1;
    // With R and T present the row is 3, one past the last, and the new spectrum is read back at
    // index 2.
    spectra().new_item(QStringLiteral("Ellipsometry spectrum"));
    TSpectrum_simulation& r = *spectra().spectrum(0);
    // A cast to a reference throws if the spectrum is of another kind, so the flags below are
    // surely those of an ellipsometry spectrum.
    auto& ellipsometry = dynamic_cast<TEllipsometry&>(*spectra().spectrum(2));

    trigger(QStringLiteral("Set 'Divide by 100' option for all spectra"));
    EXPECT_TRUE(r.divide_by_100);
    EXPECT_TRUE(checked(r, r.divide_by_100));
    EXPECT_FALSE(ellipsometry.divide_by_100);
    EXPECT_FALSE(checked(ellipsometry, ellipsometry.divide_by_100));
    // Set by hand so that the removal has something to leave alone; a flag already false would
    // prove nothing.
    ellipsometry.divide_by_100 = true;
    trigger(QStringLiteral("Remove 'Divide by 100' option for all spectra"));
    EXPECT_FALSE(r.divide_by_100);
    EXPECT_FALSE(checked(r, r.divide_by_100));
    EXPECT_TRUE(ellipsometry.divide_by_100);

    // Showing comes first, so hiding then has a set flag to clear, whatever the spectra started
    // with.
    for (const bool shown : {true, false}) {
        trigger(shown ? QStringLiteral("Show all target spectra") : QStringLiteral("Hide all target spectra"));
        // The cast gives both pointers one type, which the braced list needs.
        for (TSpectrum_simulation* each : {&r, static_cast<TSpectrum_simulation*>(&ellipsometry)}) {
            EXPECT_EQ(each->show_target_spectrum, shown) << each->name().toStdString();
            EXPECT_EQ(checked(*each, each->show_target_spectrum), shown) << each->name().toStdString();
        }
    }

    // The measured R goes with "Delete all measurements".
    ASSERT_GT(r.experiment->no_points, 0);
    trigger(QStringLiteral("Delete all measurements"));
    // Zeroed values and an emptied vector both pass, since all_of is true for an empty range.
    EXPECT_TRUE(std::all_of(r.experiment->y_data.begin(), r.experiment->y_data.end(), [](float y) { return y == 0; }));
}

TEST_F(spectra_list_window_test, measurements_go_by_kind_and_by_the_coaters_names)
{
    TSpectrum_simulation& r = *spectra().spectrum(0);
    TSpectrum_simulation& t = *spectra().spectrum(1);
    rename_object(t, QStringLiteral("Transmittance"));
    // A copy, so the comparison after the first deletion is with the values from before it.
    const std::vector<float> measured_r = r.experiment->y_data;
    ASSERT_TRUE(std::any_of(measured_r.begin(), measured_r.end(), [](float y) { return y != 0; }));
    // Goes by name: the renamed T loses its measurement while R, under its own name, keeps every
    // value.
    spectra().Delete_all_ardenne_r_t_measurements();
    EXPECT_EQ(r.experiment->y_data, measured_r);
    EXPECT_TRUE(std::all_of(t.experiment->y_data.begin(), t.experiment->y_data.end(), [](float y) { return y == 0; }));
    // Goes by kind, so R is cleared now although its name did not change.
    spectra().Delete_all_r_t_measurements();
    EXPECT_TRUE(std::all_of(r.experiment->y_data.begin(), r.experiment->y_data.end(), [](float y) { return y == 0; }));
}

TEST_F(spectra_list_window_test, a_spectrum_by_its_one_based_index)
{
    // Strings serve as markers: a list or an emptied variant written by the call would differ from
    // them.
    QVariant positions = QStringLiteral("untouched");
    QVariant values = QStringLiteral("untouched");
    // The nearest indices outside the valid range 1 to count; with two spectra these are 0 and 3.
    for (const int32_t outside : {0, spectra().count() + 1}) {
        spectra().get_spectrum(outside, positions, values);
        EXPECT_EQ(positions, QVariant(QStringLiteral("untouched"))) << outside;
        EXPECT_EQ(values, QVariant(QStringLiteral("untouched"))) << outside;
    }
    // Index 1 for the client is spectrum(0) in the list.
    spectra().get_spectrum(1, positions, values);
    const TSpectrum_simulation& r = *spectra().spectrum(0);
    ASSERT_EQ(r.no_points, 221);
    ASSERT_EQ(positions.toList().size(), 221);
    ASSERT_EQ(values.toList().size(), 221);
    // The last of 221 points has index 220, so this also shows that the list is not shifted by
    // one.
    EXPECT_EQ(positions.toList()[220].toFloat(), r.xval(220));
    EXPECT_EQ(values.toList()[10].toFloat(), r.yval(10));
}

TEST_F(spectra_list_window_test, a_request_the_spectrum_refuses_is_refused_by_the_list_and_the_engine)
{
    float value = 7.0f;
    // The range runs from 700 down to 400, which is refused. The same request with the ends
    // swapped succeeds below, so the order of the ends is the cause.
    EXPECT_FALSE(spectra().evaluate_string(QStringLiteral("R"), QStringLiteral("measured average 700 400 3"), value));
    // The engine takes the spectrum's name and the request in one string, with the request in
    // parentheses.
    EXPECT_FALSE(window->function_evaluation(QStringLiteral("R(measured average 700 400 3)"), value));
    // Neither refusal may write to the result, so the starting 7 is still there.
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(spectra().evaluate_string(QStringLiteral("R"), QStringLiteral("measured average 400 700 3"), value));
    EXPECT_TRUE(window->function_evaluation(QStringLiteral("R(measured average 400 700 3)"), value));
}

TEST_F(spectra_list_window_test, a_new_spectrum_shows_its_stack_and_a_new_pl_spectrum_is_ready_on_it)
{
    Tlayer_controller& stack = *window->stacks->stack(0);
    // Collects layer pointers, so orders are compared by identity. The stack is captured by
    // reference, and each call reads the list as it is then.
    const auto flattened_order = [&stack] {
        std::vector<const simple_layer*> order;
        for (const flattened_layer& layer : stack.simple_layer_list.layers)
            order.push_back(layer.entry);
        return order;
    };
    spectra().new_item(QStringLiteral("R,T,ATR"));
    EXPECT_EQ(spectra().spectrum(spectra().count() - 1)->head_panel.stack_name->text(), stack.name());

    // The stack flattened upside down, and the controls filled from the settings.
    stack.prepare_layer_list(false);
    std::vector<const simple_layer*> upside_down = flattened_order();
    std::reverse(upside_down.begin(), upside_down.end());
    // A single layer would read the same in both directions and hide a missing flattening.
    ASSERT_GE(upside_down.size(), 3u);
    spectra().new_item(QStringLiteral("PL spectrum"));
    auto& pl = dynamic_cast<TPL_Spectrum_Simulation&>(*spectra().spectrum(spectra().count() - 1));
    EXPECT_EQ(pl.head_panel.stack_name->text(), stack.name());
    // Creating the spectrum has flattened the stack again, the other way round from the call
    // above: layers A, B, C now stand as C, B, A.
    EXPECT_EQ(flattened_order(), upside_down);
    EXPECT_EQ(pl.excite_text, single_to_string(pl.excite, 7, 2));

    // Not while the configuration is unusable.
    stack.prepare_layer_list(false);
    // The stack was just flattened back, so a flattening by the next new spectrum would show as a
    // reversed order.
    const std::vector<const simple_layer*> normal = flattened_order();
    configuration_still_ok = false;
    spectra().new_item(QStringLiteral("PL spectrum"));
    EXPECT_EQ(flattened_order(), normal);
    // The flag is not local to this test, so it is put back before the test ends.
    configuration_still_ok = true;
}

// "Delete all" frees no spectrum that something holds: a page showing it, an integral quantity
// computed from it, a fit parameter on it, the running fit. Each refuses with a message until it
// lets go; then every spectrum goes and the model recomputes without them.
TEST_F(movrel_designer_test, delete_all_spectra_asks_every_holder_first)
{
    add_model_and_quantity(*designer);
    Tspectra_list& spectra = *designer->the_spectra;
    integral_quantity& quantity = *designer->int_quants->quantity(0);
    // The pointer and the kind below are set directly, which makes the quantity a holder without
    // going through its dialog.
    quantity.the_spectrum_object = spectra.spectrum(0);
    quantity.spectrum_internal = integral_quantity::spectrum_simulation;
    Tfit_parameter_list& parameters = *designer->fit_parameters;
    auto on_spectrum = std::make_unique<fit_parameter>();
    parameters.set_dialog_fit_parameter(*on_spectrum, target_spectrum, 0, -1, -1, 1);
    ASSERT_EQ(on_spectrum->spectrum, spectra.spectrum(0));
    // Ownership passes to the list and the local pointer is empty afterwards, hence the check of
    // its spectrum before this line.
    parameters.append(std::move(on_spectrum));
    designer->show();
    spectra.show();
    const int32_t spectra_before = spectra.count();
    ASSERT_GE(spectra_before, 1);

    // Old messages are cleared first, so the returned list belongs to this attempt alone. The
    // checks inside are EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    const auto delete_all_is_refused = [&](const char* holder) {
        scripted_dialogs().clear();
        spectra.delete_all_item->trigger();
        EXPECT_EQ(spectra.count(), spectra_before) << holder;
        const QStringList said = scripted_dialogs().messages();
        EXPECT_FALSE(said.isEmpty()) << holder;
        return said;
    };
    // Each holder says why, once, in the order the model asks them; the list adds nothing of its own.
    const std::tuple<const char*, QString, std::function<void()>> holders[] = {
        {"a fit parameter", QStringLiteral("Object cannot be deleted - it is used by a fit parameter!"),
         [&] {
             // Rows count from one, so the number of items selects the last parameter, the one
             // appended above.
             parameters.grid_row = parameters.no_items();
             parameters.delete_item();
         }},
        {"a page", QStringLiteral("Object used in view - delete operation not allowed!"),
         [&] { designer->views->clear(); }},
        {"an integral quantity",
         QStringLiteral("Object cannot be deleted - it is used by the integral quantity ") + quantity.name() + u'!',
         [&] { quantity.the_spectrum_object = nullptr; }},
    };
    for (const auto& [holder, reason, let_go] : holders) {
        EXPECT_EQ(delete_all_is_refused(holder), QStringList{reason}) << holder;
        // After a refusal the model must still compute and draw with its spectra intact; pending
        // events are processed so that delayed work runs before the holder lets go.
        designer->update_data();
        designer->update_plot();
        QCoreApplication::processEvents();
        let_go();
    }

    fit_until_stopped(*designer);
    designer->global_start();
    // Without a fit actually running, the deletion below would succeed, as the other holders have
    // already let go.
    ASSERT_TRUE(designer->my_fit && designer->my_fit->isRunning());
    EXPECT_EQ(delete_all_is_refused("the fit"),
              QStringList{refused_while_running_text(QStringLiteral("Delete all"), QStringLiteral("the fit"))});
    designer->global_stop();
    // Stopping does not finish at once. The wait keeps events running for up to 120000 ms, until
    // the fit reports its end and its object is gone.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !designer->fit_running() && !designer->my_fit; }, 120000));

    scripted_dialogs().clear();
    spectra.delete_all_item->trigger();
    EXPECT_EQ(spectra.count(), 0);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('\n').toStdString();
    // Updating and drawing with an empty list would bring out a leftover use of a deleted
    // spectrum.
    designer->update_data();
    designer->update_plot();
    QCoreApplication::processEvents();
}

}  // namespace
