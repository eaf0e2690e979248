// The ellipsometry spectrum on real stacks: the quantities of every type against the closed form
// of a bare halfspace, the angle distribution, the amplitude coefficients, the two formulas, the
// deviation, requests, the exchange object and the configuration stream.
#include "spectra/ellipsometry.h"

#include "foundation/byte_stream.h"
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <complex>
#include <numbers>

using field_test_support::generation_guard;

namespace {

// Puts a halfspace of constant index 2 under the stack with no layer on it, so the simulated
// curves can be compared with the closed form in rho. The spectra belong to the fixture's list and
// get their stack there.
class Ellipsometry : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        materials.add_index(QStringLiteral("Four"), 2.0);
        stack().assign_material_to_bottom_halfspace(QStringLiteral("Four"));
    }

    // Appends a spectrum of 500, 550 and 600 nm to the list and returns a reference to it, already
    // computed. The list keeps the object, so the reference lives only as long as the entry.
    TEllipsometry& new_ellipsometry(float angle = 50.0f, uint8_t type = tan_psi_cos_delta)
    {
        spectra.new_item(QStringLiteral("Ellipsometry spectrum"));
        auto* made = dynamic_cast<TEllipsometry*>(spectra.spectrum(spectra.count() - 1));
        EXPECT_NE(made, nullptr);
        made->set_range(500.0f, 600.0f, 3, spec_unit_type::nanometer);
        set_angle(*made, angle, type);
        return *made;
    }

    // Recomputes last, so that y_data and delta_sim belong to the new angle and type when it
    // returns.
    static void set_angle(TEllipsometry& spectrum, float angle, uint8_t type)
    {
        spectrum.incidence_angle = angle;
        spectrum.spectrum_type = type;
        spectrum.parameters_to_controls();
        spectrum.recalc();
    }

    // rs and rp of air over a halfspace of index n at the angle (degrees), in the convention of the
    // stack: Delta = arg rp - arg rs of the admittances N cos(theta) / epsilon.
    static std::complex<double> rho(double n, double angle)
    {
        const double theta = angle * std::numbers::pi / 180;
        const double c = std::cos(theta);
        const double s2 = std::sin(theta) * std::sin(theta);
        // Snell's law with air above: n cos(theta) inside the halfspace is sqrt(n^2 - sin^2). For
        // n = 2 at 50 degrees this is 1.8475, giving rs = -0.4838 and rp = 0.1638, so rho =
        // -0.3386. The root needs n to be at least sin(theta).
        const double nc = std::sqrt(n * n - s2);
        const double rs = (c - nc) / (c + nc);
        const double rp = (n * n * c - nc) / (n * n * c + nc);
        return rp / rs;
    }
};

}  // namespace

TEST_F(Ellipsometry, ANewSpectrumCarriesItsDefaultMeasurement)
{
    // Built on its own, outside the list and without a stack, so these are the values of the
    // constructor alone.
    TEllipsometry spectrum;
    EXPECT_EQ(spectrum.type_spec.text(), QStringLiteral("Ellipsometry spectrum"));
    EXPECT_EQ(spectrum.no_exp_points, 100);
    EXPECT_EQ(spectrum.psi_exp, std::vector<float>(100, 0.2f));
    EXPECT_EQ(spectrum.delta_exp, std::vector<float>(100, 0.3f));
    EXPECT_EQ(spectrum.exp_min, spectrum.min);
    EXPECT_EQ(spectrum.exp_max, spectrum.max);
    // The simulated curve has the length of the simulated grid, which is independent of the 100
    // measured points.
    EXPECT_EQ(spectrum.delta_sim, std::vector<float>(size_t(spectrum.no_points), 0.1f));
    EXPECT_EQ(spectrum.experiment->no_points, 2);
    EXPECT_EQ(spectrum.polarization_field->no_points, 2);
    EXPECT_EQ(spectrum.plotpara_delta.line_mode, 3);
}

