#pragma once

// The engine's window onto the SQL configuration database: the two connections with the logbook
// of every connect, the queries of both servers behind the page grids, and the rule by which an
// operation chooses its server (the MySQL/MariaDB connection while open, else the SQL Server one
// while open, else none: then nothing is sent). The demo connection opens the shipped SQLite
// demo database read-only with the MySQL statements. Values typed by the user or taken from the
// model go into the statements as bound parameters.

#include "engine/config_db_dataset.h"
#include "engine/config_db_grid.h"
#include "foundation/sql_connection_string_editor.h"
#include "materials/config_db_access.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

// A text as a statement value: empty rather than NULL, as no editor or name of the model holds NULL.
inline QString sql_text(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TKELDO_98_main;
class config_db_field_edit;

class Tconfig_db_window : public QWidget, public Tconfig_db_access {
    Q_OBJECT

public:
    // The owner is the engine main window whose configurations, materials and stacks the
    // operations reach; without one they refuse what needs the engine.
    explicit Tconfig_db_window(QWidget* owner = nullptr);
    ~Tconfig_db_window() override;

    TKELDO_98_main* engine() const;

    // The read-only list of lines on the Settings page.
    QStringList logbook() const;

    // ---- Connecting ----
    // A MySQL profile: closes the SQL Server connection, opens this one, creates the tables it
    // lacks and binds the pages to the MySQL queries. A failed connect only writes its logbook line.
    // The logbook names the server as typed (server_text), else the profile's host.
    bool mysql_connect(const sql_connection_settings& profile, const QString& server_text = QString());
    // "Connect" of the first and of the second profile: the profile from its four editors.
    bool mysql_connect_1();
    bool mysql_connect_2();
    // The shipped demo database (or that SQLite file), read-only, with the MySQL statements.
    bool demo_connect();
    bool demo_connect(const QString& file);
    // The SQL Server connection: closes both, opens it with the connection text and the default
    // database, creates the tables and columns it lacks and binds the pages to its queries.
    bool ado_connect(const QString& connection_string, const QString& default_database);
    bool ado_connect();
    // Creates the MySQL tables unless read-only, then opens the page queries with their first
    // statements in that mode; false when the server refused one.
    bool after_connect_action(bool read_only);
    void set_mysql_datasources();
    void set_ado_datasources();
    bool mysql_connected() const { return MySQL_Connection.is_open(); }
    // The demo database's file: "config_db_demo.sqlite" beside the executable.
    static QString demo_database_file();

    // With use_treeview on and a node that belongs to a tree: adds a child node captioned like the
    // window and carrying it (window_of_tree_node), and keeps it in my_tree_node.
    void create_treeview_item(QTreeWidgetItem* node);
    QTreeWidgetItem* my_tree_node = nullptr;

    // The query of a role on the connected server: the MySQL one while MySQL is connected, else
    // the SQL Server one while that is connected, else null.
    sql_dataset* query_of(sql_dataset& mysql_query, sql_dataset& ado_query);
    // The statement of the connected server's dialect.
    QString statement_of(const QString& mysql_statement, const QString& ado_statement) const;

    // ---- Samples and positions ----
    bool sample_exists(const QString& name);
    // The idx of the first sample row of that name; 0 when there is none or no connection. The
    // sample query keeps the statement that found it.
    int32_t sample_index(const QString& name);
    // The idx of the position row of that sample at exactly these coordinates; 0 when none. The
    // position query keeps the statement that found it.
    int32_t sample_position_index(const QString& sample_name, float x, float y, float z);
    bool sample_position_exists(const QString& sample_name, float x, float y, float z)
    {
        return sample_position_index(sample_name, x, y, z) > 0;
    }
    // Appends the sample (unless one of that name exists) to the sample query and the position
    // (unless that sample has one at exactly these coordinates) to the position query; the
    // position's idx, 0 with no connection, -1 when the server refused a statement (the reason is
    // in last_error).
    int32_t save_sample_and_position(const QString& name, const QString& description, float x, float y, float z);
    QString last_error() const { return last_error_; }

    // ---- Configurations ----
    // The configuration record the Configuration page shows; empty without one.
    QSqlRecord current_configuration();
    // Makes the configuration row of that idx the current record; false when there is none.
    bool select_configuration(int32_t idx);
    // The stored content of that configuration; empty when it has none.
    QByteArray configuration_content(int32_t idx);
    // The Configuration page's operations.
    bool save_configuration_to_current_record(bool shout, bool overwrite_tags);
    bool generate_new_record();
    bool duplicate_record();
    bool load_from_record();
    // Into that engine window (the owner's loading by index hands itself).
    bool load_from_record(TKELDO_98_main& window);
    bool show_all();
    bool search_text();
    bool apply_sql_selection();

    // ---- Materials ----
    bool show_all_materials();
    bool search_materials_by_keyword();
    bool search_materials_by_category();
    // The picture of the current material row, when it has one.
    void update_material_form();
    bool copy_this_material_to_material_list();
    bool material_exists(const QString& name) override;
    QString object_type(const QString& name) override;

    // ---- Layer stacks dropped on the engine's object tree ----
    // A level-1 node appends the current row's stack to the layer-stack list, a layer stack's node
    // has its layers replaced; false when nothing was placed.
    bool drop_layer_stack_on(QTreeWidget* tree, QTreeWidgetItem* node);
    // A material row dropped on a tree of an engine main window is imported into its material list.
    bool drop_material_on(QWidget* target);

    // ---- Samples, positions, states and spectra (config_db_samples.cpp; the pages in
    // config_db_pages.cpp) ----
    // The chain of the sample page: the positions of the current sample, then the spectra of the
    // current position, after which the owner recomputes and redraws.
    bool update_sample_selection();
    bool select_spectra_for_current_position();
    bool search_sample_by_keyword();
    bool search_spectrum_by_keyword();
    // "Show all" of the samples, positions, spectra and sample states.
    bool show_all_samples();
    bool show_all_positions();
    bool show_all_spectra();
    bool show_all_sample_states();
    // The sample query selects the samples of that name, the position query the position of that
    // idx; false when the server refused the statement.
    bool select_sample(const QString& name);
    bool select_position(int32_t idx);
    // The sample-state query runs and moves to the first state whose idx is at least the index, else
    // to its last (or stays empty); false without connection or when the server refused it.
    bool locate_sample_state(int32_t index);
    // The current rows of the connected server's queries; empty without one.
    QSqlRecord current_sample();
    QSqlRecord current_position();
    QSqlRecord current_sample_state();
    QSqlRecord current_spectrum();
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
    // The labels of the engine's sample and its three positions.
    void show_sample(const QString& name, const QString& x, const QString& y, const QString& z);

    // ---- Fit results (config_db_results.cpp) ----
    // SQL Server only: creates the results table with these result columns unless it exists, opens
    // it and the configuration's column names, and gives the results grid their titles, widths and
    // display formats. With MySQL connected nothing happens. False when the server refused a
    // statement.
    bool generate_results_table_by_name(const QString& table, const QStringList& result_columns,
                                        int32_t configuration_idx);

    // ---- Queries (MySQL, then SQL Server) and page data sources ----
    sql_dataset SQL_zuna_query, SQL_material_query, SQL_sample_query, SQL_sample_position_query,
        SQL_sample_state_query, SQL_spectrum_query, SQL_blob_query;
    sql_dataset ADO_zuna_query, ado_material_query, ADO_sample_query, ADO_sample_position_query,
        ADO_sample_state_query, ADO_spectrum_Query, ADO_blob_query, ADO_layer_stack_query, ADO_results_query,
        ADO_name_query;
    sql_dataset_model DataSource_zuna, DataSource_material, DataSource_sample, DataSource_sample_position,
        DataSource_sample_state, DataSource_spectrum, Datasource_layer_stack, Datasource_results, DataSource_names;

    // ---- Pages ----
    QTabWidget* pages = nullptr;
    QWidget *configuration_page = nullptr, *material_page = nullptr, *layer_stack_page = nullptr,
            *settings_page = nullptr;
    config_db_grid *the_grid = nullptr, *material_selection = nullptr, *layer_stack_selection = nullptr;
    config_db_field_edit *index_edit = nullptr, *filename_edit = nullptr, *description_edit = nullptr,
                         *tag_edit = nullptr, *material_edit = nullptr;
    QComboBox* search_string = nullptr;
    QPlainTextEdit* sql_selection = nullptr;
    QLabel *material_name = nullptr, *material_type = nullptr, *material_picture = nullptr;
    QPlainTextEdit *comment = nullptr, *object_notes = nullptr;
    QLineEdit* material_tags = nullptr;
    QLineEdit* material_search_editor = nullptr;
    QComboBox* search_material_category = nullptr;
    QLineEdit *server_editor = nullptr, *user_editor = nullptr, *password_editor = nullptr, *database_editor = nullptr;
    QLineEdit *server2_editor = nullptr, *user2_editor = nullptr, *password2_editor = nullptr,
              *database2_editor = nullptr;
    sql_connection_string_editor* ado_connection_string_editor = nullptr;
    QLineEdit* ado_default_database_editor = nullptr;
    QListWidget* logbook_list = nullptr;
    QWidget *sample_page = nullptr, *sample_state_page = nullptr, *spectrum_page = nullptr, *results_page = nullptr;
    config_db_grid *sample_grid = nullptr, *position_grid = nullptr, *sample_spectrum_grid = nullptr,
                   *spectrum_grid = nullptr, *sample_state_grid = nullptr, *results_grid = nullptr,
                   *name_grid = nullptr;
    QLineEdit *sample_keyword_editor = nullptr, *sample_description_editor = nullptr, *tag_editor = nullptr,
              *spectrum_keyword_editor = nullptr;
    // The sample and its positions; the state of the current spectrum; the configuration of the
    // current result.
    QLabel *shown_sample = nullptr, *shown_position_x = nullptr, *shown_position_y = nullptr,
           *shown_position_z = nullptr, *spectrum_state = nullptr, *results_method = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void create_pages();
    QWidget* create_configuration_page();
    QWidget* create_material_page();
    QWidget* create_layer_stack_page();
    QWidget* create_settings_page();
    void log(const QString& line);
    // Closes the queries of one server when its connection goes.
    void close_queries(bool mysql);
    // The six page sources to the queries of one server.
    void bind_datasources(bool mysql);
    bool activate_ado_queries();
    // The SQL Server tables and columns that are missing, through the configuration query.
    bool generate_ado_tables();
    // Runs the batches through the SQL Server configuration query, whose own statement is restored
    // afterwards; false with last_error at the first the server refuses.
    bool run_ado_batches(const QStringList& batches);
    // Replaces the statement of the connected server's query of a role and opens it.
    bool run_statement(sql_dataset& mysql_query, sql_dataset& ado_query, const QString& mysql_statement,
                       const QString& ado_statement, const QVariantList& values = {});
    bool report_query_error(const sql_dataset& query);
    // The query given the statement and opened; false with last_error when the server refused it.
    bool open_statement(sql_dataset& query, const QString& statement, const QVariantList& values = {});
    // The position query selects the position of that sample at exactly these coordinates; false
    // without connection or when the server refused the statement.
    bool select_sample_position(const QString& sample_name, float x, float y, float z);
    QWidget* create_sample_page();
    QWidget* create_sample_state_page();
    QWidget* create_spectrum_page();
    QWidget* create_results_page();
    void show_spectrum_state();
    // A button's operation on the owner engine window; its failure is said.
    void on_engine(const std::function<bool(TKELDO_98_main&)>& operation);
    // "Show all" of a role: the statement on the connected server's query, made writable first on
    // MySQL.
    bool show_all_of(sql_dataset& mysql_query, sql_dataset& ado_query, const QString& statement);
    void show_results_method();
    // The rows of the statement of the connected server; nullopt without connection, and with
    // last_error when the server refused it.
    std::optional<QList<QSqlRecord>> rows_of(const QString& mysql_statement, const QString& sql_server_statement,
                                             const QVariantList& values);
    // The content of the spectrum row, none when it has no content row; false when refused.
    bool fetch_spectrum_content(const QSqlRecord& row, std::optional<QByteArray>& content);
    // The text of the connection's error, kept in last_error; gives false.
    bool refused(const sql_connection& connection);
    // The same for a query, whose change is given up.
    bool refused(sql_dataset& query);
    // The material query's rows for that name, with the query's own statement restored afterwards.
    QSqlRecord material_row(const QString& name);
    bool search_materials(const QString& keyword);
    QWidget* owner_;
    // What MySQL_database_window was when this window took its place.
    Tconfig_db_access* registered_before_ = nullptr;
    QString last_error_;
    // While a material question runs on the material query, the page's picture stays.
    bool material_lookup_ = false;
};
