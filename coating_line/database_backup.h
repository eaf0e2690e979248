#pragma once

// Where the daily backups of a product's results go and how they are named: the product's
// "database_history" folder (or the archive's, when so set), one folder per year, month and day
// without leading zeros, and in it "tovra_results_bu" + the first free number + the extension of
// the backup format.

#include <QDate>
#include <QString>

#include <cstdint>

class poi_tovra_results;

// The history folder of the current product, with its closing separator.
QString database_history_path();
// The archive's history folder of the current product; empty when there is no archive.
QString archive_database_history_path();
// Creates the history folder and its year and month folders, one level at a time and each only
// when missing; the day folder's name, which is not created.
QString prepare_day_folder(const QString& history_path, const QDate& day);
// Creates one folder whose parent exists; true when it exists afterwards.
bool make_folder_level(const QString& folder);
// ".XLSX", ".CSV", ".XLS" for the formats 1 to 3; empty for 0 (no file) and others.
QString backup_extension(int32_t format);
// folder + "tovra_results_bu" + n + extension for the first n from 1 whose file does not exist
// (at most 100000).
QString backup_file_name(const QString& day_folder, const QString& extension);
// The highest result id the CSV backups of the days from today back (days of them) hold; -1 for
// none.
int64_t highest_backed_up_result_id(const QDate& today, int days);
// Deletes the oldest records until the store holds at most maximum records.
void remove_old_records(poi_tovra_results& results, int32_t maximum);
