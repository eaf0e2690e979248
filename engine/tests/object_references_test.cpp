// Fit parameters whose term their material rebuilt: found again by place and name, or read as
// unbound with one line on the message board.

#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "engine/fit_routine.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/oscillator_terms.h"
#include "objects/object_form.h"

#include <QCoreApplication>
#include <QTest>

#include <stdexcept>

namespace {

// Checks what fit parameters do when the material term they point at is destroyed underneath them.
// Each test starts from the demonstration configuration and takes the ITO material from the main
// window's list. It then replaces the terms through the material window's file menu or deletes one
// directly. Afterwards the parameter is read and written through its own calls, to show which term
// it reaches, if any.
class object_references_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }
    void TearDown() override
    {
        // The timers are ended first, while the window they belong to can still be dereferenced.
        end_timers(*window);
        engine_window_test::TearDown();
    }

    // Throws when no name matches, since a reference cannot express "not found"; the first match
    // wins.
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
        // 0 marks an object missing from the list, so a caller that subtracts 1 gets -1.
        return 0;
    }
    // The list keeps ownership of the result. An unbound parameter reads as "-", so its former
    // name no longer finds it here and the result is nullptr.
    fit_parameter* demo_parameter(const QString& name)
    {
        for (const auto& fp : window->fit_parameters->items)
            if (fp->original_name() == name)
                return fp.get();
        return nullptr;
    }
};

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
    // The answer has to be queued before the trigger, because the menu action asks for the file
    // name while it runs.
    scripted_dialogs().queue_file(file);
    form.SaveAs1->trigger();
    ASSERT_TRUE(QFileInfo::exists(file));
    scripted_dialogs().clear();
    scripted_dialogs().queue_file(file);
    form.Open1->trigger();
    ASSERT_NE(ito.suscept_list->term(1), nullptr);
    // Checked before any call that could look the term up again; otherwise the test could pass
    // without a rebuild.
    ASSERT_TRUE(plasma->suscept.went()) << "the test needs the terms rebuilt";

    EXPECT_EQ(plasma->original_name(), QStringLiteral("ITO:DR: plasma frequency"));
    auto& drude = dynamic_cast<drude_model&>(*ito.suscept_list->term(1));
    EXPECT_EQ(plasma->suscept.get(), &drude);
    // Two different values tell the directions apart: 17000 must arrive in the new term, then
    // 16500 must come back from it.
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
    // The same button starts and stops the fit. The stop is not immediate, so the test waits up to
    // 120000 ms, two minutes, for my_fit to become null.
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
    // Looked up afresh, as plasma points into the list from before the load.
    fit_parameter* read = demo_parameter(QStringLiteral("ITO:DR: plasma frequency"));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->has_target());
}

// A term gone for good (deleted from the material's terms while no list asked the parameter): the
// parameter reads as unbound and tells the message board once.
TEST_F(object_references_test, a_term_that_is_not_found_again_leaves_the_parameter_unbound)
{
    auto& ito = dynamic_cast<nv_df_model&>(material(demo_ito_name));
    // A local parameter stays outside the window's list, so nothing queries it between the
    // deletion and the first check below.
    fit_parameter parameter;
    // Turns the row back into an index from 0: a material in row 3 is passed as 2.
    window->fit_parameters->set_dialog_fit_parameter(parameter, target_term, row_of(*window->the_df_list, &ito) - 1,
                                                     1, -1, 1);
    ASSERT_TRUE(parameter.has_target());
    ito.suscept_list->grid_row = 2;
    ito.suscept_list->delete_item_no_question();
    // Counted after the deletion but before the first query, which may already report the loss.
    const int32_t lines = message_board ? int32_t(message_board->lines().size()) : 0;
    EXPECT_FALSE(parameter.has_target());
    EXPECT_EQ(parameter.original_name(), QStringLiteral("-"));
    parameter.best_value = 1.0f;
    parameter.send_best_value();
    EXPECT_EQ(parameter.gone_target_text(), QStringLiteral("The parameter's term was deleted"));
    EXPECT_FALSE(parameter.has_target());
    if (message_board) {
        // Five calls have met the missing term by now, yet the board may grow by one line only: 4
        // lines before means 5 here.
        EXPECT_EQ(message_board->lines().size(), lines + 1);
    }
}

}  // namespace
