// The sample pages of the SQL configuration database window: samples, the measuring positions on
// them, their states, and the measured spectra of the engine's spectrum objects. A spectrum row
// names its object in "probehead"; the measured data travel as an SPC file in "spectrum_blob".

#include "engine/config_db_window.h"

#include "engine/config_db_schema.h"
#include "engine/keldo_98_main.h"
#include "foundation/folders.h"
#include "foundation/spectral_unit.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/y_field.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>

namespace {
namespace config_db_samples_unit {

// The SPC file of the measured data as the value field writes it; nothing when the field refused
// to write it (it has said why).
std::optional<QByteArray> spc_content(Tgeneric_y_field& measured)
{
    // The field writes to files, so the bytes take a detour through a temporary one. Whether that
    // file can be opened afterwards decides the outcome: a file that opens but is empty gives an
    // empty array, which is different from no content.
    const QString file_name = temporary_filename(GetRoamingUserAppDataPath());
    measured.export_spc(file_name);
    QFile file(file_name);
    std::optional<QByteArray> content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    // Closed before removal, since Windows does not delete a file that is still open.
    file.close();
    QFile::remove(file_name);
    return content;
}

// The value field reads the SPC file; the spectral unit is set before, as the file has none.
void import_spc_content(Tgeneric_y_field& measured, const QByteArray& content)
{
    const QString file_name = temporary_filename(GetRoamingUserAppDataPath());
    {
        // The inner block ends the life of the QFile before the import starts, so the bytes are
        // flushed and the file is closed when import_spc opens it by name. A short write counts as
        // a failure, and the measured data then stay as they were.
        QFile file(file_name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return;
    }
    import_or_keep(measured, [&measured, &file_name] { return measured.import_spc(file_name); });
    QFile::remove(file_name);
}

// The current row of the connected server's query; empty without a connection.
QSqlRecord current_record_of(const sql_dataset* query)
{
    // Asking an empty record for a field gives an invalid value, so callers may go straight on to
    // value() and test the result for null.
    return query ? query->current_record() : QSqlRecord();
}

// Passes over empty places in the list and spectra without an experiment. Callers rely on this and
// dereference both the object and its experiment unchecked.
std::vector<TSpectrum_simulation*> spectrum_objects(const Tspectra_list& list)
{
    std::vector<TSpectrum_simulation*> found;
    for (int32_t i = 0; i < list.count(); ++i)
        if (TSpectrum_simulation* spectrum = list.spectrum(i); spectrum && spectrum->experiment)
            found.push_back(spectrum);
    return found;
}

// A spectrum row with its content (none without a content row), fetched before any spectrum
// object changes.
struct stored_spectrum {
    QString probehead;
    spec_unit_type unit;
    // No value means that no content row exists; an empty array means that the row exists but
    // holds no bytes. load_spectrum imports in the second case only.
    std::optional<QByteArray> content;
};

// Every spectrum object of the row's name, in any letter case, takes the row's unit and content;
// a name that no object has is passed over.
void load_spectrum(TKELDO_98_main& engine, const stored_spectrum& stored)
{
    for (TSpectrum_simulation* spectrum : spectrum_objects(*engine.the_spectra)) {
        // With the case ignored, a row for "Sample R" also reaches an object called "SAMPLE R".
        // The loop does not stop at a match, so objects sharing a name each get the data.
        if (spectrum->name().compare(stored.probehead, Qt::CaseInsensitive) != 0)
            continue;
        spectrum->experiment->spectral_unit = stored.unit;
        // Without a content row the object still takes the unit, but keeps the measured data it
        // had.
        if (stored.content)
            import_spc_content(*spectrum->experiment, *stored.content);
    }
}

}  // namespace config_db_samples_unit
}  // namespace

using namespace config_db_samples_unit;
using config_db_schema::line_break;

// Returns false in each case, so that a caller can record the message and leave in one statement.
bool Tconfig_db_window::refused(const sql_connection& connection)
{
    last_error_ = connection.last_error();
    return false;
}

bool Tconfig_db_window::refused(sql_dataset& query)
{
    // Cancelling gives up the row being appended or edited, so the next use of the query does not
    // start with a pending change. The message is read after it, which requires cancel() to leave
    // the error text in place.
    query.cancel();
    last_error_ = query.last_error();
    return false;
}

// Two outcomes have to be told apart: no value means no connection or a failed statement, an empty
// list means that nothing matched. The values are bound in order to whichever statement is chosen,
// so both texts need the same placeholders in the same order.
std::optional<QList<QSqlRecord>> Tconfig_db_window::rows_of(const QString& mysql_statement,
                                                            const QString& sql_server_statement,
                                                            const QVariantList& values)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return std::nullopt;
    // The statement runs on the connection directly rather than through a dataset, so a lookup
    // does not move the current row of a grid.
    std::optional<QSqlQuery> query = connection->select(mysql_connected() ? mysql_statement : sql_server_statement, values);
    if (!query) {
        refused(*connection);
        return std::nullopt;
    }
    QList<QSqlRecord> rows;
    // A fresh query stands before its first row, so next() comes before the first record is read.
    while (query->next())
        rows << query->record();
    return rows;
}

