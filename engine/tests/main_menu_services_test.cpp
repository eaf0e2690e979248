// The smaller main-menu services: numbers by search string, the substrate exchange object, the
// settings boxes, the debug switch and the list windows behind the password.

#include "engine/tests/engine_window_fixture.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "materials/susceptibility.h"
#include "objects/exchange/poi_substrate.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

namespace {

// The tests call the menu handlers of a main window that holds the demo configuration, then read
// back its fields, a few global settings and the recorded dialogs. Answers are queued before the
// handler that uses them, because the handler asks while it runs and takes them in the order they
// were queued. The minimum of gamma and the default name are globals that outlive the window, so
// the tests that change them put the former value back.
class main_menu_services_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
    }
    // Measured values on 400 .. 800 nm in 5 points.
    void set_measured(int32_t index, const std::vector<float>& values)
    {
        // The five values fall on 400, 500, 600, 700 and 800 nm. The vector replaces y_data as a
        // whole, so it has to hold as many values as the range has points.
        Tgeneric_y_field& measured = *window->the_spectra->spectrum(index)->experiment;
        measured.set_range(400.0f, 800.0f, 5, spec_unit_type::nanometer);
        measured.y_data = values;
    }
};

TEST_F(main_menu_services_test, search_strings_give_the_fit_deviation_a_fit_parameter_or_nothing)
{
    window->update_data();
    EXPECT_EQ(window->get_number_from_search_string(QStringLiteral("FIT DEVIATION")), window->fit_deviation());
    EXPECT_EQ(window->get_number_from_search_string(QStringLiteral("Fit Deviation")), window->fit_deviation());
    // The next line takes item 0, so an empty list has to end the test here.
    ASSERT_GT(window->fit_parameters->no_items(), 0);
    fit_parameter& first = *window->fit_parameters->item_at(0);
    first.best_value = 12.5f;
    // The name is found in capitals too, so letter case does not count for fit parameters either.
    // 12.5 has an exact float form, which allows the comparison without a tolerance.
    EXPECT_EQ(window->get_number_from_search_string(first.name().toUpper()), 12.5f);
    // An unknown name gives 0, which a caller cannot tell from a parameter whose value is 0.
    EXPECT_EQ(window->get_number_from_search_string(QStringLiteral("no object has this name")), 0.0f);
}

TEST_F(main_menu_services_test, the_substrate_object_interpolates_the_measured_spectra_on_its_grid)
{
    set_measured(0, {0.10f, 0.20f, 0.30f, 0.40f, 0.50f});
    set_measured(1, {0.90f, 0.80f, 0.70f, 0.60f, 0.50f});
    // The two numbers after the unit are spectrum indices: 1 fills t and 0 fills r. The upper
    // limit of the range comes before the lower one.
    const std::unique_ptr<poi_substrate> substrate =
        window->generate_substrate_poi(3, spec_unit_type::nanometer, 1, 0, 0.4f, 800.0f, 400.0f);
    ASSERT_NE(substrate, nullptr);
    EXPECT_EQ(substrate->no_points, 3);
    EXPECT_EQ(substrate->min, 400.0f);
    EXPECT_EQ(substrate->max, 800.0f);
    EXPECT_EQ(substrate->spectral_unit, uint8_t(spec_unit_type::nanometer));
    EXPECT_EQ(substrate->thickness_cm, 0.4f);
    // Three points over 400 .. 800 nm lie at 400, 600 and 800 nm, which are the measured points 0,
    // 2 and 4. That gives 0.10, 0.30 and 0.50 for r.
    const float r[] = {0.10f, 0.30f, 0.50f};
    const float t[] = {0.90f, 0.70f, 0.50f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(substrate->r[i], r[i], 1e-5) << i;
        EXPECT_NEAR(substrate->t[i], t[i], 1e-5) << i;
    }
    // One point lies at the minimum.
    const auto single = window->generate_substrate_poi(1, spec_unit_type::nanometer, 1, 0, 0.4f, 800.0f, 400.0f);
    ASSERT_NE(single, nullptr);
    EXPECT_NEAR(single->r[0], 0.10f, 1e-5);
    // One index outside the list refuses the whole object: 99 on the side of r here, -1 on the
    // side of t in the next call.
    EXPECT_EQ(window->generate_substrate_poi(3, spec_unit_type::nanometer, 1, 99, 0.4f, 800.0f, 400.0f), nullptr);
    EXPECT_EQ(window->generate_substrate_poi(3, spec_unit_type::nanometer, -1, 0, 0.4f, 800.0f, 400.0f), nullptr);
}

TEST_F(main_menu_services_test, simulated_spectra_become_the_shown_target_spectra)
{
    window->update_data();
    window->save_simulated_spectra_as_target_spectra();
    const TSpectrum_simulation& first = *window->the_spectra->spectrum(0);
    EXPECT_TRUE(first.show_target_spectrum);
    // 550 nm as a wavenumber in 1/cm is 1e7 / 550, about 18181.8. Both curves are interpolated at
    // this position, so the check does not depend on their grids being the same.
    const float wavenumber = 1e7f / 550.0f;
    EXPECT_NEAR(first.target_spectrum->interpol(wavenumber), first.interpol(wavenumber), 1e-4);
}

