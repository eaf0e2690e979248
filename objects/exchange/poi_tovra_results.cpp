/*
 * Manages a table of measurement records with named parameters, and writes it as a stream, as
 * result text files and as a database script. Names and values are linked by position only: a
 * name's index in the table selects the value in a record. Field access goes through
 * current_record, while moving and deleting go by current_record_index, and the two can differ
 * after appending or loading. New records take their id from a counter that clearing the table
 * does not reset.
 */
#include "objects/exchange/poi_tovra_results.h"

#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/date_time_value.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/stream_string.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/temporary_file_writing.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {
namespace tovra_results_unit {

// NaN compares unequal even to itself, so a missing value has to be tested with std::isnan.
constexpr float no_value = std::numeric_limits<float>::quiet_NaN();
constexpr int32_t rename_retry_delay_ms = 200;
constexpr int names_per_info_line = 10;

QString trimmed_name(const QString& name)
{
    return trim_blanks_and_controls(name);
}

// A result file name must stay inside its folder.
bool plain_file_name(const QString& name)
{
    // A pane index such as "7/2" is refused, and so is "a..b", because two adjacent dots are
    // rejected wherever they stand.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

// A modification time to the nanosecond.
using file_time = std::pair<int64_t, int64_t>;

// Gives the file a modification time after `previous` where the clock has not moved on since
// (its granularity is coarse); returns the file's time.
file_time modified_after(const QString& path, const std::optional<file_time>& previous)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    // Without a readable time the previous one is handed back, so the sequence continues from
    // there for the next file.
    if (::stat(name.constData(), &status) != 0)
        return previous.value_or(file_time{0, 0});
    file_time own{int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
    // Pairs compare by seconds first and by nanoseconds only when the seconds are equal.
    if (!previous || own > *previous)
        return own;
    // One nanosecond is added, with a carry at the full second: (100, 5) gives (100, 6), and (100,
    // 999999999) gives (101, 0).
    own = previous->second + 1 < 1000000000 ? file_time{previous->first, previous->second + 1}
                                            : file_time{previous->first + 1, 0};
    // UTIME_OMIT leaves the access time as it is; only the second entry, the modification time, is
    // set.
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(own.first), long(own.second)}};
    ::utimensat(AT_FDCWD, name.constData(), times, 0);
    return own;
}

}  // namespace tovra_results_unit
}  // namespace

poi_tovra_results::poi_tovra_results()
{
    // The table writes 11 and its records 10 into their streams, as the files in use carry them.
    poi_type = poi_type_tovra_result;
}

poi_tovra_results::poi_tovra_results(const poi_tovra_results& other)
    : poi_kind(other),
      parameter_name(other.parameter_name),
      current_record_index(other.current_record_index),
      eof(other.eof),
      highest_result_id(other.highest_result_id)
{
    // Each record is duplicated, since the table owns its records through unique_ptr and two
    // tables cannot share one.
    results.reserve(other.results.size());
    for (const auto& record : other.results) {
        results.push_back(std::make_unique<poi_tovra_result>(*record));
        // The cursor pointer has to be translated to the copy at the same place; taken over as it
        // is, it would point into the other table and dangle once that is gone.
        if (record.get() == other.current_record)
            current_record = results.back().get();
    }
}

poi_tovra_results& poi_tovra_results::operator=(const poi_tovra_results& other)
{
    // The copy is built completely before it is moved in, so an exception while copying leaves
    // this table unchanged. Moving the vector keeps the records at their addresses, so
    // current_record stays valid.
    if (this != &other)
        *this = poi_tovra_results(other);
    return *this;
}

// ---- Stream ----

void poi_tovra_results::store_config(QIODevice& stream) const
{
    store_head(stream);
    for (const auto& record : results)
        record->store_config(stream);
}

void poi_tovra_results::store_head(QIODevice& stream) const
{
    POI::store_config(stream);
    write_int64(stream, highest_result_id);
    write_int32(stream, no_parameters());
    for (const QString& name : parameter_name)
        save_string_to_stream(name, stream);
    // The count is fixed before any record is written, so a caller that writes the records itself
    // after store_head must supply exactly this many.
    write_int32(stream, no_results());
}

