/*
 * Checks the list of susceptibility terms and the dielectric function model that sums it, in an
 * older and a newer twin. Typed tests run one body on both twins and pick the expected result by
 * old_model where the two differ. Terms enter the list through new_item; the model turns their sum
 * into real_data and imag_data in recalc, or in update_data when the list's data_changed flag is
 * up. Code that writes a term's field directly has to raise that flag or call recalc itself. The
 * stream tests set the global file_object_version before load_config and restore it afterwards.
 */
#include "materials/df_model.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "materials/oscillator_terms.h"
#include "materials/susceptibility_controller.h"
#include "objects/tests/complex_field_test_support.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace df_model_test {

// ---- Both twins ----

template <class List>
std::unique_ptr<List> make_list()
{
    // The older list has a constructor without arguments, the newer one takes its name. Only the
    // branch that fits List is instantiated, so neither twin needs the other's constructor.
    if constexpr (List::old_model)
        return std::make_unique<List>();
    else
        return std::make_unique<List>(QStringLiteral("Susceptibilities"));
}

// Appends a term of the kind and gives it back.
template <class Term, class List>
Term& append(List& list, const char* type_text)
{
    // Row 0 is the heading, and with it as the current row new_item puts the term at the end,
    // where the next line looks for it. A test that needs another current row must set grid_row
    // after calling this.
    list.grid_row = 0;
    list.new_item(QLatin1String(type_text));
    auto* made = dynamic_cast<Term*>(list.term(list.count() - 1));
    EXPECT_NE(made, nullptr);
    return *made;
}

// The fields are written directly, which does not raise the list's data_changed. The damping keeps
// its initial value, and an empty name leaves the term the name it was made with.
template <class List>
damp_harm_osc& append_harmonic(List& list, float position, float strength, const QString& name = QString())
{
    auto& osc = append<damp_harm_osc>(list, "Harmonic oscillator");
    osc.omega_to = position;
    osc.omega_p = strength;
    if (!name.isEmpty())
        osc.change_name(name);
    return osc;
}

template <class List>
QStringList term_names(const List& list)
{
    QStringList names;
    for (int32_t i = 0; i < list.count(); ++i)
        names << list.term(i)->name();
    return names;
}

// Restores the generations after a test.
struct generation_guard {
    // A destructor also runs when a failed ASSERT leaves the test early. It sets fixed values and
    // does not bring back what was there when the guard was made.
    ~generation_guard()
    {
        program_object_version = current_program_object_version;
        file_object_version = 0.0f;
    }
};

// ---- The term list ----

template <class List>
class SusceptibilityControllerTwins : public ::testing::Test {};
using term_lists = ::testing::Types<Tsusceptibility_controller, nv_susceptibility_controller>;
TYPED_TEST_SUITE(SusceptibilityControllerTwins, term_lists);

TYPED_TEST(SusceptibilityControllerTwins, NewTermsGoBeforeTheCurrentRowAndUnknownKindsAreReported)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    // Column 0 holds the row names, 1 the name, 2 the type, and six pairs of parameter and value
    // fill the rest: 3 + 6 * 2 = 15.
    EXPECT_EQ(list.col_count, 15);
    for (const char* name : {"a", "b", "c"})
        append_harmonic(list, 1000, 500, QLatin1String(name));
    // Rows count from 1 and terms from 0, so row 2 is "b" and the new term takes index 1. The four
    // terms and the heading then make row_count 5.
    list.grid_row = 2;
    list.new_item(QStringLiteral("Drude model"));
    EXPECT_EQ(term_names(list), (QStringList{"a", "DR", "b", "c"}));
    EXPECT_EQ(list.row_count, 5);
    EXPECT_EQ(list.term(1)->owner, static_cast<generic_keldo_object*>(&list));

    // Neither a separator line nor a kind in the wrong case makes a term: kinds are compared with
    // regard to case.
    for (const QString& unknown : {QStringLiteral("----------------------"), QStringLiteral("drude model")}) {
        list.new_item(unknown);
        EXPECT_EQ(scripted_dialogs().messages().last(),
                  QStringLiteral("Warning: Object of type ") + unknown + QStringLiteral(" could not be created!"));
    }
    EXPECT_EQ(list.count(), 4);
}

