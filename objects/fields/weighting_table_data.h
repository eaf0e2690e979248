#pragma once

// The weighting tables shipped in data/colour_tables, compiled into the program by the build: one entry per column
// of every CSV file there. A table whose file is absent has no entries.

#include <span>
#include <string_view>

struct weighting_table_column {
    std::string_view file;   // for example "illuminants.csv"
    std::string_view column; // the column's name in the file's header line
    std::span<const float> values;
    // The same values as doubles, for the tables published at more than single precision.
    std::span<const double> precise_values;
};

// Every compiled column, ordered by file name and then as the columns stand in the file.
std::span<const weighting_table_column> weighting_table_columns();

// The values of one column; empty when the file or the column is not compiled in.
std::span<const float> weighting_table_values(std::string_view file, std::string_view column);

// As weighting_table_values, in double precision.
std::span<const double> weighting_table_precise_values(std::string_view file, std::string_view column);

// Whether any column of the file is compiled in.
bool weighting_table_shipped(std::string_view file);
