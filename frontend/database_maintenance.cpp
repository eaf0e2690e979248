// The daily backup and trimming of the results store, clearing and generating a new database, and
// the backup and archive settings of the operator window.

#include "frontend/tovra_main.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/database_backup.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_tab.h"
#include "engine/password_files.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/safe_copy.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
namespace database_maintenance_unit {

const QString generate_caption = QStringLiteral("Generate new database tables ...");
// A daily backup that failed is tried again after this long, with no further board line that day.
constexpr int64_t backup_retry_interval_ms = 30 * 60 * 1000;
const char* const result_tables[] = {"tovra_results_3.cds", "tovra_results_2.cds", "tovra_results.cds"};

// Copies of the store kept for a re-import: "___previous_results.poi", then numbered on, so that a
// copy left by a run that could not finish is never written over.
constexpr int max_kept_copies = 1000;

// Number 1 gives the bare name, 2 gives "___previous_results_2.poi". The number also stands for
// age, which the search functions below depend on.
QString kept_results_file(int n)
{
    return product_file(n == 1 ? QStringLiteral("___previous_results.poi")
                               : QStringLiteral("___previous_results_%1.poi").arg(n));
}

// The result files of a re-import are written here first, one folder per kept copy, and enter the
// exchange folder only once every one of them is written and the emptied store is saved.
QString staging_folder()
{
    return product_file(QStringLiteral("___re_import/"));
}

struct kept_results_files {
    // Stays false in the empty value that refuse_re_import returns, which is how the caller learns
    // that it must stop.
    bool ready = false;
    // Every kept copy, oldest first, each with its result files staged.
    QStringList files;
    // The copy written by this run; empty when the store had no record.
    QString written;
};

QStringList earlier_kept_files()
{
    QStringList files;
    // Every number is probed rather than stopping at the first gap, since a lower-numbered copy
    // may be gone while a higher one remains. Ascending numbers give the oldest copy first.
    for (int n = 1; n <= max_kept_copies; ++n)
        if (QFileInfo::exists(local_path(kept_results_file(n))))
            files << kept_results_file(n);
    return files;
}

QString next_kept_file(const QStringList& earlier)
{
    // The search runs from the top, so the new number lies above every existing one and gaps are
    // not filled: with copies 1 and 3 the next is 4. That keeps number order equal to age order.
    // An empty name means that the highest number is taken.
    for (int n = max_kept_copies; n >= 1; --n)
        if (earlier.contains(kept_results_file(n)))
            return n == max_kept_copies ? QString() : kept_results_file(n + 1);
    return kept_results_file(1);
}

// The copy read back: every record there, the last one with its id.
bool same_records(const poi_tovra_results& copy, const poi_tovra_results& results)
{
    // The test for no records comes before back(), which must not be called on an empty list.
    return copy.state == 0 && copy.no_results() == results.no_results() &&
           (results.no_results() == 0 || copy.results.back()->result_id == results.results.back()->result_id);
}

// The result files of one kept copy, written into its staging folder and counted.
bool stage_result_files(const QString& kept, const QString& folder)
{
    poi_tovra_results copy;
    copy.readfromfile(kept);
    // A copy that cannot be read, or a folder that cannot be made, counts as a failure before any
    // result file is written.
    if (copy.state != 0 || !QDir().mkpath(local_path(folder)))
        return false;
    // The count catches files that overwrote one another: 250 records must leave 250 text files.
    // It holds only for a folder that starts out empty, so callers remove the staging folder
    // before they begin.
    return copy.generate_result_files(folder, QStringLiteral("___"), no_position) &&
           QDir(local_path(folder)).entryList({QStringLiteral("*.txt")}, QDir::Files).size() == copy.no_results();
}

kept_results_files refuse_re_import(const kept_results_files& kept, const QString& reason)
{
    // Only the copy written by this run is removed; its records are still in the store. Copies of
    // earlier runs may be the last place their records exist, so they stay and are named in the
    // message.
    if (!kept.written.isEmpty())
        QFile::remove(local_path(kept.written));
    QDir(local_path(staging_folder())).removeRecursively();
    QString text = reason + QStringLiteral(" No new database is generated; nothing has been deleted.");
    if (const QStringList earlier = earlier_kept_files(); !earlier.isEmpty())
        text += QStringLiteral(" The results of an earlier run stay in ") + earlier.join(QStringLiteral(", ")) + u'.';
    show_message(text);
    return {};
}

// Keeps the store in a copy of its own, read back, and stages the result files of every kept copy.
kept_results_files keep_results_for_re_import(poi_tovra_results& results)
{
    kept_results_files kept;
    kept.files = earlier_kept_files();
    // An empty store adds no copy, but the copies of earlier runs are still staged below, so a
    // re-import can bring those back by themselves.
    if (results.no_results() > 0) {
        kept.written = next_kept_file(kept.files);
        if (kept.written.isEmpty())
            return refuse_re_import(kept, QStringLiteral("There is no free name for a copy of the results."));
        // The live store's state is put back after the write, so making the copy leaves no trace
        // in it.
        const int32_t state = results.state;
        results.writetofile(kept.written);
        results.state = state;
        // The file is judged by reading it into a second object, because the store is emptied on
        // the strength of this copy.
        poi_tovra_results copy;
        copy.readfromfile(kept.written);
        if (!same_records(copy, results))
            return refuse_re_import(kept, QStringLiteral("The results could not be kept in ") + kept.written + u'.');
        // The new copy has the highest number, so appending it keeps the list oldest first.
        kept.files << kept.written;
    }
    // Files left from an earlier attempt would spoil the count in stage_result_files and be moved
    // along with the new ones.
    QDir(local_path(staging_folder())).removeRecursively();
    // Copy k goes into the folder numbered k + 1; hand_kept_results_to_intake finds it again by
    // the same numbering, so both must be given the list in the same order.
    for (qsizetype k = 0; k < kept.files.size(); ++k)
        if (!stage_result_files(kept.files[k], staging_folder() + QString::number(k + 1) + u'/'))
            return refuse_re_import(kept, QStringLiteral("The result files of ") + kept.files[k] +
                                              QStringLiteral(" could not all be written into ") + staging_folder() +
                                              u'.');
    // The exchange folder is made now, while a failure can still be answered by refusing, and not
    // after the tables are gone.
    if (!QDir().mkpath(local_path(result_intake::results_path())))
        return refuse_re_import(kept, QStringLiteral("The exchange folder ") + result_intake::results_path() +
                                          QStringLiteral(" cannot be made."));
    kept.ready = true;
    return kept;
}

// Moves the staged result files into the exchange folder in the order they were written; every
// name there is kept, or, when a run cut short is finished (arrived), taken for the file moved
// before. The kept copies are deleted once every file has arrived.
void hand_kept_results_to_intake(const QStringList& kept_files, bool finishing = false)
{
    const QString target = result_intake::results_path();
    bool all_moved = true;
    for (qsizetype k = 0; k < kept_files.size(); ++k) {
        const QString folder = staging_folder() + QString::number(k + 1) + u'/';
        // QDir::Time puts the newest file first, so it is reversed to hand over the oldest first.
        const QFileInfoList staged =
            QDir(local_path(folder)).entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo& file : staged) {
            // The number of the copy goes into the name, so equal file names from two copies stay
            // apart: "x.txt" from the second copy becomes the prefix followed by "2_x.txt".
            const QString base = result_intake::re_import_prefix + QStringLiteral("%1_").arg(k + 1) + file.completeBaseName();
            QString name = base + QStringLiteral(".txt");
            // When a run is finished later, all files are staged anew, including those that had
            // already been moved. Without this check they would enter the intake a second time
            // under a numbered name.
            if (finishing && QFileInfo::exists(local_path(target + name))) {
                QFile::remove(local_path(folder + file.fileName()));
                continue;
            }
            // In a normal run a name already present belongs to some other file, so a free one is
            // looked for: " (2)", then " (3)" and so on.
            for (int copy = 2; QFileInfo::exists(local_path(target + name)) && copy <= max_kept_copies; ++copy)
                name = base + QStringLiteral(" (%1).txt").arg(copy);
            // The move stands before the && so that it is still carried out after an earlier one
            // has failed; the flag only remembers that something went wrong.
            all_moved = move_file_without_replacing(folder + file.fileName(), target + name) && all_moved;
        }
    }
    // The kept copies are left in place after a partial move, so finish_interrupted_new_database
    // can stage them again and complete the hand-over.
    if (!all_moved) {
        show_message(QStringLiteral("Not every re-imported result file could be moved from ") + staging_folder() +
                     QStringLiteral(" into ") + target + QStringLiteral("; they stay in ") +
                     kept_files.join(QStringLiteral(", ")) + u'.');
        return;
    }
    // The copies go before the staging folder: if the program ends in between, a staging folder
    // without copies is simply cleared away later.
    for (const QString& file : kept_files)
        QFile::remove(local_path(file));
    QDir(local_path(staging_folder())).removeRecursively();
}