TYPED_TEST(SusceptibilityControllerTwins, SumsTermsPointByPointAndOverTheGridAlike)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    append<drude_model>(list, "Drude model");
    append_harmonic(list, 1200, 800);
    append<kim_osc>(list, "Kim oscillator");
    const std::vector<float> nu{100.0f, 999.0f, 1200.0f, 5000.0f};
    // Starting from 7 shows that the grid call overwrites its output and does not add to it.
    std::vector<float> re(nu.size(), 7.0f), im(nu.size(), 7.0f);
    list.calculate_suscept_on_grid(nu, re, im);
    for (size_t i = 0; i < nu.size(); ++i) {
        // The comparisons below are exact, so the list has to start from 0 and add in term order
        // like this loop; float sums can change with the order.
        float expected_re = 0.0f, expected_im = 0.0f;
        for (int32_t t = 0; t < list.count(); ++t) {
            float r, m;
            list.term(t)->calc(nu[i], r, m);
            expected_re += r;
            expected_im += m;
        }
        float point_re, point_im;
        list.calculate_suscept(nu[i], point_re, point_im);
        EXPECT_EQ(point_re, expected_re);
        EXPECT_EQ(point_im, expected_im);
        EXPECT_EQ(re[i], expected_re);
        EXPECT_EQ(im[i], expected_im);
        // None of these terms needs a KKR step, as kkr_check confirms below, so the sum without
        // such terms equals the full one.
        list.calculate_non_kkr_suscept(nu[i], point_re, point_im);
        EXPECT_EQ(point_re, expected_re);
    }
    EXPECT_FALSE(list.kkr_check());
    EXPECT_EQ(list.kkr_imag_part(1000.0f), 0.0f);
}

TYPED_TEST(SusceptibilityControllerTwins, ElectricalValuesComeFromTheFreeCarrierTerms)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    EXPECT_EQ(list.conductivity(), 0.0f);
    // With no free carriers the conductivity is 0, and 1e20 stands in for the division by zero.
    EXPECT_EQ(list.resistivity(), 1e20f);
    EXPECT_EQ(list.mobility(), 0.0f);

    auto& drude = append<drude_model>(list, "Drude model");
    drude.omega_p = 10000;
    drude.omega_tau = 100;
    // The conductivity is omega_p squared over 59.9 times omega_tau: 1e8 / 5990 = 16694.49. The
    // mobility is 9333.9849 / 100, and the concentration 1e8 * 11.16e13 / 1e21 = 11.16.
    EXPECT_NEAR(list.conductivity(), 1e8 / (100 * 59.9), 0.01);
    EXPECT_NEAR(list.conductivity(), 16694.0, 0.5);
    EXPECT_FLOAT_EQ(list.mobility(), 93.339849f);
    EXPECT_FLOAT_EQ(list.carrier_concentration(), 11.16f);
    EXPECT_FLOAT_EQ(list.resistivity(), 1.0f / list.conductivity());

    auto& extended = append<ext_drude_model>(list, "Extended Drude model");
    extended.omega_p = 5000;
    extended.omega_tau_low = 200;
    extended.effective_mass = 0.5f;
    // Conductivities add up: 16694.49 + 2086.81 = 18781.30. Concentrations do too, weighted by the
    // effective mass: (1e8 + 2.5e7 * 0.5) * 11.16e13 / 1e21 = 12.555. The mobility is no sum:
    // 9333.9849 / 200 / 0.5 is 93.339849, the same value as before the second term.
    EXPECT_NEAR(list.conductivity(), 1e8 / (100 * 59.9) + 2.5e7 / (200 * 59.9), 0.01);
    EXPECT_FLOAT_EQ(list.mobility(), 9333.9849f / 200 / 0.5f);
    EXPECT_FLOAT_EQ(list.carrier_concentration(), (1e8f * 11.16e13f + 2.5e7f * 11.16e13f * 0.5f) / 1e21f);
}

TYPED_TEST(SusceptibilityControllerTwins, FindsNamesAndOnlyTheNewerListTheNearestOscillator)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    QString found;
    int32_t index = 7;
    append<drude_model>(list, "Drude model");
    // A Drude term has no position to compare, so the search finds nothing and must overwrite the
    // 7 in index with -1.
    list.find_oscillator(1100, spec_unit_type::wavenumber, found, index);
    EXPECT_EQ(found, QStringLiteral("---"));
    EXPECT_EQ(index, -1);

    append_harmonic(list, 1000, 500, QStringLiteral("First"));
    append_harmonic(list, 1200, 500, QStringLiteral("Second"));
    // 1100 lies 100 from both oscillators, and the first one wins the tie. The number is compared
    // as it stands although the unit is nanometer; converted, it would be about 9091 and nearer to
    // "Second". Index 1 counts from 0, after the Drude term.
    list.find_oscillator(1100, spec_unit_type::nanometer, found, index);
    EXPECT_EQ(found, TypeParam::old_model ? QStringLiteral("---") : QStringLiteral("First"));
    EXPECT_EQ(index, TypeParam::old_model ? -1 : 1);
    list.find_oscillator(1190, spec_unit_type::wavenumber, found, index);
    EXPECT_EQ(index, TypeParam::old_model ? -1 : 2);

    // index_by_name counts from 1, while index_of_object counts from 0. The caller passes the name
    // in lower case: "second" finds the term "Second", but "Second" itself finds nothing.
    EXPECT_EQ(list.index_by_name(QStringLiteral("dr")), 1);
    EXPECT_EQ(list.index_by_name(QStringLiteral("second")), 3);
    EXPECT_EQ(list.index_by_name(QStringLiteral("Second")), -1);
    EXPECT_EQ(list.index_of_object(list.term(2)), 2);
    EXPECT_EQ(list.index_of_object(&list), -1);
}

