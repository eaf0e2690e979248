/*
 * Has a caller's reader fill a scratch stack, then swaps a half-open index range of the target for
 * a range of the scratch entries; the target's range is fixed before reading starts.
 */
#include "layers/stack_import.h"

#include "layers/layer_controller.h"
#include "objects/whole_replacement.h"

#include <algorithm>

bool import_through_scratch(Tlayer_controller& stack, stack_import_place place,
                            const std::function<bool(Tlayer_controller& scratch)>& read)
{
    Tlayer_controller scratch;
    scratch.the_df_list = stack.the_df_list;
    scratch.the_stacks = stack.the_stacks;
    scratch.stack_number = stack.stack_number;
    int32_t at = 0;
    int32_t end = stack.count();
    if (place == stack_import_place::between_the_halfspaces) {
        // Five entries give [1, 4); with two or fewer the range is empty, never negative.
        at = std::min(1, end);
        end = std::max(end - 1, at);
    } else if (place == stack_import_place::before_the_current_row) {
        // Rows count from 1, entries from 0; the empty range inserts without removing anything.
        at = std::clamp(stack.grid_row - 1, 0, end);
        end = at;
    }
    const whole_replacement<Tlayer_controller> steps{
        .read = read,
        .holders_agree = [&] { return stack.entries_may_go(at, end, QStringLiteral("Importing a layer stack")); },
        .take =
            [&](Tlayer_controller& read_stack) {
                const bool whole = place == stack_import_place::replacing_the_stack;
                const int32_t from = whole ? 0 : std::min(1, read_stack.count());
                const int32_t to = whole ? read_stack.count() : std::max(read_stack.count() - 1, from);
                stack.replace_entries_by(at, end, &read_stack, from, to);
                // The entry formerly at index at now follows the inserted ones: row 3 (at = 2)
                // with 4 entries taken becomes row 7.
                stack.grid_row = whole ? stack.count() : at + (to - from) + 1;
                stack.data_changed = true;
                stack.set_grid();
                return true;
            },
    };
    return steps.run(scratch);
}