// ---- Samples, positions and states ----

QSqlRecord Tconfig_db_window::current_sample()
{
    return current_record_of(query_of(SQL_sample_query, ADO_sample_query));
}

QSqlRecord Tconfig_db_window::current_position()
{
    return current_record_of(query_of(SQL_sample_position_query, ADO_sample_position_query));
}

QSqlRecord Tconfig_db_window::current_sample_state()
{
    return current_record_of(query_of(SQL_sample_state_query, ADO_sample_state_query));
}

// Reads the row as it stands now. Reopening the spectrum query changes it, so a caller that needs
// the old row must fetch it beforehand.
QSqlRecord Tconfig_db_window::current_spectrum()
{
    return current_record_of(query_of(SQL_spectrum_query, ADO_spectrum_Query));
}

bool Tconfig_db_window::update_sample_selection()
{
    // The positions are loaded first, because the second step reads the position that is current
    // afterwards. A failure of the first ends the chain and leaves the spectra alone. The two
    // texts differ in quoting: backticks for MySQL, double quotes for SQL Server.
    return run_statement(SQL_sample_position_query, ADO_sample_position_query,
                         QStringLiteral("select * from sample_position where `sample_idx` = ?"),
                         QStringLiteral("select * from sample_position where \"sample_idx\" = ?"),
                         {current_sample().value(QStringLiteral("idx"))})
           && select_spectra_for_current_position();
}

bool Tconfig_db_window::select_spectra_for_current_position()
{
    if (!run_statement(SQL_spectrum_query, ADO_spectrum_Query,
                       QStringLiteral("select * from spectrum where `sample_position_idx` = ?"),
                       QStringLiteral("select * from spectrum where \"sample_position_idx\" = ?"),
                       {current_position().value(QStringLiteral("idx"))}))
        return false;
    // The main window is refreshed after the new spectra rows are in place, and not at all when
    // the statement fails.
    if (TKELDO_98_main* window = engine()) {
        window->update_data();
        window->update_plot();
    }
    return true;
}

bool Tconfig_db_window::search_sample_by_keyword()
{
    // The search looks in the description, not the name. The text is bound between percent signs:
    // "gold" becomes "%gold%" and finds "thin gold film". An empty keyword gives "%%", which
    // matches every description that is not null. A percent sign or underscore typed by the user
    // acts as a wildcard.
    return run_statement(SQL_sample_query, ADO_sample_query,
                         QStringLiteral("select * from sample") + line_break + QStringLiteral("where description like ?"),
                         QStringLiteral("select * from sample") + line_break
                             + QStringLiteral("where \"description\" like ?"),
                         {u'%' + sample_keyword_editor->text() + u'%'});
}

bool Tconfig_db_window::search_spectrum_by_keyword()
{
    // Works like the sample search, but on the tag column, which holds the text of tag_editor at
    // the time the spectrum was saved.
    return run_statement(SQL_spectrum_query, ADO_spectrum_Query,
                         QStringLiteral("select * from spectrum") + line_break + QStringLiteral("where tag like ?"),
                         QStringLiteral("select * from spectrum") + line_break + QStringLiteral("where \"tag\" like ?"),
                         {u'%' + spectrum_keyword_editor->text() + u'%'});
}

