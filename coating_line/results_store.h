#pragma once

// The results store of the current product: every result in memory (oldest first), saved as the
// product's "results.brs". Connecting it reads that file, or converts the product's older results
// table once.
//
// Saving is safe against a kill at any instant: the new file is complete and on the disk before
// it takes the name, and the rename is on the disk before the save counts as done. The file's bytes
// are kept in memory beside the records: the records a pass adds are appended to them, so that
// keeping them up to date costs the same whatever the size of the store; any other change of the
// records (deletion, trimming, import) builds them anew. The intake's background saves write them
// on a thread of their own, at most once per save interval; save writes them at once and waits.

#include "coating_line/background_file_writer.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class coating_line;
class results_table;

class results_store {
public:
    poi_tovra_results poi_results;
    // Rebuilt from poi_results by each refresh of the filtered view; newest first.
    poi_tovra_results filtered_poi_results;

    // Empties the store and gives it the line's parameter names in line order.
    void generate_results_object_structure(const coating_line& line);
    // Reads "results.brs" of the current product, or converts the older results table into the
    // store and writes "results.brs". A "results.brs" that cannot be read is never written over: it
    // is moved aside under a new name, named on the board, and the store starts empty.
    void connect_database(const coating_line& line);
    // Writes "results.brs" now, after the background save in progress; false when it could not
    // be written (the old file then stays), and while an unreadable "results.brs" could not be
    // moved aside.
    bool save();
    // New records get ids above the id, so that ids other parts of the product keep (a store moved
    // aside as unreadable had them) never name two records.
    void continue_ids_above(int64_t id);
    // Deletes the temporaries that saves killed before their end left beside "results.brs".
    static void remove_killed_saves();

    // ---- Background saving ----
    // The shortest time from the start of one save to the start of a background save.
    int64_t save_interval_ms = 60000;
    // Every save carries a number, counting up. Every record filed before a save starts is in it:
    // a record filed now is on the disk once saved_number() reaches next_save_number().
    int64_t next_save_number() const { return saves_started_ + 1; }
    int64_t saved_number() const { return saved_number_; }
    // Takes the result of a background save that has ended; a failed one is said on the board
    // (once until a save succeeds again) and the next is tried an interval later.
    void take_finished_save();
    // Brings the kept bytes up to the records and, when the store changed and the interval has
    // passed since the last save began, starts a background save. flush_first: a file flushed to
    // the disk before the store's new bytes are written.
    void save_when_due(const QString& flush_first);
    // Waits for the background save in progress and takes its result.
    void finish_saving();
    // Copies the rows of an open older table into the store, newest first in the table's "bytime"
    // order: with N rows the ids run 0 to N - 1 from the oldest and new results continue at N.
    void copy_table_into_store(results_table& table, const coating_line& line);

    // Defines the older results table afresh for the line (fields, indexes, the store's structure)
    // and creates its file; the table is then open.
    bool re_build_database(results_table& table, const QString& file_name, const coating_line& line);

private:
    void start_beside_unreadable_file(const QString& file, const coating_line& line);
    // Takes a save's result.
    void saved(int64_t number, bool written);
    void background_saved(bool written);
    // Appends the records added since the last call to the kept bytes, or builds them anew when
    // the records changed otherwise; rebuild builds them anew in any case.
    void keep_bytes_up_to_date(bool rebuild);
    // The whole file as it stands: the head, then the kept bytes of the records.
    file_write whole_file() const;
    // Opens (or builds and fills) "tovra_results_3.cds" from the older tables.
    bool prepare_older_table(results_table& table, const coating_line& line);

    bool save_refused_ = false;

    // The records' bytes, oldest first: full blocks, then the block being filled.
    std::vector<QByteArray> record_blocks_;
    QByteArray open_block_;
    // What the bytes were made from: the number of records, the names, and the first and last of
    // those records with their ids, which tell an append from any other change.
    int32_t kept_records_ = 0;
    QStringList kept_names_;
    const poi_tovra_result* kept_first_ = nullptr;
    int64_t kept_first_id_ = -1;
    const poi_tovra_result* kept_last_ = nullptr;
    int64_t kept_last_id_ = -1;
    // The store changed since the last save began.
    bool unsaved_changes_ = false;

    background_file_writer writer_;
    // The file the background save in progress writes.
    QString background_file_;
    int64_t saves_started_ = 0;
    int64_t saved_number_ = 0;
    int64_t background_save_number_ = 0;
    int64_t last_save_start_ms_ = 0;
    bool failure_said_ = false;
};
