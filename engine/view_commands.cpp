// The view command queue: view elements leave one command text for the window when they are
// clicked, and the window runs it right after the click. Three of the commands step through the
// presentation pages, which belong here with their buttons and page list.

#include "engine/keldo_98_main.h"

#include "engine/config_db_window.h"
#include "engine/password_files.h"
#include "views/views_list.h"

#include "foundation/folders.h"
#include "foundation/shell.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {
namespace view_commands_unit {

// The prefix ends in its blank, so the file name starts right at its size: "Load a.cfg" has its
// name from index 5. The SQL prefix below has no blank, so one is added to its size there: in
// "SQL_load a.cfg" the name starts at 8 + 1 = 9.
const QString load_prefix = QStringLiteral("Load ");
const QString sql_load_prefix = QStringLiteral("SQL_load");
const QString shell_prefix = QStringLiteral("Shellexecute ");

}  // namespace view_commands_unit
}  // namespace

// Compares the command text case by case. A text that matches no branch does nothing and is
// cleared like the others.
void TKELDO_98_main::process_view_command()
{
    using namespace view_commands_unit;
    // The branches work on a copy, so an action that changes view_command while it runs cannot
    // alter the name cut out further down.
    const QString command = view_command;
    if (command == QStringLiteral("Automation")) {
        toggle_automation_timer();
    } else if (command == QStringLiteral("Animation")) {
        Repeatparameteranimation1Click();
    } else if (command == QStringLiteral("Variation")) {
        Repeatparametervariation1Click();
    } else if (command == QStringLiteral("Fluctuation")) {
        Repeatparameterfluctuation1Click();
    } else if (command == QStringLiteral("Next presentation page")) {
        presentation_nextClick();
    } else if (command == QStringLiteral("Previous presentation page")) {
        presentation_previousClick();
    } else if (command == QStringLiteral("Presentation start")) {
        presentation_start();
    } else if (command == QStringLiteral("Acquire")) {
        acquire_spectra();
    } else if (command == QStringLiteral("Start button action")) {
        // One button for both directions: global_fitting decides whether the click stops the
        // running fit or starts one.
        if (global_fitting)
            global_stop();
        else
            global_start();
    } else if (command.startsWith(load_prefix) || command.startsWith(sql_load_prefix)) {
        const bool from_database = command.startsWith(sql_load_prefix);
        const qsizetype name_start = from_database ? sql_load_prefix.size() + 1 : load_prefix.size();
        // A bare prefix, with no name behind it, is passed over without a message.
        if (command.size() > name_start) {
            const QString file_name = command.mid(name_start);
            if (from_database) {
                // The SQL window's temporary copy: loaded when it is there, then removed.
                const QString file = configuration_file_of_command(file_name);
                // The record is taken over only after a successful load. This fills
                // view_command_info, which becomes the window title below.
                if (!file.isEmpty() && load_configuration_of_command(file))
                    take_over_sql_record();
                // The copy is removed whether or not it could be loaded. An empty path means it
                // was not found, so there is nothing to remove.
                if (!file.isEmpty())
                    QFile::remove(local_path(file));
            } else if (configuration_file_of_command(file_name).isEmpty()) {
                OpenDialog1.take(file_name);
                show_message(QStringLiteral("Error: the wanted configuration file \n\r") + file_name +
                             QStringLiteral("\n\rcould not be found."));
            } else {
                // The path as found on disk is loaded, not the name as the command spelled it.
                load_configuration_of_command(configuration_file_of_command(file_name));
            }
            // This has to follow the load: its history_snapshot sets the title to the application
            // name and file, which would otherwise replace this one.
            if (!view_command_info.isEmpty()) {
                setWindowTitle(view_command_info);
                view_command_info.clear();
            }
        }
    } else if (command.startsWith(shell_prefix)) {
        // The prefix alone has exactly prefix size; with even one more character the rest goes to
        // shell_open.
        if (command.size() <= shell_prefix.size())
            show_message(QStringLiteral("Error processing the command below:\n\r") + command);
        else
            shell_open(command.mid(shell_prefix.size()));
    }
    // Clearing makes a command run once: a second call finds an empty text, which matches no
    // branch. Parameter and info go with it, so that the next command does not inherit them.
    view_command.clear();
    view_command_parameter.clear();
    view_command_info.clear();
}

void TKELDO_98_main::set_presentation_path_refers_to(bool database, bool website)
{
    presentation_path_refers_to_database = database;
    presentation_path_refers_to_website = website;
}

// The four values are stored before set_download_caption runs, and the title is read after it, so
// the caller gets the caption as it then stands.
QString TKELDO_98_main::take_ftp_download(const QString& website, const QString& user, const QString& password,
                                          const QString& file_name)
{
    ftp_last_website = website;
    ftp_last_user = user;
    ftp_last_password = password;
    ftp_last_filename = file_name;
    set_download_caption();
    return windowTitle();
}

void TKELDO_98_main::select_view_page(const QString& caption)
{
    views->select_view(caption);
}

bool TKELDO_98_main::password_passes(const QString& stored_password)
{
    return check_password(stored_password);
}

// An empty result means "not there" to the callers. A folder of that name counts as not there too,
// since isFile is false for it.
QString TKELDO_98_main::configuration_file_of_command(const QString& file_name)
{
    const QString found = path_with_existing_case(file_name);
    return QFileInfo(found).isFile() ? found : QString();
}

