/*
 * Exercises the terms of a susceptibility that are a constant, a stored table or a typed formula.
 * Values enter as texts by row, as from the grid, or by fit parameter number, and chi then
 * evaluates the term at a wavenumber. The same terms are sent through streams of several
 * generations and through their modal dialogs, where queued handlers play the user. Formula terms
 * keep both the text and a parsed function, so entering a text, loading a stream and closing a
 * dialog must each leave the two in step.
 */
#include "materials/constant_terms.h"
#include "materials/formula_terms.h"

#include "foundation/help_topics.h"
#include "foundation/tests/dialog_test_support.h"
#include "materials/background_formula_dialogs.h"
#include "materials/susceptibility_controller.h"
#include "materials/tests/term_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

TEST(constant_terms, background_and_refractive_index)
{
    dielectric_background background;
    EXPECT_EQ(chi(background, 1234.0f), std::complex<double>(1, 0));
    background.change_name(QStringLiteral("bg"));
    EXPECT_TRUE(background.accept_value(2, QStringLiteral("0.25")));
    // A text that is no number is refused and the old real part stays, which is why the value
    // below is still 1 + 0.25i.
    EXPECT_FALSE(background.accept_value(1, QStringLiteral("one")));
    EXPECT_EQ(chi(background, 99.0f), std::complex<double>(1, 0.25));
    EXPECT_EQ((QStringList{background.explanation_string(1), background.parameter_string(1),
                           background.explanation_string(2), background.parameter_string(2),
                           background.name_of_fit_parameter(2)}),
              (QStringList{"", " 1.0000000", "  + i", " 0.2500000", "bg: imaginary part"}));
    background.make_display();
    EXPECT_EQ(background.display, QStringLiteral("bg 1.0000000 + i  0.2500000"));

    const_refr_index index;
    EXPECT_EQ(index.name(), QStringLiteral("n0"));
    EXPECT_TRUE(index.accept_value(1, QStringLiteral("1.5")));
    // The term contributes the square of the index, 1.5 * 1.5 = 2.25, without subtracting 1.
    EXPECT_EQ(chi(index, 500.0f), std::complex<double>(2.25, 0));
    int32_t decimals = 0;
    float value = 0;
    index.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(decimals, 7);
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(index.name_of_fit_parameter(1), QStringLiteral("n0"));
    EXPECT_EQ(index.parameter_string(1), QStringLiteral(" 1.5000000"));
    // With a single parameter, a name that matches nothing still leads to parameter 1.
    EXPECT_EQ(index.parameter_index_by_name(QStringLiteral("anything")), 1);
    index.change_name(QStringLiteral("glass"));
    index.set_default_name();
    EXPECT_EQ(index.name(), QStringLiteral("n0"));

    // Both round-trip their sections.
    dielectric_background background_read;
    // The generation goes into both the writing and the reading, which must agree on the fields.
    read_into(background_read, stream_of(background, 5.24f), 5.24f);
    EXPECT_EQ(chi(background_read, 1.0f), std::complex<double>(1, 0.25));
    const_refr_index index_read;
    read_into(index_read, stream_of(index, 1.0f), 1.0f);
    EXPECT_EQ(index_read.the_value, 1.5f);
}

TEST(constant_terms, imported_data_are_interpolated_and_stored_with_the_term)
{
    imported term;
    EXPECT_EQ(term.the_df->name(), QStringLiteral("Subobject of Noname"));
    // Three points over 1000 to 3000 put the nodes at 1000, 2000 and 3000. At 2500 the value lies
    // halfway between the last two: (2 + 4) / 2 = 3 and (0.5 + 1) / 2 = 0.75.
    term.the_df->set_range(1000.0f, 3000.0f, 3, spec_unit_type::wavenumber);
    term.the_df->real_data = {1.0f, 2.0f, 4.0f};
    term.the_df->imag_data = {0.0f, 0.5f, 1.0f};
    EXPECT_EQ(chi(term, 2500.0f), std::complex<double>(3.0, 0.75));

    imported copy;
    read_into(copy, stream_of(term, 5.24f), 5.24f);
    EXPECT_EQ(copy.the_df->real_data, term.the_df->real_data);
    EXPECT_EQ(chi(copy, 1500.0f), std::complex<double>(1.5, 0.25));
    // The table is data and not adjustable, so a fit finds no parameter here.
    EXPECT_EQ(copy.no_of_fit_parameters(), 0);
}