// Whether the store still holds the last record of the copy.
bool store_holds_copy(const poi_tovra_results& results, const QString& kept)
{
    poi_tovra_results copy;
    copy.readfromfile(kept);
    // A copy that is unreadable or has no records is not treated as held, so the caller does not
    // delete it on this evidence.
    if (copy.state != 0 || copy.no_results() == 0)
        return false;
    const poi_tovra_result& last = *copy.results.back();
    // The whole store is searched, since newer records may follow. Time, vn and pane index are
    // compared besides the id, so an equal id on a different record is not taken for a match.
    return std::any_of(results.results.begin(), results.results.end(), [&](const auto& record) {
        return record->result_id == last.result_id && record->time == last.time && record->vn == last.vn &&
               record->pane_index == last.pane_index;
    });
}

}  // namespace database_maintenance_unit
}  // namespace

void Tfrontend_tovra::finish_interrupted_new_database()
{
    using namespace database_maintenance_unit;
    // The kept copies are the sign of an unfinished run, because a completed one deletes them.
    // What remains to be done depends on whether the store still holds the newest copy's records:
    // then the copy is redundant, otherwise it must be handed to the intake.
    const QStringList kept = earlier_kept_files();
    const bool staged = QFileInfo(local_path(staging_folder())).isDir();
    if (kept.isEmpty()) {
        // Staged files without a kept copy are leftovers: the copies are deleted only after every
        // file has been moved.
        if (staged)
            QDir(local_path(staging_folder())).removeRecursively();
        return;
    }
    // Killed before the emptied store was saved: the store holds the newest copy's records.
    if (store_holds_copy(store.poi_results, kept.back())) {
        // Only the newest copy was compared with the store, so only that one is removed. Handing
        // it over as well would bring its records in twice.
        QFile::remove(local_path(kept.back()));
        QDir(local_path(staging_folder())).removeRecursively();
        QString text = QStringLiteral("\"Generate new database\" was interrupted before the results store was emptied; "
                                      "its copy ") +
                       kept.back() + QStringLiteral(" and the folder ") + staging_folder() +
                       QStringLiteral(" are removed, the store holds every record.");
        if (kept.size() > 1)
            text += QStringLiteral(" The results of an earlier run stay in ") +
                    kept.mid(0, kept.size() - 1).join(QStringLiteral(", ")) +
                    QStringLiteral("; the next \"Generate new database\" with re-import brings them back.");
        message_board_message(text);
        return;
    }
    message_board_message(QStringLiteral("\"Generate new database\" was interrupted after the results store was "
                                         "emptied; the records kept in ") +
                          kept.join(QStringLiteral(", ")) + QStringLiteral(" are handed to the intake now from ") +
                          staging_folder() + u'.');
    // The staged files may be incomplete or partly moved, so they are not reused but written again
    // from the copies.
    QDir(local_path(staging_folder())).removeRecursively();
    // Nothing is moved until every copy is staged. On a failure the copies are untouched, so the
    // same steps can be repeated.
    for (qsizetype k = 0; k < kept.size(); ++k)
        if (!stage_result_files(kept[k], staging_folder() + QString::number(k + 1) + u'/')) {
            message_board_message(QStringLiteral("The result files of ") + kept[k] +
                                  QStringLiteral(" could not all be written into ") + staging_folder() +
                                  QStringLiteral("; the records stay in ") + kept.join(QStringLiteral(", ")) +
                                  QStringLiteral(" and are handed over at the next start."));
            return;
        }
    if (!QDir().mkpath(local_path(result_intake::results_path()))) {
        message_board_message(QStringLiteral("The exchange folder ") + result_intake::results_path() +
                              QStringLiteral(" cannot be made; the records stay in ") +
                              kept.join(QStringLiteral(", ")) + QStringLiteral(" and are handed over at the next start."));
        return;
    }
    // The flag tells the hand-over to skip files that reached the exchange folder before the
    // interruption.
    hand_kept_results_to_intake(kept, true);
}

