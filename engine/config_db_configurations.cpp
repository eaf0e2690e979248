// The Configuration page of the SQL configuration database window: the engine's configuration
// saved into a record and loaded from it, new and duplicated records, listing and searching.

#include "engine/config_db_window.h"

#include "engine/config_db_schema.h"
#include "engine/keldo_98_main.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

using config_db_schema::line_break;

namespace {
namespace config_db_configurations_unit {

// Moves engine configurations between two tables: zuna, whose rows describe a configuration, and
// zuna_blob, whose data field holds its file content and points back through configuration_idx.
// Both directions pass through a temporary file: saving has the engine write it and then posts its
// bytes, loading writes the bytes out and has the engine read them. The current row of the zuna
// query is the state the methods share, so a row must be current before saving, loading or
// duplicating. Listing and searching replace that query's statement and with it the current row.
constexpr int save_this_version = 1;

const QString no_content = QStringLiteral("Problem: No configuration content found in database.");

// What saving into a record changes only for its duration: the save dialog's file and type, the
// window caption, the generation written, the cursor and the temporary file.
class saving_scope {
public:
    // The initialisers copy the window's values and the global program_object_version at
    // construction, so the object has to exist before a save changes the first of them.
    explicit saving_scope(TKELDO_98_main& window)
        : window_(window),
          file_name_(window.ObjectSaveDialog.file_name),
          filter_index_(window.ObjectSaveDialog.filter_index),
          caption_(window.windowTitle()),
          generation_(program_object_version),
          temporary_(temporary_filename(GetRoamingUserAppDataPath()))
    {
    }
    // Runs on whichever return ends the save, so a refused dialog or a failed post puts the old
    // values back too. Removing a temporary file that was not written yet does no harm.
    ~saving_scope()
    {
        window_.ObjectSaveDialog.file_name = file_name_;
        window_.ObjectSaveDialog.filter_index = filter_index_;
        window_.setWindowTitle(caption_);
        program_object_version = generation_;
        QFile::remove(local_path(temporary_));
    }
    // A copy would restore the values and remove the file a second time, possibly in the middle of
    // a save.
    saving_scope(const saving_scope&) = delete;
    saving_scope& operator=(const saving_scope&) = delete;
    const QString& temporary() const { return temporary_; }

private:
    TKELDO_98_main& window_;
    QString file_name_;
    int filter_index_;
    QString caption_;
    float generation_;
    QString temporary_;
};

}  // namespace config_db_configurations_unit
}  // namespace

// While a row is being edited or appended this gives the pending values, not the stored ones.
// Without a query or a current row the record is empty.
QSqlRecord Tconfig_db_window::current_configuration()
{
    const sql_dataset* records = query_of(SQL_zuna_query, ADO_zuna_query);
    return records ? records->current_record() : QSqlRecord();
}

// True only when the statement ran and found the record; the && keeps the query from being asked
// after a failed run. The statement stays in the query, so a later refresh lists this one record
// again.
bool Tconfig_db_window::select_configuration(int32_t idx)
{
    return run_statement(SQL_zuna_query, ADO_zuna_query, QStringLiteral("select * from zuna where idx = ?"),
                         QStringLiteral("select * from zuna where \"idx\" = ?"), {idx})
           && !query_of(SQL_zuna_query, ADO_zuna_query)->is_empty();
}

// Asks the connection directly and leaves the blob query and its rows alone. No connection, no
// blob row and a null content all come back as an empty array, so a caller cannot tell them apart.
QByteArray Tconfig_db_window::configuration_content(int32_t idx)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return {};
    return connection
        ->select_value(statement_of(QStringLiteral("select data from zuna_blob where configuration_idx = ?"),
                                    QStringLiteral("select \"data\" from zuna_blob where \"configuration_idx\" = ?")),
                       {idx})
        .value_or(QVariant())
        .toByteArray();
}

