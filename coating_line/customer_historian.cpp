/*
 * Turns the name and value lines of a result file into rows for a sql_mirror, one row per exported
 * value. take_counter supplies the number that customer_defined_SQL_export builds into every tag
 * through tag_basename, so it has to be called first, once per result. The rows of the export and
 * of test_statement are both built by history_row and go out through the mirror's write_row.
 * edit_items maintains the table that decides which parameters are exported and under which item
 * name.
 */
#include "coating_line/customer_historian.h"

#include "coating_line/product_folders.h"
#include "coating_line/sql_mirror.h"
#include "foundation/date_time_value.h"
#include "foundation/file_listing.h"
#include "foundation/language_editor_form.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi_tovra_results.h"

#include <cmath>
#include <limits>

const QString customer_historian::items_file = QStringLiteral("SQL_export_items.bin");

namespace {
namespace customer_historian_unit {

const QString history_table = QStringLiteral("History");
const QString real_time = QStringLiteral("RealTime");

// A single-quoted SQL text, each quote inside doubled: only ever shown, never run.
QString quoted(const QString& text)
{
    // For example it's becomes 'it''s', with the outer quotes added after the doubling so that
    // they are not doubled themselves.
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

sql_mirror::row history_row(const QString& time_text, const QString& tag, double value, bool repeat)
{
    sql_mirror::row row;
    row.look_up_first = repeat;
    row.table = history_table;
    row.values = {{QStringLiteral("DateTime"), time_text},
                  {QStringLiteral("TagName"), tag},
                  {QStringLiteral("Value"), value},
                  {QStringLiteral("wwVersion"), real_time}};
    // The key is time and tag without the value, so a row filed again counts as the same row
    // whatever its value is.
    row.key = {{QStringLiteral("DateTime"), time_text}, {QStringLiteral("TagName"), tag}};
    row.what = QStringLiteral("the historian tag ") + tag;
    return row;
}

}  // namespace customer_historian_unit
}  // namespace

QString customer_historian::basename_for(const QString& product_name)
{
    // The word may stand anywhere in the name: "Line2_PostBake" gives SE_POS93. An empty name
    // gives SE_POS91.
    return product_name.contains(QLatin1String("postbake"), Qt::CaseInsensitive) ? QStringLiteral("SE_POS93")
                                                                                  : QStringLiteral("SE_POS91");
}

QString customer_historian::tag_basename(const QString& basename, int32_t counter)
{
    // Two is a minimum width with leading zeros: "SE_POS91" and 7 give "SE_POS91_07_", and 15
    // gives "SE_POS91_15_".
    return basename + u'_' + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0')) + u'_';
}

std::optional<int32_t> customer_historian::take_counter(const QString& vn)
{
    // Another head returns before the count is touched, so its results leave no gap in the
    // numbering.
    if (vn.compare(sql_export_vn, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The number is kept before the wrap below: a stored 14 returns 15 and stores 0, and the next
    // result gets 1. Callers therefore see 1 to 15 while the field rests between 0 and 14.
    const int32_t counter = ++sql_export_position_count;
    if (sql_export_position_count >= 15)
        sql_export_position_count = 0;
    return counter;
}

void customer_historian::customer_defined_SQL_export(sql_mirror& mirror, const sprachen& items,
                                                     const QString& basename, const QString& time_format,
                                                     const QStringList& lines, const poi_tovra_results& store,
                                                     const poi_tovra_result& record, int32_t counter, bool repeat)
{
    const QString base = tag_basename(basename, counter);
    // Formatted once, so that all rows of one result carry the identical DateTime text, which is
    // also part of their key.
    const QString time = format_sql_time(time_format, record.time);
    const auto write_history_record = [&](const QString& tag, const QString& value_line) {
        // NaN as the fallback tells text that is no number from a real 0, which is still written.
        const long double value = float_from_text(value_line, std::numeric_limits<long double>::quiet_NaN());
        if (std::isnan(value)) {
            message_board_message(QStringLiteral("Historian export: the value \"") + value_line +
                                  QStringLiteral("\" of the tag ") + tag +
                                  QStringLiteral(" is no number; it is not written."));
            return;
        }
        mirror.write_row(customer_historian_unit::history_row(time, tag, double(value), repeat));
    };
    qsizetype k = 0;
    // Only name positions are compared with "---", since k moves in pairs; a value that happens to
    // be "---" does not end the parameters. After the loop k stands on the separator.
    for (; k < lines.size() && lines[k] != QLatin1String("---"); k += 2) {
        if (k + 1 >= lines.size() || !store.parameter_exists(lines[k]))
            continue;
        // The fallback is an empty text, so a parameter the items table does not know is left out
        // silently.
        const QString item = items.translation(lines[k], 1, QString());
        if (!item.isEmpty())
            write_history_record(base + item, lines[k + 1]);
    }
    // Reached when no separator was found. A lone name at the end leaves k one past the size,
    // hence >= and not ==.
    if (k >= lines.size())
        return;
    // Offsets count from the separator: with "---" at index 4 the quality number is read at 5, the
    // pane at 9 and the y position at 11. They must stay in ascending order, because the first one
    // past the end stops the loop.
    const std::pair<const char*, qsizetype> rows[] = {{"Fitq", 1}, {"Plate_Number", 5}, {"POS", 7}};
    for (const auto& [item, offset] : rows) {
        if (k + offset >= lines.size()) {
            message_board_message(QStringLiteral("Historian export: the result file of ") + record.vn +
                                  QStringLiteral(", pane ") + record.pane_index +
                                  QStringLiteral(" ends before its ") + QLatin1String(item) +
                                  QStringLiteral(" line; the export of this result ends there."));
            return;
        }
        // These go through the same number check: a pane that is no number loses its own row, but
        // "POS" is still tried.
        write_history_record(base + QLatin1String(item), lines[k + offset]);
    }
}

void customer_historian::test_statement(sql_mirror& mirror, const QString& time_format)
{
    using namespace customer_historian_unit;
    const QString time = format_sql_time(time_format, date_time_value(QDateTime::currentDateTime()));
    const QString tag = QStringLiteral("tag_demo");
    // Text for the input box only. The row written below is built separately, so the tag and 3.456
    // must be kept the same in both places.
    const QString proposal = QStringLiteral("INSERT INTO History(DateTime, TagName, Value, wwVersion)  VALUES (") +
                             quoted(time) + u',' + quoted(tag) + QStringLiteral(",3.456,") + quoted(real_time) + u')';
    QString answer = proposal;
    if (dialogs().input_box(QStringLiteral("SQL export test"), QStringLiteral("Enter SQL command"), answer) &&
        answer != proposal) {
        show_message(QStringLiteral("Only the proposed test row is written; a statement typed here is not run."));
        return;
    }
    if (!mirror.connection_open()) {
        show_message(QStringLiteral("The test row cannot be written: the SQL connection is not open."));
        return;
    }
    mirror.write_row(history_row(time, tag, 3.456, false));
}

bool customer_historian::edit_items(std::unique_ptr<sprachen>& items)
{
    Tlanguage_editor_form editor;
    const QString file = product_file(items_file);
    if (exist(file))
        editor.words().load_from_file(file);
    // The state before the dialog, taken after loading, so that only edits made in the dialog
    // count as a change.
    const vokabel_liste opened = editor.words().meine_liste;
    run_modal(editor);
    // Closed as it was opened (a new table holds only the editor's placeholder word): nothing is
    // written and the export stays as it is.
    if (editor.words().meine_liste == opened || editor.words().anzahl_vokabeln <= 0)
        return false;
    // Saved before the caller's table is touched: when saving fails, items stays as it was.
    if (!editor.words().save_to_file(file))
        return false;
    if (!items)
        items = std::make_unique<sprachen>();
    // Loaded from the file just written, so the export works with what the next start would read.
    items->load_from_file(file);
    return true;
}
