#pragma once

// The results store of the current product: every result in memory (oldest first), saved as the
// product's "results.brs". Connecting it reads that file, or converts the product's older results
// table once. Saving is safe against a kill at any instant: the new file is complete and on the
// disk before it takes the name, and the rename is on the disk before save returns.

#include "objects/exchange/poi_tovra_results.h"

#include <QString>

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
    // Writes "results.brs"; false when it could not be written (the old file then stays), and
    // while an unreadable "results.brs" could not be moved aside.
    bool save();
    // Copies the rows of an open older table into the store, newest first in the table's "bytime"
    // order: with N rows the ids run 0 to N - 1 from the oldest and new results continue at N.
    void copy_table_into_store(results_table& table, const coating_line& line);

    // Defines the older results table afresh for the line (fields, indexes, the store's structure)
    // and creates its file; the table is then open.
    bool re_build_database(results_table& table, const QString& file_name, const coating_line& line);

private:
    void start_beside_unreadable_file(const QString& file, const coating_line& line);
    // Opens (or builds and fills) "tovra_results_3.cds" from the older tables.
    bool prepare_older_table(results_table& table, const coating_line& line);

    bool save_refused_ = false;
};

// Makes the folder's entries (a rename into it) durable.
bool sync_folder(const QString& folder);