TYPED_TEST(SusceptibilityControllerTwins, SortsByTheNameBytes)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    for (const char* name : {"b", "A", "a", "Ab"})
        append_harmonic(list, 1000, 500, QLatin1String(name));
    list.sort_susceptibilities();
    // Upper-case letters have smaller byte values than lower-case ones, so "Ab" comes before "a",
    // and a name comes before its own extensions.
    EXPECT_EQ(term_names(list), (QStringList{"A", "Ab", "a", "b"}));
    list.set_default_names();
    // The default name of a harmonic oscillator is its position, here 1000 filled up with blanks
    // to eight characters.
    EXPECT_EQ(list.term(0)->name(), QStringLiteral("    1000"));
}

TYPED_TEST(SusceptibilityControllerTwins, RemovesWeakOscillatorsAsEachTwinDoes)
{
    struct strength_case {
        std::vector<float> strengths;
        QStringList newer_keeps;
        QStringList older_keeps;
    };
    // At threshold 100 the newer list drops 50 and 20 wherever they stand. The older one drops 50
    // from the first case, stops at 500 and so keeps 20; in the third case it stops at once and
    // keeps 50.
    const strength_case cases[] = {
        {{50, 500, 20}, {"500"}, {"500", "20"}},
        {{50, 20}, {}, {}},
        {{500, 50}, {"500"}, {"500", "50"}},
    };
    for (const strength_case& c : cases) {
        auto made = make_list<TypeParam>();
        TypeParam& list = *made;
        for (const float strength : c.strengths)
            append_harmonic(list, 1000, strength, integer_to_string(int32_t(strength), 0));
        list.remove_weak_oscillators(100);
        EXPECT_EQ(term_names(list), TypeParam::old_model ? c.older_keeps : c.newer_keeps);
        // An emptied list keeps two rows, the heading and one blank row, so the count of rows
        // never falls below 2.
        EXPECT_EQ(list.row_count, std::max(2, list.count() + 1));
    }

    // Only harmonic, Brendel and Kim oscillators are weighed; the older list stops at its first
    // strong oscillator.
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    append_harmonic(list, 1000, 50, QStringLiteral("weak 1"));
    append<drude_model>(list, "Drude model").omega_p = 1;
    append_harmonic(list, 1000, 500, QStringLiteral("strong"));
    append_harmonic(list, 1000, 20, QStringLiteral("weak 2"));
    // The limit itself is kept: in the newer list 99.9 goes while the Brendel oscillator with
    // exactly 100 stays.
    append<kim_osc>(list, "Kim oscillator").omega_p = 99.9f;
    append<brendel_osc>(list, "Brendel oscillator").omega_p = 100;
    list.remove_weak_oscillators(100);
    EXPECT_EQ(term_names(list), TypeParam::old_model ? (QStringList{"DR", "strong", "weak 2", "KO", "BO"})
                                                     : (QStringList{"DR", "strong", "BO"}));
}

TYPED_TEST(SusceptibilityControllerTwins, WeakOscillatorDialogTakesOnlyPositiveNumbers)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    append_harmonic(list, 1000, 50);
    // Text that is no number, zero and a negative number are refused alike: the message repeats
    // the input, and neither the terms nor the stored threshold changes.
    for (const char* refused : {"abc", "0", "-5"}) {
        scripted_dialogs().queue_text(QLatin1String(refused));
        list.remove_weak_oscillators_dialog();
        EXPECT_EQ(scripted_dialogs().messages().last(),
                  QStringLiteral("Threshold for oscillator strength: ") + QLatin1String(refused) +
                      QStringLiteral(".  This value is not accepted. Please try again!"));
    }
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.weak_oscillator_threshold, 0.0f);
    scripted_dialogs().queue_text(QStringLiteral("100"));
    list.remove_weak_oscillators_dialog();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.weak_oscillator_threshold, 100.0f);
}