bool Tconfig_db_window::show_all_of(sql_dataset& mysql_query, sql_dataset& ado_query, const QString& statement)
{
    // The demo connection keeps every query read-only; its file refuses writes in any case.
    if (MySQL_Connection.is_open() && MySQL_Connection.kind() != sql_server_kind::sqlite)
        mysql_query.set_read_only(false);
    // One text can serve both servers here because it quotes no column name.
    return run_statement(mysql_query, ado_query, statement, statement);
}

bool Tconfig_db_window::show_all_samples()
{
    return show_all_of(SQL_sample_query, ADO_sample_query, QStringLiteral("Select * from sample"));
}

bool Tconfig_db_window::show_all_positions()
{
    return show_all_of(SQL_sample_position_query, ADO_sample_position_query,
                       QStringLiteral("Select * from sample_position"));
}

bool Tconfig_db_window::show_all_spectra()
{
    return show_all_of(SQL_spectrum_query, ADO_spectrum_Query, QStringLiteral("Select * from spectrum"));
}

bool Tconfig_db_window::show_all_sample_states()
{
    return show_all_of(SQL_sample_state_query, ADO_sample_state_query, QStringLiteral("Select * from sample_state"));
}

// Goes to the first row, in the order delivered, whose idx is at least the index. With idx 1, 3
// and 7, index 3 finds the second row, 4 finds the third, and 9 finds none and ends on the last
// row. True therefore does not promise an exact match.
bool Tconfig_db_window::locate_sample_state(int32_t index)
{
    sql_dataset* states = query_of(SQL_sample_state_query, ADO_sample_state_query);
    // The whole table is opened again, so that an earlier, narrower selection cannot hide the
    // state being sought.
    if (!states || !open_statement(*states, QStringLiteral("select * from sample_state")))
        return false;
    for (int row = 0; row < states->record_count(); ++row)
        if (states->record(row).value(QStringLiteral("idx")).toInt() >= index)
            return states->move_to(row);
    states->last();
    return true;
}

// The name is compared exactly, unlike in the keyword search. True says that the statement ran,
// not that a sample was found; the query may be empty afterwards.
bool Tconfig_db_window::select_sample(const QString& name)
{
    sql_dataset* samples = query_of(SQL_sample_query, ADO_sample_query);
    return samples
           && open_statement(*samples, statement_of(QStringLiteral("select * from sample where `name` = ?"),
                                                    QStringLiteral("select * from sample where \"name\" = ?")),
                             {name});
}

// As with select_sample, an unknown idx still gives true and leaves the query empty. A following
// load then finds no current position and does nothing.
bool Tconfig_db_window::select_position(int32_t idx)
{
    sql_dataset* positions = query_of(SQL_sample_position_query, ADO_sample_position_query);
    return positions
           && open_statement(*positions,
                             statement_of(QStringLiteral("select * from sample_position where `idx` = ?"),
                                          QStringLiteral("select * from sample_position where \"idx\" = ?")),
                             {idx});
}

// Sets the labels to the texts as given, so the caller decides how the coordinates are formatted.
void Tconfig_db_window::show_sample(const QString& name, const QString& x, const QString& y, const QString& z)
{
    shown_sample->setText(name);
    shown_position_x->setText(x);
    shown_position_y->setText(y);
    shown_position_z->setText(z);
}

void Tconfig_db_window::show_spectrum_state()
{
    // A spectrum without a state, or no current spectrum, gives a null value and skips the query.
    // In that case, and when nothing is found, the label is cleared instead of keeping the
    // previous spectrum's state.
    const QVariant state = current_spectrum().value(QStringLiteral("sample_state"));
    const auto rows = state.isNull() ? std::nullopt
                                     : rows_of(QStringLiteral("select description from sample_state where state = ?"),
                                               QStringLiteral("select \"description\" from sample_state where \"state\" = ?"),
                                               {state});
    spectrum_state->setText(rows && !rows->isEmpty() ? rows->first().value(0).toString() : QString());
}

// ---- Spectra ----

