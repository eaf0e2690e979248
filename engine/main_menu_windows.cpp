// The main menu's windows, view elements and boards, the separate tool programs of the program
// folder, and the help files and manual pages.

#include "engine/keldo_98_main.h"

#include "engine/external_main_view.h"
#include "engine/password_files.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/shell.h"
#include "foundation/user_dialogs.h"
#include "objects/data_factory.h"
#include "objects/nv_generic_list.h"
#include "objects/object_form.h"
#include "spectra/distribution_list.h"
#include "spectra/optoplex_sql_access_form.h"
#include "views/batch_control_window.h"
#include "views/generic_view.h"
#include "views/views_list.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

// Fills the menus the caller passes in, adds further ones to the menu bar, and holds the handlers
// behind their entries. An entry runs a small lambda that calls one member function, so the
// handlers can also be called from elsewhere. The external view and the data factory window are
// created at the first click, kept in a member and merely shown again later. Tools and the
// graphics help are looked up in the program folder at the moment of the click, so a missing file
// leads to a message and not to a missing entry.
void TKELDO_98_main::create_window_menus(QMenu& lists, QMenu& fit_sets, QMenu& actions, QMenu& help)
{
    // The parameter is auto because each lambda passed in has a type of its own. Passing this as
    // the context object ties the connection to the main window: Qt cuts it when the window is
    // destroyed, so no entry can call into a dead object.
    const auto entry = [this](QMenu& menu, const QString& caption, auto operation) {
        menu.addAction(caption, this, operation);
    };
    lists.addSeparator();
    entry(lists, QStringLiteral("Distributions"), [this] { Distributions1Click(); });
    entry(lists, QStringLiteral("Spectrometers"), [this] { Spectrometers1Click(); });
    entry(fit_sets, QStringLiteral("Show pool"), [this] { show_fp_set_pool(); });

    entry(actions, QStringLiteral("Show batch control"), [this] { Showbatchcontrol1Click(); });
    // addMenu() with a text creates the submenu and leaves it owned by its parent menu, so the
    // QMenu pointers in this function are never deleted here.
    QMenu* spectra = actions.addMenu(QStringLiteral("Spectra"));
    entry(*spectra, QStringLiteral("Show spectra windows"), [this] { show_spectra(); });
    entry(*spectra, QStringLiteral("Hide spectra windows"), [this] { hide_spectra(); });
    entry(*spectra, QStringLiteral("Arrange spectra windows and layer stacks"),
          [this] { arrange_spectra_windows_and_layer_stacks(); });
    QMenu* view = actions.addMenu(QStringLiteral("View"));
    entry(*view, QStringLiteral("Open external view"), [this] { Openexternalview1Click(); });
    entry(*view, QStringLiteral("Repair current view"), [this] { Repaircurrentview1Click(); });
    entry(*view, QStringLiteral("Add workbook display (columns)"), [this] { workbookdisplaycolumns1Click(); });
    entry(*view, QStringLiteral("Add workbook display (rows)"), [this] { workbookdisplayrows1Click(); });
    entry(*view, QStringLiteral("Add text line"), [this] { text1Click(); });
    entry(actions, QStringLiteral("Recover script execution"), [this] { recover_script_execution(); });

    // The menus made from here on are appended to the bar, so the order of these blocks is their
    // order from left to right after the menus already there.
    QMenu* board = MainMenu1->addMenu(QStringLiteral("Message board"));
    entry(*board, QStringLiteral("Show"), [this] { Show2Click(); });
    entry(*board, QStringLiteral("Hide"), [this] { Hide1Click(); });
    entry(*board, QStringLiteral("Show error messages"), [this] { Showerrormessages1Click(); });

    QMenu* password = MainMenu1->addMenu(QStringLiteral("Password"));
    QMenu* devuriraded = password->addMenu(QStringLiteral("DevuRiraded SQL data access"));
    entry(*devuriraded, QStringLiteral("Show SQL table"), [this] { ShowSQLtable1Click(); });

    QMenu* tools = MainMenu1->addMenu(QStringLiteral("Tools"));
    entry(*tools, QStringLiteral("Collect"), [this] { start_tool(collect_program); });
    entry(*tools, QStringLiteral("Convert"), [this] { start_tool(convert_program); });
    entry(*tools, QStringLiteral("Permivo"), [this] { start_tool(permivo_program); });
    entry(*tools, QStringLiteral("Data Factory"), [this] { DataFactory1Click(); });

    help.addSeparator();
    entry(help, QStringLiteral("Graphics help"), [this] { Graphicshelp1Click(); });
    entry(help, QStringLiteral("KELDO online manual (internet connection required)"),
          [this] { open_web_page(keldo_manual_address); });
    entry(help, QStringLiteral("ZUNA online manual (internet connection required)"),
          [this] { open_web_page(zuna_manual_address); });
    entry(help, QStringLiteral("Things to read ... (internet connection required)"),
          [this] { open_web_page(reading_list_address); });
}

// ---- Windows of the engine ----

void TKELDO_98_main::Distributions1Click()
{
    // The password is checked at every click, not once per session by this code; when
    // check_password() returns false the click ends without a window. The spectrometers list is
    // guarded by the same password.
    if (check_password(keldo_password))
        distributions->show_in_new_window();
}

