#include "coating_line/intake_resume.h"

#include "coating_line/pane_statistics.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/sql_mirror.h"

#include <algorithm>

void resume_result_intake(result_intake& intake, results_store& store, pane_statistics& statistics,
                          coating_line& line, int32_t analysis_method)
{
    intake.analysis_method_index = analysis_method;
    store.continue_ids_above(std::max(
        {statistics.highest_marked_result_id(), intake.highest_journaled_id(), sql_mirror::highest_kept_result_id()}));
    statistics.rebuild_open_panes(line, store.poi_results);
    intake.complete_journal();
}