QString Tfrontend_tovra::database_history_path() const
{
    // The leading :: selects the free function; without it the method would call itself endlessly.
    return ::database_history_path();
}

void Tfrontend_tovra::execute_database_backup()
{
    using namespace database_maintenance_unit;
    // The folder named for today doubles as the mark that the backup is done: while it exists,
    // further calls return at once. After a failure the date and the next attempt time hold back
    // the retries instead.
    const QDate today = current_date_time().date();
    const QString day_folder = prepare_day_folder(database_history_path(), today);
    if (QFileInfo(local_path(day_folder)).isDir())
        return;
    const bool failed_today = backup_failed_on_ == today;
    // On a new day the stored failure date no longer matches, so the first attempt is made without
    // waiting and may report a failure again.
    if (failed_today && my_gettickcount() < next_backup_attempt_ms_)
        return;
    // The line is taken offline for the backup and the trimming, and put back online at the end
    // only if it was online before.
    const bool was_online = is_online();
    go_offline();
    make_folder_level(day_folder);
    // backup_database reads the format from this member, so the automatic setting replaces
    // whatever was chosen for manual backups.
    database_backup_format = automatic_database_backup;
    // The first attempt of the day reports its own failure; repeats pass false and stay silent
    // unless they succeed. Old records are removed only after a backup that returned true.
    if (backup_database(!failed_today)) {
        backup_failed_on_ = QDate();
        remove_old_records_from_database();
    } else {
        // Without the day folder a later tick tries again.
        QDir().rmdir(local_path(day_folder));
        // The wait is 1,800,000 ms; dividing the same constant by 60000 gives the 30 minutes named
        // in the message.
        next_backup_attempt_ms_ = my_gettickcount() + backup_retry_interval_ms;
        if (!failed_today)
            message_board_message(QStringLiteral("The daily database backup into ") + day_folder +
                                  QStringLiteral(" failed; the results are not trimmed. It is tried again every %1 "
                                                 "minutes.")
                                      .arg(backup_retry_interval_ms / 60000));
        backup_failed_on_ = today;
    }
    if (was_online)
        go_online();
}