// Writes in a fixed order: engine file, blob row, then the describing fields of the current
// record. Each step returns false on failure before the next begins, so a blob that could not be
// stored leaves the record's date, size and generation untouched.
bool Tconfig_db_window::save_configuration_to_current_record(bool shout, bool overwrite_tags)
{
    using namespace config_db_configurations_unit;
    if (shout
        && dialogs().message_box(
               QStringLiteral("Save configuration to database record, eventually overwriting an existing configuration?"),
               QStringLiteral("Save to database ..."), dialog_buttons::yes_no, dialog_icon::question)
               != dialog_answer::yes)
        return false;
    TKELDO_98_main* window = engine();
    if (!window)
        return false;
    // Has to stand before program_object_version is assigned; otherwise the generation asked for
    // here would be taken for the old one and stay in force after the save.
    const saving_scope restored_afterwards(*window);
    const float generation = ask_object_generation(QStringLiteral("Enter object generation for the database item: "));
    program_object_version = generation;
    const wait_cursor hourglass;
    sql_dataset* records = query_of(SQL_zuna_query, ADO_zuna_query);
    sql_dataset* blobs = query_of(SQL_blob_query, ADO_blob_query);
    if (!records)
        return false;
    if (records->row() < 0) {
        show_message(QStringLiteral("No database record is selected."));
        return false;
    }
    // Nothing is written for a record that could not take the change.
    if (!records->editable())
        return report_query_error(*records);
    // save_configuration takes no arguments: the target file and its type are handed over in the
    // dialog's fields, so both are set before the call.
    window->ObjectSaveDialog.file_name = restored_afterwards.temporary();
    window->ObjectSaveDialog.filter_index = save_this_version;
    if (!window->save_configuration())
        return false;

    const QVariant idx = records->field(QStringLiteral("idx"));
    blobs->set_statement(statement_of(QStringLiteral("select * from zuna_blob where configuration_idx = ?"),
                                      QStringLiteral("select * from zuna_blob where configuration_idx = ?")),
                         {idx});
    if (!blobs->open())
        return report_query_error(*blobs);
    // The first save of a record finds no blob row and appends one; a later save edits the row
    // found, so repeated saves do not pile up contents for one idx.
    const bool stored = (blobs->is_empty() ? blobs->append() : blobs->edit());
    const qint64 size = stored ? blobs->load_blob_from_file(QStringLiteral("data"), restored_afterwards.temporary()) : -1;
    // A size of -1 means that the file could not be read or the field not set, while 0 is a valid
    // size. The link field matters for an appended row; for an edited one it repeats the value it
    // was selected by.
    if (size < 0 || !blobs->set_field(QStringLiteral("configuration_idx"), idx) || !blobs->post()) {
        // A failed post leaves the query in its edit or insert state, so it is cancelled first.
        // Neither cancel nor close clears last_error, which is why the report can come last.
        blobs->cancel();
        blobs->close();
        return report_query_error(*blobs);
    }
    blobs->close();

    if (!records->edit())
        return report_query_error(*records);
    // An empty text in the window does not wipe the record's field: with a name set and no
    // description, filename is overwritten and description keeps its stored value.
    if (overwrite_tags) {
        const std::pair<const char*, const QString*> texts[] = {{"filename", &window->sql_database_name},
                                                                {"description", &window->sql_database_description},
                                                                {"tag", &window->sql_database_tags},
                                                                {"material", &window->sql_database_materials}};
        for (const auto& [field, value] : texts)
            if (!value->isEmpty())
                records->set_field(QString::fromLatin1(field), *value);
    }
    records->set_field(QStringLiteral("generation"), double(generation));
    records->set_field(QStringLiteral("date"), QDateTime::currentDateTime());
    records->set_field(QStringLiteral("size"), size);
    if (!records->post()) {
        records->cancel();
        return report_query_error(*records);
    }
    return true;
}

// On MySQL no field is set, so post sends an insert without columns and the table's defaults fill
// the row. The new row becomes current even when the listed statement does not select it, as after
// a search.
bool Tconfig_db_window::generate_new_record()
{
    sql_dataset* records = query_of(SQL_zuna_query, ADO_zuna_query);
    if (!records)
        return false;
    bool appended = records->append();
    // The SQL Server table has no defaults: a new record starts in generation 1 with no content.
    if (appended && !mysql_connected())
        appended = records->set_field(QStringLiteral("sample_index"), 0)
                   && records->set_field(QStringLiteral("generation"), 1.0)
                   && records->set_field(QStringLiteral("size"), 0);
    if (appended && records->post())
        return true;
    records->cancel();
    return report_query_error(*records);
}

bool Tconfig_db_window::duplicate_record()
{
    sql_dataset* records = query_of(SQL_zuna_query, ADO_zuna_query);
    if (!records || records->row() < 0)
        return false;
    // Copied before append, because from then on current_record gives the new, empty row.
    const QSqlRecord original = records->current_record();
    bool appended = records->append();
    // Only the four describing texts are copied. The blob stays with the original, so the
    // duplicate has no content to load until a configuration is saved into it.
    for (const char* field : {"tag", "material", "filename", "description"})
        appended = appended && records->set_field(QString::fromLatin1(field), original.value(QString::fromLatin1(field)));
    // As for a new record: the SQL Server table wants a generation, and there is no content yet.
    if (appended && !mysql_connected())
        appended = records->set_field(QStringLiteral("generation"), 1.0) && records->set_field(QStringLiteral("size"), 0);
    if (appended && records->post())
        return true;
    records->cancel();
    return report_query_error(*records);
}