bool Tconfig_db_window::save_sample_and_spectra_to_database(TKELDO_98_main& engine)
{
    // No query means no connected server. Saving then counts as done although nothing is stored,
    // so true alone does not prove that rows were written.
    sql_dataset* spectra = query_of(SQL_spectrum_query, ADO_spectrum_Query);
    if (!spectra)
        return true;
    // Dereferenced without a test: query_of has just returned a spectrum query, so a server is
    // connected and its content query is there too.
    sql_dataset& blobs = *query_of(SQL_blob_query, ADO_blob_query);
    const int32_t position = save_sample_and_position(engine.sample_description_text, sample_description_editor->text(),
                                                      engine.sample_x, engine.sample_y, engine.sample_z);
    // A negative index reports that the sample or its position could not be saved. Valid indexes
    // start at 0 or above.
    if (position < 0)
        return false;
    // The engine takes the index before the spectra are written, and the results row stores it
    // later.
    engine.sample_position_idx = position;
    if (!mysql_connected()) {
        // On SQL Server the state selected in the grid replaces the engine's. With no row
        // selected, and on MySQL, the engine's own index is used for the spectra below.
        if (const QSqlRecord state = current_sample_state(); !state.isEmpty())
            engine.sample_state_index = state.value(QStringLiteral("idx")).toInt();
    }
    // Each pass appends a new row, also for a spectrum saved before. The first failure ends the
    // loop; spectra handled earlier have already been posted by then.
    for (TSpectrum_simulation* spectrum : spectrum_objects(*engine.the_spectra)) {
        Tgeneric_y_field& measured = *spectrum->experiment;
        // Written first, so that a measurement the format cannot hold leaves no row without content.
        const std::optional<QByteArray> content = spc_content(measured);
        if (!content) {
            last_error_ = QStringLiteral("The measured data of ") + spectrum->name()
                          + QStringLiteral(" could not be written as an SPC file.");
            return false;
        }
        // The chain stops at the first step that fails, and refused() then cancels the row. The
        // date is set here on SQL Server only; on MySQL the test skips that field.
        if (!spectra->open() || !spectra->append() || !spectra->set_field(QStringLiteral("probehead"), sql_text(spectrum->name()))
            || !spectra->set_field(QStringLiteral("sample_position_idx"), position)
            || !spectra->set_field(QStringLiteral("sample_state"), engine.sample_state_index)
            || !spectra->set_field(QStringLiteral("unit"), sql_text(unitstring_from_unit(measured.spectral_unit)))
            || !spectra->set_field(QStringLiteral("no_points"), measured.no_points)
            || !spectra->set_field(QStringLiteral("minimum"), double(measured.min))
            || !spectra->set_field(QStringLiteral("maximum"), double(measured.max))
            || !spectra->set_field(QStringLiteral("tag"), sql_text(tag_editor->text()))
            || (!mysql_connected() && !spectra->set_field(QStringLiteral("date"), QDateTime::currentDateTime()))
            || !spectra->post())
            return refused(*spectra);
        // The idx is not among the fields set above, so it has to be read back after the row is
        // posted. The content row refers to its spectrum by this value.
        const QVariant spectrum_idx = spectra->field(QStringLiteral("idx"));
        if (!open_statement(blobs,
                            statement_of(QStringLiteral("select * from spectrum_blob where spectrum_idx = ?"),
                                         QStringLiteral("select * from spectrum_blob where \"spectrum_idx\" = ?")),
                            {spectrum_idx}))
            return false;
        // Appends a content row when none exists for this idx and edits the present one otherwise,
        // so that a spectrum does not gain a second content row.
        const bool stored = (blobs.is_empty() ? blobs.append() : blobs.edit())
                            && blobs.set_field(QStringLiteral("data"), *content)
                            && blobs.set_field(QStringLiteral("spectrum_idx"), spectrum_idx) && blobs.post();
        // Closed on success and failure alike, so the query does not keep holding the measured
        // data. The outcome was noted before, and refused() is called afterwards.
        blobs.close();
        if (!stored)
            return refused(blobs);
    }
    return true;
}

