// The sample pages of the SQL configuration database window: samples, the measuring positions on
// them, their states, and the measured spectra of the engine's spectrum objects. A spectrum row
// names its object in "probehead"; the measured data travel as an SPC file in "spectrum_blob".

#include "engine/config_db_window.h"

#include "engine/keldo_98_main.h"
#include "foundation/folders.h"
#include "foundation/spectral_unit.h"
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
    const QString file_name = temporary_filename(GetRoamingUserAppDataPath());
    measured.export_spc(file_name);
    QFile file(file_name);
    std::optional<QByteArray> content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    file.close();
    QFile::remove(file_name);
    return content;
}

// The value field reads the SPC file; the spectral unit is set before, as the file has none.
void import_spc_content(Tgeneric_y_field& measured, const QByteArray& content)
{
    const QString file_name = temporary_filename(GetRoamingUserAppDataPath());
    {
        QFile file(file_name);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return;
    }
    measured.import_spc(file_name);
    QFile::remove(file_name);
}

// The key the server gave the row just inserted: MySQL reports it with the insert; over ODBC the
// session's last identity is asked for.
int32_t inserted_key(sql_connection& connection)
{
    if (connection.kind() != sql_server_kind::sql_server)
        return connection.last_insert_id().toInt();
    return connection.select_value(QStringLiteral("select @@IDENTITY")).value_or(0).toInt();
}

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
    std::optional<QByteArray> content;
};

// Every spectrum object of the row's name, in any letter case, takes the row's unit and content;
// a name that no object has is passed over.
void load_spectrum(TKELDO_98_main& engine, const stored_spectrum& stored)
{
    for (TSpectrum_simulation* spectrum : spectrum_objects(*engine.the_spectra)) {
        if (spectrum->name().compare(stored.probehead, Qt::CaseInsensitive) != 0)
            continue;
        spectrum->experiment->spectral_unit = stored.unit;
        if (stored.content)
            import_spc_content(*spectrum->experiment, *stored.content);
    }
}

}  // namespace config_db_samples_unit
}  // namespace

using namespace config_db_samples_unit;

bool Tconfig_db_window::refused(const sql_connection& connection)
{
    last_error_ = connection.last_error();
    return false;
}

std::optional<QList<QSqlRecord>> Tconfig_db_window::rows_of(const QString& mysql_statement,
                                                            const QString& sql_server_statement,
                                                            const QVariantList& values)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return std::nullopt;
    std::optional<QSqlQuery> query = connection->select(mysql_connected() ? mysql_statement : sql_server_statement, values);
    if (!query) {
        refused(*connection);
        return std::nullopt;
    }
    QList<QSqlRecord> rows;
    while (query->next())
        rows << query->record();
    return rows;
}

// ---- Samples, positions and states ----

QList<QSqlRecord> Tconfig_db_window::sample_states()
{
    return rows_of(QStringLiteral("Select * from sample_state"), QStringLiteral("Select * from sample_state"), {})
        .value_or(QList<QSqlRecord>());
}

void Tconfig_db_window::locate_sample_state(int32_t index)
{
    const QList<QSqlRecord> states = sample_states();
    current_sample_state = states.isEmpty() ? QSqlRecord() : states.last();
    for (const QSqlRecord& state : states)
        if (state.value(QStringLiteral("idx")).toInt() >= index) {
            current_sample_state = state;
            break;
        }
}

bool Tconfig_db_window::select_sample(const QString& name)
{
    const auto rows = rows_of(QStringLiteral("select * from sample where `name` = ?"),
                              QStringLiteral("select * from sample where \"name\" = ?"), {name});
    current_sample = rows && !rows->isEmpty() ? rows->first() : QSqlRecord();
    return !current_sample.isEmpty();
}

bool Tconfig_db_window::select_position(int32_t idx)
{
    const auto rows = rows_of(QStringLiteral("select * from sample_position where `idx` = ?"),
                              QStringLiteral("select * from sample_position where \"idx\" = ?"), {idx});
    current_position = rows && !rows->isEmpty() ? rows->first() : QSqlRecord();
    return !current_position.isEmpty();
}

// ---- Spectra ----