TYPED_TEST(SusceptibilityControllerTwins, TableShowsParametersSideBySideAndTakesTypedValues)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    auto& osc = append_harmonic(list, 1000, 500);
    EXPECT_EQ(list.column_name(1), QStringLiteral("Name"));
    EXPECT_EQ(list.column_name(2), QStringLiteral("Type"));
    EXPECT_EQ(list.column_name(7), QStringLiteral("Param."));
    EXPECT_EQ(list.column_name(8), QStringLiteral("Value"));
    EXPECT_EQ(list.row_name(1), QStringLiteral("  1"));
    EXPECT_EQ(list.cell_name(1, 2), QStringLiteral("Harmonic oscillator"));
    // Parameter n has its explanation in column 2n + 1 and its value in column 2n + 2, so
    // parameter 2 is shown in column 6.
    EXPECT_EQ(list.cell_name(1, 3), osc.explanation_string(1));
    EXPECT_EQ(list.cell_name(1, 6), osc.parameter_string(2));
    EXPECT_EQ(list.cell_name(2, 1), QString());
    EXPECT_EQ(list.cell_color(1, 3), osc.color_in_list);
    EXPECT_EQ(list.cell_color(0, 3), color_ref(0xFF00000F));
    list.save_color(0x123456, 1);
    EXPECT_EQ(osc.color_in_list, color_ref(0x123456));

    // gridSetEditText takes column before row, the reverse of cell_name. Names are cut to 30
    // characters.
    list.gridSetEditText(1, 1, QString(40, u'x'));
    EXPECT_EQ(osc.name(), QString(30, u'x'));
    // The flag is lowered first so that the refused text can be seen to leave it down; the
    // accepted number then raises it, which is what tells a model to recompute.
    list.data_changed = false;
    list.gridSetEditText(6, 1, QStringLiteral("abc"));
    EXPECT_EQ(osc.omega_p, 500.0f);
    EXPECT_FALSE(list.data_changed);
    list.gridSetEditText(6, 1, QStringLiteral("750.5"));
    EXPECT_EQ(osc.omega_p, 750.5f);
    EXPECT_TRUE(list.data_changed);
    // The type column ignores typed text, since the type follows from the class of the term.
    list.gridSetEditText(2, 1, QStringLiteral("12"));
    EXPECT_EQ(osc.type_spec.text(), QStringLiteral("Harmonic oscillator"));
}

TYPED_TEST(SusceptibilityControllerTwins, ReportWritesTheTableOnTheObjectInfoSheet)
{
    auto made = make_list<TypeParam>();
    TypeParam& list = *made;
    auto& osc = append_harmonic(list, 1000.123f, 500);
    append<drude_model>(list, "Drude model");
    complex_field_test_support::cell_workbook book;
    list.write_report(&book, 1);
    // Cells are keyed by row and column from 1. The table sits three rows below and one column
    // right of its grid place: the heading row 0 goes to sheet row 3, and grid cell (1, 4), the
    // first value, to (4, 5).
    EXPECT_EQ(book.cells.value({1, 1}), list.name());
    EXPECT_EQ(book.cells.value({3, 2}), QStringLiteral("Name"));
    EXPECT_EQ(book.cells.value({4, 1}), QStringLiteral("  1"));
    EXPECT_EQ(book.cells.value({4, 2}), osc.name());
    EXPECT_EQ(book.cells.value({5, 3}), QStringLiteral("Drude model"));
    // Parameter columns hold the shown values as numbers.
    float written = 0, shown = 0;
    ASSERT_TRUE(number_from_string(book.cells.value({4, 5}), written));
    ASSERT_TRUE(number_from_string(osc.parameter_string(1).trimmed(), shown));
    EXPECT_EQ(written, shown);
    EXPECT_NEAR(written, 1000.123f, 0.5f);
}