// load_configuration takes its file from OpenDialog1, so the name is set first. The script
// question is switched on until this method returns, on either path, and then gets its former
// value back. A failed load leaves no snapshot and so no undo step.
bool TKELDO_98_main::load_configuration_of_command(const QString& file_name)
{
    OpenDialog1.take(file_name);
    const QScopedValueRollback asking(load_asks_before_scripts, true);
    const bool loaded = load_configuration();
    if (loaded)
        history_snapshot();
    return loaded;
}

// Refused when the database window does not exist, is of another type or has no current record;
// the sql_database fields then keep their values.
void TKELDO_98_main::take_over_sql_record()
{
    auto* database = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    if (!database || database->current_configuration().isEmpty()) {
        refuse(QStringLiteral("Taking over the configuration record of the SQL database"));
        return;
    }
    take_over_sql_record(database->current_configuration());
}

// Copies the record's fields into the window. A column the record lacks gives an empty text, or 0
// for idx, because QSqlRecord returns an invalid value for it.
void TKELDO_98_main::take_over_sql_record(const QSqlRecord& record)
{
    const auto text = [&](const char* field) { return record.value(QString::fromLatin1(field)).toString(); };
    view_command_info = application_name() + QStringLiteral("   SQL import: ") + text("filename");
    sql_database_name = text("filename");
    sql_database_description = text("description");
    sql_database_tags = text("tag");
    sql_database_materials = text("material");
    database_configuration_idx = record.value(QStringLiteral("idx")).toInt();
}

// ---- Presentation pages ----

void TKELDO_98_main::Showpresentation1Click()
{
    // An empty answer leaves the former folder and page list untouched.
    const QString chosen = BrowseForFolder(QStringLiteral("Select presentation folder"), presentation_path, false);
    if (chosen.isEmpty())
        return;
    presentation_path = chosen;
    for (QWidget* control : std::initializer_list<QWidget*>{presentation_previous, presentation_pages, presentation_next})
        control->show();
    Onresize();
    QStringList pages;
    load_string_list(check_path_for_backslash(presentation_path) + QStringLiteral("the_show.txt"), pages);
    presentation_pages->clear();
    presentation_pages->addItems(pages);
    // Index -1 stands for no selection and is needed for an empty list, which has no page 0.
    presentation_pages->setCurrentIndex(pages.isEmpty() ? -1 : 0);
    update_presentation();
}

void TKELDO_98_main::presentation_start()
{
    presentation_pages->setCurrentIndex(presentation_pages->count() > 0 ? 0 : -1);
    update_presentation();
}

// last_presentation_index keeps the page being left. With three pages, index 2 is not below 3 - 1,
// so the last page stays; an empty list (-1 against -1) stays as well. The presentation is updated
// even when the index did not move.
void TKELDO_98_main::presentation_nextClick()
{
    last_presentation_index = presentation_pages->currentIndex();
    if (last_presentation_index < presentation_pages->count() - 1)
        presentation_pages->setCurrentIndex(last_presentation_index + 1);
    update_presentation();
}

// The counterpart of presentation_nextClick: page 0 and the empty list stay where they are,
// without wrapping round to the end.
void TKELDO_98_main::presentation_previousClick()
{
    last_presentation_index = presentation_pages->currentIndex();
    if (last_presentation_index > 0)
        presentation_pages->setCurrentIndex(last_presentation_index - 1);
    update_presentation();
}

void TKELDO_98_main::presentation_pagesChange()
{
    update_presentation();
}

// The window is made on the first call, with this window as its parent, and reused afterwards. The
// ADO settings are entered only then, while the eight editors below are refilled on each call,
// replacing what was typed into them.
Tconfig_db_window& TKELDO_98_main::generate_sql_database_window()
{
    if (!sql_database_window_) {
        sql_database_window_ = new Tconfig_db_window(this);
        sql_database_window_->ado_connection_string_editor->set_connection_string(ado_connection_string);
        sql_database_window_->ado_default_database_editor->setText(ado_default_database);
        sql_database_window_->ADO_results_query.set_statement(ado_results_query);
    }
    Tconfig_db_window& database = *sql_database_window_;
    // The order is that of mysql_settings_: server, user, password and database at 0 to 3, the
    // second set at 4 to 7. Moving an editor here would put settings into the wrong field.
    QLineEdit* const editors[] = {database.server_editor,  database.user_editor,  database.password_editor,
                                  database.database_editor, database.server2_editor, database.user2_editor,
                                  database.password2_editor, database.database2_editor};
    for (qsizetype k = 0; k < qsizetype(std::size(editors)); ++k)
        editors[k]->setText(mysql_settings_.value(k));
    return database;
}

bool TKELDO_98_main::load_sql_database_configuration_by_index(int32_t index)
{
    auto* database = dynamic_cast<Tconfig_db_window*>(MySQL_database_window);
    if (!database || !database->select_configuration(index))
        return false;
    // Asked before load_from_record, so that the choice below rests on the connection the record
    // was selected through.
    const bool mysql = database->mysql_connected();
    if (!database->load_from_record(*this))
        return false;
    if (mysql)
        return true;
    // On SQL Server the view command loads the copy, takes over the record and removes the copy.
    process_view_command();
    // process_view_command returns nothing, so the result is read from the idx that
    // take_over_sql_record copies out of the record.
    return database_configuration_idx == index;
}
