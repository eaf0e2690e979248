/*
 * Connects a window to one configuration database at a time and reads and stores samples and
 * positions in it. MySQL and the SQLite demo file share one connection, Microsoft SQL Server has
 * the other, and the main tables have a dataset on each side. A connect closes the other side,
 * opens the connection, creates missing tables unless it is the demo, opens the datasets and then
 * points the shared display models at them. Later calls pick their dataset by asking which
 * connection is open. The text of a failure is kept in last_error_.
 */
#include "engine/config_db_window.h"

#include "engine/config_db_schema.h"
#include "engine/keldo_98_main.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/sql_connection_string.h"
#include "foundation/tree_node_window.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>
#include <vector>

using config_db_schema::line_break;

namespace {
namespace config_db_window_unit {

// Holds the windows in order of creation, so back() is the newest. The destructor looks pointers
// up here to learn whether a window still exists without dereferencing it.
std::vector<Tconfig_db_window*>& live_windows()
{
    static std::vector<Tconfig_db_window*> windows;
    return windows;
}

// A profile's server editor holds a host, optionally followed by ":" and a port.
sql_connection_settings profile_of(const QLineEdit& server, const QLineEdit& user, const QLineEdit& password,
                                   const QLineEdit& database)
{
    sql_connection_settings settings;
    settings.kind = sql_server_kind::mariadb;
    settings.host = server.text().trimmed();
    // The text after the last colon counts as a port only if it is a whole number: dbhost:3307
    // gives host dbhost and port 3307, while dbhost:abc stays a host name and leaves the port at
    // its default. A colon in first place is ignored, as no host would remain.
    if (const qsizetype colon = settings.host.lastIndexOf(u':'); colon > 0) {
        bool number = false;
        const int port = settings.host.mid(colon + 1).toInt(&number);
        if (number) {
            settings.port = port;
            settings.host.truncate(colon);
        }
    }
    settings.user = user.text();
    settings.password = password.text();
    settings.database = database.text();
    return settings;
}

}  // namespace config_db_window_unit
}  // namespace

// The connection handed to each dataset here also decides its side, because close_queries compares
// connection addresses. The selects of the MySQL datasets are set anew by after_connect_action on
// each connect.
Tconfig_db_window::Tconfig_db_window(QWidget* owner)
    : QWidget(owner, Qt::Window),
      SQL_zuna_query(MySQL_Connection, QStringLiteral("select * from zuna")),
      SQL_material_query(MySQL_Connection, QStringLiteral("select * from material")),
      SQL_sample_query(MySQL_Connection, QStringLiteral("select * from sample")),
      SQL_sample_position_query(MySQL_Connection, QStringLiteral("select * from sample_position")),
      SQL_sample_state_query(MySQL_Connection),
      SQL_spectrum_query(MySQL_Connection, QStringLiteral("select * from spectrum")),
      SQL_blob_query(MySQL_Connection),
      ADO_zuna_query(Ado_Connection, QStringLiteral("select * from \"zuna\"")),
      ado_material_query(Ado_Connection, QStringLiteral("select * from \"material\"")),
      ADO_sample_query(Ado_Connection, QStringLiteral("select * from \"sample\"")),
      ADO_sample_position_query(Ado_Connection, QStringLiteral("select * from \"sample_position\"")),
      ADO_sample_state_query(Ado_Connection, QStringLiteral("select * from \"sample_state\"")),
      ADO_spectrum_Query(Ado_Connection, QStringLiteral("select * from \"spectrum\"")),
      ADO_blob_query(Ado_Connection, QStringLiteral("select * from \"method\"")),
      ADO_layer_stack_query(Ado_Connection, QStringLiteral("select * from \"layer_stack\"")),
      ADO_results_query(Ado_Connection),
      ADO_name_query(Ado_Connection, QStringLiteral("select * from \"parameter_name\"")),
      owner_(owner)
{
    caption = QStringLiteral("SQL database connection");
    setWindowTitle(caption);
    // These three models have a dataset on the SQL Server side only, so they are bound once here.
    // The others change sides in bind_datasources.
    Datasource_layer_stack.set_dataset(&ADO_layer_stack_query);
    Datasource_results.set_dataset(&ADO_results_query);
    DataSource_names.set_dataset(&ADO_name_query);
    create_pages();
    // The previous window has to be remembered before the global pointer is overwritten below,
    // since the destructor hands the registration back to it.
    registered_before_ = MySQL_database_window;
    config_db_window_unit::live_windows().push_back(this);
    MySQL_database_window = this;
}

