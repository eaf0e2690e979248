// The daily backup and trimming of the results store, clearing and generating a new database, and
// the backup and archive settings of the operator window.

#include "frontend/tovra_main.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/database_backup.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "engine/password_files.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
namespace database_maintenance_unit {

const QString generate_caption = QStringLiteral("Generate new database tables ...");
const char* const result_tables[] = {"tovra_results_3.cds", "tovra_results_2.cds", "tovra_results.cds"};

}  // namespace database_maintenance_unit
}  // namespace

QString Tfrontend_tovra::database_history_path() const
{
    return ::database_history_path();
}

void Tfrontend_tovra::execute_database_backup()
{
    const QDate today = current_date_time().date();
    const QString day_folder = prepare_day_folder(database_history_path(), today);
    if (QFileInfo(local_path(day_folder)).isDir())
        return;
    const bool was_online = is_online();
    go_offline();
    make_folder_level(day_folder);
    database_backup_format = automatic_database_backup;
    if (backup_database()) {
        remove_old_records_from_database();
    } else {
        // Without the day folder the next tick tries again.
        QDir().rmdir(local_path(day_folder));
        message_board_message(QStringLiteral("The daily database backup into ") + day_folder +
                              QStringLiteral(" failed; the results are not trimmed."));
    }
    if (was_online)
        go_online();
}

bool Tfrontend_tovra::backup_database()
{
    const QString extension = backup_extension(database_backup_format);
    const QString day_folder = prepare_day_folder(database_history_path(), current_date_time().date());
    make_folder_level(day_folder);
    if (extension.isEmpty()) {
        message_board_message(QStringLiteral("No database backup: the backup format is 0 (no backup)."));
        return true;
    }
    const QString file = backup_file_name(day_folder, extension);
    const bool written = database_backup_format == 2 ? database_export_csv(file, 0)
                                                     : database_export_excel(
                                                           file, database_backup_format == 1 ? QStringLiteral("2007")
                                                                                             : QStringLiteral("97"),
                                                           0);
    message_board_message(QStringLiteral("The database backup ") + file +
                          (written ? QStringLiteral(" has been written.") : QStringLiteral(" could not be written.")));
    return written;
}

void Tfrontend_tovra::remove_old_records_from_database()
{
    const wait_cursor hourglass;
    results->setEnabled(false);
    remove_old_records(store.poi_results, maximum_number_of_database_records);
    store.save();
    results->update_database_display();
    results->setEnabled(true);
}

void Tfrontend_tovra::clear_database()
{
    if (!backup_database())
        return;
    results->setEnabled(false);
    store.poi_results.delete_all_results();
    store.save();
    results->update_database_display();
    results->setEnabled(true);
}

void Tfrontend_tovra::delete_database()
{
    using namespace database_maintenance_unit;
    statistics.tovra_statistics.close();
    statistics.tovra_statistics_checks.close();
    for (const char* name : result_tables)
        QFile::remove(local_path(product_file(QLatin1String(name))));
    for (const QString& file : {pane_statistics::statistics_file(), pane_statistics::checks_file()})
        QFile::remove(local_path(file));
}

// ---- Actions menu ----

void Tfrontend_tovra::Databasebackup1Click()
{
    backup_database();
}

void Tfrontend_tovra::Removeolddatabaserecords1Click()
{
    database_backup_format = automatic_database_backup;
    if (backup_database())
        remove_old_records_from_database();
}

void Tfrontend_tovra::Clear1Click()
{
    if (dialogs().message_box(QStringLiteral("Clear database: Delete all database records?"),
                              QStringLiteral("Clear database ..."), dialog_buttons::yes_no, dialog_icon::question) !=
        dialog_answer::yes)
        return;
    if (!check_password(tovra_password)) {
        show_message(QStringLiteral("Password incorrect!"));
        return;
    }
    const wait_cursor hourglass;
    clear_database();
}