bool Tconfig_db_window::load_sample_and_spectra_from_database(TKELDO_98_main& engine)
{
    sql_dataset* spectra = query_of(SQL_spectrum_query, ADO_spectrum_Query);
    const QSqlRecord position = current_position();
    // Without a connection or a current position there is nothing to load. This counts as success
    // and leaves the engine unchanged.
    if (!spectra || position.isEmpty())
        return true;
    // The sample and the state are read before the spectrum query is opened again below, because
    // that changes the current spectrum, from which the state is taken.
    const QSqlRecord sample = current_sample();
    const QVariant state = current_spectrum().value(QStringLiteral("sample_state"));
    // MySQL brings the spectra of every state, SQL Server those of the current spectrum's state.
    if (!open_statement(*spectra,
                        statement_of(QStringLiteral("select * from spectrum where `sample_position_idx` = ?"),
                                     QStringLiteral("select * from spectrum where \"sample_position_idx\" = ? and "
                                                    "\"sample_state\" = ?")),
                        mysql_connected() ? QVariantList{position.value(QStringLiteral("idx"))}
                                          : QVariantList{position.value(QStringLiteral("idx")), state}))
        return false;
    // Rows and contents are gathered completely before the engine is touched. If the third of five
    // contents cannot be fetched, the method returns with the engine's sample and spectra as they
    // were.
    std::vector<stored_spectrum> stored;
    for (int row = 0; row < spectra->record_count(); ++row) {
        const QSqlRecord& record = spectra->record(row);
        // The reference is valid until the next emplace_back, which may move the elements; it is
        // used within this pass only. Fetching goes through the separate content query, so record
        // stays usable as well.
        stored_spectrum& one = stored.emplace_back(stored_spectrum{record.value(QStringLiteral("probehead")).toString(),
                                                                   unit_from_string(record.value(QStringLiteral("unit")).toString()),
                                                                   {}});
        if (!fetch_spectrum_content(record, one.content))
            return false;
    }

    engine.sample_x = position.value(QStringLiteral("position_x")).toFloat();
    engine.sample_y = position.value(QStringLiteral("position_y")).toFloat();
    engine.sample_z = position.value(QStringLiteral("position_z")).toFloat();
    // When no sample is current, the engine keeps its description while the coordinates still
    // change to those of the position.
    if (!sample.isEmpty())
        engine.sample_description_text = sample.value(QStringLiteral("name")).toString();
    // The rows are applied in the order they were read. If two rows carry the same probehead, the
    // later one with content replaces the data of the earlier.
    for (const stored_spectrum& one : stored)
        load_spectrum(engine, one);
    // Called last, when the description, the coordinates and the spectra have their new values.
    engine.sample_description_has_changed();
    return true;
}

bool Tconfig_db_window::import_this_spectrum(TKELDO_98_main& engine)
{
    const QSqlRecord row = current_spectrum();
    // An empty row means that no spectrum is selected; this is no error, so the caller shows no
    // message.
    if (row.isEmpty())
        return true;
    stored_spectrum stored{row.value(QStringLiteral("probehead")).toString(),
                           unit_from_string(row.value(QStringLiteral("unit")).toString()), {}};
    // The content is fetched before load_spectrum runs, so a failed query leaves the spectrum
    // objects unchanged.
    if (!fetch_spectrum_content(row, stored.content))
        return false;
    load_spectrum(engine, stored);
    return true;
}

// Returns false when there is no connection or the statement fails. A spectrum without a content
// row is a success with no value in content. A null data field becomes an empty array, which still
// counts as content.
bool Tconfig_db_window::fetch_spectrum_content(const QSqlRecord& row, std::optional<QByteArray>& content)
{
    sql_dataset* blobs = query_of(SQL_blob_query, ADO_blob_query);
    if (!blobs
        || !open_statement(*blobs,
                           statement_of(QStringLiteral("select * from spectrum_blob where spectrum_idx = ?"),
                                        QStringLiteral("select * from spectrum_blob where \"spectrum_idx\" = ?")),
                           {row.value(QStringLiteral("idx"))}))
        return false;
    content = blobs->is_empty() ? std::nullopt : std::optional(blobs->field(QStringLiteral("data")).toByteArray());
    // The bytes have been copied into content by now, so closing the query does not affect them.
    blobs->close();
    return true;
}
