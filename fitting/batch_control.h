#pragma once

// The batch fit: the engine's current model applied to many samples, one after another, all of it
// kept in one workbook. Sheet "Results" holds one column per sample (labels in column 1): its name,
// its inputs, and after the fit its pre-fit set, deviation, stop reasons, fit-parameter values,
// functions and final numbers; "Input options" says where each input row's spectra come from;
// "Pre-fit" holds named sets of start values, "Start values" per-sample start values, "Input
// spectra" spectra kept inside the workbook.
//
// The row layout follows from three counts of the current configuration, taken anew whenever
// needed: n input rows (a spectrum that imports measured data one, an ellipsometry spectrum two,
// every measured plate three), m fit steps and k fit parameters.
//
// The class works on its workbook through the workbook interface and on the engine through
// batch_engine; the batch window of the views joins it to its workbook window. Without an engine
// every operation does nothing. The loop runs on the 200 ms timer, which switches itself off at
// the start of each tick.

#include "fitting/batch_engine.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class report_window_service;
class TSpectrum_simulation;
class Plate_measured;

class batch_control {
public:
    batch_control(report_window_service& book, batch_engine* engine);
    virtual ~batch_control();
    batch_control(const batch_control&) = delete;
    batch_control& operator=(const batch_control&) = delete;

    // ---- State ----
    bool batch_operation = false;
    bool single_column = false;
    bool single_column_go = false;
    bool leave_out_samples_with_results = false;
    bool leave_out_samples_with_deviation_under_threshold = false;
    bool use_zimpa = false;
    float deviation_threshold = 0.0f;
    int32_t this_column = 0;
    int32_t data_column = 0;
    int32_t zimpa_lowest_sample_index_active = 0;
    int32_t zimpa_highest_sample_index_active = 0;
    // One flag per outside instance, from index 1 (index 0 unused).
    std::vector<bool> zimpa_server_busy;
    int32_t max_column = 0;
    QString current_sample;
    QString pre_fit_set;
    QString last_scan_folder;
    bool user_prompt = false;
    uint32_t delay = 0;
    // 200 ms, off at creation.
    QTimer thetimer;
    // The text of the sample label: "Fitting " and the sample name while a sample is fitted.
    QString sample_ID;

    // ---- The input rows, in the order of the sheets ----
    enum class input_kind { spectrum, psi, delta, plate_t, plate_r_top, plate_r_bottom };
    struct input_row {
        input_kind kind;
        TSpectrum_simulation* spectrum = nullptr;
        Plate_measured* plate = nullptr;
        QString label;
    };
    std::vector<input_row> input_rows() const;
    // n, m and k.
    int32_t n() const;
    int32_t m() const;
    int32_t k() const;

    // ---- Preparation ----
    void prepare_new_batch();
    void prepare_results_page();
    void prepare_new_batch_fit_keeping_spectra();
    void generate_batch_control_results_page_using_workbook_spectra();
    void load_data_acquisition_file_and_generate_results_page();
    void prepare_sample_series();
    void prepare_optoplex_ngq_batch_fit();
    void prepare_von_ardenne_exsitu_batch_fit();
    void new_batch_fit_for_optoplex_51_files();
    void scan_directory(bool show_dialog, bool positions);
    // "Add multiple files" (full_paths: "..., entering full path in each column").
    void add_multiple_files(bool full_paths);
    // "Create page for input spectra".
    void create_input_spectra_page();
    // "Create start value page": "Start values" to the front, made with the labels and sample names
    // of "Results" when missing.
    void show_start_value_page();
    void save_template();
    void load_template();

    // ---- The sample table ----
    // The column that received the name.
    int32_t add_sample(const QString& name);
    void set_sample_parameter(const QString& name, float value);
    void set_input_path(int32_t index, const QString& path);
    void set_input_format(int32_t index, int32_t format);
    void compute_max_column();
    float get_sample_parameter(const QString& name);
    float get_sample_deviation(const QString& name);
    QString get_prefit_result(const QString& name);
    QString get_sample_spectrumfile(const QString& name, int32_t r);
    void set_sample_spectrumfile(const QString& name, int32_t r, const QString& file);
    QString get_fitparameter_name(int32_t index);
    float get_fitparameter_value(const QString& name, int32_t index);
    int32_t number_of_fitparameters();
    QString get_input_path(int32_t index);
    int32_t number_of_spectra();
    QString name_of_spectrum(int32_t i);

    // ---- The loop ----
    void go();
    // The parallel loop over the outside engine instances: "Go ZIMPA!".
    void prepare_zimpa();
    void go_zimpa();
    void batch_fit();
    void stop();
    void next_sample();
    // One tick of thetimer.
    void thetimerTimer();
    // "Fit current sample", "...missing samples", "... samples above fit deviation threshold".
    void fit_current_sample();
    void fit_missing_samples();
    void fit_all_samples_above_fit_deviation_threshold();
    // False when the operator cancelled.
    bool edit_deviation_threshold();
    void pre_fit();
    void Enterfitparameters_in(int32_t column);
    void Loadfitparameters_from(int32_t column);
    void Loadprefitparameters_from(int32_t column);
    void restore_fit_results(const QString& name);
    QString get_reason_to_stop(const QString& name, int32_t index);
    void loop_through_results();
    void recompute_functions();

