#pragma once

// The operators' question, what the newest value of a parameter on a measuring head at a place on
// the pane is, answered from the results table: the newest record of the head at exactly one
// position, or the mean over the newest pane of the head inside a range of positions.

#include <QString>

#include <cstdint>

class poi_tovra_results;

// The main window's global averaging switch and range, which replace an item's own range.
struct global_averaging {
    bool on = false;
    int32_t min = 0;
    int32_t max = 5000;
};

// At most this many records, newest first, are looked at per search.
inline constexpr int32_t latest_value_search_depth = 10000;

// position_info: one position ("150") or a range ("100 ... 500"). A single position without global
// averaging takes the newest record of the head (exact, case-sensitive name) at exactly that y with
// a value: value and pane_id are set, or pane_id keeps its text when none is found. A range, or
// global averaging, empties pane_id and averages the head's records in range of the pane of the
// newest such record with a value, until a record of another pane in range. False, with neither
// output touched, for a position text that does not convert or an empty table. The table's current
// record is left where the search stopped. The parameter's column is looked up once per search.
bool latest_value(poi_tovra_results& results, const global_averaging& averaging, const QString& the_parameter,
                  const QString& the_vn, const QString& position_info, float& the_value, QString& the_pane_id);
