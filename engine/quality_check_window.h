#pragma once

// The quality check of a coating-design window: stored test configurations, each with the
// integral quantities it gave when it was added, are loaded and recomputed again, and the squared
// differences of the quantities are reported per test and in total. The table lives in the
// window's own workbook (not the engine-wide one) and is stored as "quality_check.xls" of the test
// folder through "File" > "SaveAs" only.
//
// Sheet layout (rows and columns from 1; test k from 1, quantity j from 0):
//   row 1: "Quality check"; row 2: "Number of tests: ", count; row 3: "Testing", k during a run,
//   "Total error:", sum after it;
//   row 5k: squared error (or "failed"), name, the load message of a failed test in column 3;
//   rows 5k + 1 to 5k + 3, column j + 4: quantity names, reference values, values of the last run.

#include "views/report_w.h"

#include <QString>

#include <cstdint>

class TMovrel_designer;

class Tquality_check_window : public Treport_window {
    Q_OBJECT

public:
    // The workbook window's creation, then the test folder "Quality check" of the program folder
    // when it exists, and its control file.
    explicit Tquality_check_window(const QString& program_folder, QWidget* owner = nullptr);

    // The coating-design window checked; not owned. Set by the window that creates this one.
    TMovrel_designer* my_zuna = nullptr;
    // The test folder; empty: none.
    QString my_directory;
    int32_t no_configurations = 0;

    // ---- Virtual operations added to the workbook window's, in slot order ----

    // Asks for a name (the current configuration's file name offered) until no test has it, then
    // stores the configuration as a new test with its current quantities.
    virtual void add_configuration();
    // Saves the coating-design window's configuration as test k and enters the quantities' names
    // and current values as its references.
    virtual void save_config_and_enter_current_integral_quantities(int32_t k);
    // Loads, recomputes and compares every test; row 3 ends with "Total error:" and the sum of the
    // tests that loaded.
    virtual void quality_check();
    virtual QString quality_check_name() const;

    static int32_t row_index(int32_t k) { return 5 * k; }
    QString configuration_name(int32_t k);
    // True when no test has that name (compared in upper case).
    bool configuraton_name_is_ok(const QString& name);
    // Counts the tests from row 5 in steps of 5 while column 2 holds text; writes rows 1 and 2.
    void count_configurations();
    // With a test folder: its "quality_check.xls" when it exists, else a workbook of one sheet.
    // Then the active sheet is named "Quality check" and the tests are counted.
    void load_quality_check_control_file();
    // The folder picker; the answer becomes the test folder and its control file is loaded.
    void set_directory();

private:
    void adapt_menu();
    // The test folder + "\" + the name.
    QString test_file(const QString& name) const;
    // Says so and gives false while no test folder is set.
    bool test_folder_is_set() const;
};