bool Tfrontend_tovra::backup_database(bool report_failure)
{
    const QString extension = backup_extension(database_backup_format);
    const QString day_folder = prepare_day_folder(database_history_path(), current_date_time().date());
    // The daily run has already made this folder, but the menu commands come here directly and
    // need it too.
    make_folder_level(day_folder);
    // Format 0 has no extension and writes no file, yet the result is true, so callers go on: the
    // daily run still trims the store and clear_database still empties it.
    if (extension.isEmpty()) {
        message_board_message(QStringLiteral("No database backup: the backup format is 0 (no backup)."));
        return true;
    }
    const QString file = backup_file_name(day_folder, extension);
    // Format 2 exports CSV and 1 exports a workbook as "2007"; any other value that has an
    // extension is exported as "97", which is the XLS choice of the settings.
    const bool written = database_backup_format == 2 ? database_export_csv(file, 0)
                                                     : database_export_excel(
                                                           file, database_backup_format == 1 ? QStringLiteral("2007")
                                                                                             : QStringLiteral("97"),
                                                           0);
    if (written || report_failure)
        message_board_message(QStringLiteral("The database backup ") + file +
                              (written ? QStringLiteral(" has been written.") : QStringLiteral(" could not be written.")));
    return written;
}

void Tfrontend_tovra::remove_old_records_from_database()
{
    // The cursor object needs a name to live until the end of the method; an unnamed one would be
    // gone after this line.
    const wait_cursor hourglass;
    // The results tab is disabled while records disappear from under it and is enabled again only
    // after its display has been refreshed.
    results->setEnabled(false);
    // The store is saved straight after the trimming, so that the file and the memory hold the
    // same records.
    remove_old_records(store.poi_results, maximum_number_of_database_records);
    store.save();
    results->update_database_display();
    results->setEnabled(true);
}

