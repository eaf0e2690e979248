/*
 * Checks two ways to get a film thickness from interference fringes: a Fourier analysis of the
 * spectrum and the spacing of neighbouring maxima. Both work on one synthetic cosine of period
 * 1000 1/cm, so the expected numbers follow by hand: the optical path is 1/1000 cm = 10 micron,
 * which means 5 micron at index 1 and 2.5 micron at index 2. The text requests return one number
 * and also leave their results in the spectrum (fft_d, fft_strength, power_spectrum). The next
 * analysis overwrites these, so values to be compared later are copied first.
 */
#include "spectra/spectrum_simulation.h"

#include "foundation/folders.h"
#include "layers/layer.h"
#include "objects/fields/spectrum_processing.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <numbers>

namespace {

// Fringes of period 1000 1/cm: R = 0.5 + 0.5 cos(2 pi nu 1e-3), maxima at every 1000 1/cm.
float fringe(float wavenumber)
{
    // Computed in double and narrowed at the end. At 2000 1/cm the cosine is cos(4 pi) = 1 and R =
    // 1; at 2500 it is cos(5 pi) = -1 and R = 0.
    return static_cast<float>(0.5 + 0.5 * std::cos(2 * std::numbers::pi * wavenumber * 1e-3));
}

class SpectrumFft : public spectrum_test {
protected:
    // A spectrum on 2000 ... 8000 1/cm whose measured and simulated values are the fringes.
    TSpectrum_simulation& fringes(float minimum = 2000.0f, float maximum = 8000.0f, int32_t points = 6001,
                                  spec_unit_type unit = spec_unit_type::wavenumber)
    {
        TSpectrum_simulation& made = new_spectrum();
        // The simulated side only gets a grid of 5 points here. A test that analyses simulated
        // values must set a finer range and a formula and call recalc itself.
        made.set_range(minimum, maximum, 5, unit);
        made.experiment->set_range(minimum, maximum, points, unit);
        // The value is taken at the point's wavenumber, whatever the unit of the grid. On a
        // nanometer grid the points are evenly spaced in nm, while the fringes keep their period
        // of 1000 1/cm.
        for (int32_t i = 0; i < points; ++i)
            made.experiment->y_data[size_t(i)] = fringe(made.experiment->wavenumber_from_point(i));
        return made;
    }
};

}  // namespace

