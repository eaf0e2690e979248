#pragma once

// Result files and a recording stand-in for the steps after filing, for the intake tests and the
// kill-loop worker.

#include "coating_line/coating_line.h"
#include "coating_line/customer_historian.h"
#include "coating_line/pane_statistics.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/sql_mirror.h"
#include "foundation/appended_line.h"
#include "foundation/date_time_value.h"
#include "foundation/number_text.h"
#include "objects/exchange/poi_tovra_result.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The time line of the result files: 1 January 2020, 6:00, in the program's format settings.
inline QString result_time_text()
{
    return date_time_to_string(43831.25);
}

// A result file: Rs = value, quality 1, "OK", measuring head "VN1", pane "1", positions 0.
inline QStringList result_lines(float value)
{
    return {"Rs", single_to_string(value, 0, 6).trimmed(), "---", "1", "OK", result_time_text(), "VN1", "1",
            "0", "0", "0"};
}

// Written complete and closed, CR LF after every line, last modified age_seconds ago.
inline bool write_result_file(const QString& path, const QStringList& lines, int age_seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + "\r\n");
    file.flush();
    return age_seconds == 0 ||
           file.setFileTime(QDateTime::currentDateTime().addSecs(-age_seconds), QFileDevice::FileModificationTime);
}

// The Rs value of every record, oldest first.
inline std::vector<float> recorded_values(const results_store& store)
{
    std::vector<float> values;
    for (const auto& record : store.poi_results.results)
        values.push_back(record->parameter_value.empty() ? 0.0f : record->parameter_value[0]);
    return values;
}

inline void write_journal(const QStringList& lines)
{
    QFile file(result_intake::journal_file());
    file.open(QIODevice::WriteOnly);
    file.write(lines.join('\n').toUtf8());
}

// Records each step it is told of.
class recording_intake_steps final : public result_intake_steps {
public:
    QStringList calls;
    void record_filed(const result_file_content&, const poi_tovra_result& record, bool repeat) override
    {
        calls << QStringLiteral("filed %1%2").arg(record.result_id).arg(repeat ? " repeat" : "");
    }
    void finish_previous_pane(const poi_tovra_result& record) override { calls << "finish " + record.vn; }
    bool prediction_is_due(const poi_tovra_result&) override
    {
        calls << "due?";
        return false;
    }
    void run_prediction(const result_file_content&, const poi_tovra_result& record) override
    {
        calls << QStringLiteral("predict %1").arg(record.result_id);
    }
    // The historian raises, as a failed statement does.
    bool historian_fails = false;
    int32_t history_counter = 0;
    std::optional<int32_t> take_history_counter(const poi_tovra_result&) override { return ++history_counter; }
    void historian_export(const result_file_content&, const poi_tovra_result&, int32_t counter, bool repeat) override
    {
        calls << QStringLiteral("historian %1%2").arg(counter).arg(repeat ? " repeat" : "");
        if (historian_fails)
            throw std::runtime_error("historian statement failed");
    }
    void add_to_pane_statistics(const result_file_content&, const poi_tovra_result&, float working_y, bool) override
    {
        calls << QStringLiteral("statistics y=%1").arg(working_y);
    }
    void results_changed() override { calls << "changed"; }
};

// The pane statistics as the only steps after filing.
class statistics_intake_steps final : public result_intake_steps {
public:
    statistics_intake_steps(pane_statistics& statistics, coating_line& line, results_store& store)
        : statistics_(statistics), line_(line), store_(store)
    {
    }
    // Mirrors each record filed when set; exports to the historian when that is set too.
    sql_mirror* mirror = nullptr;
    customer_historian* historian = nullptr;
    const sprachen* history_items = nullptr;
    // When set, each record filed appends "Rs value, id, analysis method" to this file.
    QString shown_log;

    void record_filed(const result_file_content& content, const poi_tovra_result& record, bool repeat) override
    {
        if (!shown_log.isEmpty())
            append_line(shown_log, QStringLiteral("%1\t%2\t%3\n")
                                       .arg(record.parameter_value.empty() ? 0.0f : record.parameter_value[0])
                                       .arg(record.result_id)
                                       .arg(record.analysis_method)
                                       .toUtf8());
        if (mirror)
            mirror->mirror_result(content, record, store_.poi_results, repeat);
    }
    void finish_previous_pane(const poi_tovra_result& record) override
    {
        statistics_.finish_previous_pane(line_, record);
    }
    bool prediction_is_due(const poi_tovra_result&) override { return false; }
    void run_prediction(const result_file_content&, const poi_tovra_result&) override {}
    std::optional<int32_t> take_history_counter(const poi_tovra_result& record) override
    {
        return historian ? historian->take_counter(record.vn) : std::nullopt;
    }
    void historian_export(const result_file_content& content, const poi_tovra_result& record, int32_t counter,
                          bool repeat) override
    {
        customer_historian::customer_defined_SQL_export(*mirror, *history_items, QStringLiteral("SE_POS91"),
                                                        default_sql_time_format, content.lines, store_.poi_results,
                                                        record, counter, repeat);
    }
    void add_to_pane_statistics(const result_file_content& content, const poi_tovra_result& record, float working_y,
                                bool repeat) override
    {
        statistics_.add_record(line_, store_.poi_results, content, record, working_y, repeat);
    }
    void results_changed() override {}

private:
    pane_statistics& statistics_;
    coating_line& line_;
    results_store& store_;
};