TEST(formula_terms, formulas_evaluate_with_x_and_the_constants)
{
    free_formula free;
    EXPECT_TRUE(free.kkr_necessary);
    // Not parsed before the first entry: the term gives 0.
    EXPECT_EQ(chi(free, 1000.0f), std::complex<double>(0, 0));
    // Row 1 of a free formula is its text and rows 2 to 7 are C1 to C6, so rows 0 and 8 are
    // refused below.
    EXPECT_TRUE(free.accept_value(1, QStringLiteral("c1*x")));
    EXPECT_EQ(free.the_formula, QStringLiteral("C1*X"));
    EXPECT_TRUE(free.accept_value(2, QStringLiteral("0.001")));
    // The formula describes the imaginary part alone: 0.001 * 1000 = 1. The real part stays 0
    // here, as kkr_necessary marks it as left to the Kramers-Kronig relation.
    EXPECT_NEAR(chi(free, 1000.0f).imag(), 1.0, 1e-6);
    EXPECT_EQ(chi(free, 1000.0f).real(), 0.0);

    // A text that is no number keeps the constant, yet counts as taken.
    EXPECT_TRUE(free.accept_value(2, QStringLiteral("abc")));
    EXPECT_EQ(free.a[0], 0.001f);
    EXPECT_FALSE(free.accept_value(8, QStringLiteral("1")));
    EXPECT_FALSE(free.accept_value(0, QStringLiteral("1")));

    // A failed evaluation and a text that is no formula contribute 0.
    EXPECT_TRUE(free.accept_value(1, QStringLiteral("1/(X-1000)")));
    EXPECT_EQ(chi(free, 1000.0f), std::complex<double>(0, 0));
    EXPECT_TRUE(free.accept_value(1, QStringLiteral("X*(")));
    EXPECT_EQ(free.the_function, nullptr);
    EXPECT_EQ(chi(free, 1000.0f), std::complex<double>(0, 0));

    liberty_nk nk;
    EXPECT_EQ(nk.type_spec.text(), QStringLiteral("Formula for n and k"));
    EXPECT_EQ(nk.title_text, QStringLiteral("(Formula for n and k)"));
    EXPECT_TRUE(nk.accept_value(1, QStringLiteral("2")));
    EXPECT_TRUE(nk.accept_value(2, QStringLiteral("0.1")));
    for (float nu : {100.0f, 25000.0f}) {
        // The term squares n + ik: (2 + 0.1i)^2 = 4 - 0.01 + 0.4i. Both formulas are constants, so
        // the wavenumber makes no difference.
        EXPECT_NEAR(chi(nk, nu).real(), 3.99, 1e-6);
        EXPECT_NEAR(chi(nk, nu).imag(), 0.4, 1e-6);
    }

    liberty formula;
    EXPECT_FALSE(formula.kkr_necessary);
    EXPECT_TRUE(formula.accept_value(1, QStringLiteral("C2+X/1000")));
    EXPECT_TRUE(formula.accept_value(2, QStringLiteral("c3")));
    // Two numberings meet here. Fit parameter 2 is C2, while row 5 is C3, because the two formula
    // rows come before the constants. At X = 2000 this gives 1.5 + 2 = 3.5 and 0.5.
    formula.set_fit_parameter(2, 1.5f);
    formula.set_parameter_value(5, 0.5f);
    EXPECT_EQ(chi(formula, 2000.0f), std::complex<double>(3.5, 0.5));
}