void poi_tovra_results::read_config(QIODevice& stream)
{
    POI::read_config(stream);
    clear();
    const int64_t stored_highest_id = read_int64(stream);
    const int32_t name_count = read_int32(stream);
    // Both counts are checked against the stream before their loops run, so a damaged count is not
    // followed by a long series of failing reads.
    check_stream_count(stream, name_count, 4);
    for (int32_t i = 0; i < name_count; ++i) {
        QString name;
        load_checked_string(name, stream);
        add_parameter(name);
    }
    const int32_t record_count = read_int32(stream);
    check_stream_count(stream, record_count, poi_tovra_result::minimum_stream_size);
    // append_result draws an id for each record that the stream then overwrites, so counting
    // restarts at -1. Stored ids 3 and 9 leave 9; ids 5 and 3 leave 6, because the second record
    // had drawn 6 before its own id was read. A higher stored counter wins at the end.
    highest_result_id = -1;
    for (int32_t i = 0; i < record_count; ++i) {
        // This moves only current_record. After loading, the last record is current while the
        // index is still -1 and eof true, so a walk has to begin with first or last.
        append_result();
        // The record brings its own value count, which may differ from the number of names and
        // replaces the places made by append_result.
        current_record->read_config(stream);
        highest_result_id = std::max(highest_result_id, current_record->result_id);
    }
    highest_result_id = std::max(highest_result_id, stored_highest_id);
}

QString poi_tovra_results::info() const
{
    QString text = POI::info() + poi_line_break + QStringLiteral("Number of results: ") +
                   QString::number(no_results()) + poi_line_break + QStringLiteral("Number of parameters: ") +
                   QString::number(no_parameters()) + poi_line_break;
    for (int i = 0; i < parameter_name.size(); ++i) {
        text += QLatin1Char('\t') + parameter_name[i];
        // i counts from 0, so the break follows the names at indexes 9, 19 and so on.
        if ((i + 1) % tovra_results_unit::names_per_info_line == 0)
            text += poi_line_break;
    }
    return text;
}

// ---- Structure ----

void poi_tovra_results::add_parameter(const QString& name)
{
    parameter_name.append(name);
}

void poi_tovra_results::delete_all_parameters()
{
    parameter_name.clear();
}

void poi_tovra_results::delete_all_results()
{
    results.clear();
    // The records are freed by the line above, so the pointer must not keep its old value.
    current_record = nullptr;
    current_record_index = -1;
    eof = true;
}

void poi_tovra_results::clear()
{
    delete_all_results();
    delete_all_parameters();
}

std::unique_ptr<poi_tovra_result> poi_tovra_results::new_record()
{
    auto record = std::make_unique<poi_tovra_result>();
    // The counter is raised before use: a new table stands at -1, so its first record gets id 0.
    record->result_id = ++highest_result_id;
    record->set_no_parameters(no_parameters());
    return record;
}

void poi_tovra_results::append_result()
{
    results.push_back(new_record());
    // The pointer refers to the record itself, not to its slot in the vector, so later growth of
    // the vector does not invalidate it.
    current_record = results.back().get();
}

void poi_tovra_results::insert_result_at_top_of_list()
{
    // The other records move back one place while the index stays: index 2 now names the record
    // that was at 1, although current_record still points to the one it had.
    results.insert(results.begin(), new_record());
}

// ---- Cursor ----

void poi_tovra_results::set_current_from_index()
{
    // The index itself is not corrected here; an index outside the list only clears the pointer
    // and sets eof.
    if (current_record_index >= 0 && current_record_index < no_results()) {
        current_record = results[size_t(current_record_index)].get();
        eof = false;
    } else {
        current_record = nullptr;
        eof = true;
    }
}

void poi_tovra_results::first()
{
    // In an empty table the index still becomes 0, but current_record is null and eof is true.
    current_record_index = 0;
    set_current_from_index();
}

void poi_tovra_results::last()
{
    // An empty table gives -1, which set_current_from_index treats as no record.
    current_record_index = no_results() - 1;
    set_current_from_index();
}

void poi_tovra_results::previous()
{
    // Stepping back from index 0 sets eof but leaves current_record on the first record, so a
    // backward loop must test eof and not the pointer. A step to a valid index leaves eof as it
    // was, which is why last has to come first.
    --current_record_index;
    if (current_record_index < 0)
        eof = true;
    else if (current_record_index < no_results())
        current_record = results[size_t(current_record_index)].get();
    else
        set_current_from_index();
}

