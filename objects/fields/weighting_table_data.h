#pragma once

// The weighting tables: those shipped in data/colour_tables are compiled into the program by the build, one entry
// per column of every CSV file there; tables installed later are read from the table folders at start and take the
// place of a compiled file of the same name. A table whose file is neither compiled nor read has no entries.

#include <cstdint>
#include <span>
#include <string_view>

#include <QStringList>

struct weighting_table_column {
    std::string_view file;   // for example "illuminants.csv"
    std::string_view column; // the column's name in the file's header line
    std::span<const float> values;
    // The same values as doubles, for the tables published at more than single precision.
    std::span<const double> precise_values;
};

// Every compiled column, ordered by file name and then as the columns stand in the file.
std::span<const weighting_table_column> weighting_table_columns();

// The values of one column; empty when the file or the column is neither read nor compiled in.
std::span<const float> weighting_table_values(std::string_view file, std::string_view column);

// As weighting_table_values, in double precision.
std::span<const double> weighting_table_precise_values(std::string_view file, std::string_view column);

// Whether the file was read from a table folder or any column of it is compiled in.
bool weighting_table_shipped(std::string_view file);

// Forgets the tables read before, then reads every "*.csv" file of the folders in their order, a file of a later
// folder taking the place of one of the same name in an earlier folder. The layout is that of the compiled files:
// a header line naming the columns, "," between cells, "." as decimal point, an empty cell read as 0, blank lines
// skipped. A file that does not follow it is left out, its fault kept for weighting_table_fault. The files taken,
// with their paths.
QStringList read_weighting_table_folders(const QStringList& folders);

// Counts the calls of read_weighting_table_folders: what is derived from the tables holds while it stays.
uint64_t weighting_table_generation();

// The path of the file of this name that read_weighting_table_folders took; empty for none.
QString weighting_table_path(std::string_view file);

// Why the last file of this name that read_weighting_table_folders met was left out: its path, the line and the
// fault; empty when none was.
QString weighting_table_fault(std::string_view file);