TEST(formula_terms, grid_texts_and_fit_parameter_names)
{
    free_formula free;
    liberty formula;
    formula.change_name(QStringLiteral("f"));
    // a[5] is C6, shown in row 8 of a two-formula term but in row 7 of a free formula.
    formula.a[5] = 2.5f;
    EXPECT_EQ(free.no_of_fit_parameters(), 6);
    EXPECT_EQ(formula.name_of_fit_parameter(1), QStringLiteral("C1"));
    EXPECT_EQ(free.name_of_fit_parameter(6), QStringLiteral("C6"));
    EXPECT_EQ((QStringList{free.explanation_string(1), free.parameter_string(1), free.explanation_string(7),
                           formula.explanation_string(1), formula.explanation_string(2), formula.explanation_string(3),
                           formula.explanation_string(8), formula.parameter_string(8), formula.parameter_string(9)}),
              (QStringList{"Formula", "0.0", "C6", "Real part", "Imag. part", "C1", "C6", "   2.500", ""}));
    free.make_display();
    formula.make_display();
    EXPECT_EQ(free.display, QStringLiteral("Free formula"));
    EXPECT_EQ(formula.display, QStringLiteral("Formula"));

    // Typed into the term list's grid, a formula in lower case is stored in upper case.
    nv_susceptibility_controller list(QStringLiteral("Susceptibilities"));
    list.new_item(QStringLiteral("Formula"));
    ASSERT_EQ(list.count(), 1);
    // Grid column 4 is the first value column (4 / 2 - 1 = 1), and row 1 is the first term below
    // the header, term(0) in the list.
    list.gridSetEditText(4, 1, QStringLiteral("sqrt(x)"));
    auto* typed = dynamic_cast<liberty*>(list.term(0));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->real_formula, QStringLiteral("SQRT(X)"));
    EXPECT_NEAR(chi(*typed, 400.0f).real(), 20.0, 1e-5);
}

TEST(formula_terms, formulas_are_stored_as_short_strings_before_their_generation)
{
    free_formula free;
    free.accept_value(1, QStringLiteral("C1*X^2"));
    // The constants are replaced directly, with no new parse: the function reads their current
    // values when it is evaluated.
    free.a = {1, 2, 3, 4, 5, 6};
    liberty formula;
    formula.accept_value(1, QStringLiteral("C1"));
    formula.accept_value(2, QStringLiteral("X"));

    // One term written at one generation, with the bytes its formula texts should take. The
    // generations sit just around the change of format, which comes at 1.62 for the free formula
    // and at 1.61 for the term with two formulas.
    struct case_ {
        formula_term* term;
        float generation;
        int formula_bytes;
    } cases[] = {
        // Stream strings up to generation 3.18: a count and a 256-byte block; above: a byte count
        // and two bytes per character.
        {&free, 1.61f, 256},       {&free, 1.62001f, 4 + 256},         {&free, 5.24f, 4 + 2 * 6},
        {&formula, 1.6f, 2 * 256}, {&formula, 1.61001f, 2 * (4 + 256)}, {&formula, 5.24f, (4 + 4) + (4 + 2)},
    };
    for (const case_& c : cases) {
        const QByteArray bytes = stream_of(*c.term, c.generation);
        // The base section also changes with the generation, so it is measured with a plain term
        // instead of being written down. What remains is the formula texts and 24 bytes for six
        // constants of 4 bytes.
        susceptibility plain;
        const int base_bytes = stream_of(plain, c.generation).size();
        EXPECT_EQ(bytes.size(), base_bytes + c.formula_bytes + 24) << c.generation;
        std::unique_ptr<formula_term> copy;
        // The copy must have the same type as the writer, since the number of formula texts in the
        // section depends on it.
        if (dynamic_cast<free_formula*>(c.term))
            copy = std::make_unique<free_formula>();
        else
            copy = std::make_unique<liberty>();
        read_into(*copy, bytes, c.generation);
        // Eight rows cover both formulas and the six constants of the larger type.
        for (int32_t n = 1; n <= 8; ++n)
            EXPECT_EQ(copy->parameter_string(n), c.term->parameter_string(n)) << c.generation << " row " << n;
        // Reading parses the formulas.
        EXPECT_EQ(chi(*copy, 10.0f), chi(*c.term, 10.0f));
    }
    // With C1 = 1 the formula C1*X^2 gives 100 at X = 10, so the comparisons above were not
    // between two zeros.
    EXPECT_NEAR(chi(free, 10.0f).imag(), 100.0, 1e-4);
}