bool Tconfig_db_window::save_sample_and_spectra_to_database(TKELDO_98_main& engine)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return true;
    const int32_t position = save_sample_and_position(engine.sample_description_text, sample_description_editor,
                                                      engine.sample_x, engine.sample_y, engine.sample_z);
    if (position < 0)
        return false;
    engine.sample_position_idx = position;
    if (!mysql_connected() && !current_sample_state.isEmpty())
        engine.sample_state_index = current_sample_state.value(QStringLiteral("idx")).toInt();

    const QString insert_spectrum =
        mysql_connected() ? QStringLiteral("insert into spectrum (probehead, sample_position_idx, sample_state, unit, "
                                      "no_points, minimum, maximum, tag) values (?, ?, ?, ?, ?, ?, ?, ?)")
                     : QStringLiteral("insert into spectrum (\"probehead\", \"sample_position_idx\", \"sample_state\", "
                                      "\"unit\", \"no_points\", \"minimum\", \"maximum\", \"tag\", \"date\") "
                                      "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (TSpectrum_simulation* spectrum : spectrum_objects(*engine.the_spectra)) {
        Tgeneric_y_field& measured = *spectrum->experiment;
        // Written first, so that a measurement the format cannot hold leaves no row without content.
        const std::optional<QByteArray> content = spc_content(measured);
        if (!content) {
            last_error_ = QStringLiteral("The measured data of ") + spectrum->name()
                          + QStringLiteral(" could not be written as an SPC file.");
            return false;
        }
        QVariantList values{sql_text(spectrum->name()), position, engine.sample_state_index,
                            sql_text(unitstring_from_unit(measured.spectral_unit)), measured.no_points,
                            double(measured.min), double(measured.max), sql_text(tag_editor)};
        if (!mysql_connected())
            values << QDateTime::currentDateTime();
        if (!connection->exec(insert_spectrum, values))
            return refused(*connection);
        const int32_t spectrum_idx = inserted_key(*connection);
        const std::optional<QVariant> blob =
            connection->select_value(mysql_connected()
                                         ? QStringLiteral("select idx from spectrum_blob where spectrum_idx = ?")
                                         : QStringLiteral("select \"idx\" from spectrum_blob where \"spectrum_idx\" = ?"),
                                     {spectrum_idx});
        const bool stored =
            blob ? connection->exec(mysql_connected() ? QStringLiteral("update spectrum_blob set data = ? where idx = ?")
                                                 : QStringLiteral("update spectrum_blob set \"data\" = ? where \"idx\" = ?"),
                                    {*content, *blob})
                 : connection->exec(mysql_connected()
                                        ? QStringLiteral("insert into spectrum_blob (spectrum_idx, data) values (?, ?)")
                                        : QStringLiteral("insert into spectrum_blob (\"spectrum_idx\", \"data\") values (?, ?)"),
                                    {spectrum_idx, *content});
        if (!stored)
            return refused(*connection);
    }
    return true;
}

bool Tconfig_db_window::load_sample_and_spectra_from_database(TKELDO_98_main& engine)
{
    if (!active_connection() || current_position.isEmpty())
        return true;
    const QVariant position = current_position.value(QStringLiteral("idx"));
    // MySQL brings the spectra of every state, SQL Server those of the current spectrum's state.
    const auto rows =
        rows_of(QStringLiteral("select * from spectrum where `sample_position_idx` = ?"),
                QStringLiteral("select * from spectrum where \"sample_position_idx\" = ? and \"sample_state\" = ?"),
                mysql_connected() ? QVariantList{position}
                             : QVariantList{position, current_spectrum.value(QStringLiteral("sample_state"))});
    if (!rows)
        return false;
    std::vector<stored_spectrum> spectra;
    for (const QSqlRecord& row : *rows) {
        stored_spectrum& stored = spectra.emplace_back(stored_spectrum{
            row.value(QStringLiteral("probehead")).toString(), unit_from_string(row.value(QStringLiteral("unit")).toString()), {}});
        if (!fetch_spectrum_content(row, stored.content))
            return false;
    }
    if (!rows->isEmpty())
        current_spectrum = rows->last();

    engine.sample_x = current_position.value(QStringLiteral("position_x")).toFloat();
    engine.sample_y = current_position.value(QStringLiteral("position_y")).toFloat();
    engine.sample_z = current_position.value(QStringLiteral("position_z")).toFloat();
    if (!current_sample.isEmpty())
        engine.sample_description_text = current_sample.value(QStringLiteral("name")).toString();
    for (const stored_spectrum& spectrum : spectra)
        load_spectrum(engine, spectrum);
    engine.sample_description_has_changed();
    return true;
}

bool Tconfig_db_window::import_this_spectrum(TKELDO_98_main& engine)
{
    if (!active_connection() || current_spectrum.isEmpty())
        return true;
    stored_spectrum stored{current_spectrum.value(QStringLiteral("probehead")).toString(),
                           unit_from_string(current_spectrum.value(QStringLiteral("unit")).toString()), {}};
    if (!fetch_spectrum_content(current_spectrum, stored.content))
        return false;
    load_spectrum(engine, stored);
    return true;
}

bool Tconfig_db_window::fetch_spectrum_content(const QSqlRecord& row, std::optional<QByteArray>& content)
{
    const auto blobs = rows_of(QStringLiteral("select * from spectrum_blob where spectrum_idx = ?"),
                               QStringLiteral("select * from spectrum_blob where \"spectrum_idx\" = ?"),
                               {row.value(QStringLiteral("idx"))});
    if (!blobs)
        return false;
    content = blobs->isEmpty() ? std::nullopt : std::optional(blobs->first().value(QStringLiteral("data")).toByteArray());
    return true;
}
