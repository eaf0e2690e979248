// The supervisor: the password and its file, the login and logout of the settings mode, the
// password change, and the product's operator vocabulary.

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "engine/password_files.h"
#include "foundation/file_listing.h"
#include "foundation/language_editor_form.h"
#include "foundation/modal_dialog.h"
#include "foundation/user_dialogs.h"
#include "frontend/tovra_main.h"

#include <QMenu>
#include <QTabWidget>

QString Tfrontend_tovra::password_file() const
{
    return settings_file_beside(program_file(QString()), QStringLiteral("tovra_pswd.bin"));
}

void Tfrontend_tovra::Modifyproduct1Click()
{
    if (!check_password(tovra_password)) {
        show_message(QStringLiteral("Password incorrect!"));
        return;
    }
    go_offline();
    set_supervisor_mode(true);
}

void Tfrontend_tovra::Logoutaftermodifyingproduct1Click()
{
    set_supervisor_mode(false);
}

void Tfrontend_tovra::set_supervisor_mode(bool on)
{
    for (QWidget* page : {Overview, Zoom}) {
        const int index = PageControl->indexOf(page);
        PageControl->setTabVisible(index, on);
        PageControl->setTabEnabled(index, on);
    }
    QAction* settings = menu_named(QStringLiteral("Settings"))->menuAction();
    settings->setVisible(on);
    settings->setEnabled(on);
}

void Tfrontend_tovra::Changepassword1Click()
{
    change_password(tovra_password, false);
    write_password_to_file(tovra_password, password_file());
}

void Tfrontend_tovra::Changelyrics1Click()
{
    if (product.isEmpty()) {
        show_message(QStringLiteral("Change lyrics: no product is loaded."));
        return;
    }
    const QString file = product_file(QStringLiteral("lyrics.bin"));
    Tlanguage_editor_form editor(this);
    if (exist(file))
        editor.words().load_from_file(file);
    run_modal(editor);
    // Whatever closed the editor, its table is the product's vocabulary now.
    editor.words().save_to_file(file);
    translations = std::make_unique<sprachen>();
    translations->load_from_file(file);
    // Row 0 holds the column titles: a word is any row after it.
    translate_it = translations->anzahl_vokabeln > 1;
    if (translate_it)
        translate_all();
    editor.save_question = false;
}

void Tfrontend_tovra::translate_all()
{
    // The results grid takes its titles through the vocabulary; the grids of the SQL mirror and
    // the statistics join here when they are built.
    results->update_database_display();
}