TEST_F(Ellipsometry, EveryTypeOnABareHalfspace)
{
    const std::complex<double> r = rho(2.0, 50.0);
    const double tan_psi = std::abs(r);
    const double psi = std::atan(tan_psi);
    // With a real index rho is real, and here negative: its argument is pi, cos Delta is -1 and
    // sin Delta is 0. This is why several second values in the table are 0.
    const double cos_delta = std::cos(std::arg(r));
    struct type_case {
        uint8_t type;
        double first;
        double second;
        double tolerance;
    };
    // For tan Psi = 0.3386, Psi is 18.7036 degrees, sin 2 Psi = 0.6075 and cos 2 Psi = 0.7943. The
    // row psi_delta is in degrees and gets a wider tolerance for it. The last row uses the bare
    // number 7 and expects the same values as tan_psi_cos_delta.
    const type_case cases[] = {
        {tan_psi_cos_delta, 0.338551, cos_delta, 2e-6},
        {psi_delta, 18.7036, 180.0, 2e-4},
        {sin_2psi_cos_sin_delta, std::sin(2 * psi) * cos_delta, 0.0, 2e-6},
        {cos_2psi_sin_2psi_cos_delta, -std::cos(2 * psi), std::sin(2 * psi) * cos_delta, 2e-6},
        {tan_psi_sin_delta, tan_psi, 0.0, 2e-6},
        // The pseudo optical constants of a bare halfspace are its own.
        {pseudo_n_k, 2.0, 0.0, 2e-5},
        {7, tan_psi, cos_delta, 2e-6},
    };
    TEllipsometry& spectrum = new_ellipsometry();
    for (const type_case& c : cases) {
        // Converted to int, since a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.type));
        set_angle(spectrum, 50.0f, c.type);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(spectrum.y_data[i], c.first, c.tolerance);
            EXPECT_NEAR(spectrum.delta_sim[i], c.second, c.tolerance);
        }
    }
    // The empty entries of the type box leave the axis texts as they were.
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Pseudo n, pseudo k"));
    set_angle(spectrum, 50.0f, tan_psi_cos_delta);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("tan |Y|, cos |D|"));
    // Gives Delta an axis of its own: the first axis then names only Psi, and the text for Delta
    // moves to plotpara_delta. Set before set_angle, which renews the texts.
    spectrum.plotpara_delta.frame_mode = 1;
    set_angle(spectrum, 50.0f, psi_delta);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("|Y|"));
    EXPECT_EQ(spectrum.plotpara_delta.y_axis.text, QStringLiteral("|D|"));
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(Ellipsometry, WithoutAComputableStackEverythingStays)
{
    TEllipsometry& spectrum = new_ellipsometry();
    // A value no computation here would give, so a deviation that was written anew would be
    // noticed.
    spectrum.fit_deviation = 5.0f;
    const std::vector<float> first = spectrum.y_data;
    const std::vector<float> second = spectrum.delta_sim;
    // Creating the spectrum may have left lines on the board; the comparison below expects exactly
    // one for each pass.
    message_board->clear();
    spectrum.layer_stack = nullptr;
    // One type with the ordinary pair of quantities and one with an amplitude coefficient. The
    // angle changes from 50 to 60 as well, so curves that were recomputed could not stay equal.
    for (const uint8_t type : {tan_psi_cos_delta, s_amplitude_coefficient}) {
        set_angle(spectrum, 60.0f, type);
        EXPECT_EQ(spectrum.y_data, first);
        EXPECT_EQ(spectrum.delta_sim, second);
        EXPECT_EQ(spectrum.fit_deviation, 5.0f);
    }
    EXPECT_EQ(board_lines(), (QStringList{QStringLiteral("Check layer parameters"),
                                          QStringLiteral("Check layer parameters")}));
}

TEST_F(Ellipsometry, TheDistributionAveragesTanPsiAndReturnsToTheCentre)
{
    TEllipsometry& spectrum = new_ellipsometry(60.0f);
    // Both single angles are read before the distribution has entries; later each recalc would
    // average.
    const float at_60 = spectrum.y_data[0];
    set_angle(spectrum, 70.0f, tan_psi_cos_delta);
    const float at_70 = spectrum.y_data[0];
    for (const float angle : {60.0f, 70.0f}) {
        spectrum.angle_distribution->new_item(QString());
        // Entries count from 1, so no_entries() is the index of the one just added.
        spectrum.angle_distribution->set_angle(spectrum.angle_distribution->no_entries(), angle);
        spectrum.angle_distribution->set_weight(spectrum.angle_distribution->no_entries(), 0.5f);
    }
    set_angle(spectrum, 65.0f, tan_psi_cos_delta);
    // The mean of 0.0917 at 60 and 0.1878 at 70 degrees. At 65 degrees alone tan Psi is about
    // 0.043, so the centre value cannot be mistaken for the average.
    EXPECT_NEAR(spectrum.y_data[0], 0.139721, 2e-6);
    EXPECT_NEAR(spectrum.y_data[0], 0.5f * at_60 + 0.5f * at_70, 1e-7);
    // The computation goes through the angles of the entries and must put the nominal angle back.
    EXPECT_EQ(spectrum.incidence_angle, 65.0f);
}