TEST_F(main_menu_services_test, the_ojl_box_asks_until_the_minimum_is_positive)
{
    const float before = ojl_model_minimum_gamma;
    // Each refusal's message takes an answer of its own.
    scripted_dialogs().queue_text(QStringLiteral("0"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("-5"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    // The first positive entry ends the loop. No button is queued after it, because an accepted
    // value brings no message.
    scripted_dialogs().queue_text(QStringLiteral("1e-3"));
    window->SetminimumvalueforgammainOJLmodels1Click();
    EXPECT_EQ(ojl_model_minimum_gamma, 1e-3f);
    const QString tail = QStringLiteral(" could not be converted to a valid number for the minimum of gamma.\n"
                                        "The value must be positive.   Try again!");
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Error! 0") + tail, QStringLiteral("Error! -5") + tail}));
    ASSERT_FALSE(scripted_dialogs().log.empty());
    // The log also holds the input prompts, which messages() leaves out, so its first entry is the
    // first question and not the first refusal.
    EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("OJL models"));
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Set minimum of gamma [1/cm]: "));

    scripted_dialogs().clear();
    // Cancelling has to leave the loop as well, with the value accepted before still in place.
    scripted_dialogs().queue_cancel();
    window->SetminimumvalueforgammainOJLmodels1Click();
    EXPECT_EQ(ojl_model_minimum_gamma, 1e-3f);
    ojl_model_minimum_gamma = before;
}

TEST_F(main_menu_services_test, default_names_debug_switch_and_the_merge_check_mark)
{
    const QString before = default_name_transmittance_reversed_orientation;
    scripted_dialogs().queue_text(QStringLiteral("T back"));
    window->transmittancespectrasamplereversed1Click();
    EXPECT_EQ(default_name_transmittance_reversed_orientation, QStringLiteral("T back"));
    scripted_dialogs().queue_cancel();
    window->transmittancespectrasamplereversed1Click();
    EXPECT_EQ(default_name_transmittance_reversed_orientation, QStringLiteral("T back"));
    default_name_transmittance_reversed_orientation = before;

    window->set_debug_information(true);
    EXPECT_TRUE(debug_info_in_message_board && read_debug_info);
    window->set_debug_information(false);
    // With || this fails if either flag stayed on, just as && above fails if either stayed off.
    // One call has to switch both.
    EXPECT_FALSE(debug_info_in_message_board || read_debug_info);

    // The start value is read and not assumed, so the test holds for either setting. The field and
    // the check mark have to flip together.
    const bool merged = window->merge_sample_name_and_index;
    window->Mergesamplenameandindex1->trigger();
    EXPECT_EQ(window->merge_sample_name_and_index, !merged);
    EXPECT_EQ(window->Mergesamplenameandindex1->isChecked(), !merged);
}

TEST_F(main_menu_services_test, a_new_password_keeps_thirty_characters_and_may_be_empty)
{
    const QString long_password(35, u'x');
    // The three entries are the present password, which is empty here, then the new one and its
    // repetition.
    for (const QString& entry : {QString(), long_password, long_password})
        scripted_dialogs().queue_text(entry);
    scripted_dialogs().queue_button(dialog_answer::ok);
    window->Password1Click();
    EXPECT_EQ(window->keldo_password, QString(30, u'x'));
    // The present password is now the shortened one of 30 characters, since that is what the
    // window kept of the 35 typed.
    for (const QString& entry : {QString(30, u'x'), QString(), QString()})
        scripted_dialogs().queue_text(entry);
    scripted_dialogs().queue_button(dialog_answer::ok);
    window->Password1Click();
    EXPECT_TRUE(window->keldo_password.isEmpty());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList(2, QStringLiteral("Success!   Password has been changed!")));
}

TEST_F(main_menu_services_test, list_windows_open_only_with_the_password)
{
    window->keldo_password = QStringLiteral("secret");
    // Both handlers ask: the wrong text goes to the first and the cancel to the second.
    scripted_dialogs().queue_text(QStringLiteral("wrong"));
    window->Spectra1Click();
    scripted_dialogs().queue_cancel();
    window->Messageboard2Click();
    EXPECT_FALSE(window->the_spectra->isVisible());
    scripted_dialogs().queue_text(QStringLiteral("secret"));
    window->Spectra1Click();
    EXPECT_TRUE(window->the_spectra->isVisible());
    window->the_spectra->hide();
}

TEST_F(main_menu_services_test, a_missing_help_file_or_address_starts_nothing)
{
    window->KELDOonlinehelp2Click();
    // Emptied here so that the result does not depend on an address the window may have been
    // given.
    window->news_address.clear();
    window->open_web_page(window->news_address);
    const QStringList messages = scripted_dialogs().messages();
    // The entries are read by index below, so the count has to be right first.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Help file ")) && messages[0].endsWith(" not found."));
    EXPECT_EQ(messages[1], QStringLiteral("No web address set."));
}

}  // namespace
