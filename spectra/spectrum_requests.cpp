// The request language of a simulated spectrum (object(request) in formulas, scripts and the
// validation rules) and the interval analyses the requests rest on.

#include "spectra/spectrum_simulation.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
namespace spectrum_requests_unit {

// What a request asks for; none stands for a text without a keyword, which evaluate_request then
// compares with the colour coordinates.
enum class request {
    value_at,
    simulated_value_at,
    measured_value_at,
    measured_minimum_position,
    measured_minimum,
    measured_maximum_position,
    measured_maximum,
    simulated_minimum_position,
    simulated_minimum,
    simulated_maximum_position,
    simulated_maximum,
    measured_average,
    whole_range_average,
    whole_range_amplitude,
    whole_range_minimum,
    whole_range_maximum,
    simulated_average,
    measured_integral,
    simulated_integral,
    largest_difference,
    minimum_difference,
    maximum_difference,
    largest_difference_position,
    minimum_difference_position,
    maximum_difference_position,
    measurement_target_amplitude,
    fft_thickness_2,
    fft_thickness_3,
    fft_thickness_4,
    fft_thickness_sim_2,
    fft_thickness,
    fft_strength_2,
    fft_strength_3,
    fft_strength_4,
    fft_strength,
    violation_of_confidence_limits,
    violation_of_measurement_limits,
    violation_of_experimental_limits,
    thickness_from_fringes,
    refractive_index_from_fringes,
    angle_of_incidence,
    none,
};

struct keyword {
    const char* text;
    request kind;
};

// In the order they are tried: the longer of two keywords with a common start comes first.
constexpr keyword keywords[] = {
    {"value at", request::value_at},
    {"simulated value at", request::simulated_value_at},
    {"measured value at", request::measured_value_at},
    {"measured interval minimum position", request::measured_minimum_position},
    {"measured interval minimum", request::measured_minimum},
    {"measured interval maximum position", request::measured_maximum_position},
    {"measured interval maximum", request::measured_maximum},
    {"simulated interval minimum position", request::simulated_minimum_position},
    {"simulated interval minimum", request::simulated_minimum},
    {"simulated interval maximum position", request::simulated_maximum_position},
    {"simulated interval maximum", request::simulated_maximum},
    {"measured average", request::measured_average},
    {"whole range measured average", request::whole_range_average},
    {"whole range measured amplitude", request::whole_range_amplitude},
    {"whole range measured minimum", request::whole_range_minimum},
    {"whole range measured maximum", request::whole_range_maximum},
    {"simulated average", request::simulated_average},
    {"measured integral", request::measured_integral},
    {"simulated integral", request::simulated_integral},
    {"largest difference in interval", request::largest_difference},
    {"minimum difference in interval", request::minimum_difference},
    {"maximum difference in interval", request::maximum_difference},
    {"largest difference position in interval", request::largest_difference_position},
    {"minimum difference position in interval", request::minimum_difference_position},
    {"maximum difference position in interval", request::maximum_difference_position},
    {"amplitude of measurement-target in interval", request::measurement_target_amplitude},
    {"fft thickness 2", request::fft_thickness_2},
    {"fft thickness 3", request::fft_thickness_3},
    {"fft thickness 4", request::fft_thickness_4},
    {"fft thickness sim 2", request::fft_thickness_sim_2},
    {"fft thickness", request::fft_thickness},
    {"fft strength 2", request::fft_strength_2},
    {"fft strength 3", request::fft_strength_3},
    {"fft strength 4", request::fft_strength_4},
    {"fft strength", request::fft_strength},
    {"violation of confidence limits", request::violation_of_confidence_limits},
    {"violation of measurement limits", request::violation_of_measurement_limits},
    {"violation of experimental limits", request::violation_of_experimental_limits},
    {"thickness from fringes", request::thickness_from_fringes},
    {"refractive index from fringes", request::refractive_index_from_fringes},
    {"angle of incidence", request::angle_of_incidence},
};

// Whether the text begins with the word and a blank, a tab or the end follows it.
bool begins_with_word(const QString& text, const QString& word, Qt::CaseSensitivity letter_case)
{
    if (!text.startsWith(word, letter_case))
        return false;
    // The mark behind the word keeps longer numbers apart: "fft thickness 25" fails for "fft
    // thickness 2" because 5 follows, then matches "fft thickness" with 25 as its first setting.
    return text.size() == word.size() || text[word.size()] == u' ' || text[word.size()] == u'\t';
}

// The first fitting entry wins. "measured interval minimum position 400 700" would also fit
// "measured interval minimum", which would then read "position" as a number, so the order of the
// table matters.
request requested(const QString& text)
{
    for (const keyword& entry : keywords)
        if (begins_with_word(text, QString::fromLatin1(entry.text), Qt::CaseInsensitive))
            return entry.kind;
    return request::none;
}

// The FFT analysis a request runs (0 the simulated spectrum's analysis 2), the item its six
// settings begin at, and whether it answers the strength.
struct fft_request {
    int32_t analysis;
    // Counted from 1 over the words of the request, keyword included: "fft thickness sim 2" has
    // four words, so its settings are items 5 to 10.
    int32_t first_item;
    bool strength;
};

// Each first item is the keyword's word count plus one and has to change with its text. The
// default serves fft_strength, so a new FFT kind needs its own case here and in evaluate_request.
fft_request fft_request_of(request kind)
{
    switch (kind) {
    case request::fft_thickness_2:
        return {2, 4, false};
    case request::fft_thickness_3:
        return {3, 4, false};
    case request::fft_thickness_4:
        return {4, 4, false};
    case request::fft_thickness_sim_2:
        return {0, 5, false};
    case request::fft_thickness:
        return {1, 3, false};
    case request::fft_strength_2:
        return {2, 4, true};
    case request::fft_strength_3:
        return {3, 4, true};
    case request::fft_strength_4:
        return {4, 4, true};
    default:
        return {1, 3, true};
    }
}

// A missing or unreadable item counts as 0. The sampled and FFT requests call number_from_string
// themselves, because they refuse such an item.
float number_or_zero(const QString& text)
{
    float value = 0.0f;
    number_from_string(text, value);
    return value;
}

}  // namespace spectrum_requests_unit
}  // namespace