void Tfrontend_tovra::clear_database()
{
    // The records are deleted only when the backup reports success; on a failure both the store
    // and its file stay as they were.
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
    // Both statistics databases are closed first, because Windows refuses to delete a file that is
    // still open.
    statistics.tovra_statistics.close();
    statistics.tovra_statistics_checks.close();
    // Results of the removals are not looked at, so a table file that does not exist is passed
    // over. The caller must rebuild the statistics afterwards, since their files go too.
    for (const char* name : result_tables)
        QFile::remove(local_path(product_file(QLatin1String(name))));
    for (const QString& file : {pane_statistics::statistics_file(), pane_statistics::checks_file()})
        QFile::remove(local_path(file));
}

// ---- Actions menu ----

void Tfrontend_tovra::Databasebackup1Click()
{
    // The format is the one last set, either through the settings menu or by a daily backup or
    // cleaning, which put the automatic setting in its place.
    backup_database();
}

void Tfrontend_tovra::Removeolddatabaserecords1Click()
{
    // Cleaning from the menu follows the daily run: the automatic format is used, and the store is
    // trimmed only if the backup succeeds.
    database_backup_format = automatic_database_backup;
    if (backup_database())
        remove_old_records_from_database();
}

void Tfrontend_tovra::Clear1Click()
{
    // Anything other than an explicit yes ends the command, including the cancelled answer given
    // while something is being drawn.
    if (dialogs().message_box(QStringLiteral("Clear database: Delete all database records?"),
                              QStringLiteral("Clear database ..."), dialog_buttons::yes_no, dialog_icon::question) !=
        dialog_answer::yes)
        return;
    if (!check_password(tovra_password)) {
        show_message(QStringLiteral("Password incorrect!"));
        return;
    }
    // The busy cursor starts after the question and the password, so that it does not cover the
    // dialogs.
    const wait_cursor hourglass;
    clear_database();
}

