#pragma once

// The engine's window onto the SQL configuration database, without its pages: the two
// connections with the logbook of every connect, the rule by which an operation chooses its
// server (the MySQL/MariaDB connection while open, else the SQL Server one while open, else
// none: then nothing is sent), and the sample and position rows the measurements are kept under.
// Values typed by the user or taken from the model go into the statements as bound parameters.

#include "materials/config_db_access.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TKELDO_98_main;

// A text as a statement value: empty rather than NULL, as no editor or name of the model holds NULL.
inline QString sql_text(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

class Tconfig_db_window : public Tconfig_db_access {
public:
    Tconfig_db_window();
    ~Tconfig_db_window() override;

    // The read-only list of lines on the Settings page.
    const QStringList& logbook() const { return logbook_; }

    // A MySQL profile: closes the SQL Server connection, opens this one and creates the tables it
    // lacks. A failed connect only writes its logbook line.
    bool mysql_connect(const sql_connection_settings& profile);
    // The SQL Server connection: closes both, opens it with the stored connection text and the
    // default database, and creates the tables and columns it lacks.
    bool ado_connect(const QString& connection_string, const QString& default_database);

    bool sample_exists(const QString& name);
    // The idx of the first sample row of that name; 0 when there is none or no connection.
    int32_t sample_index(const QString& name);
    // The idx of the position row of that sample at exactly these coordinates; 0 when none.
    int32_t sample_position_index(const QString& sample_name, float x, float y, float z);
    bool sample_position_exists(const QString& sample_name, float x, float y, float z)
    {
        return sample_position_index(sample_name, x, y, z) > 0;
    }
    // Appends the sample (unless one of that name exists) and the position (unless that sample has
    // one at exactly these coordinates); the position's idx, 0 with no connection, -1 when the
    // server refused a statement (the reason is in last_error).
    int32_t save_sample_and_position(const QString& name, const QString& description, float x, float y, float z);
    QString last_error() const { return last_error_; }

    // The configuration record the page shows; empty before one is selected.
    QSqlRecord current_configuration;
    // Makes the configuration row of that idx the current record; false when there is none.
    bool select_configuration(int32_t idx);
    // The stored content of that configuration; empty when it has none.
    QByteArray configuration_content(int32_t idx);
    bool mysql_connected() const { return mysql_side(); }

    // ---- The sample, position, sample-state and spectrum pages (config_db_samples.cpp) ----
    // The current rows of their grids; empty before one is chosen.
    QSqlRecord current_sample, current_position, current_sample_state, current_spectrum;
    // The texts of "Sample description:" and "Spectrum tags:".
    QString sample_description_editor, tag_editor;
    // The engine's sample and its three positions, as the page's labels show them.
    QString shown_sample, shown_position_x, shown_position_y, shown_position_z;
    // The rows of the sample states; empty without connection or when the server refuses.
    QList<QSqlRecord> sample_states();
    // Makes current the first sample-state row whose idx is at least the index, else the last one.
    void locate_sample_state(int32_t index);
    // The first sample row of that name, and the position row of that idx, become the current ones;
    // false when there is none.
    bool select_sample(const QString& name);
    bool select_position(int32_t idx);
    // The engine's sample, its position and the measured data of every spectrum object, in list
    // order, under the engine's sample state. False when the server refused a statement (the
    // reason is in last_error) or a measurement could not be written.
    bool save_sample_and_spectra_to_database(TKELDO_98_main& engine);
    // The current sample and position into the engine, and the spectra measured there (on SQL
    // Server only those of the current spectrum row's state) into the spectrum objects of their
    // names. False, with the engine unchanged, when the server refused a statement.
    bool load_sample_and_spectra_from_database(TKELDO_98_main& engine);
    // The current spectrum row into every spectrum object of its name.
    bool import_this_spectrum(TKELDO_98_main& engine);

    // ---- The fit-results page (config_db_results.cpp) ----
    // A column of the results grid: the field it shows, its title, width (0: as the grid sizes it)
    // and display format (empty: the grid's own).
    struct results_column {
        QString field, title;
        int32_t width = 0;
        QString display_format;
    };
    // The table the results grid shows (empty while none is open), its columns and current row.
    QString results_table;
    std::vector<results_column> results_columns;
    QSqlRecord current_result;
    // SQL Server only: creates the results table with these result columns unless it exists, opens
    // it with the column titles of the configuration's parameter names. With MySQL connected
    // nothing happens. False when the server refused a statement.
    bool generate_results_table_by_name(const QString& table, const QStringList& result_columns,
                                        int32_t configuration_idx);

private:
    bool mysql_side() const { return MySQL_Connection.is_open(); }
    // The first column of the statement's first row as an integer, 0 without a row or connection.
    int32_t first_index(const QString& mysql_statement, const QString& sql_server_statement, const QVariantList& values);
    // The rows of the statement of the connected server; nullopt without connection, and with
    // last_error when the server refused it.
    std::optional<QList<QSqlRecord>> rows_of(const QString& mysql_statement, const QString& sql_server_statement,
                                             const QVariantList& values);
    // The content of the spectrum row, none when it has no content row; false when refused.
    bool fetch_spectrum_content(const QSqlRecord& row, std::optional<QByteArray>& content);
    // The text of the connection's error, kept in last_error; gives false.
    bool refused(const sql_connection& connection);
    QStringList logbook_{QStringLiteral("Not connected yet ...")};
    QString last_error_;
};