// ---- Interval analyses ----

TSpectrum_simulation::interval_extremum TSpectrum_simulation::interval_difference_extremum(difference_kind kind,
                                                                                           float a, float b)
{
    // Interpolates, because the interval ends need not fall on a data point. Apart from
    // measurement_target, the difference is simulated minus measured, so a positive value means
    // that the simulation lies higher.
    const auto at_position = [this, kind](float x) {
        const float wavenumber = wavenumber_from_x(x);
        if (kind == difference_kind::measurement_target)
            return std::fabs(experiment->interpol(wavenumber) - target_spectrum->interpol(wavenumber));
        const float difference = interpol(wavenumber) - experiment->interpol(wavenumber);
        return kind == difference_kind::largest_absolute ? std::fabs(difference) : difference;
    };
    // Strict, so on equal values the earlier candidate stays: a, then b, then the points in order.
    // The smallest kind finds the lowest signed difference, not the one nearest to 0.
    const auto more_extreme = [kind](float value, float candidate) {
        return kind == difference_kind::smallest ? value < candidate : value > candidate;
    };
    // The smaller of both lengths keeps every index below n valid in difference_data, even when
    // its size and no_points differ.
    const int32_t n = std::min(no_points, int32_t(difference_data.size()));
    // The closest point may lie outside the interval, so both limits move inwards. With points at
    // 400, 410 and 420, a = 404 moves from 400 up to 410, and b = 416 from 420 down to 410. This
    // needs x values that rise with the index.
    int32_t first = closest_point(a);
    while (first < n && xval(first) < a)
        ++first;
    // Can end at -1, at once when there are no points; the loop over the points then has no turn.
    int32_t last = std::min(closest_point(b), n - 1);
    while (last >= 0 && xval(last) > b)
        --last;
    // Starting from the ends gives an answer even when no data point lies between them.
    interval_extremum candidate{at_position(a), a};
    if (const float at_b = at_position(b); more_extreme(at_b, candidate.value))
        candidate = {at_b, b};
    for (int32_t i = std::max(first, 0); i <= last; ++i) {
        float value = 0.0f;
        if (kind == difference_kind::measurement_target) {
            const float wavenumber = wavenumber_from_point(i);
            value = std::fabs(experiment->interpol(wavenumber) - target_spectrum->interpol(wavenumber));
        } else {
            // Read as stored, so the answer at the points is as current as difference_data, while
            // the ends are computed from the spectra directly.
            value = difference_data[size_t(i)];
            if (kind == difference_kind::largest_absolute)
                value = std::fabs(value);
        }
        if (more_extreme(value, candidate.value))
            candidate = {value, xval(i)};
    }
    return candidate;
}

