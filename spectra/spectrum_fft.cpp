// Layer thickness and refractive index from the fringes of the measured spectrum: from the
// positions of the fringe maxima, and from the Fourier transform of the spectrum over a
// wavenumber range (the FFT thickness analyses and their power spectrum).

#include "spectra/spectrum_simulation.h"

#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/fft.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "objects/formats/safe_file_replacement.h"
#include "spectra/spectrum_questions.h"

#include <QFileInfo>

#include <cmath>
#include <numbers>

namespace {
namespace spectrum_fft_unit {

const QString power_spectrum_file = QStringLiteral("___last_fft_power_spectrum.txt");

// The integer part of a bin position, within 0 ... last.
int32_t bin_within(double position, int32_t last)
{
    // Negated so that NaN gives 0 as well. Both limits are tested before the conversion, which is
    // undefined for a value outside the integer's range. 7.9 becomes 7, and -0.3 becomes 0.
    if (!(position > 0))
        return 0;
    if (position >= last)
        return last;
    return static_cast<int32_t>(position);
}

// Beside the program, or in the per-user folder when the program's folder is not writable.
QString power_spectrum_path()
{
    return QFileInfo(executable_directory()).isWritable() ? file_in_executable_directory(power_spectrum_file)
                                                          : file_in_application_directory(power_spectrum_file);
}

// One line per bin, with the position in micron, a blank and the power. The first line is position
// 0, and each export replaces the previous file.
void write_power_spectrum(std::span<const float> power, double position_step)
{
    QByteArray text;
    for (size_t j = 0; j < power.size(); ++j) {
        text += float_to_text_general(static_cast<long double>(static_cast<float>(double(j) * position_step)), 15)
                    .toUtf8();
        text += ' ';
        text += float_to_text_general(static_cast<long double>(power[j]), 15).toUtf8();
        text += "\r\n";
    }
    replace_file_safely(power_spectrum_path(), text);
}

// The sum of P[j] and of j P[j] over first ... last.
struct power_moments {
    // The quotient weighted / sum is the centre of gravity of the bins, a peak position finer than
    // one bin.
    double sum = 0;
    double weighted = 0;
};

// Both ends are included and must lie within the array. P[4] = 1 and P[5] = 3 give the sum 4 and
// the weighted sum 19, a centre at 4.75.
power_moments moments(std::span<const float> power, int32_t first, int32_t last)
{
    power_moments result;
    for (int32_t j = first; j <= last; ++j) {
        result.sum += power[size_t(j)];
        result.weighted += double(j) * power[size_t(j)];
    }
    return result;
}

}  // namespace spectrum_fft_unit
}  // namespace

// ---- Fringes ----

float TSpectrum_simulation::thickness_from_fringes_advanced(float search_from, float search_to, float threshold,
                                                            float separation, int32_t layer, int32_t pairs)
{
    // Neighbouring maxima at nu1 and nu2 belong to the thickness 1 / (2 n |nu1 - nu2|). With the
    // index taken at both maxima, n1 + n2 stands for 2 n.
    int32_t n = 0;
    std::vector<float> positions;
    std::vector<float> heights;
    experiment->get_peaks(search_from, search_to, threshold, separation, n, positions, heights);
    n = std::min(n, int32_t(positions.size()));
    // A number of pairs needs one more maximum than that. The layer number counts from 1, and the
    // last entry of the stack is not accepted. Each refusal returns 0.
    if (n <= 1 || pairs <= 0 || pairs >= n || !layer_stack || layer < 1 || layer > layer_stack->count() - 1)
        return 0.0f;
    // Only a simple_layer with a material assigned can give the refractive index needed below.
    auto* chosen = dynamic_cast<simple_layer*>(layer_stack->entry(layer - 1));
    if (!chosen || !chosen->df_ptr)
        return 0.0f;
    double sum = 0;
    // Takes the pairs from the end of the peak list: k = 1 uses the last two maxima, k = 2 the two
    // before with one shared.
    for (int32_t k = 1; k <= pairs; ++k) {
        const float nu1 = experiment->wavenumber_from_x(positions[size_t(n - 1 - k)]);
        const float nu2 = experiment->wavenumber_from_x(positions[size_t(n - k)]);
        float n1 = 0.0f;
        float n2 = 0.0f;
        float kappa = 0.0f;
        chosen->get_n_kappa(nu1, n1, kappa);
        chosen->get_n_kappa(nu2, n2, kappa);
        // Maxima at 1000 and 2000 1/cm with an index of 1.5 at both give 1 / (1000 * 3) cm, which
        // the factor 10000 below turns into 3.33 micron.
        sum += 1.0 / (std::fabs(double(nu1) - nu2) * (double(n1) + n2));
    }
    return static_cast<float>(sum / pairs * 10000);
}

