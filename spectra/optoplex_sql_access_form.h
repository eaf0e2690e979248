#pragma once

// The window of the DevuRiraded database ("DevuRiraded SQL database access"): browses the table
// `Spectra` (one row per result), searches it by load identifier and reads the spectra of one
// result, their wavelengths from `WavelengtsArrays`, into all spectra of the engine.

#include "spectra/outside_database_form.h"

#include <cstdint>

class QPushButton;
class Tgeneric_y_field;

class Toptoplex_sql_access_form : public outside_database_form {
    Q_OBJECT

public:
    explicit Toptoplex_sql_access_form(QWidget* owner = nullptr);
    // Forgets the process-wide window when it is this one.
    ~Toptoplex_sql_access_form() override;

    QPushButton* connect_button = nullptr;
    QPushButton* disconnect_button = nullptr;
    QPushButton* show_all_records_button = nullptr;
    QPushButton* execute_button = nullptr;
    QPushButton* show_all_load_ids_button = nullptr;
    QPushButton* show_top_100_records_button = nullptr;
    QPushButton* show_top_100_load_ids_button = nullptr;
    QPushButton* search_load_id_button = nullptr;
    QPushButton* load_spectra_button = nullptr;
    QLineEdit* load_id_edit = nullptr;
    QPlainTextEdit* activity_memo = nullptr;

    // The browsing buttons' statements and activity messages; "Search LoadId:" binds the
    // editor's text to its place holder.
    struct browsing {
        const char* caption;
        const char* statement;
        const char* activity;
    };
    static const browsing browsing_buttons[5];

    void connect_to_optoplex();
    void disconnect_from_database();
    void execute_sql_command();
    // Runs the statement with the values bound after connecting; false when either failed.
    bool run_statement(const QString& statement, const QVariantList& values);
    // A line of the activity memo, which keeps the newest 999 when it grows past 1000.
    void activity_message(const QString& text);
    // The spectrum of the one result of that load, position, run and spectrum name (through the
    // table of DevuRiraded names when the engine has one); unchanged unless exactly one matches.
    void fill_field(const QString& load_id, int32_t longitudinal, int32_t lateral, int64_t run_id,
                    const QString& spectrum_name, Tgeneric_y_field& field);
    // The current result's spectra into the engine that owns the window; then the window closes.
    void load_spectra_of_selected_pane_and_position();

protected:
    // LoadId, ResultName and GroupInfo show 50 characters, Values 100, the positions whole numbers.
    QString display_text(const QString& column, const QVariant& value) const override;

private:
    void browse(const browsing& button, const QVariantList& values = {});
    void set_connected_controls(bool connected);
};

// The field from ";"-separated wavelengths (nm) and values: the smallest step gives the number of
// points (at most 10000; kept, after the message "Problem with xy-import: data interval is zero!",
// when the step is not positive), the values interpolated onto the equidistant grid.
void fill_from_wavelength_texts(const QString& wavelengths, const QString& values, Tgeneric_y_field& field);

// The process-wide DevuRiraded window, made on first use.
inline Toptoplex_sql_access_form* optoplex_sql_access_form = nullptr;
