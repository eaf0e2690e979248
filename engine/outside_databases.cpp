// The engine main window's ways to the DevuRiraded and Corona databases: the table of DevuRiraded
// spectrum names, the windows made on first use, and the searches by LoadId, whose text is bound
// as a value of the statement.

#include "engine/keldo_98_main.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/spectra_list.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

namespace {
namespace outside_databases_unit {

// Runs the action once, when the window is hidden next (not when the system hides it with its
// minimised owner).
class on_next_hide : public QObject {
public:
    on_next_hide(QWidget& window, std::function<void()> action) : QObject(&window), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous()) {
            static_cast<QWidget*>(watched)->setWindowModality(Qt::NonModal);
            watched->removeEventFilter(this);
            const std::function<void()> action = std::move(action_);
            deleteLater();
            if (action)
                action();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// Shows the window modal to the application; the action runs when the user has closed it.
void show_database_window_modally(QWidget& window, std::function<void()> after = {})
{
    window.installEventFilter(new on_next_hide(window, std::move(after)));
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
}

// The process-wide database window, made with the engine window as owner when there is none.
template <class Window>
Window& database_window(Window*& global, TKELDO_98_main& owner, bool* made = nullptr)
{
    if (made)
        *made = !global;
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
    const int32_t row = table.get_index(engine_name, 1);
    if (row >= 0) {
        table.meine_liste[static_cast<size_t>(row)][0] = devuriraded_name;
    } else {
        // A name the table holds already keeps its row, which takes the engine name.
        table.new_word(devuriraded_name);
        const int32_t named = table.get_index(devuriraded_name, 0);
        vokabel& entry = table.meine_liste[static_cast<size_t>(named)];
        while (entry.size() < 2)
            entry.append(QString());
        entry[1] = engine_name;
    }
    table.save_to_file(devuriraded_translation_file());
}

Toptoplex_sql_access_form& TKELDO_98_main::devuriraded_window(bool with_default_connection)
{
    bool made = false;
    Toptoplex_sql_access_form& window = database_window(optoplex_sql_access_form, *this, &made);
    if (made && with_default_connection)
        window.connection_string_editor->setText(devuriraded_default_connection_string);
    return window;
}

QString TKELDO_98_main::optoplex_corona_connection_string()
{
    return devuriraded_window(false).connection_string_editor->text();
}

void TKELDO_98_main::set_optoplex_corona_connection_string(const QString& text)
{
    devuriraded_window(false).connection_string_editor->setText(text);
}

void TKELDO_98_main::show_devuriraded_window_modally()
{
    Toptoplex_sql_access_form& window = devuriraded_window();
    const QPointer<TKELDO_98_main> self(this);
    show_database_window_modally(window, [self, &window] {
        // Nothing when the window is hidden because it, or this window, is being deleted.
        if (!self || optoplex_sql_access_form != &window)
            return;
        TKELDO_98_main* const me = self.data();
        devuriraded_default_connection_string = window.connection_string_editor->text();
        me->update_data();
        me->update_plot();
    });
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
    thin_process_connect();
    Toptoplex_sql_access_form& window = devuriraded_window();
    const QString statement = QStringLiteral("select * from spectra") + sql_line_break +
                              QStringLiteral("where LoadId like ?") + sql_line_break + QStringLiteral("order by timestamp");
    const QString pattern = u'%' + sample_description() + u'%';
    window.sql_command_editor->setPlainText(statement);
    show_message(statement + QStringLiteral("  [LoadId like '") + pattern + QStringLiteral("']"));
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
    set_sample_description(answer);
    const QString statement = QStringLiteral("Select * from spectra where LoadId like ?");
    window.sql_command_editor->setPlainText(statement);
    window.run_statement(statement, {u'%' + answer + u'%'});
    show_devuriraded_window_modally();
}

void TKELDO_98_main::connect_to_corona_database()
{
    database_window(optoplex_corona_access_form, *this).connect_to_corona();
}

void TKELDO_98_main::import_all_spectra_from_Zeiss_corona_database()
{
    connect_to_corona_database();
    show_database_window_modally(*optoplex_corona_access_form);
}

bool TKELDO_98_main::corona_database_connected()
{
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
