// The File menu's commands on the database folder and the configuration (an empty one, the current
// one again, measured data and the spectrum-name table dropped), what the window does when it closes,
// and the client panel's clicks and resizes.

#include "engine/keldo_98_main.h"

#include "foundation/database_folder.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "objects/model_flags.h"
#include "spectra/spectra_list.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>

// Commands on the database folder, the configuration and the measured data are hung into the File
// menu, each action calling the method that does the work. Choosing a database checks the folder,
// offers to create missing subfolders, switches to it and then notes it for the next start.
// Closing the window winds the work down in a fixed order: connections are written, the fit and
// the timer stop, objects are cleaned up, and the settings are saved last.
void TKELDO_98_main::create_database_menus()
{
    // The commands go above the recent files.
    QAction* before = nullptr;
    // Without an action of this name, before stays null and Qt appends the new entries at the end
    // of the menu.
    for (QAction* action : File1->actions())
        if (action->objectName() == QStringLiteral("before_old_filenames"))
            before = action;
    // The window is both parent and receiver, so the actions and their connections end with it.
    const auto entry = [this, before](const QString& caption, auto operation) {
        auto* item = new QAction(caption, this);
        File1->insertAction(before, item);
        connect(item, &QAction::triggered, this, operation);
    };
    entry(QStringLiteral("Reload configuration"), [this] { Reloadconfiguration1Click(); });
    File1->insertSeparator(before);
    entry(QStringLiteral("Select database"), [this] { Database1Click(); });
    entry(QStringLiteral("Delete all measurements"), [this] { Deleteallmeasurements1Click(); });
    entry(QStringLiteral("Delete translation table for spectrum names"),
          [this] { Deletetranslationtableforspectrumnames1Click(); });
}

bool TKELDO_98_main::select_database()
{
    const QString folder = dialogs().folder_name(QStringLiteral("Select database"), database_path);
    // An empty name means that no folder was chosen; the database in use stays.
    if (folder.isEmpty())
        return false;
    if (!is_database_folder(folder)) {
        // Names one missing subfolder for the question: materials, unless that one exists, in
        // which case it must be coatings. Both are offered for creation either way.
        QString missing = check_path_for_backslash(folder) + QStringLiteral("materials");
        if (QFileInfo(local_path(missing)).isDir())
            missing = check_path_for_backslash(folder) + QStringLiteral("coatings");
        const QString question = QStringLiteral("Incorrect database structure\n\rSubfolder ") + missing
                                 + QStringLiteral(" not found.\n\rCreate the subfolders materials and coatings in ")
                                 + folder + QStringLiteral("?");
        if (dialogs().message_box(question, QStringLiteral("Select database"), dialog_buttons::yes_no,
                                  dialog_icon::question)
            != dialog_answer::yes)
            return false;
        if (!create_database_folder(folder)) {
            show_message(QStringLiteral("The subfolders materials and coatings could not be created in ") + folder
                         + u'.');
            return false;
        }
    }
    // The new folder takes effect before it is remembered. A false result after this point
    // therefore means only that the next start will not know it; this session already uses it.
    database_path = folder;
    update_database_path();
    if (!remember_database_folder(folder)) {
        show_message(QStringLiteral("The database folder could not be remembered for the next start: ")
                     + remembered_database_file() + QStringLiteral(" cannot be written."));
        return false;
    }
    return true;
}

void TKELDO_98_main::Emptyconfiguration1Click()
{
    ask_and_load(check_path_for_backslash(program_folder()) + QStringLiteral("new.kq2"));
}

void TKELDO_98_main::Reloadconfiguration1Click()
{
    // The name still held by the open dialog decides which file is read again.
    load_configuration_chosen_by_user(OpenDialog1.file_name);
}

void TKELDO_98_main::Deleteallmeasurements1Click()
{
    the_spectra->Delete_all_measurements();
    update_plot();
}

void TKELDO_98_main::Deletetranslationtableforspectrumnames1Click()
{
    const QString file = local_path(devuriraded_translation_file());
    // A missing table counts as deleted; only a file that exists and resists removal is reported.
    if (QFileInfo::exists(file) && !QFile::remove(file))
        show_message(QStringLiteral("The translation table ") + devuriraded_translation_file() +
                     QStringLiteral(" could not be deleted."));
    // The names in memory are dropped even when the file could not be removed.
    devuriraded_nicknames.reset();
}

void TKELDO_98_main::FormClose()
{
    write_connection_files();
    // The fit is waited for, and the timer stopped, before the objects are cleaned up, so that
    // neither goes on working while they are taken down.
    stop_fit_and_wait();
    automation_timer.stop();
    display_blocked = true;
    kill_last_object();
    clean_up();
    // Taken before the settings are saved, so that the window's present state is what gets stored.
    show_program_maximized = isMaximized() ? 1 : 0;
    if (!store_default_values)
        return;
    try {
        save_default_values();
    } catch (const settings_file_error& error) {
        // Settings that cannot be saved are reported, but do not keep the window from closing.
        show_message(QString::fromStdString(error.what()));
    }
}

void TKELDO_98_main::Panel3Click()
{
    if (Image1->isHidden())
        show_last_object();
}

void TKELDO_98_main::Panel3Resize()
{
    show_last_object();
}
