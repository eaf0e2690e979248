/*
 * Hands out object slots, reusing the lowest released one before the table grows.
 */
#include "foundation/plot/metafile_recorder.h"

#include <algorithm>

uint32_t metafile_object_table::allocate()
{
    const auto free = std::find(used_.begin(), used_.end(), false);
    const auto index = static_cast<uint32_t>(free - used_.begin());
    if (free == used_.end())
        used_.push_back(true);
    else
        *free = true;
    return first_ + index;
}

void metafile_object_table::release(uint32_t slot)
{
    // The first test guards the unsigned subtraction from wrapping; slots outside the table are
    // ignored.
    if (slot >= first_ && slot - first_ < used_.size())
        used_[slot - first_] = false;
}