TEST_F(Ellipsometry, AmplitudeCoefficientsOfOneCoherentGroup)
{
    TEllipsometry& spectrum = new_ellipsometry(45.0f, s_amplitude_coefficient);
    const double theta = std::numbers::pi / 4;
    // n^2 - sin^2(45) = 4 - 0.5, as in rho.
    const double nc = std::sqrt(4.0 - 0.5);
    const double rs = (std::cos(theta) - nc) / (std::cos(theta) + nc);
    // y_data holds the real part and delta_sim the imaginary part, so the sum of squares is the
    // reflectance: rs = -0.4514, squared 0.2038.
    EXPECT_NEAR(spectrum.y_data[1] * spectrum.y_data[1] + spectrum.delta_sim[1] * spectrum.delta_sim[1], 0.203777,
                2e-6);
    EXPECT_NEAR(spectrum.y_data[1], rs, 1e-6);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Amplitude refl. coeff. (s-pol)"));
    set_angle(spectrum, 45.0f, p_amplitude_coefficient);
    // At 45 degrees rp = rs^2 for any index.
    EXPECT_NEAR(std::hypot(spectrum.y_data[1], spectrum.delta_sim[1]), rs * rs, 1e-6);

    // A thick layer makes the stack incoherent: message, curves and deviation kept.
    stack().grid_row = 1;
    stack().new_item(QStringLiteral("Thick layer"));
    // Marks the deviation and copies the curve after the layer was added but before the
    // recomputation that has to refuse.
    spectrum.fit_deviation = 7.0f;
    const std::vector<float> before = spectrum.y_data;
    set_angle(spectrum, 45.0f, s_amplitude_coefficient);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Computation of amplitude reflection coefficients can be done for completely "
                                         "coherent stacks only.\n\rPlese remove all thick, incoherent layers from "
                                         "the stack definition!")});
    EXPECT_EQ(spectrum.y_data, before);
    EXPECT_EQ(spectrum.fit_deviation, 7.0f);
}

TEST_F(Ellipsometry, TheSecondFormulaSeesThePairBeforeTheFirstChangedIt)
{
    TEllipsometry& spectrum = new_ellipsometry();
    const float tan_psi = spectrum.y_data[0];
    spectrum.set_formula(QStringLiteral("2*Y"));
    // Y stands for the first quantity in either case of the letter. The second formula must get
    // the original 0.3386, not the 0.6771 that the first one has just produced.
    spectrum.formula2 = QStringLiteral("y");
    spectrum.recalc();
    EXPECT_FLOAT_EQ(spectrum.y_data[0], 2 * tan_psi);
    EXPECT_FLOAT_EQ(spectrum.delta_sim[0], tan_psi);
    spectrum.formula2 = QStringLiteral("Z+C1");
    // C1 in a formula reads d[0], and Z is the second quantity, here cos Delta = -1, so the result
    // is 3 - 1 = 2.
    spectrum.d[0] = 3.0f;
    spectrum.recalc();
    EXPECT_NEAR(spectrum.delta_sim[0], 3.0f + std::cos(std::arg(rho(2.0, 50.0))), 1e-6);
}

TEST_F(Ellipsometry, TheDeviationWeighsOnlyWithBothWeightFormulas)
{
    TEllipsometry& spectrum = new_ellipsometry();
    // The measured grid is made equal to the simulated one, with the same three points. Copied
    // curves then agree exactly and the deviation is 0; on another grid interpolation would come
    // in.
    spectrum.exp_min = 500.0f;
    spectrum.exp_max = 600.0f;
    spectrum.change_no_exp_points(3);
    spectrum.psi_exp = spectrum.y_data;
    spectrum.delta_exp = spectrum.delta_sim;
    spectrum.recalc();
    EXPECT_EQ(spectrum.fit_deviation, 0.0f);
    for (float& value : spectrum.psi_exp)
        value += 0.1f;
    for (float& value : spectrum.delta_exp)
        value -= 0.2f;
    spectrum.recalc();
    const float unweighted = spectrum.fit_deviation;
    // The mean squares of both curves are added: 0.1^2 + 0.2^2 = 0.05.
    EXPECT_NEAR(unweighted, 0.01 + 0.04, 1e-6);
    // A weight for the first curve alone has no effect: 4 * 0.01 + 0.04 would be 0.08, but the
    // value stays 0.05.
    spectrum.weight_formula = QStringLiteral("4");
    spectrum.recalc();
    EXPECT_EQ(spectrum.fit_deviation, unweighted);
    spectrum.weight_formula2 = QStringLiteral("0");
    spectrum.recalc();
    // With both formulas present each weighs its own curve: 4 * 0.01 + 0 * 0.04 = 0.04.
    EXPECT_NEAR(spectrum.fit_deviation, 0.04, 1e-6);
}