Tconfig_db_window::~Tconfig_db_window()
{
    // The engine's window becomes again the one registered before this one, or else the last one
    // made, while such a window is still there.
    std::vector<Tconfig_db_window*>& live = config_db_window_unit::live_windows();
    // Taking this window out first ensures that neither the search nor live.back() below can
    // return the window being destroyed.
    live.erase(std::find(live.begin(), live.end(), this));
    if (MySQL_database_window != this)
        return;
    // Windows may go in any order. With A, B and C made in turn and B destroyed first, C still
    // remembers B; when C goes, B is not found in the list and A, the last one left, is
    // registered.
    const bool before_lives = std::find(live.begin(), live.end(), registered_before_) != live.end();
    MySQL_database_window = before_lives ? registered_before_ : live.empty() ? nullptr : live.back();
}

// Gives null when the owner is absent or is some other kind of widget, so callers have to test the
// result.
TKELDO_98_main* Tconfig_db_window::engine() const
{
    return dynamic_cast<TKELDO_98_main*>(owner_);
}

QStringList Tconfig_db_window::logbook() const
{
    QStringList lines;
    for (int i = 0; i < logbook_list->count(); ++i)
        lines << logbook_list->item(i)->text();
    return lines;
}

void Tconfig_db_window::log(const QString& line)
{
    logbook_list->addItem(line);
    logbook_list->scrollToBottom();
}

void Tconfig_db_window::create_treeview_item(QTreeWidgetItem* node)
{
    if (!use_treeview || !node || !node->treeWidget())
        return;
    my_tree_node = new QTreeWidgetItem(node, QStringList{caption});
    set_tree_node_window(*my_tree_node, this);
}

QString Tconfig_db_window::demo_database_file()
{
    return file_in_executable_directory(QStringLiteral("config_db_demo.sqlite"));
}

// ---- Connecting ----

void Tconfig_db_window::close_queries(bool mysql)
{
    sql_connection& connection = mysql ? MySQL_Connection : Ado_Connection;
    // The list names the datasets of both sides and the address test picks those of the connection
    // being closed. A new dataset must be added here, or it would stay open while its connection
    // closes.
    for (sql_dataset* query :
         {&SQL_zuna_query, &SQL_material_query, &SQL_sample_query, &SQL_sample_position_query, &SQL_sample_state_query,
          &SQL_spectrum_query, &SQL_blob_query, &ADO_zuna_query, &ado_material_query, &ADO_sample_query,
          &ADO_sample_position_query, &ADO_sample_state_query, &ADO_spectrum_Query, &ADO_blob_query,
          &ADO_layer_stack_query, &ADO_results_query, &ADO_name_query})
        if (&query->connection() == &connection)
            query->close();
    connection.close();
}

bool Tconfig_db_window::mysql_connect(const sql_connection_settings& profile, const QString& server_text)
{
    const wait_cursor hourglass;
    const QString server = server_text.isEmpty() ? profile.host : server_text;
    log(QStringLiteral("Connecting to ") + server + QStringLiteral(" ..."));
    // query_of prefers MySQL whenever it is open, so one side must be closed before the other is
    // used; otherwise calls and display could refer to different servers.
    close_queries(false);
    // Opening goes through closing the MySQL connection: its pages show no rows of the one before.
    close_queries(true);
    sql_connection_settings settings = profile;
    settings.kind = sql_server_kind::mariadb;
    // The tables are created and selected from only once the connection is open. Either failure
    // takes its text from the connection, so after_connect_action reports nothing itself.
    if (!MySQL_Connection.open(settings) || !after_connect_action(false)) {
        last_error_ = MySQL_Connection.last_error();
        log(QStringLiteral("No connection to SQL server"));
        return false;
    }
    set_mysql_datasources();
    log(QStringLiteral("Connected to ") + server);
    return true;
}

