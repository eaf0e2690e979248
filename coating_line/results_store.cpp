#include "coating_line/results_store.h"

#include "coating_line/coating_line.h"
#include "coating_line/database_backup.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_table.h"
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/safe_copy.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
namespace results_store_unit {

const QString current_table = QStringLiteral("tovra_results_3.cds");

// Unreadable stores kept beside the new one are numbered up to this.
constexpr int max_kept_copies = 1000;
// How many days of backups are looked at for the ids a store that cannot be read used.
constexpr int backup_days_for_ids = 7;

// The older tables that are carried over when the current one is missing, newest first.
const char* const older_tables[] = {"tovra_results_2.cds", "tovra_results.cds"};

// The kept bytes of the records grow in blocks of about this size: appending never moves what is
// kept, and a save in progress shares the full blocks.
constexpr qsizetype block_bytes = qsizetype(4) << 20;

}  // namespace results_store_unit
}  // namespace

void results_store::generate_results_object_structure(const coating_line& line)
{
    poi_results.clear();
    for (int32_t i = 0; i < line.no_parameters(); ++i)
        poi_results.add_parameter(line.parameter_name(i));
}

bool results_store::save()
{
    finish_saving();
    if (save_refused_)
        return false;
    keep_bytes_up_to_date(true);
    const file_write write = whole_file();
    const int64_t number = ++saves_started_;
    last_save_start_ms_ = my_gettickcount();
    unsaved_changes_ = false;
    const bool written = write_file_safely(write);
    saved(number, written);
    return written;
}

void results_store::saved(int64_t number, bool written)
{
    if (written) {
        saved_number_ = std::max(saved_number_, number);
        failure_said_ = false;
    } else {
        unsaved_changes_ = true;
    }
}

void results_store::take_finished_save()
{
    const std::optional<bool> written = writer_.finished();
    if (written)
        background_saved(*written);
}

void results_store::finish_saving()
{
    if (const std::optional<bool> written = writer_.wait())
        background_saved(*written);
}

void results_store::background_saved(bool written)
{
    saved(background_save_number_, written);
    if (written || failure_said_)
        return;
    failure_said_ = true;
    message_board_message(QStringLiteral("The results store ") + background_file_ +
                          QStringLiteral(" could not be saved; the results filed are kept with their result files "
                                         "until it is, and saving is tried again."));
}

void results_store::save_when_due(const QString& flush_first)
{
    keep_bytes_up_to_date(false);
    if (save_refused_ || !unsaved_changes_ || writer_.busy() ||
        my_gettickcount() - last_save_start_ms_ < save_interval_ms)
        return;
    file_write write = whole_file();
    write.flush_first = local_path(flush_first);
    background_file_ = results_file();
    background_save_number_ = ++saves_started_;
    last_save_start_ms_ = my_gettickcount();
    unsaved_changes_ = false;
    writer_.start(std::move(write));
}

void results_store::keep_bytes_up_to_date(bool rebuild)
{
    using namespace results_store_unit;
    const auto& records = poi_results.results;
    const int32_t n = poi_results.no_results();
    const auto same = [](const std::unique_ptr<poi_tovra_result>& record, const poi_tovra_result* kept, int64_t id) {
        return record.get() == kept && record->result_id == id;
    };
    const bool appended_only =
        !rebuild && kept_names_ == poi_results.parameter_name && kept_records_ <= n &&
        (kept_records_ == 0 || (same(records.front(), kept_first_, kept_first_id_) &&
                                same(records[size_t(kept_records_ - 1)], kept_last_, kept_last_id_)));
    if (!appended_only) {
        record_blocks_.clear();
        open_block_.clear();
        kept_records_ = 0;
        kept_names_ = poi_results.parameter_name;
        unsaved_changes_ = true;
    }
    if (kept_records_ == n)
        return;
    const program_generation_scope generation(exchange_file_object_generation);
    QBuffer buffer(&open_block_);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    for (int32_t k = kept_records_; k < n; ++k) {
        records[size_t(k)]->store_config(buffer);
        if (open_block_.size() >= block_bytes) {
            buffer.close();
            record_blocks_.push_back(std::move(open_block_));
            open_block_ = QByteArray();
            buffer.setBuffer(&open_block_);
            buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        }
    }
    kept_records_ = n;
    kept_first_ = records.front().get();
    kept_first_id_ = kept_first_->result_id;
    kept_last_ = records.back().get();
    kept_last_id_ = kept_last_->result_id;
    unsaved_changes_ = true;
}