void TKELDO_98_main::Spectrometers1Click()
{
    if (check_password(keldo_password))
        the_spectrometers_list->show_in_new_window();
}

void TKELDO_98_main::Showbatchcontrol1Click()
{
    // The batch window takes its search folder from the current configuration whenever it searches
    // (batch_configuration_folder).
    apply_border_style(*the_batch_control, border_style::sizeable);
    the_batch_control->show();
    the_batch_control->raise();
}

void TKELDO_98_main::Openexternalview1Click()
{
    // Only the first opening creates the window and hands it the drawing callback. Later openings
    // reuse both, so the callback must stay valid as long as the window does; it captures nothing
    // but this.
    if (!external_main_view)
        external_main_view = new Texternal_main_view(this, [this](QImage& picture) {
            // While a configuration is being loaded the picture is returned as it came in, and the
            // views are not drawn from half-loaded data.
            if (loading_configuration)
                return;
            // The mouse on the main view reads the pixel factors of the main view's picture.
            const float main_x = pixel_factor_x;
            const float main_y = pixel_factor_y;
            external_view_update(picture);
            pixel_factor_x = main_x;
            pixel_factor_y = main_y;
        });
    external_main_view->show();
    external_main_view->raise();
    update_plot();
}

void TKELDO_98_main::update_external_main_view()
{
    // The pointer is null until the external view has been opened for the first time, so callers
    // may call this at any time without asking first.
    if (external_main_view)
        external_main_view->redraw();
}

void TKELDO_98_main::Repaircurrentview1Click()
{
    views->repair();
    update_plot();
}

void TKELDO_98_main::workbookdisplaycolumns1Click()
{
    views->add_view_object(QStringLiteral("Workbook graph (columns)"));
}

void TKELDO_98_main::workbookdisplayrows1Click()
{
    views->add_view_object(QStringLiteral("Workbook graph (rows)"));
    update_plot();
}

void TKELDO_98_main::text1Click()
{
    views->add_view_object(QStringLiteral("Text view"));
    update_plot();
}

void TKELDO_98_main::Show2Click()
{
    // Showing makes sure there is a board before the pointer is used. Hiding, below, tests the
    // pointer instead, because a board that does not exist yet need not be created just to be
    // hidden.
    create_message_board();
    message_board->show();
    message_board->raise();
}

void TKELDO_98_main::Hide1Click()
{
    if (message_board)
        message_board->hide();
}

void TKELDO_98_main::Showerrormessages1Click()
{
    // The list is asked for first so that an empty one gives a plain answer instead of an error
    // display with nothing in it.
    if (error_messages_get_all_messages().isEmpty())
        show_message(QStringLiteral("There are no error messages."));
    else
        error_messages_show_messages();
}

void TKELDO_98_main::ShowSQLtable1Click()
{
    Toptoplex_sql_access_form& window = devuriraded_window();
    window.show();
    window.raise();
}

// ---- Tools ----

void TKELDO_98_main::start_tool(const QString& file_name)
{
    // Folder and name are simply joined, so the folder has to end in a separator: without one, a
    // folder "bin" and a tool "tool.exe" would give "bintool.exe".
    const QString program = check_path_for_backslash(program_folder()) + file_name;
    // A blank name would leave only the folder's path, so it is turned away before the disk is
    // asked. local_path() serves the Qt file test only; shell_open() below gets the path in its
    // unconverted form.
    if (file_name.trimmed().isEmpty() || !QFileInfo(local_path(program)).isFile()) {
        show_message(QStringLiteral("Tool ") + file_name + QStringLiteral(" not found in program directory!"));
        return;
    }
    // Reached only when the file exists, so this message tells a failed start apart from a missing
    // program.
    if (!shell_open(program))
        show_message(QStringLiteral("Tool ") + file_name + QStringLiteral(" could not be started."));
}

void TKELDO_98_main::DataFactory1Click()
{
    if (!data_factory)
        data_factory = new Ty_field1(this);
    data_factory->show();
    data_factory->raise();
}

// ---- Help ----

bool TKELDO_98_main::help_file_present(const QString& file) const
{
    // The file must exist and hold at least one byte. Existence is tested first because
    // QFileInfo::size() also gives 0 for a missing file, which would then be reported as empty.
    // Either failure has already been shown to the user when false is returned, so the caller just
    // leaves.
    const QFileInfo info(local_path(file));
    if (!info.isFile()) {
        show_message(QStringLiteral("Help file ") + file + QStringLiteral(" not found."));
        return false;
    }
    if (info.size() == 0) {
        show_message(QStringLiteral("Help file ") + file + QStringLiteral(" is empty."));
        return false;
    }
    return true;
}

void TKELDO_98_main::Graphicshelp1Click()
{
    const QString file = check_path_for_backslash(program_folder()) + QStringLiteral("graphics.hlp");
    if (!help_file_present(file))
        return;
    // Set only after the check, so a missing or empty file leaves the previous help file in place.
    // It has to come before the next call, which is given no file name.
    application_help_file = file;
    show_application_help(0);
}
