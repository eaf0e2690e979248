// Pre-fit sets of the fit-parameter list: stored vectors of displayed fit-parameter values, of
// which the best (by fit deviation) becomes the start of a fit.

#include "fitting/fit_parameter_list.h"

#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {
namespace prefit_sets_unit {

// Without an owner each set gets the deviation 0, so prefit finds none better and stays with the
// first.
float current_deviation()
{
    return the_boss ? the_boss->fit_deviation() : 0.0f;
}

}  // namespace prefit_sets_unit
}  // namespace

// The sets lie one after another in one vector: with 3 parameters, set 2 covers elements 6 to 8.
// Slot 0 is reserved for the current values and user sets count from 1, so the vector needs room
// for no_prefit_sets + 1 sets. The caller must check the range.
std::span<float> Tfit_parameter_list::prefit_set(int32_t set)
{
    const size_t width = size_t(no_prefit_set_parameters);
    return std::span<float>(prefit_set_parameter_value).subspan(size_t(set) * width, width);
}

// Set 0 is a valid target here, as prefit uses it. When the list and the set differ in length,
// only the common leading positions are copied.
void Tfit_parameter_list::copy_current_values_into_prefit_set(int32_t set)
{
    if (set < 0 || set > no_prefit_sets)
        return;
    const std::span<float> values = prefit_set(set);
    for (int32_t k = 0; k < no_fit_parameters() && k < int32_t(values.size()); ++k)
        values[size_t(k)] = fit_parameter_value(k);
}

void Tfit_parameter_list::prefit_set_new()
{
    const int32_t n = no_fit_parameters();
    if (n == 0) {
        show_message(QStringLiteral("A pre-fit set needs at least one fit parameter."));
        return;
    }
    if (no_prefit_sets == std::numeric_limits<int32_t>::max()) {
        show_message(QStringLiteral("No further pre-fit set can be made."));
        return;
    }
    // A changed parameter count changes the width of each set, so the vector is laid out anew.
    // From width 2 to 3, set 1 moves from elements 2 and 3 to elements 3 and 4, and element 5
    // becomes 0.
    if (n != no_prefit_set_parameters) {
        const size_t known = size_t(no_prefit_sets == 0 ? 0 : std::min(no_prefit_set_parameters, n));
        std::vector<float> resized((size_t(no_prefit_sets) + 1) * size_t(n), 0.0f);
        const size_t kept = size_t(std::min(no_prefit_set_parameters, n));
        // prefit_set still has to find the old positions, so the stored width may change only
        // after this copy.
        for (int64_t set = 0; set <= no_prefit_sets; ++set)
            std::copy_n(prefit_set(int32_t(set)).begin(), kept, resized.begin() + ptrdiff_t(size_t(set) * size_t(n)));
        prefit_set_parameter_value = std::move(resized);
        no_prefit_set_parameters = n;
        prefit_set_parameter_name.resize(size_t(n));
        // Positions without a stored name take the current one, so that the sets stay loadable.
        for (size_t k = known; k < size_t(n); ++k)
            prefit_set_parameter_name[k] = fit_parameter_name(int32_t(k));
    }
    // With no sets stored, old names bind nothing, so the current ones are taken even if the count
    // is unchanged.
    if (no_prefit_sets == 0)
        for (int32_t k = 0; k < n; ++k)
            prefit_set_parameter_name[size_t(k)] = fit_parameter_name(k);
    // Room and count must grow before the copy, which refuses a set number above no_prefit_sets.
    prefit_set_parameter_value.resize(prefit_set_parameter_value.size() + size_t(n), 0.0f);
    ++no_prefit_sets;
    copy_current_values_into_prefit_set(no_prefit_sets);
    prefit_set_index = no_prefit_sets;
    update_prefit_text();
}

void Tfit_parameter_list::prefit_set_update()
{
    if (no_fit_parameters() > 0)
        copy_current_values_into_prefit_set(prefit_set_index);
}

void Tfit_parameter_list::prefit_set_delete()
{
    if (no_prefit_sets < 1)
        return;
    const int32_t removed = std::clamp(prefit_set_index, 0, no_prefit_sets);
    const ptrdiff_t width = no_prefit_set_parameters;
    const auto first = prefit_set_parameter_value.begin() + removed * width;
    // Erasing one full width moves the later sets down by one number. Deleting set 3 of 5 leaves 4
    // sets with set 2 selected; its values are not sent to the parameters.
    prefit_set_parameter_value.erase(first, first + width);
    --no_prefit_sets;
    prefit_set_index = std::max(prefit_set_index - 1, 0);
    update_prefit_text();
}