file_write results_store::whole_file() const
{
    file_write write;
    write.file = local_path(results_file());
    write.temporary = temporary_beside(write.file);
    QByteArray head;
    QBuffer buffer(&head);
    buffer.open(QIODevice::WriteOnly);
    {
        const program_generation_scope generation(exchange_file_object_generation);
        write_single(buffer, poi_generation);
        poi_results.store_head(buffer);
    }
    write.parts.reserve(record_blocks_.size() + 2);
    write.parts.push_back(head);
    write.parts.insert(write.parts.end(), record_blocks_.begin(), record_blocks_.end());
    write.parts.push_back(open_block_);
    return write;
}

void results_store::connect_database(const coating_line& line)
{
    finish_saving();
    save_refused_ = false;
    failure_said_ = false;
    last_save_start_ms_ = my_gettickcount();
    const QString file = results_file();
    remove_killed_saves();
    if (QFileInfo::exists(local_path(file))) {
        poi_results.readfromfile(file);
        if (poi_results.state != 0) {
            start_beside_unreadable_file(file, line);
            return;
        }
        // The kept bytes are those of the file just read.
        keep_bytes_up_to_date(true);
        unsaved_changes_ = false;
        return;
    }
    show_message(QStringLiteral("Converting old database to current format. This may take a while. Press OK to start!"));
    results_table table;
    const bool prepared = prepare_older_table(table, line);
    generate_results_object_structure(line);
    if (!prepared)
        return;
    table.set_index(QStringLiteral("bytime"));
    copy_table_into_store(table, line);
    save();
}

void results_store::continue_ids_above(int64_t id)
{
    if (id <= poi_results.highest_result_id)
        return;
    message_board_message(QStringLiteral("The result ids of ") + results_file() + QStringLiteral(" continue at ") +
                          QString::number(id + 1) +
                          QStringLiteral(", above the ids the statistics tables, the intake journal and the SQL "
                                         "mirror's kept rows know."));
    poi_results.highest_result_id = id;
    unsaved_changes_ = true;
}

void results_store::remove_killed_saves()
{
    remove_temporaries_beside(local_path(results_file()));
}

void results_store::start_beside_unreadable_file(const QString& file, const coating_line& line)
{
    using namespace results_store_unit;
    const QString reason = QFileInfo(local_path(file)).size() == 0 ? QStringLiteral("it is empty")
                           : generation_above(file_poi_generation, poi_generation)
                               ? QStringLiteral("it was written by a younger program version")
                               : QStringLiteral("it is cut short or damaged");
    const QString base = QFileInfo(file).completeBaseName();
    QString kept;
    for (int n = 1; n <= max_kept_copies && kept.isEmpty(); ++n) {
        const QString candidate = product_file(base + QStringLiteral("_unreadable_%1.brs").arg(n));
        if (move_file_without_replacing(file, candidate))
            kept = candidate;
        else if (!QFileInfo::exists(local_path(candidate)))
            break;
    }
    generate_results_object_structure(line);
    // The ids of the unreadable store are not known: new ones start above those its backups hold.
    const int64_t backed_up = highest_backed_up_result_id(current_date_time().date(), backup_days_for_ids);
    poi_results.highest_result_id = std::max(poi_results.highest_result_id, backed_up);
    const QString ids = backed_up < 0 ? QString()
                                      : QStringLiteral(" New ids start at %1, above those of its backups of the last "
                                                       "%2 days.")
                                            .arg(backed_up + 1)
                                            .arg(backup_days_for_ids);
    if (kept.isEmpty()) {
        message_board_message(QStringLiteral("The results store ") + file + QStringLiteral(" cannot be read (") +
                              reason + QStringLiteral(") nor be moved aside; the results start empty and are not "
                                                      "saved over it.") +
                              ids);
        save_refused_ = true;
        return;
    }
    message_board_message(QStringLiteral("The results store ") + file + QStringLiteral(" cannot be read (") + reason +
                          QStringLiteral("); it is kept as ") + kept + QStringLiteral(" and the results start empty.") +
                          ids);
    save();
}

