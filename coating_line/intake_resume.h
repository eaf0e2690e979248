#pragma once

// The start of a product's result intake, as the operator window runs it before the first pass
// and after the mirror has connected (so that a record filed again is looked up there first).

#include <cstdint>

class coating_line;
class pane_statistics;
class result_intake;
class results_store;

// Takes up the intake where the last run left it: new ids continue above every id the statistics
// tables, the intake journal and the mirror's kept rows know; the panes still open are collected
// again from the store; then the files the journal names as claimed are filed again, each under
// the id and analysis method of its first filing. analysis_method: the product's current method,
// for the records filed from now on.
void resume_result_intake(result_intake& intake, results_store& store, pane_statistics& statistics,
                          coating_line& line, int32_t analysis_method);