// The older list stores its terms as the newer one does: each reads what the other wrote.
TEST(SusceptibilityControllerTest, BothTwinsReadTheOthersTerms)
{
    const generation_guard restore;
    Tsusceptibility_controller older;
    append<drude_model>(older, "Drude model").omega_p = 4321;
    append_harmonic(older, 777, 55, QStringLiteral("h"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    older.store_config(buffer);
    buffer.seek(0);
    // store_config wrote in the program's generation, so the reader must be told the same one
    // before load_config.
    file_object_version = program_object_version;
    nv_susceptibility_controller newer(QStringLiteral("Susceptibilities"));
    newer.load_config(buffer);
    EXPECT_EQ(term_names(newer), term_names(older));
    EXPECT_EQ(dynamic_cast<drude_model*>(newer.term(0))->omega_p, 4321.0f);

    append<kim_osc>(newer, "Kim oscillator").sigma = 0.3f;
    // The buffer is written again from its start. The stream now has one term more than the first,
    // and loading it replaces the two terms of the older list instead of adding to them.
    buffer.seek(0);
    newer.store_config(buffer);
    buffer.seek(0);
    older.load_config(buffer);
    EXPECT_EQ(term_names(older), (QStringList{"DR", "h", "KO"}));
    EXPECT_EQ(dynamic_cast<kim_osc*>(older.term(2))->sigma, 0.3f);
}

TEST(SusceptibilityControllerTest, ReportIsReadBackIntoTheSameParameters)
{
    nv_susceptibility_controller list(QStringLiteral("Susceptibilities"));
    auto& osc = append_harmonic(list, 1000.123f, 500);
    auto& drude = append<drude_model>(list, "Drude model");
    drude.omega_p = 12345.678f;
    complex_field_test_support::cell_workbook book;
    list.write_report(&book, 1);

    // Both values are spoiled so that they can only come back from the report. They return as
    // rounded for display, not as the original floats, and in the same term objects, so the
    // references stay usable.
    osc.omega_to = 1;
    drude.omega_p = 2;
    list.data_changed = false;
    list.read_data_from_report(&book, 1);
    float shown_to, shown_p;
    ASSERT_TRUE(number_from_string(osc.parameter_string(1).trimmed(), shown_to));
    ASSERT_TRUE(number_from_string(drude.parameter_string(1).trimmed(), shown_p));
    EXPECT_NEAR(osc.omega_to, 1000.123f, 0.5f);
    EXPECT_EQ(osc.omega_to, shown_to);
    EXPECT_NEAR(drude.omega_p, 12345.678f, 0.5f);
    EXPECT_EQ(drude.omega_p, shown_p);
    EXPECT_EQ(osc.omega_p, 500.0f);
    EXPECT_TRUE(list.data_changed);
}

TEST(SusceptibilityControllerTest, OlderListColoursParametersAndCountsDataTerms)
{
    Tsusceptibility_controller list;
    append<drude_model>(list, "Drude model").color_in_list = 0x111111;
    append_harmonic(list, 1000, 500).color_in_list = 0x222222;
    // Parameters are numbered from 1 across the list: the Drude term has 1 and 2, the harmonic
    // oscillator 3 to 5. Number 6 belongs to no term and gets the grey default.
    EXPECT_EQ(list.parameter_color(1, 1), color_ref(0x111111));
    EXPECT_EQ(list.parameter_color(2, 1), color_ref(0x111111));
    EXPECT_EQ(list.parameter_color(3, 1), color_ref(0x222222));
    EXPECT_EQ(list.parameter_color(5, 1), color_ref(0x222222));
    EXPECT_EQ(list.parameter_color(6, 1), color_ref(0xC0C0C0));
    EXPECT_EQ(list.number_of_data_fields(), 0);
}

// ---- The model ----

template <class Model>
class DfModelTwins : public ::testing::Test {};
using models = ::testing::Types<Tdf_model, nv_df_model>;
TYPED_TEST_SUITE(DfModelTwins, models);

TYPED_TEST(DfModelTwins, NewModelHas500PointsFrom200To2500NmAndNoTerms)
{
    auto model = make_model<TypeParam>(QStringLiteral("m"));
    EXPECT_EQ(model->type_spec.text(), QStringLiteral("Dielectric function model"));
    EXPECT_EQ(model->no_points, 500);
    EXPECT_EQ(model->min, 200.0f);
    EXPECT_EQ(model->max, 2500.0f);
    EXPECT_EQ(model->spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(model->suscept_list->count(), 0);
    EXPECT_EQ(model->suscept_list->name(), QStringLiteral("Susceptibilities"));
    EXPECT_EQ(model->suscept_list->forwarding_owner(), static_cast<generic_keldo_object*>(model.get()));
    EXPECT_EQ(model->no_of_fit_parameters(), 0);
    // Without terms it is vacuum over the whole range, not only on the points the complex field
    // began with.
    EXPECT_EQ(model->real_data, std::vector<float>(500, 1.0f));
    EXPECT_EQ(model->imag_data, std::vector<float>(500, 0.0f));
}

TYPED_TEST(DfModelTwins, EpsIsThePlainSumOfTheTermsWithoutAOne)
{
    auto model = make_model<TypeParam>(QStringLiteral("m"));
    auto& drude = append<drude_model>(*model->suscept_list, "Drude model");
    drude.omega_p = 20000;
    drude.omega_tau = 300;
    model->recalc();
    EXPECT_TRUE(model->data_changed);
    // The exact match would fail if the model added 1 to the sum. Any constant background has to
    // come from a term, unlike in a model without terms, whose eps is 1.
    for (int32_t i : {0, 123, 499}) {
        float re, im;
        drude.calc(model->wavenumber_from_point(i), re, im);
        EXPECT_EQ(model->real_data[size_t(i)], re) << i;
        EXPECT_EQ(model->imag_data[size_t(i)], im) << i;
    }
    EXPECT_LT(model->real_data[499], 0.0f);
}

TYPED_TEST(DfModelTwins, WithoutTermsAModelIsVacuumOverItsWholeRange)
{
    auto model = make_model<TypeParam>(QStringLiteral("m"));
    append_harmonic(*model->suscept_list, 20000, 30000);
    model->recalc();
    // Makes sure eps has left the vacuum value, or the checks after the deletion would prove
    // nothing.
    ASSERT_NE(model->real_data[100], 1.0f);
    model->suscept_list->grid_row = 1;
    model->suscept_list->delete_item();
    EXPECT_EQ(model->suscept_list->count(), 0);
    EXPECT_TRUE(model->suscept_list->data_changed);
    // Lowered here to show that update_data raises it again after recomputing, while it takes the
    // list's own flag down.
    model->data_changed = false;
    model->update_data();
    EXPECT_FALSE(model->suscept_list->data_changed);
    EXPECT_EQ(model->real_data, std::vector<float>(500, 1.0f));
    EXPECT_EQ(model->imag_data, std::vector<float>(500, 0.0f));
    EXPECT_TRUE(model->data_changed);
    // A wider grid is vacuum on its new points too.
    model->set_range(100.0f, 3000.0f, 700, spec_unit_type::nanometer);
    EXPECT_EQ(model->real_data, std::vector<float>(700, 1.0f));
    EXPECT_EQ(model->imag_data, std::vector<float>(700, 0.0f));
}

TYPED_TEST(DfModelTwins, UpdateDataRecomputesOnlyAfterAChangeOfTheTerms)
{
    auto model = make_model<TypeParam>(QStringLiteral("m"));
    auto& osc = append_harmonic(*model->suscept_list, 20000, 30000);
    model->recalc();
    const float before = model->real_data[100];
    osc.omega_p = 1000;
    // The strength was changed behind the list's back, so its flag is down and update_data keeps
    // the old eps. Raising the flag by hand brings the change in.
    model->update_data();
    EXPECT_EQ(model->real_data[100], before);
    model->suscept_list->data_changed = true;
    model->update_data();
    EXPECT_NE(model->real_data[100], before);
}

TYPED_TEST(DfModelTwins, FitParametersAreNumberedAcrossTheTerms)
{
    auto made = make_model<TypeParam>(QStringLiteral("Film"));
    TypeParam& model = *made;
    auto& drude = append<drude_model>(*model.suscept_list, "Drude model");
    auto& osc = append_harmonic(*model.suscept_list, 1000, 500, QStringLiteral("Osc"));
    auto& gervais = append<gervais_osc>(*model.suscept_list, "Gervais oscillators");
    // The numbers below rest on these counts: the Drude term has parameters 1 and 2, the
    // oscillator 3 to 5, the Gervais term 6. An offset is the count before a term, so parameter 4
    // is number 4 - 2 = 2 of the oscillator, its strength.
    ASSERT_EQ(drude.no_of_fit_parameters(), 2);
    ASSERT_EQ(osc.no_of_fit_parameters(), 3);
    ASSERT_EQ(gervais.no_of_fit_parameters(), 1);
    EXPECT_EQ(model.no_of_fit_parameters(), 6);

    EXPECT_EQ(model.name_of_fit_parameter(4), QStringLiteral("Film: ") + osc.name_of_fit_parameter(2));
    EXPECT_EQ(model.name_of_fit_parameter(2), QStringLiteral("Film: ") + drude.name_of_fit_parameter(2));
    EXPECT_EQ(model.susceptibility_offset(&gervais), 5);
    EXPECT_EQ(model.susceptibility_offset(&drude), 0);

    model.set_fit_parameter(4, 654);
    EXPECT_EQ(osc.omega_p, 654.0f);
    int32_t decimals = 0;
    float value = 0;
    model.get_fit_parameter(4, decimals, value);
    EXPECT_EQ(value, 654.0f);
    int32_t offset = -1;
    EXPECT_EQ(model.get_susceptibility(6, offset), &gervais);
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(model.get_susceptibility(7, offset), nullptr);

    // The outputs are preset to other values to show that a number outside 1 to 6 still writes
    // them: four decimals and the value 0.
    for (const int32_t outside : {0, 7}) {
        decimals = 0;
        value = 9;
        model.get_fit_parameter(outside, decimals, value);
        EXPECT_EQ(decimals, 4);
        EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(model.name_of_fit_parameter(outside), QStringLiteral("Noname"));
    }
}

TEST(DfModelTest, ParametersOfOneTermAreAnsweredByTermIndex)
{
    nv_df_model model(QStringLiteral("Film"));
    append<drude_model>(*model.suscept_list, "Drude model");
    auto& osc = append_harmonic(*model.suscept_list, 1000, 654, QStringLiteral("Osc"));
    // Terms count from 0 and their parameters from 1. Index 2 is past the last term and yields 0
    // parameters. The name comes back without the "Film: " prefix that the model-wide numbering
    // adds.
    EXPECT_EQ(model.number_of_fit_parameters_of_susceptibility(1), 3);
    EXPECT_EQ(model.number_of_fit_parameters_of_susceptibility(2), 0);
    EXPECT_EQ(model.name_of_fit_parameter_of_susceptibility(1, 2), osc.name_of_fit_parameter(2));
    EXPECT_EQ(model.value_of_fit_parameter_of_susceptibility(1, 2), 654.0f);
}

TYPED_TEST(DfModelTwins, ElectricalRequestsAreAnsweredByTheirBeginning)
{
    auto model = make_model<TypeParam>(QStringLiteral("m"));
    auto& drude = append<drude_model>(*model->suscept_list, "Drude model");
    drude.omega_p = 10000;
    drude.omega_tau = 100;
    struct request {
        const char* text;
        float expected;
        float tolerance;
    };
    // Case does not matter, and words after the known beginning are ignored, as in "carrier
    // concentration of the film". The resistivity is 1 / 16694.49, about 5.99e-5, hence its much
    // smaller tolerance.
    for (const request& r : {request{"CONDUCTIVITY", 16694.0f, 0.5f}, request{"MOBILITY", 93.339849f, 1e-4f},
                             request{"CARRIER CONCENTRATION", 11.16f, 1e-5f},
                             request{"carrier concentration of the film", 11.16f, 1e-5f},
                             request{"Resistivity", 1.0f / 16694.49f, 1e-8f}}) {
        float number = 0;
        EXPECT_TRUE(model->evaluate_request(QLatin1String(r.text), number)) << r.text;
        EXPECT_NEAR(number, r.expected, r.tolerance) << r.text;
    }
    EXPECT_FLOAT_EQ(model->conductivity(), model->suscept_list->conductivity());
    EXPECT_FLOAT_EQ(model->mobility(), 93.339849f);
    float number = 0;
    // "carrier" is too short to match the full request. Requests that are not electrical are still
    // answered by the model.
    EXPECT_FALSE(model->evaluate_request(QStringLiteral("carrier"), number));
    EXPECT_TRUE(model->evaluate_request(QStringLiteral("n at 500 nm"), number));
}

TYPED_TEST(DfModelTwins, AddedKimOscillatorIsAppendedAndComputed)
{
    auto model = make_model<TypeParam>(QStringLiteral("Film"));
    append<drude_model>(*model->suscept_list, "Drude model");
    // With row 1 current, new_item would insert before the Drude term. The call has to append all
    // the same and to refresh eps, as no recalc or update_data follows here.
    model->suscept_list->grid_row = 1;
    model->add_kim_oscillator(QStringLiteral("x"), 1000, 500, 50, 0.01f);
    ASSERT_EQ(model->suscept_list->count(), 2);
    auto* kim = dynamic_cast<kim_osc*>(model->suscept_list->term(1));
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(kim->omega_to, 1000.0f);
    EXPECT_EQ(kim->sigma, 0.01f);
    float re, im;
    model->suscept_list->calculate_suscept(model->wavenumber_from_point(10), re, im);
    EXPECT_EQ(model->real_data[10], re);
    EXPECT_EQ(model->imag_data[10], im);
}

TEST(DfModelTest, KimCommandAppendsAKimOscillatorAndRecomputes)
{
    nv_df_model model(QStringLiteral("Film"));
    append<drude_model>(*model.suscept_list, "Drude model");
    model.suscept_list->grid_row = 1;
    EXPECT_TRUE(model.object_command(QStringLiteral("film"), QStringLiteral("add kim oscillator,x,1000,500,50,0.01")));
    ASSERT_EQ(model.suscept_list->count(), 2);
    auto* kim = dynamic_cast<kim_osc*>(model.suscept_list->term(1));
    ASSERT_NE(kim, nullptr);
    EXPECT_EQ(kim->omega_to, 1000.0f);
    EXPECT_EQ(kim->omega_p, 500.0f);
    EXPECT_EQ(kim->omega_tau, 50.0f);
    EXPECT_EQ(kim->sigma, 0.01f);
    // The second field of the command, "x", does not become the term's name.
    EXPECT_EQ(kim->name(), QStringLiteral("KO"));
    float re, im;
    model.suscept_list->calculate_suscept(model.wavenumber_from_point(10), re, im);
    EXPECT_EQ(model.real_data[10], re);

    // The upper-case command is answered with true but adds no term: the count is still 2 after it
    // and after the command for another object, which is answered with false.
    EXPECT_TRUE(model.object_command(QStringLiteral("Film"), QStringLiteral("ADD KIM OSCILLATOR,x,1000,500,50,0.01")));
    EXPECT_FALSE(model.object_command(QStringLiteral("Other"), QStringLiteral("add kim oscillator,x,1,2,3,4")));
    EXPECT_EQ(model.suscept_list->count(), 2);
    // Numeric fields may be expressions: 2^3 gives the strength 8.
    EXPECT_TRUE(model.object_command(QStringLiteral("Film"), QStringLiteral("add kim oscillator,y,500*2,2^3,50,1")));
    EXPECT_EQ(dynamic_cast<kim_osc*>(model.suscept_list->term(2))->omega_p, 8.0f);
}

TYPED_TEST(DfModelTwins, StreamKeepsTheTermsInOrderWhateverTheCurrentRow)
{
    const generation_guard restore;
    auto model = make_model<TypeParam>(QStringLiteral("Film"));
    append<drude_model>(*model->suscept_list, "Drude model").omega_p = 4321;
    append_harmonic(*model->suscept_list, 777, 55, QStringLiteral("h"));
    append<kim_osc>(*model->suscept_list, "Kim oscillator").sigma = 0.3f;
    model->set_range(300, 900, 50, spec_unit_type::nanometer);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    model->store_config(buffer);

    // The target holds a term and has row 1 current. Inserting loaded terms before that row would
    // change their order, and keeping the old term would add a fourth name.
    auto copy = make_model<TypeParam>(QStringLiteral("other"));
    append_harmonic(*copy->suscept_list, 1, 1);
    copy->suscept_list->grid_row = 1;
    buffer.seek(0);
    file_object_version = program_object_version;
    copy->load_config(buffer);
    EXPECT_EQ(copy->name(), QStringLiteral("Film"));
    EXPECT_EQ(term_names(*copy->suscept_list), term_names(*model->suscept_list));
    EXPECT_EQ(dynamic_cast<drude_model*>(copy->suscept_list->term(0))->omega_p, 4321.0f);
    EXPECT_EQ(dynamic_cast<kim_osc*>(copy->suscept_list->term(2))->sigma, 0.3f);
    EXPECT_EQ(copy->no_points, 50);
    // Loading leaves eps to the next update_data. The source was computed in set_range, so both
    // hold sums over the same 50 points.
    EXPECT_TRUE(copy->suscept_list->data_changed);
    copy->update_data();
    EXPECT_EQ(copy->real_data, model->real_data);
}

TYPED_TEST(DfModelTwins, OnlyTheNewerModelWarnsWhenSavingBelowATermsGeneration)
{
    auto model = make_model<TypeParam>(QStringLiteral("Film"));
    append<debye_relaxation>(*model->suscept_list, "Debye relaxation").change_name(QStringLiteral("relax"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // Within this block the program writes as generation 3.5, below the 3.63 that the Debye
        // term asks for. The newer model warns but still writes the stream; after the block the
        // same save brings no message.
        const program_generation_scope older(3.5f);
        model->store_config(buffer);
    }
    const QStringList expected =
        TypeParam::old_model
            ? QStringList{}
            : QStringList{QStringLiteral("Warning! Unsafe file created.\n\rrelax requires at least object generation "
                                         "3.63000 for proper file saving.")};
    EXPECT_EQ(scripted_dialogs().messages(), expected);
    EXPECT_GT(buffer.size(), 0);
    scripted_dialogs().clear();
    buffer.seek(0);
    model->store_config(buffer);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TYPED_TEST(DfModelTwins, TreeShowsTheModelWithItsTermList)
{
    const bool former = use_treeview;
    // The switch is global, so it is put back at the end. The inner block destroys the models
    // first and the tree after them, while the switch is still on.
    use_treeview = true;
    {
        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Materials")});
        auto model = make_model<TypeParam>(QStringLiteral("Film"));
        append<drude_model>(*model->suscept_list, "Drude model");
        append_harmonic(*model->suscept_list, 1000, 500, QStringLiteral("h"));
        model->create_treeview_item(root);
        ASSERT_EQ(root->childCount(), 1);
        QTreeWidgetItem* model_node = root->child(0);
        EXPECT_EQ(model_node->text(0), QStringLiteral("Film"));
        ASSERT_EQ(model_node->childCount(), 1);
        QTreeWidgetItem* list_node = model_node->child(0);
        EXPECT_EQ(list_node->text(0), QStringLiteral("Susceptibilities"));
        ASSERT_EQ(list_node->childCount(), 2);
        EXPECT_EQ(list_node->child(1)->text(0), QStringLiteral("h"));

        auto loose = make_model<TypeParam>(QStringLiteral("Loose"));
        // Without a parent node nothing is built, and the model and its list each report this in
        // their own words.
        loose->create_treeview_item(nullptr);
        EXPECT_EQ(scripted_dialogs().messages().value(0), QStringLiteral("Loose: No tree view item!"));
        loose->suscept_list->create_treeview_item(nullptr);
        EXPECT_EQ(scripted_dialogs().messages().value(1), QStringLiteral("Susceptibilities: No treenode generated!"));
    }
    use_treeview = former;
}

}  // namespace df_model_test
