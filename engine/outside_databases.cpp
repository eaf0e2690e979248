// The engine main window's ways to the DevuRiraded and Corona databases: the table of DevuRiraded
// spectrum names, the windows made on first use, and the searches by LoadId, whose text is bound
// as a value of the statement.

#include "engine/keldo_98_main.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/sql_connection_string.h"
#include "foundation/modal_window.h"
#include "foundation/user_dialogs.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/spectra_list.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

namespace {
namespace outside_databases_unit {

// The process-wide database window, made with the engine window as owner when there is none.
template <class Window>
Window& database_window(Window*& global, TKELDO_98_main& owner, bool* made = nullptr)
{
    // Has to be read before the window is made, because afterwards the pointer is set in either
    // case.
    if (made)
        *made = !global;
    // The pointer comes in by reference, so the new window is stored in the global itself. Later
    // calls get that same window, and their owner is not used.
    if (!global)
        global = new Window(&owner);
    return *global;
}

}  // namespace outside_databases_unit
}  // namespace

using namespace outside_databases_unit;

QString TKELDO_98_main::devuriraded_translation_file()
{
    return file_in_application_directory(QStringLiteral("thin process translation table.bin"));
}

sprachen& TKELDO_98_main::devuriraded_nickname_table()
{
    // Built once, on first use. The headings are put into row 0 before the file is read, so they
    // are there even when no file exists yet.
    if (!devuriraded_nicknames) {
        devuriraded_nicknames = std::make_unique<sprachen>();
        devuriraded_nicknames->clear();
        devuriraded_nicknames->meine_liste[0] = QStringList{QStringLiteral("Optoplex name"), QStringLiteral("ZUNA name")};
        if (QFileInfo::exists(local_path(devuriraded_translation_file())))
            devuriraded_nicknames->load_from_file(devuriraded_translation_file());
    }
    return *devuriraded_nicknames;
}

void TKELDO_98_main::set_thin_process_spectrum_nickname(const QString& devuriraded_name, const QString& engine_name)
{
    sprachen& table = devuriraded_nickname_table();
    // Column 0 holds the database name and column 1 the engine name. An engine name already
    // present keeps its row: setting "A" and then "B" for "x" leaves one row with "B" and "x".
    const int32_t row = table.get_index(engine_name, 1);
    if (row >= 0) {
        table.meine_liste[static_cast<size_t>(row)][0] = devuriraded_name;
    } else {
        // A name the table holds already keeps its row, which takes the engine name.
        table.new_word(devuriraded_name);
        // The row is searched for after new_word because it may be an older one and not the last.
        const int32_t named = table.get_index(devuriraded_name, 0);
        vokabel& entry = table.meine_liste[static_cast<size_t>(named)];
        // A row may have only its first column, and column 1 has to exist before it can be
        // assigned.
        while (entry.size() < 2)
            entry.append(QString());
        entry[1] = engine_name;
    }
    // Written after each change, so the file holds the same names as the table in memory.
    table.save_to_file(devuriraded_translation_file());
}

Toptoplex_sql_access_form& TKELDO_98_main::devuriraded_window(bool with_default_connection)
{
    bool made = false;
    Toptoplex_sql_access_form& window = database_window(optoplex_sql_access_form, *this, &made);
    // Only the call that makes the window applies the default; otherwise each call would overwrite
    // a connection string entered since. The password already in the editor is kept. A window
    // first made with false does not get the default later.
    if (made && with_default_connection)
        window.connection_string_editor->set_connection_string(connection_string_keeping_password(
            devuriraded_default_connection_string, window.connection_string_editor->connection_string()));
    return window;
}

QString TKELDO_98_main::optoplex_corona_connection_string()
{
    // Asks with false so that reading the string does not first replace it by the default. The
    // window is made if there is none yet.
    return devuriraded_window(false).connection_string_editor->connection_string();
}

void TKELDO_98_main::set_optoplex_corona_connection_string(const QString& text)
{
    devuriraded_window(false).connection_string_editor->set_connection_string(text);
}

void TKELDO_98_main::show_devuriraded_window_modally()
{
    Toptoplex_sql_access_form& window = devuriraded_window();
    // QPointer turns null when this object is destroyed while the modal window runs its event
    // loop. The lines after it write to members, so they depend on this test.
    const QPointer<TKELDO_98_main> self(this);
    // Nothing more when the window, or this window, went while it was shown.
    if (!show_window_modally(window) || !self)
        return;
    // The defaults file is plain text: the password stays in the window's own connection file.
    devuriraded_default_connection_string =
        split_connection_password(window.connection_string_editor->connection_string()).shown;
    update_data();
    update_plot();
}