bool Tconfig_db_window::load_from_record()
{
    TKELDO_98_main* window = engine();
    return window && load_from_record(*window);
}

// On MySQL the configuration is loaded before this returns. On SQL Server the method only leaves a
// command for the main window, so true there means that the file was written and the load
// requested.
bool Tconfig_db_window::load_from_record(TKELDO_98_main& engine_window)
{
    using namespace config_db_configurations_unit;
    TKELDO_98_main* window = &engine_window;
    sql_dataset* records = query_of(SQL_zuna_query, ADO_zuna_query);
    if (!records || records->row() < 0)
        return false;
    const wait_cursor hourglass;
    const QSqlRecord record = records->current_record();
    const QVariant idx = record.value(QStringLiteral("idx"));
    sql_dataset& blobs = *query_of(SQL_blob_query, ADO_blob_query);
    blobs.close();
    blobs.set_statement(statement_of(QStringLiteral("select * from zuna_blob where configuration_idx = ?"),
                                     QStringLiteral("select * from zuna_blob where \"configuration_idx\" = ?")),
                        {idx});
    if (!blobs.open())
        return report_query_error(blobs);
    // A record made by generate_new_record or duplicate_record ends here until something has been
    // saved into it.
    if (blobs.is_empty()) {
        blobs.close();
        show_message(no_content);
        return false;
    }
    const QString temporary = temporary_filename(GetRoamingUserAppDataPath());
    const bool saved = blobs.save_blob_to_file(QStringLiteral("data"), local_path(temporary));
    blobs.close();
    if (!saved) {
        // A write that broke off may have left part of the file behind.
        QFile::remove(local_path(temporary));
        return report_query_error(blobs);
    }
    // The temporary file must outlive this branch, since the command names it and is processed
    // later; it is therefore not removed here as on the MySQL path.
    if (!mysql_connected()) {
        // The main window's command processing loads the file and takes over the record.
        window->view_command = QStringLiteral("SQL_load ") + temporary;
        return true;
    }
    window->OpenDialog1.take(temporary);
    window->history_snapshot();
    // Holds the flag at true for the load and puts its former value back when the method returns,
    // also when the load fails.
    const QScopedValueRollback asking(window->load_asks_before_scripts, true);
    const bool loaded = window->load_configuration();
    QFile::remove(local_path(temporary));
    // As "SQL_load" does: a content that did not load is not taken for the record's configuration.
    if (!loaded)
        return false;
    window->setWindowTitle(application_name() + QStringLiteral("   MySQL import: ") + record.value(QStringLiteral("filename")).toString());
    // These are the same four texts that save_configuration_to_current_record writes back when
    // overwrite_tags is set, so loading and saving again keeps the record's description.
    window->sql_database_name = record.value(QStringLiteral("filename")).toString();
    window->sql_database_description = record.value(QStringLiteral("description")).toString();
    window->sql_database_tags = record.value(QStringLiteral("tag")).toString();
    window->sql_database_materials = record.value(QStringLiteral("material")).toString();
    window->database_configuration_idx = idx.toInt();
    return true;
}

bool Tconfig_db_window::show_all()
{
    return run_statement(SQL_zuna_query, ADO_zuna_query, QStringLiteral("select * from zuna"),
                         QStringLiteral("select * from zuna"));
}

bool Tconfig_db_window::search_text()
{
    // The typed text is bound, not joined into the statement, so quotes in it are plain
    // characters, while % and _ still act as wildcards. Typing glass binds %glass% three times,
    // once for each place holder in order.
    const QString pattern = u'%' + search_string->currentText() + u'%';
    return run_statement(SQL_zuna_query, ADO_zuna_query,
                         QStringLiteral("select * from zuna") + line_break + QStringLiteral("where ((tag like ?)")
                             + line_break + QStringLiteral("or (description like ?)") + line_break
                             + QStringLiteral("or (material like ?))"),
                         QStringLiteral("select * from zuna") + line_break + QStringLiteral("where ((\"tag\" like ?)")
                             + line_break + QStringLiteral("or (\"description\" like ?)") + line_break
                             + QStringLiteral("or (\"material\" like ?))"),
                         {pattern, pattern, pattern});
}

// The user's text goes unchanged to either server. Later changes are posted to the table named
// after its first "from", and editing a row needs idx among the selected fields.
bool Tconfig_db_window::apply_sql_selection()
{
    const QString statement = sql_selection->toPlainText();
    return run_statement(SQL_zuna_query, ADO_zuna_query, statement, statement);
}
