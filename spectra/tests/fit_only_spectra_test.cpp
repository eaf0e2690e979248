/*
 * Checks three spectra that serve a fit rather than a measured optical quantity: one scores a
 * formula against a target, one sums oscillator peaks, and one takes its values from a list of
 * transitions. The tests fill in texts or append terms, call recalc and compare the result with
 * the terms evaluated separately or with numbers worked out by hand. Stream tests load the stored
 * bytes into a second object and look for the same texts or terms. The numbering of fit parameters
 * runs through the terms first and then through the spectrum's own constants.
 */
#include "materials/constant_terms.h"
#include "materials/oscillator_terms.h"
#include "spectra/function_fit.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/pure_peak_fit.h"
#include "spectra/tests/spectrum_fixture.h"

#include <QLabel>

#include <cmath>

namespace fit_only_spectra_test {

using field_test_support::generation_guard;

class FitOnlySpectra : public spectrum_test {
protected:
    // A harmonic oscillator at the position (1/cm) with strength and damping.
    static damp_harm_osc& add_oscillator(TPL_transition_controller& list, float position, float strength,
                                         float damping)
    {
        list.grid_row = list.count() + 1;  // appended
        list.new_item(QStringLiteral("Harmonic oscillator"));
        // The appended term is the last one. The list keeps it and the caller gets a reference for
        // changing it later; the cast throws if the new item is of another type.
        auto& term = dynamic_cast<damp_harm_osc&>(*list.term(list.count() - 1));
        term.omega_to = position;
        term.omega_p = strength;
        term.omega_tau = damping;
        return term;
    }
};

TEST_F(FitOnlySpectra, FunctionFitDeviationOutsideTheTarget)
{
    struct deviation_case {
        const char* function;
        const char* target;
        const char* exponent;
        float deviation;
        const char* shown;
    };
    // The deviation is the distance to the nearest end of the target raised to the exponent: 1.2
    // against 1...1.1 gives 0.1² = 0.01, and 1.05 lies inside and gives 0. Blanks around the
    // limits are ignored, and an empty function counts as 0, hence 0.5² = 0.25.
    const deviation_case cases[] = {
        {"1.2", "1...1.1", "2", 0.01f, "0.01000"},
        {"1.2", "1.5", "2", 0.09f, "0.09000"},
        {"1.05", "1...1.1", "7", 0.0f, "0.00000"},
        {"0.2*6", " 1 ... 1.1 ", "1", 0.1f, "0.10000"},
        {"", "0.5", "2", 0.25f, "0.25000"},
    };
    // One object serves all the cases, so each recalc has to replace the value and label of the
    // case before.
    auto& fit = new_kind<Tfunction_fit>("Function fit");
    for (const deviation_case& c : cases) {
        fit.function_text = QString::fromLatin1(c.function);
        fit.target_text = QString::fromLatin1(c.target);
        fit.exponent_text = QString::fromLatin1(c.exponent);
        fit.recalc();
        EXPECT_NEAR(fit.fit_deviation, c.deviation, 1e-6f) << c.function << ' ' << c.target;
        EXPECT_EQ(fit.deviation_label->text(), QString::fromLatin1(c.shown)) << c.function << ' ' << c.target;
    }
    // Left by the last case, whose function is empty. The board stays empty too, so a missing
    // function is not reported as an error.
    EXPECT_EQ(fit.value_label->text(), QStringLiteral("0.00000"));
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(FitOnlySpectra, FunctionFitTextsThatDoNotConvertGiveZeroAndABoardLine)
{
    auto& fit = new_kind<Tfunction_fit>("Function fit");
    fit.function_text = QStringLiteral("3");
    fit.target_text = QStringLiteral("1");
    fit.exponent_text = QStringLiteral("two");
    fit.recalc();
    EXPECT_EQ(fit.fit_deviation, 0.0f);
    // The function is evaluated even though the exponent cannot be read; only the deviation falls
    // back to 0.
    EXPECT_EQ(fit.function_value, 3.0f);
    fit.exponent_text = QStringLiteral("2");
    fit.target_text = QStringLiteral("low...high");
    fit.recalc();
    EXPECT_EQ(fit.fit_deviation, 0.0f);
    // One line per failed recalc, in the order of the two runs, each quoting the text that did not
    // convert.
    ASSERT_EQ(board_lines().size(), 2);
    EXPECT_TRUE(board_lines()[0].contains(QStringLiteral("exponent two")));
    EXPECT_TRUE(board_lines()[1].contains(QStringLiteral("target low...high")));
}

TEST_F(FitOnlySpectra, FunctionFitStreamKeepsItsTextsAndNeverImports)
{
    const generation_guard generations;
    auto& fit = new_kind<Tfunction_fit>("Function fit");
    EXPECT_FALSE(fit.import_measured_data);
    // Starts at index 12, just after the name, and expects zeros up to the end of the type field.
    for (size_t k = QByteArrayLiteral("Function fit").size(); k < fit.type_spec.bytes.size(); ++k)
        EXPECT_EQ(fit.type_spec.bytes[k], 0) << k;
    fit.function_text = QStringLiteral("2+2");
    fit.target_text = QStringLiteral("0.5...0.7");
    fit.exponent_text = QStringLiteral("1.5");
    // Set here and on the copy as well, so neither the stored flag nor the one present before
    // loading may survive.
    fit.import_measured_data = true;
    const QByteArray bytes = stored(fit, current_program_object_version);
    auto& copy = new_kind<Tfunction_fit>("Function fit");
    copy.import_measured_data = true;
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.function_text, fit.function_text);
    EXPECT_EQ(copy.target_text, fit.target_text);
    EXPECT_EQ(copy.exponent_text, fit.exponent_text);
    EXPECT_FALSE(copy.import_measured_data);
}

TEST_F(FitOnlySpectra, PeakFitIsTheImaginarySumOfItsPeaks)
{
    auto& fit = new_kind<TPure_peak_fit>("Pure peak fit");
    fit.set_range(1000.0f, 3000.0f, 21, spec_unit_type::wavenumber);
    // Without peaks the sum is empty, which gives zeros, and the six parameters are the spectrum's
    // own constants.
    fit.recalc();
    for (float value : fit.y_data)
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(fit.no_of_fit_parameters(), 6);

    damp_harm_osc& first = add_oscillator(*fit.peaks, 1500.0f, 800.0f, 50.0f);
    damp_harm_osc& second = add_oscillator(*fit.peaks, 2500.0f, 400.0f, 80.0f);
    fit.recalc();
    for (int32_t i = 0; i < fit.no_points; ++i) {
        // The terms are evaluated at the spectrum's own grid, 1000 to 3000 in steps of 100, so
        // point 5 is 1500. The real parts are computed along with the others but do not enter the
        // sum.
        const float wn = fit.wavenumber_from_point(i);
        float re1 = 0, im1 = 0, re2 = 0, im2 = 0;
        first.calc(wn, re1, im1);
        second.calc(wn, re2, im2);
        EXPECT_FLOAT_EQ(fit.y_data[size_t(i)], im1 + im2) << i;
    }
    EXPECT_GT(fit.y_data[5], 0.0f);  // at the first resonance

    // The peaks' parameters, named after the spectrum, then C1 ... C6.
    ASSERT_EQ(fit.no_of_fit_parameters(), 12);
    // Parameters count from 1 and each oscillator has three: 1 to 3 belong to the first peak, 4 to
    // 6 to the second, 7 to 12 to the constants. Number 7 is therefore names[0], and 13 is past
    // the end.
    fit.names[0] = QStringLiteral("Offset");
    EXPECT_EQ(fit.name_of_fit_parameter(7), QStringLiteral("Offset"));
    EXPECT_EQ(fit.name_of_fit_parameter(4), fit.name() + QStringLiteral(": ") + second.name_of_fit_parameter(1));
    EXPECT_EQ(fit.name_of_fit_parameter(13), QStringLiteral("Noname"));
    // Number 4 is the first parameter of the second peak, its position. The value must reach the
    // term in the list and not a copy of it.
    fit.set_fit_parameter(4, 2600.0f);
    EXPECT_EQ(second.omega_to, 2600.0f);
    fit.set_fit_parameter(8, 0.25f);
    int32_t decimals = 0;
    float value = 0;
    fit.get_fit_parameter(8, decimals, value);
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(decimals, 6);
    first.color_in_list = 0x112233;
    second.color_in_list = 0x445566;
    // With 0 as second argument a peak's parameter takes the colour of its term and a constant a
    // fixed one. With 1 the spectrum's own colour is returned, even for a parameter that belongs
    // to a peak.
    EXPECT_EQ(fit.parameter_color(3, 0), 0x112233u);
    EXPECT_EQ(fit.parameter_color(6, 0), 0x445566u);
    EXPECT_EQ(fit.parameter_color(7, 0), 12632256u);
    EXPECT_EQ(fit.parameter_color(2, 1), fit.color_in_list);
}

TEST_F(FitOnlySpectra, PeakFitStreamCarriesItsPeaks)
{
    const generation_guard generations;
    auto& fit = new_kind<TPure_peak_fit>("Pure peak fit");
    add_oscillator(*fit.peaks, 1800.0f, 500.0f, 40.0f);
    const QByteArray bytes = stored(fit, current_program_object_version);
    auto& copy = new_kind<TPure_peak_fit>("Pure peak fit");
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    ASSERT_EQ(copy.peaks->count(), 1);
    // The cast checks that the term comes back as a harmonic oscillator, not merely that some term
    // was loaded.
    EXPECT_EQ(dynamic_cast<damp_harm_osc&>(*copy.peaks->term(0)).omega_to, 1800.0f);
}

TEST_F(FitOnlySpectra, InternalEfficiencyFromItsTransitions)
{
    TPL_internal_efficiency ie;
    ie.set_range(500.0f, 700.0f, 5, spec_unit_type::nanometer);
    ie.y_data.assign(5, 0.75f);
    ie.recalc();  // no transitions: the values stay
    for (float value : ie.y_data)
        EXPECT_EQ(value, 0.75f);
    EXPECT_EQ(ie.my_PL_transitions->type_selection_texts.front(), QStringLiteral("Harmonic oscillator"));

    // An imported shape enters through the imaginary part of the imported term.
    TPL_transition_controller& list = *ie.my_PL_transitions;
    list.new_item(QStringLiteral("Imported data"));
    // An import needs exactly one imported term as its target; this list has one.
    ASSERT_TRUE(ie.list_has_unique_import_spectrum_object());
    const std::vector<float> shape{0.1f, 0.4f, 1.0f, 0.4f, 0.1f};
    // The shape is handed over with the spectrum's own range, unit and number of points, so recalc
    // meets the given values at its grid points and must return them unchanged.
    list.copy_spectrum(ie.min, ie.max, ie.no_points, ie.spectral_unit, shape);
    ie.recalc();
    for (size_t i = 0; i < shape.size(); ++i)
        EXPECT_NEAR(ie.y_data[i], shape[i], 1e-6f) << i;

    // Two imported terms: nothing is imported.
    list.grid_row = list.count() + 1;
    list.new_item(QStringLiteral("Imported data"));
    scripted_dialogs().clear();
    ie.import_data_from_clipboard();
    ie.import_data_from_file();
    // Both ways of importing stop with the same message, and the data of the first term must
    // remain as they were.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList(2, QStringLiteral("Error importing data - no unique target object found.")));
    const auto& first = dynamic_cast<imported&>(*list.term(0));
    EXPECT_EQ(first.the_df->imag_data, shape);
}

TEST_F(FitOnlySpectra, InternalEfficiencyStreamCarriesTheTransitions)
{
    const generation_guard generations;
    TPL_internal_efficiency ie;
    ie.my_PL_transitions->new_item(QStringLiteral("Harmonic oscillator"));
    ie.my_PL_transitions->new_item(QStringLiteral("Imported data"));
    const QByteArray bytes = stored(ie, current_program_object_version);
    TPL_internal_efficiency copy;
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.my_PL_transitions->count(), 2);
    // Exactly one of the two loaded terms is an imported one, which shows that the types were kept
    // and not just the number.
    EXPECT_TRUE(copy.list_has_unique_import_spectrum_object());
}

}  // namespace fit_only_spectra_test