TEST_F(Ellipsometry, RequestsAndQuantitiesForFormulas)
{
    TEllipsometry& spectrum = new_ellipsometry();
    spectrum.set_range(1.0f, 3.0f, 5, spec_unit_type::electronvolt);
    float number = -1.0f;
    ASSERT_TRUE(spectrum.evaluate_request(QStringLiteral("delta at 2 eV"), number));
    // The interpolation takes wavenumbers: 2 eV at 8065 per eV is 16130.
    EXPECT_EQ(number, spectrum.value2_interpol(16130.0f));
    ASSERT_TRUE(spectrum.evaluate_request(QStringLiteral("PSI AT 2 EV"), number));
    EXPECT_EQ(number, spectrum.value1_interpol(16130.0f));
    // Without "at", or with a word other than psi and delta, the request is not meant for this
    // spectrum: it returns false without a message, so others can still be asked.
    EXPECT_FALSE(spectrum.evaluate_request(QStringLiteral("psi 2 eV"), number));
    EXPECT_FALSE(spectrum.evaluate_request(QStringLiteral("value at 2 eV"), number));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    number = -1.0f;
    // Here the form fits but the number cannot be read. This is reported, and the caller's
    // variable keeps its value.
    EXPECT_FALSE(spectrum.evaluate_request(QStringLiteral("psi at two eV"), number));
    EXPECT_EQ(number, -1.0f);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Error in function evaluation! Argument:psi at two eV"));

    spectrum.change_name(QStringLiteral("Elli"));
    // The name is given in capitals. Index 3 is the last valid one, and 4 gives an empty string.
    EXPECT_EQ(spectrum.spectrum_name_for_equations(3), QStringLiteral("ELLI(DELTA, MEASURED)"));
    EXPECT_EQ(spectrum.spectrum_name_for_equations(4), QString());
    // The same numbering as for the names: 1 is the measured Psi and 3 the measured Delta, both
    // still at their defaults of 0.2 and 0.3; 2 is the simulated Delta.
    EXPECT_EQ(spectrum.spectrum_value_for_equations(1, 16130.0f), 0.2f);
    EXPECT_EQ(spectrum.spectrum_value_for_equations(3, 16130.0f), 0.3f);
    EXPECT_EQ(spectrum.spectrum_value_for_equations(2, 16130.0f), spectrum.value2_interpol(16130.0f));
    std::vector<float> values;
    // Capitals and blanks do not matter for the name. The vector comes back with the 4 points
    // asked for, not the 5 of the spectrum.
    ASSERT_TRUE(spectrum.fill_field(QStringLiteral(" elli (Delta, Measured) "), 4, 1.0f, 3.0f,
                                    spec_unit_type::electronvolt, values));
    EXPECT_EQ(values, std::vector<float>(4, 0.3f));
    EXPECT_FALSE(spectrum.fill_field(QStringLiteral("other(psi, measured)"), 4, 1, 3, spec_unit_type::electronvolt,
                                     values));
}

TEST_F(Ellipsometry, TheExchangeObjectOfTheMeasuredData)
{
    TEllipsometry& spectrum = new_ellipsometry(70.0f, psi_delta);
    // Fills the 100 measured points in degrees, as psi_delta demands. The object gets tan 45 = 1
    // and cos 60 = 0.5.
    std::fill(spectrum.psi_exp.begin(), spectrum.psi_exp.end(), 45.0f);
    std::fill(spectrum.delta_exp.begin(), spectrum.delta_exp.end(), 60.0f);
    std::unique_ptr<poi_tanpsi_cosdelta_spectra> made = spectrum.generate_poi_object();
    ASSERT_TRUE(made);
    // The object has the 3 points of the simulated grid, not the 100 of the measurement.
    EXPECT_EQ(made->no_points, 3);
    EXPECT_EQ(made->angle_of_incidence, 70.0f);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(made->tanpsi[i], 1.0, 1e-6);
        EXPECT_NEAR(made->cosdelta[i], 0.5, 1e-6);
    }
    spectrum.spectrum_type = pseudo_n_k;
    // From these quantities the pair cannot be formed, so the pointer returned is empty and the
    // message says why.
    EXPECT_FALSE(spectrum.generate_poi_object());
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral(
                  "Error: The current settings do not allow to store tan(Psi) and cos(Delta) in a POI object!")});
}

