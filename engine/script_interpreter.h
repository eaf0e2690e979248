#pragma once

// The script language of the engine main window: one command a line, items separated by commas
// (no quoting), lines that are empty or begin with "/" skipped. A line is decomposed once into
// its fields and looked up in one table of command words; a word that no row holds is ignored.

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

class TKELDO_98_main;

// The fields of one line.
struct script_line {
    // Item 1, trimmed, lower case.
    QString word;
    // Items 2 to 4, trimmed, letter case kept.
    QString argument1, argument2, argument3;
    // Everything after the fourth comma, as written (empty with fewer commas).
    QString rest;
    // The line as written, and the whole line in lower case (not trimmed).
    QString line;
    QString lower_line;

    // Item n of the lower-cased line, trimmed.
    QString lower_item(int32_t n) const;
};

// True for a line that is skipped: an empty one, or one whose first character is "/".
bool ignore_content(const QString& line);
script_line decompose_script_line(const QString& line);

// Commands without arguments match only a line that holds nothing but the word; the others match
// item 1.
enum class script_match { whole_line, by_word };

// One row of the table: the word in lower case, how it is matched, and what it does. The handler
// answers false when the script is to stop after this line.
struct script_command {
    const char16_t* word;
    script_match match;
    bool (*run)(TKELDO_98_main& window, const script_line& line);
};

// The families of commands, each a part of the one table.
std::span<const script_command> flow_and_sample_script_commands();
std::span<const script_command> model_script_commands();
std::span<const script_command> parameter_and_object_script_commands();
std::span<const script_command> bulk_analysis_script_commands();
std::span<const script_command> device_and_exchange_script_commands();
std::span<const script_command> outputs_script_commands();

// The row that the line names; null when none does.
const script_command* find_script_command(const script_line& line);

// Joins the arguments up to the last non-empty one of argument 2, argument 3 and the rest (an
// empty one in the middle joins as empty); argument 1 alone otherwise.
QString join_to_last_filled(const script_line& line, const QString& separator);