float TSpectrum_simulation::refractive_index_from_fringes(float search_from, float search_to, float threshold,
                                                          float separation, float thickness)
{
    int32_t n = 0;
    std::vector<float> positions;
    std::vector<float> heights;
    experiment->get_peaks(search_from, search_to, threshold, separation, n, positions, heights);
    n = std::min(n, int32_t(positions.size()));
    // The first and the last maximum are left out, so four are needed for at least one fringe
    // between the remaining ones.
    if (n <= 3)
        return 0.0f;
    const double nu_a = experiment->wavenumber_from_x(positions[1]);
    const double nu_b = experiment->wavenumber_from_x(positions[size_t(n - 2)]);
    // From the second to the last but one of n maxima there are n - 3 fringes. Eight maxima whose
    // inner six span 2500 1/cm give 5 * 0.5 / 2500 * 10000 = 10 micron of optical thickness, and
    // with a thickness of 5 micron the index 2.
    return static_cast<float>((n - 3) * 0.5 / std::fabs(nu_b - nu_a) * 10000 / thickness);
}

// ---- FFT thickness ----

bool TSpectrum_simulation::run_fft_analysis(int32_t analysis)
{
    using namespace spectrum_fft_unit;
    // With so few points nothing is computed, and fft_d, fft_strength and the power spectrum keep
    // their values.
    if (no_points <= 2)
        return true;
    const int32_t samples = fft_np;
    // The limits are tested first, so that 4 * samples is formed only for a number in range.
    if (samples < 2 || samples > max_fft_samples || !fft_length_allowed(4 * samples)) {
        message_board_message(name() + QStringLiteral(": FFT thickness analysis needs 1024, 2048, 4096 or 8192 data "
                                                      "points, not ") +
                              QString::number(samples) + u'.');
        return false;
    }
    // The samples fill the first quarter of the arrays and the rest stays zero. This padding sets
    // the bins four times closer without adding information.
    const int32_t n = 4 * samples;
    const double range = double(fft_wn_max) - FFT_wn_min;
    // Spreads four times the range over all n points, so the samples cover the wanted range in the
    // first quarter; the last one lies just short of fft_wn_max.
    const double step = range * 4 / (n - 1);
    std::vector<float> re(size_t(n), 0.0f);
    std::vector<float> im(size_t(n), 0.0f);
    const auto wavenumber = [this, step](int32_t i) { return static_cast<float>(FFT_wn_min + step * i); };
    if (analysis == 4) {
        // The measured values less the reference scaled to the same sum; im holds the reference
        // meanwhile.
        float measured_sum = 0.0f;
        float reference_sum = 0.0f;
        for (int32_t i = 0; i < samples; ++i) {
            re[size_t(i)] = experiment->interpol(wavenumber(i));
            im[size_t(i)] = reference_field->interpol(wavenumber(i));
            measured_sum += re[size_t(i)];
            reference_sum += im[size_t(i)];
        }
        // After the scaled reference is subtracted the values sum to about zero, which removes the
        // constant part that would otherwise dominate the bins near 0.
        const float scale = measured_sum / reference_sum;
        for (int32_t i = 0; i < samples; ++i) {
            re[size_t(i)] -= im[size_t(i)] * scale;
            // The transform expects a real signal, so the reference must not remain in the
            // imaginary part.
            im[size_t(i)] = 0.0f;
        }
    } else {
        // The factor sin² falls to zero at the first and the last sample. Without it the cut ends
        // of the spectrum would spread power into bins far from the fringe peak.
        const double last = samples - 1;
        for (int32_t i = 0; i < samples; ++i) {
            // Only analysis 0 looks at the simulated spectrum; the others that come here use the
            // measured one.
            const float value = analysis == 0 ? interpol(wavenumber(i)) : experiment->interpol(wavenumber(i));
            const double sine = std::sin(std::numbers::pi * i / last);
            re[size_t(i)] = static_cast<float>(value * sine * sine);
        }
    }
    int32_t failed = 0;
    FastFT(n, re, im, false, failed);
    // Overwrites the real part with the squared magnitude. From here on re holds the power, and
    // power is a view of it, so re must not be resized while power is read.
    for (size_t j = 0; j < size_t(n); ++j)
        re[j] = re[j] * re[j] + im[j] * im[j];
    const std::span<const float> power = re;

    // The positions are path differences, twice index times thickness, in micron. A range of 4000
    // 1/cm gives 0.625 micron per bin.
    const double position_step = 10000.0 / 4 / range;
    if (export_power_spectrum)
        write_power_spectrum(power, position_step);

    const double c = (n - 1) / (4 * range);
    const double per_micron = 2 * double(fft_n) * 0.0001 / c;
    // With n - 1 cancelled, the bin is 2 * index * thickness * 0.0001 * 4 * range. For a range of
    // 4000 and an index of 2, thicknesses from 1 to 6 micron give 6.4 and 38.4: the search runs
    // from bin 6 to bin 39, the upper end being raised by one to make up for the truncation.
    const int32_t first = bin_within((n - 1) * double(fft_d_min) * per_micron, n - 1);
    const int32_t last = std::min(bin_within((n - 1) * double(fft_d_max) * per_micron, n - 1) + 1, n - 1);
    double peak = 0;
    double strength = 0;
    if (analysis == 3 || analysis == 4) {
        // Analyses 3 and 4 take the centre of gravity of the whole thickness window, so the
        // expected range itself influences the result.
        const power_moments window = moments(power, first, last);
        peak = window.weighted / window.sum;
        strength = 10000 * window.sum;
    } else {
        int32_t k = 0;
        float largest = 0.0f;
        // Of equal maxima the lowest bin wins. If no bin in the window has a power above 0, k
        // stays 0 and the thickness becomes 0.
        for (int32_t j = first; j <= last; ++j)
            if (power[size_t(j)] > largest) {
                largest = power[size_t(j)];
                k = j;
            }
        peak = k;
        strength = 10000.0 * power[size_t(k)];
        // Analyses 0 and 2 refine the maximum by the centre of gravity of seven bins, which may
        // reach past the thickness window. The limits on k keep k - 3 and k + 3 inside the array;
        // nearer to the ends the bare bin is kept, as in analysis 1.
        if (analysis != 1 && k > 2 && k < n - 3) {
            const power_moments around = moments(power, k - 3, k + 3);
            peak = around.weighted / around.sum;
            strength = 10000 * around.sum;
        }
    }
    // The inverse of the conversion to bins above: with a range of 4000 and an index of 2 one bin
    // is 0.15625 micron, so a peak at 6.4 gives 1 micron.
    fft_d = static_cast<float>(10000 * c / (n - 1) * peak / 2 / double(fft_n));
    fft_strength = static_cast<float>(strength);

    // The power array becomes the companion's values; the range then finds them sized already.
    power_spectrum->y_data = std::move(re);
    power_spectrum->set_range(0.0f, static_cast<float>(n * position_step), n, spec_unit_type::micron);
    power_spectrum->update_plot();
    return true;
}

