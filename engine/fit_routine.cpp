#include "engine/fit_routine.h"

#include "views/clock_window.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/master_parameters.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/user_dialogs.h"

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

fit_routine::fit_routine(TKELDO_98_main& window) : QObject(&window), keldo(window), ftol(window.tolerance) {}

void fit_routine::set_start_values(Tfit_parameter_list& parameters)
{
    for (const auto& fp : parameters.items) {
        switch (fp->var_mode) {
        case 6: fp->best_value = fp->range_min; break;
        case 7: fp->best_value = (fp->range_min + fp->range_max) * 0.5f; break;
        case 8: fp->best_value = fp->range_max; break;
        default: continue;
        }
        fp->send_best_value();
    }
}

void fit_routine::start()
{
    phase = phase_running;
    QMetaObject::invokeMethod(this, [this] { resume(); }, Qt::QueuedConnection);
}

void fit_routine::resume()
{
    stepping = true;
    const bool ended = run_until(std::chrono::steady_clock::now() + slice);
    stepping = false;
    if (!ended) {
        // Posted behind the events that wait, which the event loop serves first.
        QMetaObject::invokeMethod(this, [this] { resume(); }, Qt::QueuedConnection);
        return;
    }
    phase = phase_finished;
    emit finished();
}

void fit_routine::Execute()
{
    run_until(std::chrono::steady_clock::time_point::max());
}

bool fit_routine::run_until(std::chrono::steady_clock::time_point end)
{
    if (!opened) {
        opened = true;
        if (!open())
            return true;
    }
    bool passes_ended = false;
    do
        passes_ended = pass();
    while (!passes_ended && std::chrono::steady_clock::now() < end);
    if (passes_ended)
        end_fit();
    return passes_ended;
}

bool fit_routine::open()
{
    keldo.update_plot();
    no_of_trials = keldo.fit_parameters->do_all_grid_fits();
    if (downhill_simplex_initialize()) {
        fitting_on();
        return true;
    }
    show_message(QStringLiteral("Preparation of fitting routine failed!"));
    keldo.fitting_flag = false;
    // Start reads "Start" again and a sequence of sets goes no further.
    keldo.global_stop();
    return false;
}

void fit_routine::end_fit()
{
    stop_reason.clear();
    if (terminated)
        stop_reason = QStringLiteral("User");
    if (converged)
        stop_reason = QStringLiteral("KELDO");
    if (timed_out)
        stop_reason = QStringLiteral("Timeout");
    if (deviation_reached_now)
        stop_reason = QStringLiteral("Deviation");
    if (deviation_not_finite)
        show_message(QStringLiteral("Fit stopped: the fit deviation is not a finite number."));
    keldo.fit_stop_reason(stop_reason);
    downhill_simplex_finalization();
    fitting_off();
}

bool fit_routine::pass()
{
    update_keldo_view();
    const int32_t restarts = keldo.no_fit_restarts;
    if (downhill_finished && !deviation_not_finite) {
        if (restart < restarts + 1) {
            // The time limit counts anew for the new simplex; the stopwatch goes on timing the fit.
            simplex_built_at_ms = keldo.the_clock->milliseconds_since_start();
            deviation1 = keldo.smallest_deviation;
            downhill_simplex_initialize();
            ++restart;
        } else if (deviation1 == smallest_deviation_now) {
            converged = true;
        } else {
            deviation1 = smallest_deviation_now;
            converged = false;
        }
    }
    timed_out = timed_out_now;
    const bool max_iterations_reached = max_no_of_trials >= 1 && no_of_trials >= max_no_of_trials;
    return timed_out || terminated || converged || deviation_reached_now || max_iterations_reached ||
           deviation_not_finite || restart == restarts + 2;
}

