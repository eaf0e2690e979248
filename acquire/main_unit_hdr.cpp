// Tmain's HDR measurement: a dark, reference and sample raw spectrum for each dynamic range (its
// own integration time and averaging), combined point by point with weights that favour counts in
// the upper middle of the detector's range and drop counts near saturation.

#include "acquire/hdr_dialog.h"
#include "acquire/main_unit.h"

#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QLineEdit>
#include <QSlider>

#include <cmath>

namespace {
namespace main_unit_hdr {

// The whole number of the editor, or a complaint and the old value.
void take_integer(const QLineEdit& editor, int32_t& value, const QString& complaint)
{
    // The number is read into a local first, so text that does not convert cannot disturb the
    // setting; the complaint quotes the text as typed.
    int32_t entered = 0;
    if (integer_from_string(editor.text().trimmed(), entered))
        value = entered;
    else
        show_message(editor.text() + complaint);
}

}  // namespace main_unit_hdr
}  // namespace

// The two setting lists are emptied first because hdr_adjust_arrays only resizes, which would keep
// old entries. The number of ranges has to be 1 before that call, since element 0 is written right
// after it.
void Tmain::hdr_default_values()
{
    hdr_no_dynamic_ranges = 1;
    hdr_max_counts = 32767;
    hdr_integration_time.clear();
    hdr_averaging.clear();
    hdr_adjust_arrays();
    hdr_integration_time[0] = 100;
    hdr_averaging[0] = 1;
}

// Resizing keeps the entries of ranges that remain. Added ranges start with integration time 0,
// averaging 0 and empty count arrays; a negative number of ranges is taken as 0.
void Tmain::hdr_adjust_arrays()
{
    const auto ranges = size_t(std::max(hdr_no_dynamic_ranges, 0));
    hdr_integration_time.resize(ranges);
    hdr_averaging.resize(ranges);
    hdr_dark.resize(ranges);
    hdr_reference.resize(ranges);
    hdr_sample.resize(ranges);
}

// The product of a bell curve around x = 0.8 and the falling factor (1 - x) squared peaks near x =
// 0.6. With hdr_max_counts 32767 the limit is about 29490, so the weight is greatest near 17800
// counts and reaches 0 at the limit.
float Tmain::hdr_weight(int32_t counts)
{
    const float limit = 0.9f * float(hdr_max_counts);
    // A maximum of zero or less gives no usable limit, so the weight is 0 and the division below
    // is not reached.
    if (float(counts) > limit || !(limit > 0.0f))
        return 0.0f;
    const float x = float(counts) / limit;
    const float centred = (x - 0.8f) / 0.28f;
    return std::exp(-(centred * centred)) * (1.0f - x) * (1.0f - x);
}

// Kind and range are both taken from typ: 203 stores raw as the reference of range 3, at index 2.
// The range part has to be 1 or more, because the index is one less.
void Tmain::store_hdr_counts()
{
    const int32_t range = typ % 100;
    std::vector<std::vector<int32_t>>& arrays = typ < measurement_kind::hdr_reference ? hdr_dark
                                                : typ < measurement_kind::hdr_sample ? hdr_reference
                                                                                      : hdr_sample;
    // The array only grows here, so a range may be measured before the lower ones, whose counts
    // then stay empty.
    if (arrays.size() < size_t(range))
        arrays.resize(size_t(range));
    std::vector<int32_t>& counts = arrays[size_t(range - 1)];
    counts.resize(raw->y_data.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        const float value = raw->y_data[i];
        // Converting a float beyond the int32_t range is undefined, so NaN, infinities and
        // magnitudes from 2.0e9 up become 0. Other values are cut towards zero, 12.9 to 12.
        counts[i] = std::isfinite(value) && std::fabs(value) < 2.0e9f ? int32_t(value) : 0;
    }
}

// The range travels to the cycle inside typ, so typ must be set before record_data: range 2
// becomes 102.
void Tmain::hdr_dark_measurement(int32_t range)
{
    typ = measurement_kind::hdr_dark + range;
    record_data();
}

void Tmain::hdr_reference_measurement(int32_t range)
{
    typ = measurement_kind::hdr_reference + range;
    record_data();
}

void Tmain::hdr_sample_measurement(int32_t range)
{
    typ = measurement_kind::hdr_sample + range;
    record_data();
}