TEST_F(Ellipsometry, TheStreamKeepsBothFormulasAndWritesThePointsPairwise)
{
    TEllipsometry& spectrum = new_ellipsometry();
    spectrum.set_formula(QStringLiteral("Y*2"));
    spectrum.formula2 = QStringLiteral("Z+1");
    spectrum.weight_formula = QStringLiteral("1");
    spectrum.weight_formula2 = QString();
    spectrum.exp_min = 1.0f;
    spectrum.exp_max = 2.0f;
    spectrum.change_no_exp_points(2);
    spectrum.psi_exp = {11, 12};
    spectrum.delta_exp = {21, 22};
    spectrum.spectrometer_spectrum_index_delta = 4;
    // Brings the curves up to date with the formulas, since they are compared with those of the
    // copy at the end.
    spectrum.recalc();
    const generation_guard restore_generations;
    const QByteArray bytes = stored(spectrum, current_program_object_version);
    // The tail: the measured range, its points pairwise, the lock, the index and the closing byte.
    QBuffer tail;
    // Cut from the end, 34 bytes in all, so the check does not depend on the length of what is
    // stored before.
    tail.setData(bytes.right(4 + 4 + 4 + 2 * 8 + 1 + 4 + 1));
    ASSERT_TRUE(tail.open(QIODevice::ReadOnly));
    EXPECT_EQ(read_single(tail), 1.0f);
    EXPECT_EQ(read_single(tail), 2.0f);
    EXPECT_EQ(read_int32(tail), 2);
    // The elements of a braced list are evaluated from left to right, so the four reads follow the
    // stream: Psi and Delta of the first point, then of the second.
    EXPECT_EQ((std::vector<float>{read_single(tail), read_single(tail), read_single(tail), read_single(tail)}),
              (std::vector<float>{11, 21, 12, 22}));
    EXPECT_TRUE(read_bool(tail));
    EXPECT_EQ(read_int32(tail), 4);
    EXPECT_EQ(read_uint8(tail), 1);
    // The stream joins both formulas with a line feed; storing must not leave the joined text in
    // the spectrum.
    EXPECT_EQ(spectrum.combining_formula, QStringLiteral("Y*2"));

    // The copy comes from the list as well, so it has a stack and can compute the curves compared
    // below.
    spectra.new_item(QStringLiteral("Ellipsometry spectrum"));
    auto& copy = dynamic_cast<TEllipsometry&>(*spectra.spectrum(spectra.count() - 1));
    // The stored second weight is empty but its line feed is there, so this text must be replaced
    // by an empty one.
    copy.weight_formula2 = QStringLiteral("kept?");
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.combining_formula, QStringLiteral("Y*2"));
    EXPECT_EQ(copy.formula2, QStringLiteral("Z+1"));
    EXPECT_EQ(copy.weight_formula, QStringLiteral("1"));
    EXPECT_EQ(copy.weight_formula2, QString());
    EXPECT_EQ(copy.psi_exp, spectrum.psi_exp);
    EXPECT_EQ(copy.delta_exp, spectrum.delta_exp);
    EXPECT_EQ(copy.y_data, spectrum.y_data);
    EXPECT_EQ(copy.delta_sim, spectrum.delta_sim);
    EXPECT_EQ(copy.spectrometer_spectrum_index_delta, 4);

    // Below generation 2.18 the index is not stored. An older program wrote no line feed: the
    // second boxes keep their texts.
    spectrum.formula2.clear();
    QByteArray old = stored(spectrum, 2.1f);
    const qsizetype formula_at = old.indexOf(QByteArray("Y*2\n"));
    ASSERT_GE(formula_at, 0);
    // "Y*2" has three characters, so the line feed is at offset 3. Overwriting it with a blank
    // keeps the length, and all that follows is still read from the right place.
    old[formula_at + 3] = ' ';
    copy.formula2 = QStringLiteral("OLD");
    EXPECT_EQ(load(copy, old, 2.1f), 0);
    // The 4 from the first load must not survive when the stream has no index.
    EXPECT_EQ(copy.spectrometer_spectrum_index_delta, 0);
    EXPECT_EQ(copy.formula2, QStringLiteral("OLD"));
    // Only the line feed of the first pair was removed; the weight formulas still have theirs and
    // load as an empty second text.
    EXPECT_EQ(copy.weight_formula2, QString());
}
