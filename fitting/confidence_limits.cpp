// The confidence search of the fit-parameter list: for one fit parameter the values above and
// below its best value at which the model leaves the experimental limits, each found by fits with
// that parameter frozen. Results go to the message board.

#include "fitting/fit_parameter_list.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"

namespace {
namespace confidence_limits_unit {

constexpr int32_t max_cycles = 20;
constexpr int32_t fit_wait_ms = 500;

QString number_text(float value)
{
    return float_to_text_general(value, 7);
}

// The two directions of the search: +1 upwards, -1 downwards.
struct side {
    float sign;
    const char* name;  // "upper" or "lower"
    const char* away;  // "upwards" or "downwards"
    const char* back;
    const char* no_result;
    const char* found;
};

const side upper_side{1.0f, "upper", "upwards", "downwards",
                 "Model stays within experimental limits even for twice the original value.\n\r"
                 "Computation stopped - no result!",
                 "Upper limit of confidence interval: "};
const side lower_side{-1.0f, "lower", "downwards", "upwards",
                 "Model stays within experimental limits even for half the fit parameter value.\n\r"
                 "Computation stopped - no result!",
                 "Lower limit of confidence interval found: "};

}  // namespace confidence_limits_unit
}  // namespace

std::optional<float> Tfit_parameter_list::confidence_trial(fit_parameter& fp, float value)
{
    fp.best_value = value;
    fp.send_best_value();
    fp.var_mode = var_frozen;
    repaint_table();
    if (no_fit_parameters() > 1) {
        the_boss->start_fit();
        while (the_boss->fit_running() && !application_terminated)
            Delay(confidence_limits_unit::fit_wait_ms);
        if (the_boss->fit_stopped_by_user())
            return std::nullopt;
    }
    the_boss->update_data();
    the_boss->update_plot();
    return the_boss->violation_of_confidence_limits();
}

std::optional<float> Tfit_parameter_list::confidence_limit(fit_parameter& fp, bool upwards, float best,
                                                           float step, bool& stopped)
{
    using namespace confidence_limits_unit;
    const side& way = upwards ? upper_side : lower_side;
    message_board_message(QStringLiteral("Finding ") + QString::fromLatin1(way.name) + QStringLiteral(" limit ..."));
    message_board_message(QStringLiteral("Maximun number of iterations: ") + integer_to_string(max_cycles, 0));
    const float smallest = step / 100.0f;
    float x = best;
    float s = step;
    // Moves x by the step in the direction; false when the step no longer changes x.
    const auto move = [&x, &s](float direction) {
        const float before = x;
        x += direction * s;
        return x != before;
    };
    const auto beyond_range = [&] { return upwards ? x > 2.0f * best : x < best / 2.0f; };
    const auto trial_line = [&x](const char* prefix, const char* direction) {
        return QString::fromLatin1(prefix) + QString::fromLatin1(direction) + QStringLiteral(". Value: ") +
               number_text(x);
    };

    float v = 0.0f;
    // One trial at x; false once the user has stopped its fit, which ends the search.
    const auto trial = [&] {
        const std::optional<float> violation = confidence_trial(fp, x);
        stopped = !violation;
        v = violation.value_or(v);
        return violation.has_value();
    };
    bool moving = step != 0.0f;
    bool tested = false;
    while (moving) {
        moving = move(way.sign);
        if (!trial())
            break;
        if (v < 1.0f)
            s *= 2.0f;
        // The progress line replaces the one of the trial before.
        if (tested)
            message_board_replace_last_line(trial_line("Test confidence range going ", way.away));
        else
            message_board_message(trial_line("Test confidence range going ", way.away));
        tested = true;
        if (v > 0.0f || beyond_range())
            break;
    }
    if (!stopped && !(v > 0.0f)) {
        message_board_message(QString::fromLatin1(way.no_result));
        return std::nullopt;
    }
    s /= 2.0f;
    for (int32_t cycle = 1; !stopped && s >= smallest && s != 0.0f && cycle < max_cycles; ++cycle) {
        message_board_message(QStringLiteral("Iteration ") + integer_to_string(cycle, 0));
        do {
            if (!move(-way.sign))
                break;
            // Coming back past the best value: a smaller step, and back to its own side.
            if (upwards ? x < best : x > best) {
                s /= 4.0f;
                while ((upwards ? !(x > best) : !(x < best)) && move(way.sign)) {
                }
            }
            if (!trial())
                break;
            message_board_message(trial_line("Enter confidence range going ", way.back));
        } while (v >= 1.0f);
        s /= 2.0f;
        do {
            if (stopped || !move(way.sign))
                break;
            if (!trial())
                break;
            message_board_message(trial_line("Leave confidence range going ", way.away));
        } while (!(v > 0.0f));
        s /= 2.0f;
    }
    if (stopped) {
        message_board_message(QStringLiteral("Fit stopped by the user.\n\rComputation stopped - no result!"));
        return std::nullopt;
    }
    message_board_message(QString::fromLatin1(way.found) + number_text(x));
    return x;
}

void Tfit_parameter_list::find_confidence_interval(int32_t row)
{
    fit_parameter* chosen = row_item(row);
    if (!chosen) {
        show_message(QStringLiteral("Select the row of a fit parameter first."));
        return;
    }
    // The search runs fits of its own and waits for each to end: beside a running fit it would wait
    // for ever, and what it varies must stay until it ends.
    if (!refuse_while_held(static_cast<const generic_keldo_object*>(this),
                           QStringLiteral("Finding confidence limits")))
        return;
    const running_work search(QStringLiteral("the search for confidence limits"), held_by_a_fit());
    if (message_board) {
        message_board->clear();
        message_board->show_in_new_window();
    }
    message_board_message(QStringLiteral("Computing fit parameter confidence interval"));
    message_board_message(QString());

    std::vector<int32_t> modes;
    std::vector<float> values;
    for (const auto& fp : items) {
        modes.push_back(fp->var_mode);
        values.push_back(fp->best_value);
        fp->var_mode = var_downhill;
    }
    repaint_table();
    const auto restore_values = [&] {
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->best_value = values[i];
            items[i]->send_best_value();
        }
    };

    chosen->var_mode = var_frozen;
    const float best = chosen->best_value;
    const float step = 0.01f * best;
    if (the_boss) {
        the_boss->set_model_errors();
        message_board_message(QStringLiteral("Parameter: ") + chosen->name());
        bool stopped = false;
        for (const bool upwards : {true, false}) {
            confidence_limit(*chosen, upwards, best, step, stopped);
            restore_values();
            the_boss->update_data();
            the_boss->update_plot();
            if (stopped)
                break;
        }
    }
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->var_mode = modes[i];
    restore_values();
    repaint_table();
}