TEST(formula_dialogs, ok_takes_numbers_formulas_in_upper_case_and_parses)
{
    scripted_modal_runner runner;
    std::vector<int32_t> topics;
    // The listener keeps a reference to the local vector, so it has to be taken away again before
    // the test ends.
    help_topic_listener = [&topics](int32_t topic) { topics.push_back(topic); };
    QStringList seen;

    // The handler runs while edit waits in the modal dialog. It must therefore be queued before
    // edit is called, and it has to close the dialog itself.
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tfree_dialog&>(d);
        // The texts are read before anything is typed, so they show what the dialog was filled
        // with.
        seen = field_texts(d, {dialog.c_editors[0], dialog.c_editors[5], dialog.name_editor});
        seen << dialog.formula_editor->toPlainText();
        type_into(dialog.c_editors[0], QStringLiteral("0.002"));
        // The line break typed here is dropped on OK, along with the change to upper case, leaving
        // C1*X.
        dialog.formula_editor->setPlainText(QStringLiteral("c1*\nx"));
        click(dialog.HelpBtn);
        click(dialog.OKBtn);
    });
    free_formula free;
    free.edit(nullptr);
    EXPECT_EQ(seen, (QStringList{"    0.0000", "    0.0000", "", "0.0"}));
    EXPECT_EQ(free.the_formula, QStringLiteral("C1*X"));
    EXPECT_NEAR(chi(free, 1000.0f).imag(), 2.0, 1e-6);

    // An unreadable number brings the dialog back; the formulas are never refused.
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tliberty_dialog&>(d);
        seen = QStringList{dialog.windowTitle()};
        type_into(dialog.c_editors[2], QStringLiteral("x"));
        dialog.formula_editor->setPlainText(QStringLiteral("c2"));
        dialog.imag_editor->setPlainText(QStringLiteral("((("));
        click(dialog.OKBtn);
    });
    // The unreadable C3 makes OK fail, and the same edit call shows the dialog again, which needs
    // a second handler. This one corrects the number but does not retype the formulas, so their
    // final values also show that the first entry was kept.
    runner.queue([&](QDialog& d) {
        auto& dialog = dynamic_cast<Tliberty_dialog&>(d);
        type_into(dialog.c_editors[2], QStringLiteral("1"));
        type_into(dialog.c_editors[1], QStringLiteral("7"));
        click(dialog.HelpBtn);
        click(dialog.OKBtn);
    });
    liberty_nk nk;
    nk.change_name(QStringLiteral("film"));
    nk.edit(nullptr);
    help_topic_listener = nullptr;
    EXPECT_EQ(seen, QStringList{"film (Formula for n and k)"});
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Incorrect values"});
    EXPECT_EQ(nk.real_formula, QStringLiteral("C2"));
    EXPECT_EQ(nk.imag_formula, QStringLiteral("((("));
    EXPECT_EQ(nk.imag_function, nullptr);
    // The imaginary formula did not parse and counts as k = 0; the real one is C2 = 7, so chi is 7
    // * 7 = 49.
    EXPECT_EQ(chi(nk, 10.0f), std::complex<double>(49, 0));
    EXPECT_EQ(topics, (std::vector<int32_t>{2221, 2221}));
}

TEST(formula_dialogs, background_cancel_and_the_dialogs_look_tidy)
{
    scripted_modal_runner runner;
    // The typed 3 must not reach the term: on Cancel the real part stays 1 and the user is told
    // so.
    runner.queue([](QDialog& d) {
        auto& dialog = dynamic_cast<Tdielectric_background_dialog&>(d);
        EXPECT_EQ(dialog.real_part_editor->text(), QStringLiteral(" 1.0000000"));
        type_into(dialog.real_part_editor, QStringLiteral("3"));
        click(dialog.CancelBtn);
    });
    dielectric_background background;
    background.edit(nullptr);
    EXPECT_EQ(background.real_p, 1.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Cancelled"});

    expect_tidy({new Tdielectric_background_dialog(), new Tfree_dialog(), new Tliberty_dialog()});
}