float TSpectrum_simulation::sampled_sum(bool measured, float a, float b, int32_t n)
{
    // Cuts a to b into n steps and samples the middle of each: 400 to 500 with n = 4 gives h = 25
    // and samples at 412.5, 437.5, 462.5 and 487.5. The steps are even in x, not in wavenumbers. n
    // must not be 0, which evaluate_request checks.
    const float h = (b - a) / float(n);
    float sum = 0.0f;
    for (int32_t k = 1; k <= n; ++k) {
        const float wavenumber = wavenumber_from_x(a - h / 2 + float(k) * h);
        sum += measured ? experiment->interpol(wavenumber) : interpol(wavenumber);
    }
    return sum;
}

float TSpectrum_simulation::sampled_mean(bool measured, float a, float b, int32_t n)
{
    return sampled_sum(measured, a, b, n) / float(n);
}

float TSpectrum_simulation::sampled_integral(bool measured, float a, float b, int32_t n)
{
    // Sum times step width: four samples of 0.5 over 400 to 500 sum to 2, and 2 times 25 gives 50,
    // in units of x.
    return sampled_sum(measured, a, b, n) * ((b - a) / float(n));
}

// ---- Requests ----

bool TSpectrum_simulation::evaluate_request(const QString& argument, float& number)
{
    using namespace spectrum_requests_unit;
    // A false result leaves number as it was: the text is no request of this spectrum, or it could
    // not be answered.
    const QString text = argument.trimmed();
    // Runs of blanks and tabs count as one separator. Items count from 1 and include the keyword,
    // so in "measured average 400 700 30" the first number is item 3. An item past the end is an
    // empty text.
    const QStringList items = text.split(QRegularExpression(QStringLiteral("[ \t]+")), Qt::SkipEmptyParts);
    const auto item = [&items](int32_t k) { return k >= 1 && k <= items.size() ? items[k - 1] : QString(); };
    const auto item_number = [&item](int32_t k) { return number_or_zero(item(k)); };
    const auto extremum = [&](difference_kind kind, int32_t first_item) {
        return interval_difference_extremum(kind, item_number(first_item), item_number(first_item + 1));
    };
    // Requests 12 and 17 to 19: three numbers, a count that rounds to anything but 0 and a
    // positive step.
    const auto sampled = [&](bool measured, bool integral) {
        float a = 0.0f;
        float b = 0.0f;
        float count = 0.0f;
        if (!number_from_string(item(3), a) || !number_from_string(item(4), b) || !number_from_string(item(5), count))
            return false;
        // Clamped while still a float, since converting a float beyond the range of int32_t is
        // undefined; 2e9 lies below the limit of 2147483647.
        const auto n = int32_t(std::clamp(std::nearbyint(count), -2e9f, 2e9f));
        // Without the test for 0 the division could give an infinite step, which would pass the
        // second test. 400, 700 and 30 give a step of 10; equal ends give 0 and are refused.
        if (n == 0 || !((b - a) / float(n) > 0.0f))
            return false;
        number = integral ? sampled_integral(measured, a, b, n) : sampled_mean(measured, a, b, n);
        return true;
    };
    // Two neighbouring items make up one position. If it cannot be read, the user gets a message,
    // where the sampled requests just answer false.
    const auto position_value = [&](int32_t first_item, bool measured) {
        float wavenumber = 0.0f;
        if (!wavenumber_from_strings(item(first_item), item(first_item + 1), wavenumber)) {
            show_message(QStringLiteral("Error in function evaluation! Argument:") + argument);
            return false;
        }
        number = measured ? experiment->interpol(wavenumber) : interpol(wavenumber);
        return true;
    };
    // A view without a copy. Asking first for more than the length is undefined, so the count is
    // held between 0 and the size of y_data.
    const std::span<const float> measured_values = std::span<const float>(experiment->y_data)
                                                       .first(size_t(std::clamp(experiment->no_points, 0,
                                                                                int32_t(experiment->y_data.size()))));
    // reduce must not run without points: the average would divide by 0, and the extremes would
    // read through the end iterator. The answer is then 0, and the request still succeeds.
    const auto whole_range = [&](auto reduce) {
        number = measured_values.empty() ? 0.0f : reduce();
        return true;
    };

    // The item numbers in the cases below are the keyword's word count plus one, such as 3 for
    // "value at" and 5 for "measured interval minimum position".
    const request kind = requested(text);
    switch (kind) {
    case request::value_at:
        return position_value(3, false);
    case request::simulated_value_at:
        return position_value(4, false);
    case request::measured_value_at:
        return position_value(4, true);
    case request::measured_minimum_position:
        number = experiment->minimum_of_interval_position(item_number(5), item_number(6));
        return true;
    case request::measured_minimum:
        number = experiment->minimum_of_interval(item_number(4), item_number(5));
        return true;
    case request::measured_maximum_position:
        number = experiment->maximum_of_interval_position(item_number(5), item_number(6));
        return true;
    case request::measured_maximum:
        number = experiment->maximum_of_interval(item_number(4), item_number(5));
        return true;
    case request::simulated_minimum_position:
        number = minimum_of_interval_position(item_number(5), item_number(6));
        return true;
    case request::simulated_minimum:
        number = minimum_of_interval(item_number(4), item_number(5));
        return true;
    case request::simulated_maximum_position:
        number = maximum_of_interval_position(item_number(5), item_number(6));
        return true;
    case request::simulated_maximum:
        number = maximum_of_interval(item_number(4), item_number(5));
        return true;
    case request::measured_average:
        return sampled(true, false);
    case request::whole_range_average:
        return whole_range([&] {
            float sum = 0.0f;
            for (const float value : measured_values)
                sum += value;
            return sum / float(measured_values.size());
        });
    case request::whole_range_amplitude:
        return whole_range([&] {
            const auto [low, high] = std::minmax_element(measured_values.begin(), measured_values.end());
            return *high - *low;
        });
    case request::whole_range_minimum:
        return whole_range([&] { return *std::min_element(measured_values.begin(), measured_values.end()); });
    case request::whole_range_maximum:
        return whole_range([&] { return *std::max_element(measured_values.begin(), measured_values.end()); });
    case request::simulated_average:
        return sampled(false, false);
    case request::measured_integral:
        return sampled(true, true);
    case request::simulated_integral:
        return sampled(false, true);
    case request::largest_difference:
        // The same search gives the value here and the position further down, where the extra word
        // "position" moves the interval from item 5 to item 6.
        number = extremum(difference_kind::largest_absolute, 5).value;
        return true;
    case request::minimum_difference:
        number = extremum(difference_kind::smallest, 5).value;
        return true;
    case request::maximum_difference:
        number = extremum(difference_kind::largest, 5).value;
        return true;
    case request::largest_difference_position:
        number = extremum(difference_kind::largest_absolute, 6).position;
        return true;
    case request::minimum_difference_position:
        number = extremum(difference_kind::smallest, 6).position;
        return true;
    case request::maximum_difference_position:
        number = extremum(difference_kind::largest, 6).position;
        return true;
    case request::measurement_target_amplitude:
        // Starts at item 6, because "measurement-target" counts as one word. The answer is the
        // largest unsigned distance between measured and target spectrum.
        number = extremum(difference_kind::measurement_target, 6).value;
        return true;
    case request::fft_thickness_2:
    case request::fft_thickness_3:
    case request::fft_thickness_4:
    case request::fft_thickness_sim_2:
    case request::fft_thickness:
    case request::fft_strength_2:
    case request::fft_strength_3:
    case request::fft_strength_4:
    case request::fft_strength: {
        const fft_request asked = fft_request_of(kind);
        // Read into a local array first, so an unreadable or missing number leaves the settings of
        // the spectrum alone.
        std::array<float, 6> settings{};
        for (int32_t k = 0; k < 6; ++k)
            if (!number_from_string(item(asked.first_item + k), settings[size_t(k)]))
                return false;
        // Tested as a float before the conversion, in a form that also refuses a value that is not
        // a number. The FFT length is four times the points: 256 points need 1024.
        const float points = std::nearbyint(settings[2]);
        if (!(points >= 2.0f && points <= float(max_fft_samples)) || !fft_length_allowed(4 * int32_t(points)))
            return false;
        // From here on the request changes the spectrum itself: nothing below puts the former
        // settings back, not even when the analysis fails.
        FFT_wn_min = settings[0];
        fft_wn_max = settings[1];
        fft_np = int32_t(points);
        fft_d_min = settings[3];
        fft_d_max = settings[4];
        fft_n = settings[5];
        if (!run_fft_analysis(asked.analysis))
            return false;
        // Taken before the command below runs, so the answer belongs to this analysis even if the
        // command changes fft_d or fft_strength.
        number = asked.strength ? fft_strength : fft_d;
        if (global_peak_search_after_fft) {
            const bool report = read_debug_info && asked.analysis == 2;
            if (report)
                message_board_message(name() + QStringLiteral(": before global peak search"));
            object_command(name(), global_peak_search_after_fft_command);
            if (report)
                message_board_message(name() + QStringLiteral(": after global peak search"));
        }
        return true;
    }
    case request::violation_of_confidence_limits:
        number = violation_of_confidence_limits();
        return true;
    // Two wordings with one answer.
    case request::violation_of_measurement_limits:
    case request::violation_of_experimental_limits:
        number = violation_of_experimental_limits();
        return true;
    case request::thickness_from_fringes:
        // The last two items are rounded and held within 1e9 either way, so that they fit int32_t.
        // Missing items are passed on as 0.
        number = thickness_from_fringes_advanced(item_number(4), item_number(5), item_number(6), item_number(7),
                                                 int32_t(std::clamp(std::nearbyint(item_number(8)), -1e9f, 1e9f)),
                                                 int32_t(std::clamp(std::nearbyint(item_number(9)), -1e9f, 1e9f)));
        return true;
    case request::refractive_index_from_fringes:
        number = refractive_index_from_fringes(item_number(5), item_number(6), item_number(7), item_number(8),
                                               item_number(9));
        return true;
    case request::angle_of_incidence:
        number = incidence_angle;
        return true;
    case request::none:
        break;
    }

    // A colour coordinate of the simulated spectrum, or of the measured one.
    for (int32_t coordinate = 0; coordinate < no_colorcoordinates(); ++coordinate) {
        // Case counts here, unlike for the keywords, so names that differ only in case stay apart.
        // A text that opens with a keyword has been answered before this loop.
        if (!begins_with_word(text, colorcoordinate_string(coordinate), Qt::CaseSensitive))
            continue;
        if (!the_color_factors)
            return false;
        // The illuminant is item 2 and the observer item 3, which requires the coordinate's name
        // to be a single word.
        const int32_t illuminant = the_color_factors->illu_index(item(2));
        const int32_t observer = observation_angle(item(3));
        if (illuminant < 0 || observer < 0 || !the_color_factors->holds(illuminant, observer))
            return false;
        // Any other fourth item, or none, selects the simulated spectrum; "Measured" with a
        // capital does so too.
        const bool measured = item(4) == QStringLiteral("measured");
        number = measured ? experiment->compute_color(coordinate, illuminant, observer)
                          : compute_color(coordinate, illuminant, observer);
        return true;
    }
    return false;
}