void Tfrontend_tovra::Deletedatabase1Click()
{
    using namespace database_maintenance_unit;
    // No to this question only drops the re-import; whether the command runs at all is decided by
    // the next one.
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
    // Every step before the tables are deleted can fail without a loss: the store, the earlier kept
    // copies and the table files stay as they are.
    const kept_results_files kept = re_import ? keep_results_for_re_import(store.poi_results) : kept_results_files {};
    // The reason has already been shown by refuse_re_import. Without a re-import, kept is empty
    // and not ready, which is why re_import is tested first.
    if (re_import && !kept.ready)
        return;
    // A full copy of the store is held in memory, so that the emptied one can be undone if it
    // cannot be saved.
    poi_tovra_results before = store.poi_results;
    store.generate_results_object_structure(*the_coating_line);
    // This save is the turning point: until it succeeds everything can be taken back, and
    // afterwards the kept copies are what brings the records back.
    if (!store.save()) {
        // The old "results.brs" still holds every record: the copy just kept would bring them twice.
        store.poi_results = std::move(before);
        if (!kept.written.isEmpty())
            QFile::remove(local_path(kept.written));
        // The staged files are removed as well, since the records they describe are back in the
        // store.
        QDir(local_path(staging_folder())).removeRecursively();
        show_message(QStringLiteral("The emptied results store could not be saved; the records stay in ") +
                     results_file() + QStringLiteral(". No new database is generated; nothing has been deleted."));
        results->update_database_display();
        return;
    }
    // The old tables are deleted only after the emptied store is on disk; the statistics, whose
    // files go with them, are then built anew.
    delete_database();
    statistics.re_build_statistics_database(*the_coating_line);
    load_product_settings();
    results->update_database_display();
    // Handing over comes last, when the new tables are ready to receive results. If the program
    // ends before this point, the kept copies let finish_interrupted_new_database complete the
    // work. The list may include copies from earlier runs.
    if (re_import)
        hand_kept_results_to_intake(kept.files);
    results->update_database_display();
}

// ---- Settings menu ----

void Tfrontend_tovra::Automaticdatabasebackup1Click()
{
    // The numbers are those that backup_database reads. With 0 the daily run writes no file but
    // still trims the records.
    ask_integer(QStringLiteral("Automatic database backup"),
                QStringLiteral("Backup setting (0 = no backup, 1 = XLSX files, 2 = CSV files, 3 = XLS files): "),
                automatic_database_backup, 0, 3);
}

void Tfrontend_tovra::Databasebackupformat1Click()
{
    // The choice applies to manual backups until a daily backup or a cleaning replaces it with the
    // automatic setting.
    ask_integer(QStringLiteral("Database backup format"),
                QStringLiteral("Database backup format (1 = XLSX file, 2 = CSV file, 3 = XLS file): "),
                database_backup_format, 0, 3);
}

void Tfrontend_tovra::Lifetimeofdatabaserecords1Click()
{
    // The lower bound of 1 means that cleaning cannot be asked to keep no records at all; emptying
    // the store is left to the clear command.
    ask_integer(QStringLiteral("Cleaning of results table"),
                QStringLiteral("Enter the number of database records to be kept after cleaning: "),
                maximum_number_of_database_records, 1, INT32_MAX);
}

void Tfrontend_tovra::Setexternaldirectory1Click()
{
    // The dialog edits a local copy, so the member can still be compared with it. Cancel and an
    // unchanged path both leave without writing the ini file or asking for a restart.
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
    // The switch is changed first, then the menu tick and the ini file are brought into line with
    // it; the three handlers below keep the same order.
    archive_using_date_of_measurement = !archive_using_date_of_measurement;
    show_archive_switches();
    write_ini_file();
}

namespace {

void step_archive_switch(int32_t& value)
{
    // The switches are integers rather than bools: 0 becomes 1 and 1 becomes 0, and only the value
    // 1 is shown as on.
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
    // Each path has to match the texts of the menu, since the entry is looked up by it. The
    // integer switches are compared with 1, so other values appear without a tick.
    const std::pair<const char*, bool> switches[] = {
        {"Settings/Archive/Archive files using date of measurement", archive_using_date_of_measurement},
        {"Settings/Archive/Save database history to archive", save_database_history_to_archive == 1},
        {"Settings/Archive/Save scan files to archive", save_scan_files_to_archive == 1},
        {"Settings/Archive/Save result files to archive", save_result_files_to_archive == 1},
    };
    // A path for which no entry is found is skipped, and the remaining switches are still updated.
    for (const auto& [path, on] : switches)
        if (QAction* entry = menu_entry(QLatin1String(path))) {
            // An action shows a tick only when it is checkable, so that is set before the checked
            // state.
            entry->setCheckable(true);
            entry->setChecked(on);
        }
}
