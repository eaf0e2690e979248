/*
 * Runs scripts line by line: each line is split at its commas, looked up in one table joined from
 * the command families, and its handler is called with the main window and the split fields. A
 * handler that returns false ends the script quietly, while an exception ends it with a message.
 * The flag doing_something keeps a second script from starting through the busy-checking entry,
 * and a failed line clears it.
 */
#include "engine/script_interpreter.h"

#include "engine/keldo_98_main.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"

#include <algorithm>
#include <exception>
#include <limits>

// Items count from 1, and item 1 is the command word. The line is split afresh on each call, so
// any item can be reached, not just those stored as fields.
QString script_line::lower_item(int32_t n) const
{
    return item_from_string_comma(lower_line, n);
}

// Emptiness is tested first because front() must not be called on an empty string. Only a slash in
// the very first position marks a comment.
bool ignore_content(const QString& line)
{
    return line.isEmpty() || line.front() == u'/';
}

// For "Set Label,Top,Hi,,x,y" the word is "set label", the arguments are "Top", "Hi" and an empty
// text, and the rest is "x,y".
script_line decompose_script_line(const QString& line)
{
    script_line fields;
    fields.line = line;
    fields.lower_line = line.toLower();
    fields.word = item_from_string_comma(line, 1).toLower();
    fields.argument1 = item_from_string_comma(line, 2);
    fields.argument2 = item_from_string_comma(line, 3);
    fields.argument3 = item_from_string_comma(line, 4);
    fields.rest = remaining_string_after_comma(line, 4);
    return fields;
}

// Searches from the end, so only trailing empty fields are dropped. With ";" as separator, "a", an
// empty field and "c" give "a;;c".
QString join_to_last_filled(const script_line& line, const QString& separator)
{
    if (!line.rest.isEmpty())
        return line.argument1 + separator + line.argument2 + separator + line.argument3 + separator + line.rest;
    if (!line.argument3.isEmpty())
        return line.argument1 + separator + line.argument2 + separator + line.argument3;
    if (!line.argument2.isEmpty())
        return line.argument1 + separator + line.argument2;
    return line.argument1;
}

void then_update(TKELDO_98_main& window)
{
    window.update_data();
    window.update_plot();
}

namespace script_interpreter_unit {

const std::vector<script_command>& script_table()
{
    static const std::vector<script_command> table = [] {
        std::vector<script_command> rows;
        // The order of the families matters if two of them hold the same word, because the lookup
        // returns the first match.
        for (const std::span<const script_command> family : {
                 flow_and_sample_script_commands(),
                 model_script_commands(),
                 parameter_and_object_script_commands(),
                 bulk_analysis_script_commands(),
                 device_and_exchange_script_commands(),
                 outputs_script_commands(),
             })
            rows.insert(rows.end(), family.begin(), family.end());
        return rows;
    }();
    return table;
}

// A command that failed ends its script; the board keeps the line.
void report_failed_line(const QString& line, const QString& reason)
{
    doing_something = false;
    message_board_message(QStringLiteral("Error: script stopped at line \"") + line + QStringLiteral("\": ") + reason);
}

}  // namespace script_interpreter_unit

// The returned pointer refers into the static table and stays valid. "stop fit,1" finds nothing,
// as a whole-line row is compared with the full text.
const script_command* find_script_command(const script_line& line)
{
    for (const script_command& row : script_interpreter_unit::script_table()) {
        const QString& compared = row.match == script_match::whole_line ? line.lower_line : line.word;
        if (compared == QStringView(row.word))
            return &row;
    }
    return nullptr;
}

void TKELDO_98_main::execute_script(const QStringList& script)
{
    for (const QString& line : script) {
        try {
            // Exceptions are caught inside the loop, so the failing line is still known for the
            // message and callers never see the exception.
            if (!process_script_line(line))
                return;
        } catch (const std::exception& error) {
            script_interpreter_unit::report_failed_line(line, QString::fromLocal8Bit(error.what()));
            return;
        } catch (...) {
            script_interpreter_unit::report_failed_line(line, QStringLiteral("unknown error"));
            return;
        }
    }
}

bool TKELDO_98_main::process_script_line(const QString& line)
{
    if (ignore_content(line))
        return true;
    const script_line fields = decompose_script_line(line);
    const script_command* command = find_script_command(fields);
    // An unknown command counts as success, so the script moves on to its next line.
    return !command || command->run(*this, fields);
}

bool TKELDO_98_main::execute_script_unless_busy(const QStringList& script)
{
    if (doing_something)
        return false;
    // Cleared again below even after a failing line, since execute_script lets no exception out.
    // The true result means that the script was started, not that it reached its last line.
    doing_something = true;
    execute_script(script);
    doing_something = false;
    return true;
}

void TKELDO_98_main::recover_script_execution()
{
    doing_something = false;
}

void TKELDO_98_main::script_loop(const QString& first_object, int32_t count, int32_t interval,
                                 const QString& second_object)
{
    const QString execute = QStringLiteral("execute");
    const running_work looping(QStringLiteral("the script's loop"));
    // A count of zero or less runs nothing. Termination is tested only between passes.
    for (int32_t pass = 0; pass < count && !application_terminated; ++pass) {
        const int64_t started = my_gettickcount();
        if (!first_object.isEmpty())
            object_command(first_object, execute);
        // The interval runs from the start of the pass: with 1000 ticks and a first command taking
        // 300, 700 are left; after 1200 the result is -200 and is raised to 0. Time spent on the
        // second object comes on top.
        const int64_t left = started + interval - my_gettickcount();
        Delay(int32_t(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max())), looping);
        if (!second_object.isEmpty())
            object_command(second_object, execute);
    }
}
