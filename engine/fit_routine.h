#pragma once

// The fit thread: a downhill-simplex search (reflection 1, expansion 2, contraction and shrinking
// 1/2) over the optimised fit parameters of an engine main window. The thread only paces the
// search; every access to the model, the fit parameters, the window and its controls (the first
// plot, the grid fits, each initialisation with its start evaluations, the passes with their
// iterations, evaluations and stop tests, the stop reason, the final evaluation, the status texts
// and messages) is handed to the GUI thread, and the thread waits for it. One hand-over carries
// the passes of up to one serving slice of the hand-over (each pass one iteration and the stop
// tests, which end the passes after the pass that fires them), so the GUI thread goes back to its
// event loop between slices and the threads change hands once per slice, not per iteration.
// Called on the GUI thread, an evaluation runs directly.
//
// The simplex and its work vectors are fixed arrays inside the object (rows and columns counted
// from 1), so the search allocates nothing.

#include "engine/gui_hand_over.h"

#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>

class TKELDO_98_main;
class Tfit_parameter_list;

class fit_routine : public QThread {
    Q_OBJECT

public:
    // The vertices and parameters the simplex holds; at most one less parameter is optimised.
    static constexpr int32_t simplex_size = 500;

    // Created by the window's start: the tolerance taken from the window.
    explicit fit_routine(TKELDO_98_main& window);

    // The start modes: 6 the low limit, 7 the middle, 8 the high limit, each sent to its target.
    static void set_start_values(Tfit_parameter_list& parameters);

    // Asks the search to end after its current pass.
    void request_termination() { terminated = true; }
    // Whether the GUI thread is inside one of the thread's calls, serving events from there:
    // waiting for the thread then would wait for itself.
    bool in_call() const { return hand_over.in_call(); }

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

protected:
    void run() override { Execute(); }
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

    // Runs the call on the GUI thread and waits for it.
    template <class Call>
    void on_main_thread(Call call);
    // What the passes carry from one to the next.
    struct pass_state {
        int32_t restart = 1;
        bool converged = false;
        bool timed_out = false;
    };
    // On the GUI thread: one iteration with its restart and convergence bookkeeping, then the stop
    // tests; whether the passes end.
    bool pass(pass_state& state);
    // On the GUI thread, after the last pass: the stop reason, the final evaluation and plot, the
    // end's texts.
    void end_fit(const pass_state& state);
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
    std::atomic<bool> terminated{false};
    gui_hand_over hand_over;
    // The stopwatch's reading when the simplex was last built: the stopwatch times the whole fit,
    // the time limit each simplex from its building.
    int64_t simplex_built_at_ms = 0;
    // The stop tests' readings of the window, taken on the GUI thread in each pass.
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
