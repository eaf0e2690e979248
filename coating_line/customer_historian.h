#pragma once

// The customer historian export: instead of whole results, the values of one measuring head's
// results go as rows (time, tag, value, "RealTime") into the table History of the mirror's
// database. The tag is the base name, a two-digit counter of exported results (01 to 15, running
// on across products) and the item the items table gives the parameter; after the parameters come
// the rows "Fitq" (quality number), "Plate_Number" (pane) and "POS" (y position).
//
// The intake journals a record's counter with its id: a record filed again after a kill exports
// the same tags, each looked up by time and tag first.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class poi_tovra_result;
class poi_tovra_results;
class sprachen;
class sql_mirror;

class customer_historian {
public:
    static const QString items_file;

    // The measuring head whose results are exported.
    QString sql_export_vn = QStringLiteral("VN5");
    // Results exported so far, modulo 15.
    int32_t sql_export_position_count = 0;

    // "SE_POS93" for a product named with "postbake" in any case, "SE_POS91" otherwise.
    static QString basename_for(const QString& product_name);
    // basename + "_" + two-digit counter + "_".
    static QString tag_basename(const QString& basename, int32_t counter);

    // The counter of the tags of a result of the head, the count advanced; none for another head.
    std::optional<int32_t> take_counter(const QString& vn);

    // Exports the result whose file has these lines (name and value pairs, "---", quality number,
    // quality string, time, head, pane, x, y, z) with the counter taken for it; repeat: the rows
    // may be there already, each is looked up first. A value line that is no number skips its row
    // with a board line; a file too short for a row ends the export there, with a board line.
    static void customer_defined_SQL_export(sql_mirror& mirror, const sprachen& items, const QString& basename,
                                            const QString& time_format, const QStringList& lines,
                                            const poi_tovra_results& store, const poi_tovra_result& record,
                                            int32_t counter, bool repeat);

    // "Customized SQL export": writes the proposed test row when the answer is the proposal (or
    // the box is cancelled); a statement typed into the box is refused, never run.
    static void test_statement(sql_mirror& mirror, const QString& time_format);

    // "Customized SQL export: Items": the items of the product in the word-table editor; a table
    // changed and left not empty is saved as the product's items file and loaded into items
    // (created when missing); true then.
    static bool edit_items(std::unique_ptr<sprachen>& items);
};
