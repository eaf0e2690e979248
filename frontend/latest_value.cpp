/*
 * Walks the results table backwards from its last entry, which counts as the newest. One of two
 * loops runs: a search that ends at the first fitting value, or an averaging that takes the pane
 * of the first fitting value as its key and ends at the next pane. Both move the same index, and
 * where it stands afterwards decides the table's current record and its eof flag.
 */
#include "frontend/latest_value.h"

#include "coating_line/product_folders.h"
#include "objects/exchange/poi_tovra_results.h"

#include <cmath>

namespace {

// The record's value of the column, or NaN without one.
float value_in_column(const poi_tovra_result& record, int32_t column)
{
    // A column outside the record's own parameters gives NaN, which both loops treat as no value.
    return column >= 0 && column < record.no_parameters() ? record.parameter_value[size_t(column)] : NAN;
}

}  // namespace

bool latest_value(poi_tovra_results& results, const global_averaging& averaging, const QString& the_parameter,
                  const QString& the_vn, const QString& position_info, float& the_value, QString& the_pane_id)
{
    int32_t pos_min = no_position;
    int32_t pos_max = no_position;
    // An empty table has to leave here, since stop_at(0) below would index a record that does not
    // exist.
    if (!positions_from_position_string(position_info, pos_min, pos_max) || results.no_results() == 0)
        return false;

    const int32_t column = results.parameter_index_from_name(the_parameter);
    const int32_t newest = results.no_results() - 1;
    int32_t index = newest;
    bool found = false;
    const auto stop_at = [&](int32_t i) {
        results.current_record_index = i;
        results.current_record = results.results[size_t(i)].get();
        results.eof = false;
    };

    if (pos_max == no_position && !averaging.on) {
        for (int32_t searched = 0; searched < latest_value_search_depth && index >= 0; ++searched, --index) {
            const poi_tovra_result& record = *results.results[size_t(index)];
            if (record.vn == the_vn && record.position_y == pos_min) {
                const float value = value_in_column(record, column);
                if (!std::isnan(value)) {
                    the_value = value;
                    the_pane_id = record.pane_index;
                    found = true;
                    break;
                }
            }
        }
    } else {
        const int32_t lo = averaging.on ? averaging.min : pos_min;
        const int32_t hi = averaging.on ? averaging.max : pos_max;
        the_pane_id.clear();
        float sum = 0.0f;
        int32_t count = 0;
        for (int32_t searched = 0; searched < latest_value_search_depth && index >= 0; ++searched, --index) {
            const poi_tovra_result& record = *results.results[size_t(index)];
            if (record.vn != the_vn || record.position_y < lo || record.position_y > hi)
                continue;
            const float value = value_in_column(record, column);
            // Until a first value turns up, records without one are passed over whatever their
            // pane. After that a record of another pane ends the walk even without a value. Values
            // 4.0, none and 5.0 of one pane give 9.0 / 2 = 4.5.
            if (count == 0) {
                if (!std::isnan(value)) {
                    the_pane_id = record.pane_index;
                    sum = value;
                    count = 1;
                    the_value = value;
                }
            } else if (record.pane_index != the_pane_id) {
                found = true;
                break;
            } else if (!std::isnan(value)) {
                sum += value;
                ++count;
            }
        }
        if (count > 0) {
            found = true;
            the_value = sum / float(count);
        }
    }
    // The index is negative only when the walk went past the oldest record. When the search depth
    // runs out in a longer table, it stands on the next older record and eof stays false.
    if (index < 0) {
        stop_at(0);
        results.eof = true;
    } else {
        stop_at(index);
    }
    return found;
}