// The editor text is passed along for the log, which thus shows the port as typed, while the
// profile holds host and port apart.
bool Tconfig_db_window::mysql_connect_1()
{
    return mysql_connect(
        config_db_window_unit::profile_of(*server_editor, *user_editor, *password_editor, *database_editor),
        server_editor->text());
}

bool Tconfig_db_window::mysql_connect_2()
{
    return mysql_connect(
        config_db_window_unit::profile_of(*server2_editor, *user2_editor, *password2_editor, *database2_editor),
        server2_editor->text());
}

bool Tconfig_db_window::demo_connect()
{
    return demo_connect(demo_database_file());
}

// The demo opens on MySQL_Connection, so the MySQL datasets and statements serve it unchanged;
// SQLite accepts their backquoted names.
bool Tconfig_db_window::demo_connect(const QString& file)
{
    const wait_cursor hourglass;
    log(QStringLiteral("Connecting to demo server ..."));
    close_queries(false);
    sql_connection_settings demo;
    demo.kind = sql_server_kind::sqlite;
    demo.database = file;
    // Opening a missing SQLite file would create it; the demo database is only ever read.
    if (!QFileInfo(demo.database).isFile()) {
        last_error_ = QStringLiteral("The demo database ") + demo.database + QStringLiteral(" is missing.");
        log(QStringLiteral("No connection to demo server"));
        return false;
    }
    // query_only makes SQLite refuse writes on this connection, in addition to the read-only flag
    // on the datasets. It has to follow open(), as it applies to the open connection. Passing true
    // skips table creation, whose MySQL syntax SQLite would reject.
    if (!MySQL_Connection.open(demo) || !MySQL_Connection.exec(QStringLiteral("PRAGMA query_only = 1"))
        || !after_connect_action(true)) {
        // The error is copied before close_queries closes the connection it comes from.
        last_error_ = MySQL_Connection.last_error();
        close_queries(true);
        log(QStringLiteral("No connection to demo server"));
        return false;
    }
    set_mysql_datasources();
    log(QStringLiteral("Connected to demo server"));
    return true;
}

bool Tconfig_db_window::after_connect_action(bool read_only)
{
    if (!read_only && !config_db_schema::generate_tables(MySQL_Connection))
        return false;
    const std::pair<sql_dataset*, const char*> queries[] = {
        {&SQL_zuna_query, "Select * from zuna"},
        {&SQL_sample_query, "Select * from sample"},
        {&SQL_sample_position_query, "Select * from sample_position"},
        {&SQL_spectrum_query, "Select * from spectrum"},
        {&SQL_material_query, "Select * from material"},
        {&SQL_sample_state_query, "Select * from sample_state"},
    };
    for (const auto& [query, statement] : queries) {
        // The same datasets serve the demo and a real server in turn, so the flag is set on each
        // connect, in both directions, and before open().
        query->set_read_only(read_only);
        query->set_statement(QString::fromLatin1(statement));
        if (!query->open())
            return false;
    }
    SQL_blob_query.set_read_only(read_only);
    pages->setCurrentWidget(configuration_page);
    return true;
}

bool Tconfig_db_window::ado_connect(const QString& connection_string, const QString& default_database)
{
    const wait_cursor hourglass;
    log(QStringLiteral("Connecting to Microsoft SQL server ..."));
    close_queries(true);
    close_queries(false);
    const std::optional<sql_connection_settings> settings =
        settings_from_connection_string(connection_string, default_database, last_error_);
    // The order of the tests matters: settings is checked before it is dereferenced, refused() is
    // reached only when open() fails, and the tables are created before the datasets select from
    // them. The models are bound only after all of this has succeeded.
    if (!settings || !(Ado_Connection.open(*settings) || refused(Ado_Connection)) || !generate_ado_tables()
        || !activate_ado_queries()) {
        log(QStringLiteral("Could not connect to Microsoft SQL server"));
        return false;
    }
    set_ado_datasources();
    log(QStringLiteral("Connected to Microsoft SQL server"));
    pages->setCurrentWidget(configuration_page);
    return true;
}

bool Tconfig_db_window::ado_connect()
{
    return ado_connect(ado_connection_string_editor->connection_string(), ado_default_database_editor->text());
}

bool Tconfig_db_window::generate_ado_tables()
{
    return run_ado_batches(config_db_schema::sql_server_batches());
}

