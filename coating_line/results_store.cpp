#include "coating_line/results_store.h"

#include "coating_line/coating_line.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_table.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/safe_copy.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace {
namespace results_store_unit {

const QString current_table = QStringLiteral("tovra_results_3.cds");

// Unreadable stores kept beside the new one are numbered up to this.
constexpr int max_kept_copies = 1000;

// The older tables that are carried over when the current one is missing, newest first.
const char* const older_tables[] = {"tovra_results_2.cds", "tovra_results.cds"};

}  // namespace results_store_unit
}  // namespace

bool sync_folder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(local_path(folder)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

void results_store::generate_results_object_structure(const coating_line& line)
{
    poi_results.clear();
    for (int32_t i = 0; i < line.no_parameters(); ++i)
        poi_results.add_parameter(line.parameter_name(i));
}

bool results_store::save()
{
    if (save_refused_)
        return false;
    const QString file = results_file();
    poi_results.writetofile(file);
    return poi_results.state == 0 && sync_folder(QFileInfo(local_path(file)).path());
}

void results_store::connect_database(const coating_line& line)
{
    save_refused_ = false;
    const QString file = results_file();
    if (QFileInfo::exists(local_path(file))) {
        poi_results.readfromfile(file);
        if (poi_results.state != 0)
            start_beside_unreadable_file(file, line);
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
    if (kept.isEmpty()) {
        message_board_message(QStringLiteral("The results store ") + file + QStringLiteral(" cannot be read (") +
                              reason + QStringLiteral(") nor be moved aside; the results start empty and are not "
                                                      "saved over it."));
        save_refused_ = true;
        return;
    }
    message_board_message(QStringLiteral("The results store ") + file + QStringLiteral(" cannot be read (") + reason +
                          QStringLiteral("); it is kept as ") + kept + QStringLiteral(" and the results start empty."));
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