    // ---- Statistics, reference results and reports ----
    void statistics();
    void find_best_fit();
    void find_worst_fit();
    void store_results_as_reference();
    void generate_word_report();
    void batch_loop_through_results_and_generate_PDF();
    // "row,start,width": the average of that row of "Results" from start percent of max_column
    // (at least column 2) over width percent of it, summed in single precision; 0 without engine.
    float result_average(const QString& definition);

    // ---- Input spectra ----
    void loadspectra_at(int32_t column);
    // The file of input row r (1-based) of the sample column: full_path_allowed for the file
    // source of spectra ("-3"), trimmed extension for spectra that are not ellipsometry. A path
    // beginning with user_data_folder_mark starts in the user's data folder.
    QString input_file_name(int32_t r, int32_t column, bool full_path_allowed, bool trim_extension);
    // The engine acquires, then every spectrum writes its measured data into the sample's file,
    // whose folder is made when missing; false, with the files untouched, when the engine could not acquire, and false when a
    // spectrum's file could not be written (the writer has said why).
    bool acquire_spectra_at(int32_t column);
    // Acquires every sample column in turn; the series stops at the first column that could not
    // acquire or write its files.
    void acquire_series_of_spectra();
    void store_spectra_to_input_spectra_page_column(int32_t column);
    void store_spectra_to_input_spectra_page();
    void prepare_batch_fit_for_cumulative_Zeiss_csv_file();
    void prepare_batch_fit_for_cumulative_Zeiss_dat_file();

protected:
    // What the window shows: the sample label, the window itself; the grid's current column
    // (from 1).
    virtual void sample_ID_changed() {}
    virtual void show_batch_window() {}
    virtual void hide_batch_window() {}
    // The window's stopwatch measures the batch's run time; it keeps it until the next start.
    virtual void start_stopwatch() {}
    virtual void stop_stopwatch() {}
    virtual int32_t current_column() const;
    // Writes the pictures (JPEG files' bytes, in this order) into a copy of the Word template
    // saved as the destination; false after saying why.
    virtual bool write_word_report(const QString& template_file, const QString& destination,
                                   const std::vector<QByteArray>& pictures) = 0;
    // The current column when it is a sample column (from 2); else 0, after asking the operator to
    // choose one, so that no label is overwritten or read as a value.
    int32_t current_sample_column() const;

    report_window_service& book;
    batch_engine* engine;

private:
    // The column of the first sample named so (from column 1, before the first empty name); 0
    // when there is none.
    int32_t sample_column(const QString& name);
    // Cells written into a missing sheet would land in the active one: "Results" and "Input
    // options" are appended when missing.
    void make_sure_sheets_exist();
    // s: the filled labels of "Results" column 1 from row 6 down.
    int32_t filled_labels_from(int32_t row);
    void set_sample_label(const QString& text);
    void end_batch();
    // The sample column with the smallest (or largest) fit deviation, first on ties; 0 for none.
    int32_t extreme_fit_column(bool largest, float& deviation);
    // Column 1 of "Results" copied into the active sheet, from the first row to the last filled.
    void copy_result_labels(const QString& sheet);
    // One round of the parallel loop: free instances start the next samples, finished ones are
    // collected, lowest sample first.
    void zimpa_round();
    // The lowest-numbered instance that is not fitting and holds no uncollected sample; 0 for none.
    int32_t free_zimpa_instance();
    // Takes the instance's fitted values into the model and writes the sample's results.
    void collect_zimpa_sample(int32_t sample, const QString& values);
    // Ends the parallel run with the message.
    void stop_zimpa(const QString& message);
    // Set by prepare_zimpa, cleared when the parallel run ends or stops.
    bool zimpa_prepared = false;
    void prepare_whole_file_batch(bool von_ardenne);
    void start_sample(int32_t column);
    void set_displayed_value(int32_t index, float value);
    void write_input_options();
    void write_pre_fit_sheet();
    void write_result_labels(bool whole_page);
    // Sets the main window's sample description to each sample's name and loads its spectra, from
    // column 2 up to the first column without a name, then visits it; a visit that answers false
    // ends the walk.
    void visit_samples(const std::function<bool(int32_t, const QString&)>& visit);
    // With the batch window hidden and the engine on its object tree, every sample with its fit
    // parameters, the question asked with the sample's name as caption; the walk goes on while
    // answered (given whether the answer was "Yes") gives true.
    void ask_for_every_sample(const QString& question, const std::function<bool(bool)>& answered);
    // Import format and option of input row r (from 1), rounded.
    std::pair<int32_t, int32_t> import_settings(int32_t r);
    // The smoothing triplets of input row r (1-based) applied to the spectrum.
    void smooth(TSpectrum_simulation& spectrum, int32_t r);
    void load_from_files(int32_t column);
    void load_from_workbook(int32_t column);
    void load_from_whole_file(int32_t column, bool von_ardenne);
    // The rows of the measured plates, which follow those of the spectra.
    void load_plates(int32_t column);
    void report_missing_file(const QString& file_name);
};

// The file name's parts split at "___": the third, as a whole number; false when it is missing or
// no number.
bool position_from_file_name(const QString& file_name, int32_t& position);
// The sample name of a series: the basic name and the number, padded with zeros to five digits.
QString series_sample_name(const QString& basic_name, int32_t number);