// Takes the bin with the largest power as it is, so the thickness moves in steps of whole bins.
void TSpectrum_simulation::do_FFT_thickness_analysis()
{
    run_fft_analysis(1);
}

// Like analysis 1, but with the peak position refined between the bins.
void TSpectrum_simulation::do_FFT_thickness_analysis_2()
{
    run_fft_analysis(2);
}

// The refined search of analysis 2 applied to the simulated spectrum; it overwrites the same fft_d
// and fft_strength as the analyses of the measurement.
void TSpectrum_simulation::do_FFT_thickness_analysis_sim_2()
{
    run_fft_analysis(0);
}

void TSpectrum_simulation::do_FFT_thickness_analysis_3()
{
    run_fft_analysis(3);
}

// The centre of gravity as in analysis 3, taken after the scaled reference is subtracted and
// without the sin² factor.
void TSpectrum_simulation::do_FFT_thickness_analysis_4()
{
    run_fft_analysis(4);
}

// ---- Dialogs ----

void TSpectrum_simulation::show_fft_result()
{
    show_message(QStringLiteral("Obtained thickness: ") + single_to_string(fft_d, 0, 2) +
                 QStringLiteral("\n  Peak strength: ") + float_to_text_general(fft_strength, 15));
}

void TSpectrum_simulation::FFT_thickness_dialog(int32_t analysis)
{
    const QString range_title = QStringLiteral("Wavenumber range");
    const QString thickness_title = QStringLiteral("Thickness range");
    // The answers are collected in copies, so leaving any of the questions early changes none of
    // the stored settings.
    float wn_min = FFT_wn_min;
    float wn_max = fft_wn_max;
    float points = float(fft_np);
    float d_min = fft_d_min;
    float d_max = fft_d_max;
    float index = fft_n;
    const auto positive = [](float v) { return v > 0.0f; };
    // The questions are asked in order, and each test is built only when its question comes up.
    // The tests for the two maxima therefore compare with the minimum just entered.
    if (!ask_number_until_valid(range_title, QStringLiteral("Wavenumber range minimum  [1/cm]"),
                                single_to_string(wn_min, 0, 0), positive, wn_min) ||
        !ask_number_until_valid(range_title, QStringLiteral("Wavenumber range maximum  [1/cm]"),
                                single_to_string(wn_max, 0, 0), [wn_min](float v) { return v > 0.0f && v > wn_min; },
                                wn_max) ||
        !ask_number_until_valid(range_title, QStringLiteral("Data points (1024, 2048, 4096, or 8192):"),
                                integer_to_string(fft_np, 0),
                                [](float v) { return v == 1024.0f || v == 2048.0f || v == 4096.0f || v == 8192.0f; },
                                points) ||
        !ask_number_until_valid(thickness_title, QStringLiteral("Expected thickness minimum  [micron]"),
                                single_to_string(d_min, 0, 2), positive, d_min) ||
        !ask_number_until_valid(thickness_title, QStringLiteral("Expected thickness maximum  [micron]"),
                                single_to_string(d_max, 0, 2), [d_min](float v) { return v > d_min; }, d_max) ||
        !ask_number_until_valid(QStringLiteral("Refractive index"), QStringLiteral("Enter refractive index of layer"),
                                single_to_string(index, 0, 2), positive, index))
        return;
    FFT_wn_min = wn_min;
    fft_wn_max = wn_max;
    fft_np = int32_t(points);
    fft_d_min = d_min;
    fft_d_max = d_max;
    fft_n = index;
    // Any number other than 2 runs analysis 1.
    run_fft_analysis(analysis == 2 ? 2 : 1);
    show_fft_result();
}

// Uses the stored settings without asking, and shows a result only if the number of samples was
// accepted.
void TSpectrum_simulation::repeat_FFT_thickness_analysis()
{
    if (run_fft_analysis(1))
        show_fft_result();
}

void TSpectrum_simulation::toggle_global_peak_search_after_fft()
{
    global_peak_search_after_fft = !global_peak_search_after_fft;
}

void TSpectrum_simulation::set_global_peak_search_command()
{
    // A copy is edited, and the stored command changes only when the input box reports success.
    QString command = global_peak_search_after_fft_command;
    if (my_inputbox(QStringLiteral("Set global peak search command"), QStringLiteral("Execute this: "), command))
        global_peak_search_after_fft_command = command;
}