namespace {
namespace main_unit_hdr {

// Ranges count from 1 and the lists from 0. The arrays are sized first so that the settings of
// each range exist, and the settings are handed over before the measurement they belong to.
void measure_all(Tmain& window, void (Tmain::*measurement)(int32_t))
{
    window.hdr_adjust_arrays();
    for (int32_t range = 1; range <= window.hdr_no_dynamic_ranges; ++range) {
        window.set_integration_time(window.hdr_integration_time[size_t(range - 1)]);
        window.set_averaging(window.hdr_averaging[size_t(range - 1)]);
        (window.*measurement)(range);
    }
}

}  // namespace main_unit_hdr
}  // namespace

void Tmain::hdr_dark_all()
{
    main_unit_hdr::measure_all(*this, &Tmain::hdr_dark_measurement);
}

void Tmain::hdr_reference_all()
{
    main_unit_hdr::measure_all(*this, &Tmain::hdr_reference_measurement);
}

// The dark and reference counts should have been taken before, since the evaluation follows at
// once and skips ranges lacking them.
void Tmain::hdr_sample_all()
{
    main_unit_hdr::measure_all(*this, &Tmain::hdr_sample_measurement);
    compute_hdr_spectrum();
}

// A range takes part at a point when its three arrays reach the point and its reference differs
// from its dark count; a point where no range has weight becomes 0.
void Tmain::compute_hdr_spectrum()
{
    set_range(dev_min, dev_max, dev_nop, dev_spec);
    const size_t points = std::min(raw->y_data.size(), y_data.size());
    const auto ranges = size_t(std::max(hdr_no_dynamic_ranges, 0));
    int32_t unweighted = 0;
    for (size_t i = 0; i < points; ++i) {
        double weighted_sum = 0.0;
        double weight_sum = 0.0;
        // The count arrays can be shorter than the number of ranges, so the shortest of them
        // bounds the index.
        for (size_t j = 0; j < std::min({ranges, hdr_dark.size(), hdr_reference.size(), hdr_sample.size()}); ++j) {
            if (hdr_dark[j].size() < raw->y_data.size() || hdr_reference[j].size() < raw->y_data.size()
                || hdr_sample[j].size() < raw->y_data.size())
                continue;
            // 64-bit values keep the differences below from overflowing.
            const int64_t d = hdr_dark[j][i];
            const int64_t r = hdr_reference[j][i];
            const int64_t s = hdr_sample[j][i];
            if (r == d)
                continue;
            // The weight depends on the reference count alone, so a range whose reference is near
            // saturation drops out whatever the sample shows.
            const float w = hdr_weight(hdr_reference[j][i]);
            // Ratios 0.5 and 0.54 with weights 0.09 and 0.03 give (0.045 + 0.0162) / 0.12 = 0.51.
            weighted_sum += double(w) * (double(s - d) / double(r - d));
            weight_sum += w;
        }
        if (weight_sum > 0.0) {
            y_data[i] = float(weighted_sum / weight_sum);
        } else {
            y_data[i] = 0.0f;
            ++unweighted;
        }
    }
    if (unweighted > 0)
        message_board_message(QStringLiteral("HDR spectrum: %1 points without a weighted range set to 0").arg(unweighted));
    redraw();
}

void Tmain::edit_hdr_parameters()
{
    using namespace main_unit_hdr;
    Thdr_dialog dialog(this);
    dialog.show_settings(hdr_max_counts, hdr_integration_time, hdr_averaging, hdr_no_dynamic_ranges);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    const QString try_again = QStringLiteral(" could not be converted to a number. Try again!");
    take_integer(*dialog.max_counts_edit, hdr_max_counts, try_again);
    hdr_no_dynamic_ranges = dialog.TrackBar1->value();
    // Ranges added by the slider need their list elements before the loop writes them; an
    // unreadable editor leaves such an element at 0.
    hdr_adjust_arrays();
    for (int32_t k = 0; k < hdr_no_dynamic_ranges; ++k) {
        const QString complaint = k < 2 ? try_again : QStringLiteral(" could not be converted to a number.");
        take_integer(*dialog.integration_time_edits[size_t(k)], hdr_integration_time[size_t(k)], complaint);
        take_integer(*dialog.averaging_edits[size_t(k)], hdr_averaging[size_t(k)], complaint);
    }
}
