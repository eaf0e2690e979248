#pragma once

// The statistics of the panes: while the results of a pane come in, every measuring head collects
// minimum, maximum, mean and standard deviation of its parameters; a finished pane becomes a row of
// the product's statistics table and, judged by the statistical specifications, a row of the
// statistics-check table ("Good" or "Bad").
//
// A kill at any instant gives the same rows as a run without one: each finish is marked in the
// tables with the id of the result that caused it, in the transaction of its rows, and a finish
// already marked is not written again; at start the panes still open are collected again from the
// results store, from the last marked finish of each head on. Values of parameters the store keeps
// no column for are kept, for the open panes only, in the product's file "open_pane_values.txt",
// one line per result, so that they are collected again too.

#include "coating_line/result_file.h"
#include "coating_line/results_table.h"
#include "coating_line/statistics_test.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class coating_line;
class poi_tovra_result;
class poi_tovra_results;

// The parameter whose statistic a column of the statistics table holds ("Ag_thickness" of
// "Ag_thickness_avg"); the name itself for another column.
QString statistics_column_parameter(const QString& column);

// The texts of one specification in the order of its keys in the specifications file.
using specification_texts = std::array<QString, 12>;

class pane_statistics {
public:
    enum class finish_kind { new_pane = 0, completed = 1, product_left = 2 };

    results_table tovra_statistics;
    // Open only while the product has specifications.
    results_table tovra_statistics_checks;
    statistics_test statistics_specs;

    // The pane of a row just written, for the pane box of the Statistics tab.
    std::function<void(const QString& pane)> pane_saved;
    // Writes the viewer file of the pane of the newest record, or of the record before it.
    std::function<void(bool skip_last_record)> write_viewer_file;
    // The check row for the SQL mirror's check table: time, pane, verdict and the values of the
    // critical specifications by column name (blanks replaced by "_").
    struct sql_check_row {
        double time = 0.0;
        QString pane;
        QString specification;
        std::vector<std::pair<QString, double>> values;
    };
    std::function<void(const sql_check_row&)> post_sql_check_row;

    static QString statistics_file();
    static QString checks_file();
    static QString specifications_file();
    static QString open_pane_values_file();
    // Neither "bad" nor "rejected" in any letter case.
    static bool quality_counts(const QString& quality_string);

    // Opens "tovra_statistics.cds" (adding the columns of parameters added since, with a line on
    // the board) or creates it for the line's parameters.
    void re_build_statistics_database(const coating_line& line);
    // Reads "statistical_target_specifications.ini" and connects the check table.
    void read_statistical_specifications();
    // The specifications file for the texts as typed.
    static QStringList specification_file_lines(const std::vector<specification_texts>& specifications,
                                                const QString& range_minimum, const QString& range_maximum);

    // Steps of the intake for a filed record: the head's previous pane finished, then the record's
    // values added and a completed pane finished. The head gets every name and value pair of the
    // file, also of parameters the store has no column for. repeat: the record is filed again
    // after a kill.
    void finish_previous_pane(coating_line& line, const poi_tovra_result& record);
    void add_record(coating_line& line, const poi_tovra_results& results, const result_file_content& content,
                    const poi_tovra_result& record, float y, bool repeat);
    // Writes the rows of the head's current pane when it finalises and resets the head; nothing
    // without a pane. mark: the id of the result that finishes the pane and why, -1 for none.
    void save_statistics(coating_line& line, const QString& vn, int64_t result_id, finish_kind kind);
    // The highest result id the finishes marked in the tables name; -1 for none.
    int64_t highest_marked_result_id() const;
    // Every head of the line, before its product is left.
    void save_statistics_all_vn(coating_line& line, const poi_tovra_results& results);
    // Each head's pane as the store shows it, with the values collected since its last finish.
    void rebuild_open_panes(coating_line& line, const poi_tovra_results& results);

private:
    // Per head, the statistics parameters of its open pane that a restart could not collect again
    // (the store keeps no column for them and their values were not kept): the pane's rows leave
    // them empty and judge them not.
    std::map<QString, QSet<QString>> not_rebuilt_;
    // The board has the failure to keep values of the open panes: set at its line, cleared by the
    // next line kept.
    bool keeping_failure_said_ = false;

    // The head's statistics parameters the store keeps no column for (not the quality number).
    static QStringList parameters_without_column(const coating_line& line, const QString& vn,
                                                 const poi_tovra_results& results);
    // One line of the open-pane values file for the record: the values of those parameters.
    void keep_open_pane_values(const QStringList& without_column, const result_file_content& content,
                               const poi_tovra_result& record);
    // The head's lines removed from that file once its pane is finished.
    void forget_open_pane_values(const QString& vn);

    // Whether the record's values belong to the head's open pane: it came after the last finish
    // marked for its head.
    bool collected_after_last_finish(const poi_tovra_result& record) const;
    // The values of a stored record, for the pane that was open before a restart.
    void add_values(coating_line& line, const poi_tovra_results& results, const poi_tovra_result& record);
    static void add_quality_number(coating_line& line, const poi_tovra_result& record);
    void connect_checks_table();
    void open_or_create(results_table& table, const QString& file, const QString& creation_note,
                        const std::vector<results_table::field>& fields,
                        const std::vector<results_table::index>& indexes);
};
