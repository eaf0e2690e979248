#include "objects/fields/weighting_table_data.h"

#include <algorithm>

namespace {

const weighting_table_column* column_of(std::string_view file, std::string_view column)
{
    const auto all = weighting_table_columns();
    const auto found = std::find_if(all.begin(), all.end(), [&](const weighting_table_column& c) {
        return c.file == file && c.column == column;
    });
    return found == all.end() ? nullptr : &*found;
}

}  // namespace

std::span<const float> weighting_table_values(std::string_view file, std::string_view column)
{
    const weighting_table_column* found = column_of(file, column);
    return found ? found->values : std::span<const float>{};
}

std::span<const double> weighting_table_precise_values(std::string_view file, std::string_view column)
{
    const weighting_table_column* found = column_of(file, column);
    return found ? found->precise_values : std::span<const double>{};
}

bool weighting_table_shipped(std::string_view file)
{
    const auto all = weighting_table_columns();
    return std::any_of(all.begin(), all.end(), [&](const weighting_table_column& c) { return c.file == file; });
}
