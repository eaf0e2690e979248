#pragma once

// The result intake: once per tick it claims the result files the analysis programs drop into
// the product's "measurements/new_results" folder, files each as a record of the results store,
// hands it to the steps that follow (mirror, pane statistics, measured spectra, prediction,
// historian, pane list) and saves the store.
//
// A pass leaves the saving to the store's background saves. A kill at any instant loses no result
// and files none twice: a journal in the product folder records each claim before its rename and
// the id given (with the historian's counter); a claimed file and its journal lines are kept until
// a save that holds its record has reached the disk. At start the journal is completed: a claimed
// file whose id the saved store holds is deleted, any other is filed again.

#include "coating_line/result_file.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class coating_line;
class pane_list;
class poi_tovra_result;
class results_store;

// The steps of other parts of the program that follow the filing of a record, in this order.
// repeat: the record is filed again after a restart and these steps may have seen it before.
class result_intake_steps {
public:
    virtual ~result_intake_steps() = default;
    // The record holds everything the file says (the mirror takes its row from the same parse).
    virtual void record_filed(const result_file_content& content, const poi_tovra_result& record, bool repeat) = 0;
    // The record starts a new pane for its measuring head: the head's previous pane is complete.
    virtual void finish_previous_pane(const poi_tovra_result& record) = 0;
    virtual bool prediction_is_due(const poi_tovra_result& record) = 0;
    virtual void run_prediction(const result_file_content& content, const poi_tovra_result& record) = 0;
    // The counter the historian export gives the record's tags, taken before the record's id is
    // journaled; none when it exports nothing.
    virtual std::optional<int32_t> take_history_counter(const poi_tovra_result& record) = 0;
    // counter: the one taken for the record, or journaled with it before a kill.
    virtual void historian_export(const result_file_content& content, const poi_tovra_result& record, int32_t counter,
                                  bool repeat) = 0;
    // working_y: the y position of the file, or of the previous file of the pass when it has none.
    virtual void add_to_pane_statistics(const result_file_content& content, const poi_tovra_result& record,
                                        float working_y, bool repeat) = 0;
    // Once after every pass.
    virtual void results_changed() = 0;
};

class result_intake {
public:
    result_intake(results_store& store, coating_line* line, pane_list* panes);

    int32_t max_number_of_imported_records = 20;
    int32_t analysis_method_index = 0;
    QString prediction_vn;
    int32_t prediction_x_mm = 0;
    int32_t prediction_y_mm = 0;
    int32_t prediction_z_mm = 0;
    // The later steps; none runs while it is not set.
    result_intake_steps* steps = nullptr;

    // The names of the result files a new database brings back from the store's copy begin so:
    // their records were filed before and are treated as filed again (the mirror looks them up).
    static const QString re_import_prefix;

    // The product's exchange folder, with its closing separator.
    static QString results_path();
    static QString journal_file();
    static QString rejected_folder();

    // Completes the journal a killed run left behind; run once before the first pass.
    void complete_journal();
    // The highest id the journal gives a claim; -1 for none.
    int64_t highest_journaled_id() const;
    // One pass; the number of records filed.
    int32_t process_new_results();
    // Saves the store now and deletes the claimed files it holds, as at a product switch and at
    // the end of a run; false when the store could not be saved (the files and the journal stay).
    bool save_and_release();
    // Menu "Maximum number of imported records".
    void Maximumnumberofimportedrecords1Click();

private:
    // What the journal keeps of a record's first filing, which a filing after a kill repeats.
    struct first_filing {
        int64_t id = -1;
        std::optional<int32_t> history_counter;
        // None in journals of older runs: the current method is taken.
        std::optional<int32_t> analysis_method;
    };
    struct journal_entry {
        QString claimed;  // the temporary name in the exchange folder
        QString name;     // the file's own name
        std::optional<first_filing> filing;
    };
    struct filed_claim {
        QString claimed;  // full name
        QString name;
        first_filing filing;
        // The number of the first save of the store that holds the record.
        int64_t save;
    };

    results_store& store_;
    coating_line* line_;
    pane_list* panes_;
    // Claimed files whose records wait for their save, in filing order.
    std::vector<filed_claim> filed_claims_;
    // Files already reported as not judged.
    QSet<QString> reported_;
    bool journal_failure_said_ = false;
    float working_y_ = 0.0f;
    // Claims of files still open whose names were taken again meanwhile: (claimed, name).
    std::vector<std::pair<QString, QString>> to_give_back_;

    // The names to take, by modification time and then name; a file changed in the last second is
    // left for a later pass, as its writer may still be at work.
    QStringList waiting_files() const;
    void claim_and_process(const QString& name);
    // Files or rejects the claimed file; earlier: its filing before a kill, which the record repeats.
    void process_claimed(const QString& claimed, const QString& name, const std::optional<first_filing>& earlier);
    void file_record(const result_file_content& content, const QString& claimed, const QString& name,
                     const std::optional<first_filing>& earlier);
    // The steps after filing, in their order.
    void run_steps(const result_file_content& content, const poi_tovra_result& record,
                   std::optional<int32_t> history_counter, bool repeat);
    void reject(const QString& claimed, const QString& name, const QString& reason);
    // Deletes the claimed files whose records the store has saved; true when there were any.
    bool release_saved_claims();
    void give_back_claims();
    // Appends a line to the journal; false, said on the board once until a line is written again,
    // when it is not there whole.
    bool journal(const QString& line);
    // Leaves in the journal only the lines of the claims still kept: empty when there are none,
    // else written anew beside it and put in its place in one step.
    void rewrite_journal() const;
    std::vector<journal_entry> read_journal() const;
    // Says on the board which files of the exchange folder look like claims the journal does not know.
    void name_unknown_claims(const std::vector<journal_entry>& entries) const;
};