void fit_routine::update_keldo_view()
{
    const int64_t milliseconds = keldo.the_clock->milliseconds_since_start();
    keldo.average_time = seconds_per_update(milliseconds);
    downhill_finished = !downhill_simplex_iteration();
    const float deviation = keldo.fit_deviation();
    // A start without finite deviation takes the first finite one.
    if (std::isfinite(deviation) && !(keldo.smallest_deviation <= deviation)) {
        keldo.smallest_deviation = deviation;
        if (!keldo.skip_window_update_during_fit)
            keldo.update_plot();
        show_status();
    }
    // The readings of the window the stop tests take after the pass.
    smallest_deviation_now = keldo.smallest_deviation;
    const int64_t simplex_milliseconds = keldo.the_clock->milliseconds_since_start() - simplex_built_at_ms;
    timed_out_now =
        keldo.time_threshold > 0.001f && float(double(simplex_milliseconds) / 1000.0) > keldo.time_threshold;
    deviation_reached_now = keldo.smallest_deviation < keldo.deviation_threshold;
}

bool fit_routine::downhill_simplex_initialize()
{
    ++initialisations;
    last_rtol = 1e30f;
    Tfit_parameter_list& parameters = *keldo.fit_parameters;
    no_fit_paras = parameters.no_fit_parameters();
    ndim = int32_t(std::count_if(parameters.items.begin(), parameters.items.end(),
                                 [](const auto& fp) { return Tfit_parameter_list::optimised(*fp); }));
    parameters.prepare_formulas();
    parameters.compute_slaves();
    if (ndim >= simplex_size) {
        show_message(QStringLiteral("Error preparing parameter fit!\n\r\n\rThe number of parameters to be fitted is ") +
                     QString::number(ndim) + QStringLiteral(".\n\rThis is larger than the allowed maximum of ") +
                     QString::number(simplex_size) + u'.');
        return false;
    }
    if (ndim == 0)
        return false;
    std::vector<int32_t> order;
    if (!parameters.fit_order(order))
        return false;
    std::copy(order.begin(), order.end(), look_up_table.begin() + 1);
    for (int32_t j = 1; j <= ndim + 1; ++j)
        for (int32_t i = 1; i <= ndim; ++i)
            p[size_t(j)][size_t(i)] = parameters.items[size_t(look_up_table[size_t(i)])]->best_value;
    for (int32_t i = 1; i <= ndim; ++i) {
        fit_parameter& fp = *parameters.items[size_t(look_up_table[size_t(i)])];
        const float best = fp.best_value;
        float& varied = p[size_t(i + 1)][size_t(i)];
        if (fp.var_mode == var_honey) {
            const float delta =
                (honey_mode_use_global_mobility ? honey_mode_global_mobility : fp.honey_mode_mobility) * best;
            // A negative value has its band below and above it alike.
            fp.honey_mode_max = best + std::fabs(delta);
            fp.honey_mode_min = best - std::fabs(delta);
            varied = best + 0.1f * delta;
        } else if (fp.range_max > fp.range_min) {
            const float delta = 0.01f * (fp.range_max - fp.range_min);
            varied = best + delta >= fp.range_max ? best - delta : best + delta;
        } else if (fp.range_min == 0.0f && fp.range_max == 0.0f) {
            varied = 1.01f * best;
        } else {
            varied = fp.range_max;
        }
    }
    for (int32_t j = 1; j <= ndim + 1; ++j)
        y[size_t(j)] = downhill_simplex_f(p[size_t(j)].data());
    mpts = ndim + 1;
    iter = 0;
    max_no_of_trials = keldo.max_fit_iterations;
    return true;
}

bool fit_routine::downhill_simplex_iteration()
{
    ilo = 1;
    if (y[1] > y[2]) {
        ihi = 1;
        inhi = 2;
    } else {
        ihi = 2;
        inhi = 1;
    }
    for (int32_t i = 1; i <= mpts; ++i) {
        if (y[size_t(i)] < y[size_t(ilo)])
            ilo = i;
        if (y[size_t(i)] > y[size_t(ihi)]) {
            inhi = ihi;
            ihi = i;
        } else if (y[size_t(i)] > y[size_t(inhi)] && i != ihi) {
            inhi = i;
        }
    }
    if (!std::isfinite(y[size_t(ilo)])) {
        deviation_not_finite = true;
        return false;
    }
    // The floor lets a simplex whose deviations fall towards 0 (a model that can match the
    // measurement exactly) converge; a vertex without finite deviation keeps it from converging.
    rtol = std::isfinite(y[size_t(ihi)]) ? 2.0f * std::fabs(y[size_t(ihi)] - y[size_t(ilo)]) /
                                               (std::fabs(y[size_t(ilo)]) + std::fabs(y[size_t(ihi)]) + 1e-20f)
                                         : 2.0f;
    if (rtol != last_rtol)
        last_rtol = rtol;
    // A tolerance of 0 asks for a fit that runs until it is stopped, collapsed or not.
    if (rtol < ftol || (ftol > 0.0f && collapsed()))
        return false;
    one_iteration_more();
    ++iter;
    return true;
}

