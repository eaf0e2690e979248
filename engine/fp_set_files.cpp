// The engine main window's fit-parameter sets: the sequence of sets that a global fit runs.

#include "engine/keldo_98_main.h"
#include "fitting/fp_set_list.h"

int32_t TKELDO_98_main::number_of_fp_sets() const
{
    return fp_sets->no_items();
}

void TKELDO_98_main::load_fp_set()
{
    if (number_of_fp_sets() == 0 || fp_sets->grid_row < 1 || fp_sets->grid_row > number_of_fp_sets())
        return;
    const fp_set& step = *fp_sets->items[size_t(fp_sets->grid_row - 1)];
    refuse(QStringLiteral("Loading fit parameter sets"));
    tolerance = step.tolerance;
    time_threshold = step.time_threshold;
    deviation_threshold = step.deviation_threshold;
}

void TKELDO_98_main::fp_set_timerTimer()
{
    if (fitting_flag)
        return;
    fp_set_timer.stop();
    if (fp_sets->grid_row == number_of_fp_sets()) {
        global_stop();
        write_results();
    } else if (fp_sets->grid_row < number_of_fp_sets()) {
        ++fp_sets->grid_row;
        load_fp_set();
        start();
        fp_set_timer.start(fp_set_interval_ms);
    } else {
        global_stop();
    }
}