bool results_store::prepare_older_table(results_table& table, const coating_line& line)
{
    using namespace results_store_unit;
    const QString current = product_file(current_table);
    QString csv_file;
    if (!QFileInfo::exists(local_path(current))) {
        for (const char* older : older_tables) {
            const QString older_file = product_file(QLatin1String(older));
            if (!QFileInfo::exists(local_path(older_file)))
                continue;
            show_message(QStringLiteral("Re-structuring the database:\n\rThe content of the database file ") +
                         QLatin1String(older) +
                         QStringLiteral(" is stored to a temporary csv file.\n\rIt will be re-importet into the new "
                                        "database file tovra_results_3.cds which is used by the current TOVRA version."));
            if (table.open(older_file)) {
                csv_file = temporary_filename(product_file(QString()));
                if (!write_table_csv(table, csv_file))
                    csv_file.clear();
                table.close();
            }
            break;
        }
    }
    if (QFileInfo::exists(local_path(current)))
        return table.open(current);

    const bool created = re_build_database(table, current, line);
    if (created && !csv_file.isEmpty())
        post_table_csv(table, csv_file);
    if (!csv_file.isEmpty())
        QFile::remove(local_path(csv_file));
    return created;
}

bool results_store::re_build_database(results_table& table, const QString& file_name, const coating_line& line)
{
    show_message(QStringLiteral("Please note: Creating new results database table. Press OK to continue."));
    table.define_results_table(line);
    generate_results_object_structure(line);
    return table.create(file_name) && table.open(file_name);
}

void results_store::copy_table_into_store(results_table& table, const coating_line& line)
{
    const wait_cursor hourglass;
    generate_results_object_structure(line);
    table.set_index(QStringLiteral("bytime"));
    const std::vector<results_table::row> rows = table.rows();
    const auto& fields = table.fields();
    const int64_t n = int64_t(rows.size());
    for (int64_t k = 0; k < n; ++k) {
        poi_results.insert_result_at_top_of_list();
        poi_tovra_result& record = *poi_results.results.front();
        record.result_id = n - 1 - k;
        for (size_t f = 0; f < fields.size(); ++f) {
            const QString& name = fields[f].name;
            const QVariant& value = rows[size_t(k)][f];
            if (name == QLatin1String("Time"))
                record.time = value.toDouble();
            else if (name == QLatin1String("VN"))
                record.vn = value.toString();
            else if (name == QLatin1String("Pane_index"))
                record.pane_index = value.toString();
            else if (name == QLatin1String("Status"))
                record.status = value.toString();
            else if (name == QLatin1String("Quality_number"))
                record.quality_number = value.isNull() ? NAN : value.toFloat();
            else if (name == QLatin1String("Quality_string"))
                record.quality_string = value.toString();
            else if (name == QLatin1String("Position_x"))
                record.position_x = value.toInt();
            else if (name == QLatin1String("Position_y"))
                record.position_y = value.toInt();
            else if (name == QLatin1String("Position_z"))
                record.position_z = value.toInt();
            else if (name == QLatin1String("Analysis_method"))
                record.analysis_method = value.toInt();
            else if (const int32_t p = poi_results.parameter_index_from_name(name); p >= 0 && p < record.no_parameters())
                record.parameter_value[size_t(p)] = value.isNull() ? NAN : value.toFloat();
        }
    }
    poi_results.highest_result_id = n - 1;
}