void poi_tovra_results::delete_record()
{
    if (current_record_index < 0 || current_record_index >= no_results())
        return;
    // Erasing frees the record, and current_record may point to it until set_current_from_index
    // runs below.
    results.erase(results.begin() + current_record_index);
    // Of three records, deleting index 2 moves the cursor to 1, while deleting index 0 keeps 0,
    // now the following record. Deleting the only record gives -1 and no current record.
    current_record_index = std::min(current_record_index, no_results() - 1);
    set_current_from_index();
}

void poi_tovra_results::delete_single_record(int64_t id)
{
    for (int32_t i = no_results() - 1; i >= 0; --i) {
        if (results[size_t(i)]->result_id == id) {
            // The cursor is moved to the match and stays at that place after the deletion; it does
            // not return to where it was. If no record has the id, the cursor is untouched.
            current_record_index = i;
            delete_record();
            return;
        }
    }
}

// ---- Fields of the current record ----

int64_t poi_tovra_results::result_index() const
{
    // 0 is also the id of the first record of a new table, so the result alone does not tell
    // whether a record is current.
    return current_record ? current_record->result_id : 0;
}

double poi_tovra_results::time() const
{
    return current_record ? current_record->time : 0.0;
}

QString poi_tovra_results::vn() const
{
    return current_record ? current_record->vn : QString();
}

QString poi_tovra_results::pane_index() const
{
    return current_record ? current_record->pane_index : QString();
}

QString poi_tovra_results::status() const
{
    return current_record ? current_record->status : QString();
}

float poi_tovra_results::quality_number() const
{
    // Here a missing record gives NaN, whereas the integer fields give 0.
    return current_record ? current_record->quality_number : tovra_results_unit::no_value;
}

QString poi_tovra_results::quality_string() const
{
    return current_record ? current_record->quality_string : QString();
}

int32_t poi_tovra_results::position_x() const
{
    return current_record ? current_record->position_x : 0;
}

int32_t poi_tovra_results::position_y() const
{
    return current_record ? current_record->position_y : 0;
}

int32_t poi_tovra_results::position_z() const
{
    return current_record ? current_record->position_z : 0;
}

int32_t poi_tovra_results::analysis_method() const
{
    return current_record ? current_record->analysis_method : 0;
}

void poi_tovra_results::set_Time_from_string(const QString& text)
{
    // The text is converted before the record is looked for, so unusable text raises the error
    // even when no record is current.
    const double value = date_time_from_string(text);
    if (current_record)
        current_record->time = value;
}

void poi_tovra_results::set_VN(const QString& text)
{
    if (current_record)
        current_record->vn = text;
}

void poi_tovra_results::set_Pane_index(const QString& text)
{
    if (current_record)
        current_record->pane_index = text;
}

void poi_tovra_results::set_Status(const QString& text)
{
    if (current_record)
        current_record->status = text;
}

void poi_tovra_results::set_Quality_number(float value)
{
    if (current_record)
        current_record->quality_number = value;
}

void poi_tovra_results::set_Quality_number_from_string(const QString& text)
{
    set_Quality_number(single_from_string_nan(text));
}

void poi_tovra_results::set_Quality_string(const QString& text)
{
    if (current_record)
        current_record->quality_string = text;
}

void poi_tovra_results::set_Position_x(int32_t value)
{
    if (current_record)
        current_record->position_x = value;
}

void poi_tovra_results::set_Position_y(int32_t value)
{
    if (current_record)
        current_record->position_y = value;
}

void poi_tovra_results::set_Position_z(int32_t value)
{
    if (current_record)
        current_record->position_z = value;
}

void poi_tovra_results::set_analysis_method(int32_t value)
{
    if (current_record)
        current_record->analysis_method = value;
}

void poi_tovra_results::set_Position_x_from_string(const QString& text)
{
    // Text that is no integer overwrites the stored position with 0 instead of leaving it.
    set_Position_x(integer_from_string_null_as_default(text));
}

void poi_tovra_results::set_Position_y_from_string(const QString& text)
{
    set_Position_y(integer_from_string_null_as_default(text));
}

void poi_tovra_results::set_Position_z_from_string(const QString& text)
{
    set_Position_z(integer_from_string_null_as_default(text));
}

