#pragma once

// The fit: a downhill-simplex search (reflection 1, expansion 2, contraction and shrinking 1/2)
// over the optimised fit parameters of an engine main window. It runs on the GUI thread, which owns
// the model, resumed by its event loop: started, it posts itself its first step, and each step
// carries the passes (each one iteration and the stop tests, which end the passes after the pass
// that fires them) of up to one slice and then posts the next, so that paints, timers and menu
// items are served between slices (and after each evaluation when the window updates) and no other
// thread is woken for the search. The first step opens the fit (first plot, grid fits, simplex),
// the step whose pass ends the passes ends it (stop reason, final evaluation and plot, texts).
// The object answers as a thread does: running from its start until its last step has returned,
// then finished, which it signals.
//
// The simplex and its work vectors are fixed arrays inside the object (rows and columns counted
// from 1), so the search allocates nothing.

#include <QObject>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>

class TKELDO_98_main;
class Tfit_parameter_list;

class fit_routine : public QObject {
    Q_OBJECT

public:
    // The vertices and parameters the simplex holds; at most one less parameter is optimised.
    static constexpr int32_t simplex_size = 500;
    // The longest one step runs passes one after the other before the event loop has its turn.
    static constexpr std::chrono::milliseconds slice{2};

    // Created by the window's start: the tolerance taken from the window.
    explicit fit_routine(TKELDO_98_main& window);

    // The start modes: 6 the low limit, 7 the middle, 8 the high limit, each sent to its target.
    static void set_start_values(Tfit_parameter_list& parameters);

    // Posts the first step; the event loop then resumes the fit until it has ended.
    void start();
    bool isRunning() const { return phase == phase_running; }
    bool isFinished() const { return phase == phase_finished; }
    // Asks the search to end after its current pass.
    void request_termination() { terminated = true; }
    // Whether the GUI thread is inside one of the fit's steps, serving events from there: waiting
    // for the fit to end then would wait for itself.
    bool in_step() const { return stepping; }

    TKELDO_98_main& keldo;
    int32_t no_of_trials = 0;
    int32_t max_no_of_trials = 0;
    float ftol;
    int32_t ndim = 0, mpts = 0, iter = 0;
    int32_t ilo = 1, ihi = 1, inhi = 1;
    float rtol = 0.0f, last_rtol = 1e30f;
    int32_t no_fit_paras = 0;
    float deviation1 = 0.0f;
    float function_value = 0.0f;
    bool downhill_finished = false;
    // Set when no vertex of the simplex has a finite deviation: the fit ends without a stop reason.
    bool deviation_not_finite = false;
    QString stop_reason;
    // The number of times the simplex was built.
    int32_t initialisations = 0;

signals:
    // After the last step, as the fit is finished.
    void finished();

protected:
    // Runs the whole fit at once, without returning to the event loop between slices.
    virtual void Execute();
    // Takes the status of an improvement (deviation, updates, times, tolerance); its texts are
    // set when the GUI thread next turns its event loop, where they can first be seen, so a search
    // improving at every step formats them once per turn rather than at every improvement.
    virtual void show_status();
    virtual void fitting_on();
    virtual void fitting_off();
    // One step of the search; false when the simplex has converged.
    virtual bool downhill_simplex_iteration();
    virtual void downhill_simplex_finalization();
    // The deviation at the vector, whose clamped entries are written back into it.
    virtual float downhill_simplex_f(float* vector);

private:
    using vector_type = std::array<float, simplex_size + 1>;

    // One step as the event loop resumes it; posts the next, or signals the end.
    void resume();
    // Opens the fit at its first call, then runs passes until they end or the time given has come
    // (at least one), and ends the fit after the last; whether the fit has ended.
    bool run_until(std::chrono::steady_clock::time_point end);
    // The first plot, the grid fits and the simplex; false, with the window told, when the fit
    // cannot run.
    bool open();
    // One iteration with its restart and convergence bookkeeping, then the stop tests; whether the
    // passes end.
    bool pass();
    // After the last pass: the stop reason, the final evaluation and plot, the end's texts.
    void end_fit();
    bool downhill_simplex_initialize();
    void one_iteration_more();
    bool collapsed() const;
    void compute_downhill_simplex_f();
    void update_keldo_view();
    // The slot of the master the fit parameter drives; 0 for none.
    int32_t master_slot(int32_t position) const;
    // The fit's time per update over all its updates, restarts included.
    float seconds_per_update(int64_t milliseconds) const;
    // Updates, the time since the start and the time per update, as the status texts show them.
    static QString updates_text(int32_t trials, const QString& time_text, float average_time);
    // Sets the texts of the status last taken, unless the fit has shown its end meanwhile.
    void show_taken_status();

    // Left unset: only the vertices and parameters in use are ever written and read, so a fit
    // touches a few rows of the megabyte.
    std::array<vector_type, simplex_size + 1> p;
    vector_type y{}, pbar{}, pr{}, prr{}, this_vec{};
    // The 0-based list positions of the optimised parameters, entries 1 to ndim.
    std::array<int32_t, simplex_size + 1> look_up_table{};
    enum run_phase { phase_created, phase_running, phase_finished };
    run_phase phase = phase_created;
    bool opened = false;
    bool stepping = false;
    bool terminated = false;
    // What the passes carry from one to the next.
    int32_t restart = 1;
    bool converged = false;
    bool timed_out = false;
    // The stopwatch's reading when the simplex was last built: the stopwatch times the whole fit,
    // the time limit each simplex from its building.
    int64_t simplex_built_at_ms = 0;
    // The stop tests' readings of the window, taken in each pass.
    bool timed_out_now = false, deviation_reached_now = false;
    float smallest_deviation_now = 0.0f;
    // The status last taken by show_status, and whether its texts are still to be set.
    struct status_values {
        float deviation = 0.0f;
        int32_t trials = 0;
        int64_t milliseconds = 0;
        float average_time = 0.0f;
        float rtol = 0.0f;
    };
    status_values taken_status;
    bool status_to_show = false;
};