TEST_F(SpectrumFft, AnalysesFindTheFringeThickness)
{
    TSpectrum_simulation& s = fringes();
    // Exact because the peak falls on a bin: 6000 1/cm hold 6 fringes, times 4 is bin 24, and 1250
    // * 24 / (1 * 6000) = 5 micron.
    EXPECT_FLOAT_EQ(answer_of(s, "fft thickness 2000 8000 2048 2 20 1"), 5.0f);
    // The settings stay as the request gave them; N = 4 fft_np is a working value only.
    EXPECT_EQ(s.fft_np, 2048);
    EXPECT_EQ(s.FFT_wn_min, 2000.0f);
    EXPECT_EQ(s.fft_wn_max, 8000.0f);
    EXPECT_EQ(s.fft_d_min, 2.0f);
    EXPECT_EQ(s.fft_d_max, 20.0f);
    EXPECT_EQ(s.fft_n, 1.0f);
    // The power spectrum: N points over 0 ... N 10000 / 4 / 6000 micron, largest at bin 24 in the window.
    ASSERT_EQ(s.power_spectrum->no_points, 8192);
    EXPECT_EQ(s.power_spectrum->spectral_unit, spec_unit_type::micron);
    // One bin is 10000 / 4 / 6000 = 0.4167 micron of optical path, so the axis ends at 3413.3 and
    // bin 24 lies at 10 micron, twice the thickness.
    EXPECT_FLOAT_EQ(s.power_spectrum->max, 8192.0f * 10000 / 4 / 6000);
    EXPECT_FLOAT_EQ(s.fft_strength, 10000 * s.power_spectrum->y_data[24]);
    EXPECT_GT(s.power_spectrum->y_data[24], s.power_spectrum->y_data[23]);
    EXPECT_GT(s.power_spectrum->y_data[24], s.power_spectrum->y_data[25]);

    // A seventh number in front selects the analysis. Number 2 refines the position between bins,
    // hence a result slightly off 5.
    EXPECT_NEAR(answer_of(s, "fft thickness 2 2000 8000 2048 2 20 1"), 4.998f, 0.002f);
    const float refined = s.fft_d;
    const float strength = answer_of(s, "fft strength 2 2000 8000 2048 2 20 1");
    double around = 0;
    // Strength in analysis 2 is the sum over the largest bin and three neighbours on each side, 24
    // - 3 = 21 to 24 + 3 = 27, not the single bin used above.
    for (size_t j = 21; j <= 27; ++j)
        around += s.power_spectrum->y_data[j];
    EXPECT_NEAR(strength, 10000 * around, 1e-5 * strength);
    // The same fringes as a formula in X, which is in 1/cm once the range below is set. The word
    // "sim" in the request then has to give the thickness found from the measured values.
    s.set_formula(QStringLiteral("0.5+0.5*COS(2*3.14159265*X*0.001)"));
    s.set_range(2000.0f, 8000.0f, 6001, spec_unit_type::wavenumber);
    s.spectrum_type = no_quantity;
    s.recalc();
    EXPECT_NEAR(answer_of(s, "fft thickness sim 2 2000 8000 2048 2 20 1"), refined, 1e-3f);

    // Analyses 3 and 4 take the centroid of the whole search window; twice in a row they agree.
    for (const char* centroid : {"fft thickness 3 2000 8000 2048 4 6 1", "fft thickness 4 2000 8000 2048 4 6 1"}) {
        const float first = answer_of(s, centroid);
        EXPECT_NEAR(first, 5.0f, 0.1f) << centroid;
        EXPECT_EQ(answer_of(s, centroid), first);
        EXPECT_EQ(s.fft_np, 2048);
    }

    // The refractive index scales the thickness.
    EXPECT_NEAR(answer_of(s, "fft thickness 2000 8000 1024 2 3 2"), 2.5f, 0.01f);
    // A window past the end stops at the last bin (here the mirror of the mean's peak wins).
    const float found = answer_of(s, "fft thickness 2000 8000 1024 1 1e9 2");
    const std::vector<float>& power = s.power_spectrum->y_data;
    ASSERT_EQ(power.size(), 4096u);
    // The search starts at bin 9: 1 micron at index 2 is 1 * 2 * 6000 / 1250 = 9.6, cut to 9. The
    // size check above keeps this offset inside the vector.
    const auto largest = std::max_element(power.begin() + 9, power.end());
    EXPECT_FLOAT_EQ(found, float(1250.0 * double(largest - power.begin()) / (2 * 6000)));
}

TEST_F(SpectrumFft, RefusalsAndDegenerateInput)
{
    TSpectrum_simulation& s = fringes();
    // A valid analysis first, so that the loop can show that a refusal leaves its settings and
    // results in place.
    ASSERT_FLOAT_EQ(answer_of(s, "fft thickness 2000 8000 2048 2 20 1"), 5.0f);
    const float strength = s.fft_strength;
    // Refused in turn: 1000 is no power of two, one number is missing, x is no number, -4 is
    // negative, 1 is too small and 4194304 is too large although both are powers of two.
    for (const char* refused : {"fft thickness 2000 8000 1000 2 20 1", "fft thickness 2000 8000 2048 2 20",
                                "fft strength 2000 8000 x 2 20 1", "fft thickness 2000 8000 -4 2 20 1",
                                "fft thickness 2000 8000 1 2 20 1", "fft thickness 2000 8000 4194304 2 20 1"}) {
        // A marker no analysis here returns, to show that a refused request does not write its
        // output.
        float untouched = -1.0f;
        EXPECT_FALSE(s.evaluate_request(QString::fromLatin1(refused), untouched)) << refused;
        EXPECT_EQ(untouched, -1.0f);
        EXPECT_EQ(s.fft_np, 2048);
        EXPECT_EQ(s.fft_d, 5.0f);
        EXPECT_EQ(s.fft_strength, strength);
    }
    // A zero reference sum gives a number that is not finite, and no trap.
    s.reference_field->set_formula(QStringLiteral("0"));
    s.reference_field->recalc();
    answer_of(s, "fft thickness 4 2000 8000 1024 2 20 1");
    EXPECT_FALSE(std::isfinite(s.fft_d));
}