void Tfit_parameter_list::prefit_set_next()
{
    if (no_prefit_sets < 2)
        return;
    // Stepping runs in a ring over 1 to no_prefit_sets and leaves out slot 0: after 3 of 3 comes
    // 1, and prefit_set_previous goes from 1 to 3.
    prefit_set_index = prefit_set_index >= no_prefit_sets ? 1 : prefit_set_index + 1;
    update_prefit_text();
    get_prefit_values();
}

void Tfit_parameter_list::prefit_set_previous()
{
    if (no_prefit_sets < 2)
        return;
    prefit_set_index = prefit_set_index <= 1 ? no_prefit_sets : prefit_set_index - 1;
    update_prefit_text();
    get_prefit_values();
}

void Tfit_parameter_list::get_prefit_values()
{
    if (!check_prefit_names() || prefit_set_index < 0 || prefit_set_index > no_prefit_sets)
        return;
    const std::span<const float> values = prefit_set(prefit_set_index);
    for (int32_t k = 0; k < no_fit_parameters() && k < int32_t(values.size()); ++k) {
        // A displayed 250 with factor 1000 goes back to 0.25; a zero factor takes the stored
        // number undivided.
        fit_parameter& fp = *items[size_t(k)];
        // Sets hold displayed values (factor x value).
        fp.best_value = fp.factor != 0.0f ? values[size_t(k)] / fp.factor : values[size_t(k)];
        fp.send_best_value();
    }
    update();
}

// Names are compared position by position, so the same parameters in another order are refused.
// Only a differing count shows a message; a differing name returns false silently.
bool Tfit_parameter_list::check_prefit_names()
{
    if (no_fit_parameters() != no_prefit_set_parameters) {
        show_message(QStringLiteral("wrong number of parameters"));
        return false;
    }
    for (int32_t k = 0; k < no_fit_parameters(); ++k)
        if (k >= int32_t(prefit_set_parameter_name.size()) || fit_parameter_name(k) != prefit_set_parameter_name[size_t(k)])
            return false;
    return true;
}

QString Tfit_parameter_list::prefit_text() const
{
    if (no_prefit_sets < 1)
        return QStringLiteral("Pre-fit set (0/0)");
    return QStringLiteral("Pre-fit set (") + integer_to_string(prefit_set_index, 0) + u'/' +
           integer_to_string(no_prefit_sets, 0) + u')';
}

void Tfit_parameter_list::update_prefit_text()
{
    if (prefit_caption)
        prefit_caption->setText(prefit_text());
}

void Tfit_parameter_list::prefit()
{
    using prefit_sets_unit::current_deviation;
    if (!prefit_use_in_fit || no_prefit_sets < 1)
        return;
    if (the_boss) {
        the_boss->show_fit_label(QStringLiteral("Doing pre-fit ..."));
        the_boss->update_plot();
    }
    {
        // The block ends this running_work before the sets are tried; the events are handled while
        // it exists.
        const running_work prefitting(QStringLiteral("the pre-fit"), held_by_a_fit());
        handle_pending_events(prefitting);
    }
    // Sets that do not fit the current parameters are reported once, not once for every set.
    if (!check_prefit_names())
        return;
    int32_t first = 1;
    if (prefit_include_current_parameters) {
        // Trying the sets overwrites the current values, so they are kept in slot 0 and compete as
        // set 0.
        copy_current_values_into_prefit_set(0);
        update();
        first = 0;
    } else {
        // Set 1 is loaded first so that the starting deviation belongs to a candidate and not to
        // the current parameters.
        prefit_set_index = 1;
        get_prefit_values();
    }
    float best = current_deviation();
    int32_t best_index = first;
    // The 64-bit counter can pass the largest int32_t count, where a 32-bit one would overflow.
    for (int64_t set = first; set <= no_prefit_sets; ++set) {
        prefit_set_index = int32_t(set);
        get_prefit_values();
        const float deviation = current_deviation();
        // On a tie the earlier set stays: deviations 0.5, 0.2, 0.2 for sets 1 to 3 choose set 2.
        if (deviation < best) {
            best = deviation;
            best_index = int32_t(set);
        }
    }
    best_prefit_set_index = best_index;
    prefit_set_index = best_index;
    // After the loop the parameters hold the last set tried, so the best one must be loaded again.
    get_prefit_values();
    update_prefit_text();
}