void TKELDO_98_main::thin_process_connect()
{
    // The window's "Connect" disconnects a window that is connected: here the connection stays.
    Toptoplex_sql_access_form& window = devuriraded_window();
    if (!window.connected())
        window.connect_to_optoplex();
}

void TKELDO_98_main::thin_process_database_select_sample()
{
    // Comes first because the statement below needs the connection; it also makes the window if
    // needed.
    thin_process_connect();
    Toptoplex_sql_access_form& window = devuriraded_window();
    // Builds the same statement for two uses: with "?" to be run and with the quoted pattern to be
    // read. For the sample description "A12" the message shows where LoadId like '%A12%'.
    const auto statement_with = [](const QString& load_id) {
        return QStringLiteral("select * from spectra") + sql_line_break + QStringLiteral("where LoadId like ") +
               load_id + sql_line_break + QStringLiteral("order by timestamp");
    };
    const QString statement = statement_with(QStringLiteral("?"));
    const QString pattern = u'%' + sample_description() + u'%';
    window.sql_command_editor->setPlainText(statement);
    // The text as read; the statement run has the pattern bound as a value.
    show_message(statement_with(u'\'' + pattern + u'\''));
    // The pattern travels apart from the statement, so a quote in the sample description stays
    // part of the text searched for.
    window.run_statement(statement, {pattern});
    window.show();
}

void TKELDO_98_main::thin_process_database_get_spectra_from_position(const QString&, const QString&)
{
    thin_process_connect();
}

void TKELDO_98_main::import_all_spectra_from_zeiss_database()
{
    devuriraded_window();
    // Loads the name table before the modal window opens, since the call after it returns only
    // when that window is closed.
    devuriraded_nickname_table();
    show_devuriraded_window_modally();
}

void TKELDO_98_main::select_spectra_from_zeiss_database(const QString& search_text)
{
    Toptoplex_sql_access_form& window = devuriraded_window();
    devuriraded_nickname_table();
    // Cancel answers with the search text given.
    QString answer = search_text;
    dialogs().input_box(QStringLiteral("SQL database search"), QStringLiteral("Enter search string for LoadId: "),
                        answer);
    // The answer is kept as the sample description, from which thin_process_database_select_sample
    // builds its own pattern.
    set_sample_description(answer);
    const QString statement = QStringLiteral("Select * from spectra where LoadId like ?");
    window.sql_command_editor->setPlainText(statement);
    // The percent signs find the answer anywhere in LoadId. An empty answer gives "%%", which
    // matches every LoadId that is not null.
    window.run_statement(statement, {u'%' + answer + u'%'});
    show_devuriraded_window_modally();
}

void TKELDO_98_main::connect_to_corona_database()
{
    // Makes the window on first use and asks it to connect on every call, with no test here for an
    // existing connection.
    database_window(optoplex_corona_access_form, *this).connect_to_corona();
}

void TKELDO_98_main::import_all_spectra_from_Zeiss_corona_database()
{
    connect_to_corona_database();
    // The global pointer is tested anew after connecting, not taken for granted from the call
    // before.
    if (optoplex_corona_access_form)
        show_window_modally(*optoplex_corona_access_form);
}

bool TKELDO_98_main::corona_database_connected()
{
    // Tries to connect before testing, so an export needs no separate connect step. On failure the
    // message is shown here, and the callers simply return.
    connect_to_corona_database();
    if (optoplex_corona_access_form && optoplex_corona_access_form->connected())
        return true;
    show_message(QStringLiteral("No connection to the Optoplex Corona database: enter its connection string in the "
                                "database window (Import, \"Import all spectra from Zeiss Corona database\") first."));
    return false;
}

void TKELDO_98_main::export_measured_spectra_to_Zeiss_corona_database()
{
    if (!corona_database_connected())
        return;
    // Runs only with a connection. The sample index, the position index and the coordinates are
    // read at the time of the export and go along with the spectra.
    the_spectra->export_measured_spectra_to_optoplex_corona_database(get_sample_index(), get_position_index(), sample_x,
                                                                      sample_y, QStringLiteral("---"));
}

void TKELDO_98_main::export_simulated_spectra_to_Zeiss_corona_database()
{
    if (!corona_database_connected())
        return;
    the_spectra->export_simulated_spectra_to_optoplex_corona_database(get_sample_index(), get_position_index(),
                                                                       sample_x, sample_y, QStringLiteral("---"));
}