void Tfrontend_tovra::Deletedatabase1Click()
{
    using namespace database_maintenance_unit;
    const bool re_import =
        dialogs().message_box(QStringLiteral("Do you want to re-import the current results after generating new tables?"),
                              generate_caption, dialog_buttons::yes_no, dialog_icon::question) == dialog_answer::yes;
    if (dialogs().message_box(QStringLiteral("Generate new database tables? This will delete all current records ..."),
                              generate_caption, dialog_buttons::yes_no, dialog_icon::question) != dialog_answer::yes)
        return;
    if (!check_password(tovra_password)) {
        show_message(QStringLiteral("Password incorrect!"));
        return;
    }
    const wait_cursor hourglass;
    const QString previous_file = product_file(QStringLiteral("___previous_results.poi"));
    if (re_import) {
        store.poi_results.writetofile(previous_file);
        if (!QFileInfo::exists(local_path(previous_file))) {
            show_message(QStringLiteral("The results could not be kept in ") + previous_file +
                         QStringLiteral("; no new database is generated."));
            return;
        }
    }
    delete_database();
    store.generate_results_object_structure(*the_coating_line);
    store.save();
    statistics.re_build_statistics_database(*the_coating_line);
    load_product_settings();
    results->update_database_display();
    if (re_import) {
        poi_tovra_results previous;
        previous.readfromfile(previous_file);
        const QString results_path = result_intake::results_path();
        if (previous.state != 0)
            show_message(QStringLiteral("The previous results could not be read back; they stay in ") + previous_file +
                         u'.');
        else if (!QDir().mkpath(local_path(results_path)) ||
                 !previous.generate_result_files(results_path, QStringLiteral("___"), no_position))
            show_message(QStringLiteral("The previous results could not all be written as result files into ") +
                         results_path + QStringLiteral("; they stay in ") + previous_file + u'.');
        else
            QFile::remove(local_path(previous_file));
    }
    results->update_database_display();
}

// ---- Settings menu ----

void Tfrontend_tovra::Automaticdatabasebackup1Click()
{
    ask_integer(QStringLiteral("Automatic database backup"),
                QStringLiteral("Backup setting (0 = no backup, 1 = XLSX files, 2 = CSV files, 3 = XLS files): "),
                automatic_database_backup, 0, 3);
}

void Tfrontend_tovra::Databasebackupformat1Click()
{
    ask_integer(QStringLiteral("Database backup format"),
                QStringLiteral("Database backup format (1 = XLSX file, 2 = CSV file, 3 = XLS file): "),
                database_backup_format, 0, 3);
}

void Tfrontend_tovra::Lifetimeofdatabaserecords1Click()
{
    ask_integer(QStringLiteral("Cleaning of results table"),
                QStringLiteral("Enter the number of database records to be kept after cleaning: "),
                maximum_number_of_database_records, 1, INT32_MAX);
}

void Tfrontend_tovra::Setexternaldirectory1Click()
{
    QString directory = external_archive_directory;
    if (!dialogs().input_box(QStringLiteral("External archive directory"),
                             QStringLiteral("Set an external path to be used as archive folder: "), directory) ||
        directory == external_archive_directory)
        return;
    external_archive_directory = directory;
    write_ini_file();
    show_message(QStringLiteral("The external archive directory has been changed. Please re-start varnel_inline, "
                                "varnel_traverse and your scanner program!"));
}

void Tfrontend_tovra::archive_using_date_of_measurement_optionClick()
{
    archive_using_date_of_measurement = !archive_using_date_of_measurement;
    show_archive_switches();
    write_ini_file();
}

namespace {

void step_archive_switch(int32_t& value)
{
    value = value == 1 ? 0 : value + 1;
}

}  // namespace

void Tfrontend_tovra::save_database_history_to_archive_flagClick()
{
    step_archive_switch(save_database_history_to_archive);
    show_archive_switches();
    write_ini_file();
}

void Tfrontend_tovra::Save_scan_files_to_archive_flagClick()
{
    step_archive_switch(save_scan_files_to_archive);
    show_archive_switches();
    write_ini_file();
}

void Tfrontend_tovra::Save_result_files_to_archive_flagClick()
{
    step_archive_switch(save_result_files_to_archive);
    show_archive_switches();
    write_ini_file();
}

void Tfrontend_tovra::show_archive_switches()
{
    const std::pair<const char*, bool> switches[] = {
        {"Settings/Archive/Archive files using date of measurement", archive_using_date_of_measurement},
        {"Settings/Archive/Save database history to archive", save_database_history_to_archive == 1},
        {"Settings/Archive/Save scan files to archive", save_scan_files_to_archive == 1},
        {"Settings/Archive/Save result files to archive", save_result_files_to_archive == 1},
    };
    for (const auto& [path, on] : switches)
        if (QAction* entry = menu_entry(QLatin1String(path))) {
            entry->setCheckable(true);
            entry->setChecked(on);
        }
}