TEST_F(SpectrumFft, PowerSpectrumExportFile)
{
    TSpectrum_simulation& s = fringes();
    s.export_power_spectrum = true;
    answer_of(s, "fft strength 2000 8000 1024 2 20 1");
    const QString path = file_in_executable_directory(QStringLiteral("___last_fft_power_spectrum.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Removed before the checks on the content, so a failing one does not leave the file behind.
    QFile::remove(path);
    // 4 * 1024 = 4096 bins with one line each, plus the empty piece that split gives after the
    // final newline.
    ASSERT_EQ(lines.size(), 4097);
    EXPECT_TRUE(lines[0].startsWith("0 "));
    EXPECT_TRUE(lines[4096].isEmpty());
    const QList<QByteArray> second = lines[1].trimmed().split(' ');
    ASSERT_EQ(second.size(), 2);
    EXPECT_NEAR(second[0].toDouble(), 10000.0 / 4 / 6000, 1e-6);
    EXPECT_NEAR(second[1].toDouble(), s.power_spectrum->y_data[1], 1e-3 * std::abs(s.power_spectrum->y_data[1]));
}

TEST_F(SpectrumFft, ThicknessAndIndexFromFringes)
{
    materials.add_index(QStringLiteral("Film"), 2.0);
    stack().grid_row = 2;
    stack().new_item(QStringLiteral("Thin film"));
    // The film has index 1 here but counts as layer 2 in the fringe calls below.
    stack().assign_material_to_layer(QStringLiteral("Film"), 1);
    for (const spec_unit_type unit : {spec_unit_type::wavenumber, spec_unit_type::nanometer}) {
        SCOPED_TRACE(int(unit));
        // 1333.33 to 4000 nm is the same span as 7500 to 2500 1/cm, so both passes see the same
        // five maxima. The span starts and ends near minima, which keeps peaks away from its
        // edges.
        const bool nm = unit == spec_unit_type::nanometer;
        // Maxima at 3000 ... 7000 1/cm (in nm: 1428.6 ... 3333.3).
        TSpectrum_simulation& s = nm ? fringes(1333.33f, 4000.0f, 20001, unit) : fringes(2500.0f, 7500.0f, 5001, unit);
        s.layer_stack = &stack();
        const float from = nm ? 1340.0f : 2500.0f;
        const float to = nm ? 3990.0f : 7500.0f;
        // Layer 2 (the film, n = 2): 1 / (1000 (2 + 2)) cm = 2.5 micron from any number of the last pairs.
        for (int32_t pairs = 1; pairs <= 4; ++pairs)
            EXPECT_NEAR(s.thickness_from_fringes_advanced(from, to, 0.5f, 100.0f, 2, pairs), 2.5f, 0.01f) << pairs;
        // The inverse calculation: 1 / (2 * 2.5e-4 cm * 1000 1/cm) = 2.
        EXPECT_NEAR(s.refractive_index_from_fringes(from, to, 0.5f, 100.0f, 2.5f), 2.0f, 0.01f);
        // Bad pair counts and layer numbers give 0.
        EXPECT_EQ(s.thickness_from_fringes_advanced(from, to, 0.5f, 100.0f, 2, 5), 0.0f);
        EXPECT_EQ(s.thickness_from_fringes_advanced(from, to, 0.5f, 100.0f, 2, 0), 0.0f);
        EXPECT_EQ(s.thickness_from_fringes_advanced(from, to, 0.5f, 100.0f, 3, 1), 0.0f);
        EXPECT_EQ(s.thickness_from_fringes_advanced(from, to, 0.5f, 100.0f, 0, 1), 0.0f);
        spectra.clear();
    }
    // Two peaks: one pair gives the thickness, two pairs give 0, the index needs four peaks.
    TSpectrum_simulation& s = fringes(2500.0f, 7500.0f, 5001, spec_unit_type::wavenumber);
    s.layer_stack = &stack();
    float number = 0.0f;
    // Between 2500 and 4500 lie the maxima at 3000 and 4000. Too few peaks is not a refusal: the
    // request still returns true, with 0 as its number.
    ASSERT_TRUE(s.evaluate_request(QStringLiteral("thickness from fringes 2500 4500 0.5 100 2 1"), number));
    EXPECT_NEAR(number, 2.5f, 0.01f);
    ASSERT_TRUE(s.evaluate_request(QStringLiteral("thickness from fringes 2500 4500 0.5 100 2 2"), number));
    EXPECT_EQ(number, 0.0f);
    // Three maxima, at 3000, 4000 and 5000, one short of what the index needs.
    ASSERT_TRUE(s.evaluate_request(QStringLiteral("refractive index from fringes 2500 5500 0.5 100 2.5"), number));
    EXPECT_EQ(number, 0.0f);
}

TEST_F(SpectrumFft, DialogAsksUntilValidAndReports)
{
    TSpectrum_simulation& s = fringes();
    auto& answers = scripted_dialogs();
    // Each rejected entry is followed by its replacement: upper limit 1000 lies below 2000, 1000
    // is no power of two, minimum thickness 0 is not positive, and maximum thickness 1 lies below
    // 2. The last 1 is the index.
    for (const char* text : {"2000", "1000", "8000", "1000", "2048", "0", "2", "1", "20", "1"})
        answers.queue_text(QString::fromLatin1(text));
    answers.queue_button(dialog_answer::ok);
    s.FFT_thickness_dialog(1);
    EXPECT_EQ(s.fft_np, 2048);
    EXPECT_EQ(s.fft_wn_max, 8000.0f);
    EXPECT_EQ(s.fft_d_max, 20.0f);
    ASSERT_FALSE(answers.messages().isEmpty());
    EXPECT_TRUE(answers.messages().last().startsWith(QStringLiteral("Obtained thickness: 5.00\n  Peak strength: ")))
        << answers.messages().last().toStdString();

    // A cancelled box changes nothing.
    answers.clear();
    // 3000 is already entered as lower limit when the second box is cancelled, so entries may
    // reach the spectrum only once the whole series is complete.
    answers.queue_text(QStringLiteral("3000"));
    answers.queue_cancel();
    s.FFT_thickness_dialog(2);
    EXPECT_EQ(s.FFT_wn_min, 2000.0f);
    EXPECT_TRUE(answers.messages().isEmpty());
}

TEST_F(SpectrumFft, GlobalPeakSearchAfterTheAnalysis)
{
    TSpectrum_simulation& s = fringes();
    s.change_name(QStringLiteral("Fringes"));
    s.global_peak_search_after_fft = true;
    s.global_peak_search_after_fft_command = QStringLiteral("power spectrum get global peaks, 2, 20, 0, 0.5, 1");
    // Peaks, debug flag and message board are shared beyond this spectrum, so they are reset
    // before the request to keep earlier results out of the checks.
    reset_global_peaks();
    read_debug_info = true;
    message_board->clear();
    answer_of(s, "fft thickness 2 2000 8000 2048 2 20 1");
    // Switched off before the assertion that can leave the test early, so the flag does not stay
    // on for later tests.
    read_debug_info = false;
    ASSERT_GE(global_peak_number_of, 1);
    // The power spectrum's axis is the optical path 2 n d: the highest peak lies at 10 micron.
    EXPECT_NEAR(global_peak_position[0], 10.0f, 0.2f);
    const QStringList board = message_board->lines();
    EXPECT_TRUE(board.contains(QStringLiteral("Fringes: before global peak search")));
    EXPECT_TRUE(board.contains(QStringLiteral("Fringes: after global peak search")));
}