// Borrows the configuration query to send the batches, then gives it back its statement and
// values, after a failure too. It does not reopen the query; that is left to a later open().
bool Tconfig_db_window::run_ado_batches(const QStringList& batches)
{
    const QString statement = ADO_zuna_query.statement();
    const QVariantList values = ADO_zuna_query.values();
    bool sent = true;
    for (const QString& batch : batches) {
        ADO_zuna_query.set_statement(batch);
        // The assignment inside the test is intended: sent keeps the last result for the return,
        // and stays true for an empty list.
        if (!(sent = ADO_zuna_query.exec_sql())) {
            last_error_ = ADO_zuna_query.last_error();
            break;
        }
    }
    ADO_zuna_query.set_statement(statement, values);
    return sent;
}

// Opens seven of the ten SQL Server datasets; the blob, results and name queries are left closed.
// The first failure ends the loop.
bool Tconfig_db_window::activate_ado_queries()
{
    for (sql_dataset* query : {&ADO_zuna_query, &ado_material_query, &ADO_layer_stack_query, &ADO_sample_query,
                               &ADO_sample_position_query, &ADO_sample_state_query, &ADO_spectrum_Query})
        if (!query->open()) {
            last_error_ = query->last_error();
            return false;
        }
    return true;
}

void Tconfig_db_window::set_mysql_datasources()
{
    bind_datasources(true);
}

void Tconfig_db_window::set_ado_datasources()
{
    bind_datasources(false);
}

void Tconfig_db_window::bind_datasources(bool mysql)
{
    // Each row pairs a model with its MySQL and its SQL Server dataset, so a new shared table
    // needs one row here and an entry in the opening lists of both sides.
    const std::tuple<sql_dataset_model*, sql_dataset*, sql_dataset*> roles[] = {
        {&DataSource_zuna, &SQL_zuna_query, &ADO_zuna_query},
        {&DataSource_material, &SQL_material_query, &ado_material_query},
        {&DataSource_sample, &SQL_sample_query, &ADO_sample_query},
        {&DataSource_sample_position, &SQL_sample_position_query, &ADO_sample_position_query},
        {&DataSource_sample_state, &SQL_sample_state_query, &ADO_sample_state_query},
        {&DataSource_spectrum, &SQL_spectrum_query, &ADO_spectrum_Query},
    };
    for (const auto& [source, mysql_query, ado_query] : roles)
        source->set_dataset(mysql ? mysql_query : ado_query);
}

// ---- The server rule ----

sql_dataset* Tconfig_db_window::query_of(sql_dataset& mysql_query, sql_dataset& ado_query)
{
    // The connections alone decide, so two calls without a connect or close in between choose the
    // same side. Null means that no server is open, and callers must test for it.
    if (MySQL_Connection.is_open())
        return &mysql_query;
    if (Ado_Connection.is_open())
        return &ado_query;
    return nullptr;
}

QString Tconfig_db_window::statement_of(const QString& mysql_statement, const QString& ado_statement) const
{
    // Without any open server this yields the SQL Server text, so the result means something only
    // once query_of has returned a dataset.
    return MySQL_Connection.is_open() ? mysql_statement : ado_statement;
}

bool Tconfig_db_window::report_query_error(const sql_dataset& query)
{
    last_error_ = query.last_error();
    show_message(last_error_);
    return false;
}

// A failed statement is shown to the user, whereas a missing connection returns false without a
// message. report_query_error returns false itself, which lets it end the expression below.
bool Tconfig_db_window::run_statement(sql_dataset& mysql_query, sql_dataset& ado_query,
                                      const QString& mysql_statement, const QString& ado_statement,
                                      const QVariantList& values)
{
    sql_dataset* query = query_of(mysql_query, ado_query);
    if (!query)
        return false;
    return open_statement(*query, statement_of(mysql_statement, ado_statement), values)
           || report_query_error(*query);
}

// Binds values to the question marks in order. Unlike run_statement it shows no message, leaving
// the caller to decide.
bool Tconfig_db_window::open_statement(sql_dataset& query, const QString& statement, const QVariantList& values)
{
    query.set_statement(statement, values);
    if (query.open())
        return true;
    last_error_ = query.last_error();
    return false;
}