// Whether the vertices of every parameter lie within as many units in the last place as the
// centroid's sum of single-precision values may be off: no step can then take the search any
// further, though the deviations at neighbouring values may still differ by more than the
// tolerance (a minimum between two single-precision values), and without this the search would
// go on until stopped. Only a tolerance above 0 ends the search there.
bool fit_routine::collapsed() const
{
    const auto n = size_t(ndim);
    for (size_t i = 1; i <= n; ++i) {
        float low = p[1][i];
        float high = low;
        for (size_t j = 2; j <= size_t(mpts); ++j) {
            low = std::min(low, p[j][i]);
            high = std::max(high, p[j][i]);
        }
        const float largest = std::max(std::fabs(low), std::fabs(high));
        const float unit = std::nextafter(largest, std::numeric_limits<float>::infinity()) - largest;
        if (high - low > float(ndim) * unit)
            return false;
    }
    return true;
}

void fit_routine::one_iteration_more()
{
    const size_t n = size_t(ndim);
    for (size_t i = 1; i <= n; ++i) {
        float sum = 0.0f;
        for (int32_t j = 1; j <= mpts; ++j)
            if (j != ihi)
                sum += p[size_t(j)][i];
        pbar[i] = sum / float(ndim);
    }
    auto& worst = p[size_t(ihi)];
    for (size_t i = 1; i <= n; ++i)
        pr[i] = 2.0f * pbar[i] - worst[i];
    const float ypr = downhill_simplex_f(pr.data());
    if (ypr < y[size_t(ilo)]) {
        keldo.fit_parameters->save_test_as_best();
        for (size_t i = 1; i <= n; ++i)
            prr[i] = 2.0f * pr[i] - pbar[i];
        const float yprr = downhill_simplex_f(prr.data());
        if (yprr < ypr) {
            worst = prr;
            y[size_t(ihi)] = yprr;
            keldo.fit_parameters->save_test_as_best();
        } else {
            worst = pr;
            y[size_t(ihi)] = ypr;
        }
    } else if (ypr >= y[size_t(inhi)]) {
        if (ypr < y[size_t(ihi)]) {
            worst = pr;
            y[size_t(ihi)] = ypr;
        }
        for (size_t i = 1; i <= n; ++i)
            prr[i] = 0.5f * worst[i] + 0.5f * pbar[i];
        const float yprr = downhill_simplex_f(prr.data());
        if (yprr >= y[size_t(ihi)]) {
            const auto& best = p[size_t(ilo)];
            for (int32_t j = 1; j <= mpts; ++j) {
                if (j == ilo)
                    continue;
                for (size_t i = 1; i <= n; ++i)
                    p[size_t(j)][i] = 0.5f * (p[size_t(j)][i] + best[i]);
                y[size_t(j)] = downhill_simplex_f(p[size_t(j)].data());
            }
        } else {
            worst = prr;
            y[size_t(ihi)] = yprr;
        }
    } else {
        worst = pr;
        y[size_t(ihi)] = ypr;
    }
}

float fit_routine::downhill_simplex_f(float* vector)
{
    std::copy(vector + 1, vector + 1 + ndim, this_vec.begin() + 1);
    compute_downhill_simplex_f();
    std::copy(this_vec.begin() + 1, this_vec.begin() + 1 + ndim, vector + 1);
    ++no_of_trials;
    // A deviation that is not a number ranks worse than any finite one.
    return std::isfinite(function_value) ? function_value : std::numeric_limits<float>::infinity();
}