void poi_tovra_results::set_analysis_method_from_string(const QString& text)
{
    set_analysis_method(integer_from_string_null_as_default(text));
}

// ---- Parameters by name ----

int32_t poi_tovra_results::parameter_index_from_name(const QString& name) const
{
    // Blanks are stripped from both sides of the comparison, so " Haze" finds "haze ". If two
    // names are equal in this sense, the later one cannot be reached by name.
    const QString wanted = tovra_results_unit::trimmed_name(name);
    for (int32_t i = 0; i < no_parameters(); ++i)
        if (tovra_results_unit::trimmed_name(parameter_name[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool poi_tovra_results::parameter_exists(const QString& name) const
{
    return parameter_index_from_name(name) >= 0;
}

float* poi_tovra_results::current_value_of(const QString& name) const
{
    const int32_t index = parameter_index_from_name(name);
    // The index comes from the table's names but must also fit the record: one created with two
    // values has no place for a third name added later, as 2 >= 2, and yields null.
    if (!current_record || index < 0 || index >= current_record->no_parameters())
        return nullptr;
    // The pointer leads into the record's vector and lasts only until that vector is resized or
    // the record is deleted, so it is used at once and not kept.
    return &current_record->parameter_value[size_t(index)];
}

float poi_tovra_results::parameter_value_by_name(const QString& name) const
{
    const float* value = current_value_of(name);
    return value ? *value : tovra_results_unit::no_value;
}

bool poi_tovra_results::parameter_has_value(const QString& name) const
{
    // An unknown name, a missing current record and a stored NaN all give false; parameter_exists
    // tells the first case apart.
    return !std::isnan(parameter_value_by_name(name));
}

void poi_tovra_results::set_parameter_value_by_name(const QString& name, float value)
{
    if (float* place = current_value_of(name))
        *place = value;
}

void poi_tovra_results::set_parameter_value_by_name_from_string(const QString& name, const QString& text)
{
    set_parameter_value_by_name(name, single_from_string_nan(text));
}

void poi_tovra_results::set_parameter_value_by_name_to_NAN(const QString& name)
{
    set_parameter_value_by_name(name, tovra_results_unit::no_value);
}

// ---- Outputs ----

bool poi_tovra_results::generate_result_files(const QString& the_path, const QString& separator, int32_t no_pos_info)
{
    using namespace tovra_results_unit;
    // One failure makes the result false for good, but the loop goes on so that the remaining
    // records still get their files.
    bool all_written = true;
    QSet<QString> names_used;
    std::optional<file_time> previous_time;
    for (const auto& record : results) {
        QStringList lines;
        // The table's names set the number of lines: a record with fewer values is filled up with
        // NaN, and values beyond the last name are not written.
        for (int32_t i = 0; i < no_parameters(); ++i) {
            lines << parameter_name[i];
            lines << poi_number_text(i < record->no_parameters() ? record->parameter_value[size_t(i)] : no_value);
        }
        // An empty quality string is written as "---", so the lines after it keep their places.
        lines << QStringLiteral("---") << poi_number_text(record->quality_number)
              << (record->quality_string.isEmpty() ? QStringLiteral("---") : record->quality_string)
              << date_time_to_string(record->time) << record->vn << record->pane_index
              << QString::number(record->position_x) << QString::number(record->position_y)
              << QString::number(record->position_z);
        if (record->quality_string != QLatin1String("Invalid data"))
            lines << QStringLiteral("Modul updates in fit routine: 0");

        QString base_name = record->pane_index;
        for (const int32_t position : {record->position_x, record->position_y, record->position_z}) {
            // The first position without information ends the name, even if later ones are set:
            // pane "P7", separator "_", positions 3, -1, 4 and no_pos_info -1 give "P7_3".
            if (position == no_pos_info)
                break;
            base_name += separator + QString::number(position);
        }
        QString file_name = base_name + QStringLiteral(".txt");
        // Only names used in this call count. A third "P7_3" finds "P7_3.txt" and "P7_3 (2).txt"
        // taken and becomes "P7_3 (3).txt"; a file left in the folder by an earlier call is
        // replaced.
        for (int copy = 2; names_used.contains(file_name); ++copy)
            file_name = base_name + QStringLiteral(" (%1).txt").arg(copy);
        // The complete name is tested, since both the pane index and the separator can bring in a
        // path character.
        if (!plain_file_name(file_name)) {
            show_error_message(QStringLiteral("Error: Result file name ") + file_name + QStringLiteral(" refused!"));
            all_written = false;
            continue;
        }
        names_used.insert(file_name);

        const QString destination = local_path(the_path + file_name);
        // The temporary file lies in the destination's own folder, so the move does not have to
        // cross file systems and a half-written file does not appear under the final name.
        const QString temporary = write_temporary_file(
            QFileInfo(destination).path(), to_ansi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        if (temporary.isEmpty()) {
            show_error_message(QStringLiteral("Error writing file ") + the_path + file_name);
            all_written = false;
            continue;
        }
        // The time is set while the file still has its temporary name, so that whoever picks up
        // the final name does not meet a time that changes afterwards.
        previous_time = modified_after(temporary, previous_time);
        if (move_file_replacing(temporary, destination))
            continue;
        // A destination that is briefly held by another program may be free again after the pause;
        // there is only this one second attempt.
        Delay(rename_retry_delay_ms);
        if (!move_file_replacing(temporary, destination)) {
            show_message(QStringLiteral("Error renaming file ") + temporary + QStringLiteral(" to ") + the_path +
                         file_name);
            // The temporary file is removed after the second failure, so it does not remain beside
            // the result files.
            QFile::remove(temporary);
            all_written = false;
        }
    }
    return all_written;
}

QString sql_server_identifier(const QString& name)
{
    QString escaped = name;
    // Inside brackets only "]" would end the name early, so "a]b" becomes "[a]]b]"; an opening
    // bracket needs no change.
    escaped.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + escaped + QLatin1Char(']');
}

QString sql_server_table_script(const QString& table, const QStringList& column_lines)
{
    QStringList lines = {
        QStringLiteral("USE [TOVRA]"),
        QStringLiteral("GO"),
        QStringLiteral("SET ANSI_NULLS ON"),
        QStringLiteral("GO"),
        QStringLiteral("SET QUOTED_IDENTIFIER ON"),
        QStringLiteral("GO"),
        QStringLiteral("CREATE TABLE [dbo].") + sql_server_identifier(table) + QStringLiteral("("),
        QStringLiteral("[ID] [int] IDENTITY(1,1) NOT NULL,"),
        QStringLiteral("[Time] [datetime] NULL,"),
    };
    // The column lines go in unchanged, and the constraint follows them directly, so each must end
    // with its own comma. The prefix is joined to the table name before quoting, so that table
    // "T]1" gives the single name "[PK_Result_T]]1]".
    lines << column_lines
          << QStringLiteral(" CONSTRAINT ") + sql_server_identifier(QStringLiteral("PK_Result_") + table) +
                 QStringLiteral(" PRIMARY KEY CLUSTERED")
          << QStringLiteral("(") << QStringLiteral("\t[ID] ASC")
          << QStringLiteral(
                 ")WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, IGNORE_DUP_KEY = OFF, "
                 "ALLOW_ROW_LOCKS  = ON, ALLOW_PAGE_LOCKS  = ON) ON [PRIMARY]")
          << QStringLiteral(") ON [PRIMARY]") << QStringLiteral("GO");
    return lines.join(QLatin1Char('\n'));
}

QString poi_tovra_results::sql_table_script(const QString& product) const
{
    QStringList columns = {
        QStringLiteral("[VN] [nvarchar](50) NULL,"),
        QStringLiteral("\t[Pane_index] [nvarchar](50) NULL,"),
        QStringLiteral("\t[Status] [nvarchar](50) NULL,"),
        QStringLiteral("\t[Quality_number] [float] NULL,"),
        QStringLiteral("[Quality_string] [nvarchar](50) NULL,"),
    };
    // Parameter names become column names, and a table cannot hold two columns of one name, so
    // they must differ from each other and from the fixed columns.
    for (const QString& name : parameter_name)
        columns << sql_server_identifier(name) + QStringLiteral(" [float] NULL,");
    columns << QStringLiteral("\t[Position_x] [int] NULL,") << QStringLiteral("\t[Position_y] [int] NULL,")
            << QStringLiteral("\t[Position_z] [int] NULL,") << QStringLiteral("\t[Analysis_method] [int] NULL,");
    return sql_server_table_script(product, columns);
}