void Tconfig_db_window::keyReleaseEvent(QKeyEvent* event)
{
    // F7 counts only while the window itself has the focus, not one of its editors. It is then
    // consumed even if there is no engine window to show.
    if (event->key() == Qt::Key_F7 && QApplication::focusWidget() == this) {
        if (TKELDO_98_main* window = engine())
            window->show_view();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// ---- Samples and positions ----

bool Tconfig_db_window::sample_exists(const QString& name)
{
    return sample_index(name) > 0;
}

// select_sample must run before the field is read, which the && ensures. 0 stands for a sample
// that could not be selected as well as for no open server; the servers number idx from 1, so it
// is no real index.
int32_t Tconfig_db_window::sample_index(const QString& name)
{
    const sql_dataset* samples = query_of(SQL_sample_query, ADO_sample_query);
    return samples && select_sample(name) ? samples->field(QStringLiteral("idx")).toInt() : 0;
}

// True means that the select ran, not that a row was found; callers test the dataset for that.
// Matching is exact: 0.1f goes over as about 0.10000000149, the same value that
// save_sample_and_position stores, whereas a plain 0.1 would miss it.
bool Tconfig_db_window::select_sample_position(const QString& sample_name, float x, float y, float z)
{
    sql_dataset* positions = query_of(SQL_sample_position_query, ADO_sample_position_query);
    const int32_t sample = sample_index(sample_name);
    // The coordinates go over as the widened singles, which a single-precision column equals exactly.
    return positions
           && open_statement(
               *positions,
               statement_of(QStringLiteral("select * from sample_position where `sample_idx` = ?") + line_break
                                + QStringLiteral("and `position_x`=?") + line_break
                                + QStringLiteral("and `position_y`=?") + line_break + QStringLiteral("and `position_z`=?"),
                            QStringLiteral("select * from sample_position where \"sample_idx\" = ?") + line_break
                                + QStringLiteral("and \"position_x\"=?") + line_break
                                + QStringLiteral("and \"position_y\"=?") + line_break
                                + QStringLiteral("and \"position_z\"=?")),
               {sample, double(x), double(y), double(z)});
}

int32_t Tconfig_db_window::sample_position_index(const QString& sample_name, float x, float y, float z)
{
    const sql_dataset* positions = query_of(SQL_sample_position_query, ADO_sample_position_query);
    return positions && select_sample_position(sample_name, x, y, z) ? positions->field(QStringLiteral("idx")).toInt()
                                                                      : 0;
}

// Returns the index of the position, 0 if no server is open and -1 if a step fails. An existing
// sample or position is reused, so a repeated call with the same name and coordinates adds no row,
// and the description of an existing sample stays as it is.
int32_t Tconfig_db_window::save_sample_and_position(const QString& name, const QString& description, float x,
                                                    float y, float z)
{
    sql_dataset* samples = query_of(SQL_sample_query, ADO_sample_query);
    sql_dataset* positions = query_of(SQL_sample_position_query, ADO_sample_position_query);
    // One test covers both pointers, because query_of chose them by the same connections.
    if (!samples)
        return 0;
    if (!select_sample(name))
        return -1;
    if (samples->is_empty()
        && !(samples->append() && samples->set_field(QStringLiteral("name"), sql_text(name))
             && samples->set_field(QStringLiteral("description"), sql_text(description)) && samples->post())) {
        refused(*samples);
        return -1;
    }
    if (!select_sample_position(name, x, y, z))
        return -1;
    if (!positions->is_empty())
        return positions->field(QStringLiteral("idx")).toInt();
    // Selecting the sample again fetches the index the server gave it, which is needed when the
    // row was only just added above.
    const int32_t sample = sample_index(name);
    if (!open_statement(*positions, QStringLiteral("select * from sample_position")))
        return -1;
    // The && chain stops at the first refusal, so post() is reached only when every field has been
    // set.
    if (!(positions->append() && positions->set_field(QStringLiteral("sample_idx"), sample)
          && positions->set_field(QStringLiteral("position_x"), double(x))
          && positions->set_field(QStringLiteral("position_y"), double(y))
          && positions->set_field(QStringLiteral("position_z"), double(z)) && positions->post())) {
        refused(*positions);
        return -1;
    }
    return positions->field(QStringLiteral("idx")).toInt();
}
