#pragma once

// The window of the Corona table ("Optoplex Corona database table"): one row per measured or
// simulated spectrum of a plate position, its values in the columns "380" to "1700" (nm, 5 nm
// steps). Spectra are read into all spectra of the engine and written as new rows.

#include "spectra/outside_database_form.h"

class QLabel;
class QPushButton;
class Tgeneric_y_field;

class Toptoplex_corona_access_form : public outside_database_form {
    Q_OBJECT

public:
    explicit Toptoplex_corona_access_form(QWidget* owner = nullptr);
    // Forgets the process-wide window when it is this one.
    ~Toptoplex_corona_access_form() override;

    QPushButton* connect_button = nullptr;
    QPushButton* disconnect_button = nullptr;
    QPushButton* execute_button = nullptr;
    QPushButton* show_all_button = nullptr;
    QPushButton* load_spectra_button = nullptr;
    QLabel* plate_label = nullptr;
    QLabel* position_label = nullptr;
    QLabel* light_source_label = nullptr;

    void connect_to_corona();
    void disconnect_from_corona();
    void execute_sql_command();
    void show_all();
    // The spectrum of the one row of that plate, position, light source and head; the field stays
    // as it was unless exactly one row matches.
    void fill_field(int32_t plate, int32_t position, const QString& light_source, const QString& head,
                    Tgeneric_y_field& field);
    // A new row with the field's values at the table's wavelengths.
    void save_field(int32_t plate, int32_t position, float x, float y, const QString& light_source,
                    const QString& head, const Tgeneric_y_field& field);
    // "Load spectra": the current row's plate, position and light source into all spectra of the
    // engine main window that owns the window.
    void load_spectra_of_selected_pane_and_position();

private:
    void set_connected_buttons(bool connected);
    void show_current_row();
};

// The process-wide Corona window, made by the engine main window on first use.
inline Toptoplex_corona_access_form* optoplex_corona_access_form = nullptr;