int32_t fit_routine::master_slot(int32_t position) const
{
    const fit_parameter& fp = *keldo.fit_parameters->items[size_t(position)];
    if (fp.mode != target_master || !fp.master)
        return 0;
    const auto& masters = keldo.masters->items;
    const auto found = std::find_if(masters.begin(), masters.end(), [&fp](const auto& m) { return m.get() == fp.master; });
    return found == masters.end() ? 0 : int32_t(found - masters.begin()) + 1;
}

void fit_routine::compute_downhill_simplex_f()
{
    for (int32_t i = 1; i <= ndim; ++i) {
        fit_parameter& fp = *keldo.fit_parameters->items[size_t(look_up_table[size_t(i)])];
        float& value = this_vec[size_t(i)];
        if (fp.var_mode == var_formula)
            continue;
        if (fp.var_mode == var_frozen) {
            value = fp.best_value;
        } else if (fp.var_mode == var_honey) {
            value = std::clamp(value, fp.honey_mode_min, std::max(fp.honey_mode_min, fp.honey_mode_max));
        } else if (fp.range_max < fp.range_min || (fp.range_min == 0.0f && fp.range_max == 0.0f)) {
            if (value < 0.0f)
                value = fp.best_value;
        } else {
            value = std::clamp(value, fp.range_min, fp.range_max);
        }
        fp.best_value = value;
        fp.send_best_value();
        const int32_t slot = master_slot(look_up_table[size_t(i)]);
        if (slot > 0 && size_t(slot) < master_value.size())
            master_value[size_t(slot)] = value;
    }
    keldo.update_data();
    function_value = keldo.fit_deviation();
    // With the window updates skipped the events wait for the end of the step, after which the
    // event loop serves them anyway.
    if (!keldo.skip_window_update_during_fit)
        QCoreApplication::processEvents();
}

void fit_routine::downhill_simplex_finalization()
{
    downhill_simplex_f(p[size_t(ilo)].data());
    // The final plot shows the deviation at the best point; an improvement's status would be late.
    status_to_show = false;
    keldo.fitting_flag = false;
    keldo.update_data();
    keldo.update_plot();
}

QString fit_routine::updates_text(int32_t trials, const QString& time_text, float average_time)
{
    return integer_to_string(trials, 5) + u' ' + time_text + QStringLiteral("  Time/update: ") +
           single_to_string(average_time * 1000.0f, 6, 1) + QStringLiteral(" ms");
}

float fit_routine::seconds_per_update(int64_t milliseconds) const
{
    return no_of_trials > 0 ? float(double(milliseconds) / 1000.0) / float(no_of_trials) : 0.0f;
}

void fit_routine::show_status()
{
    const int64_t milliseconds = keldo.the_clock->milliseconds_since_start();
    taken_status = {keldo.fit_deviation(), no_of_trials, milliseconds, seconds_per_update(milliseconds), rtol};
    if (status_to_show)
        return;
    status_to_show = true;
    QMetaObject::invokeMethod(this, [this] { show_taken_status(); }, Qt::QueuedConnection);
}

void fit_routine::show_taken_status()
{
    if (!status_to_show)
        return;
    status_to_show = false;
    const status_values& status = taken_status;
    keldo.deviation_string->setText(single_to_string(status.deviation, 10, 7));
    keldo.fit_label->setText(QStringLiteral("Updates: ") +
                             updates_text(status.trials, TClock::seconds_text(status.milliseconds),
                                          status.average_time) +
                             QStringLiteral("   Tol.: ") + single_to_string(status.rtol, 10, 5));
    keldo.fit_parameters->update_list();
}

void fit_routine::fitting_on()
{
    keldo.fit_label->setText(QStringLiteral("Fitting ..."));
}

void fit_routine::fitting_off()
{
    const QString time = keldo.the_clock->time_since_start_in_secs();
    keldo.average_time = seconds_per_update(keldo.the_clock->stopped_time_milliseconds());
    const QString updates = updates_text(no_of_trials, time, keldo.average_time);
    keldo.fit_label->setText(QStringLiteral("Fit done! Updates: ") + updates);
    keldo.fitting_flag = false;
    keldo.fit_iterations = no_of_trials;
    if (keldo.fp_sets->no_items() == 0)
        keldo.global_fit_finished();
}
