/*
 * Turns the inherited word-table editor into a list of FTP sites, one site per row, and runs
 * transfers with the selected row. That row, word_index, is the state shared by find_cloud_file,
 * the getters and the transfers. The constructor starts from the title row and replaces it by the
 * stored table if there is one; done writes it back. The two buttons store pending edits and call
 * the main window in my_boss, whose download or upload then comes back to this dialog for the FTP
 * part. The process-wide instance is created and released by the functions at the end.
 */
#include "engine/cloud_access_dialog.h"

#include "engine/keldo_98_main.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/owner_only_files.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/temporary_file_writing.h"
#include "platform/internet/ftp_download_halvik.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

std::unique_ptr<Tcloud_access_dialog> cloud_access_dialog;

namespace {
namespace cloud_access_unit {

// Indices into a table row, in the order of title_row, whose first cell is empty. A stored table
// uses the same positions, so moving a column here would misread it.
enum column : int32_t { website_column = 1, user_column = 2, password_column = 3, filename_column = 4 };

const QStringList title_row{QString(),
                            QStringLiteral("Website"),
                            QStringLiteral("User"),
                            QStringLiteral("Password"),
                            QStringLiteral("Filename"),
                            QStringLiteral("Comment"),
                            QStringLiteral("Date")};

const QString no_owner = QStringLiteral("The cloud access dialog was not opened by a main window: there is no "
                                        "configuration to download into or to upload.");

}  // namespace cloud_access_unit
}  // namespace

Tcloud_access_dialog::Tcloud_access_dialog(QWidget* owner)
    : Tlanguage_editor_form(owner),
      download_button(new QPushButton(QStringLiteral("Download this configuration, replacing the current content"),
                                      this)),
      Button12(new QPushButton(QStringLiteral("Upload the current configuration, replacing the file in the cloud"),
                               this))
{
    using namespace cloud_access_unit;
    new_language_button->hide();
    translation_test_button->hide();
    save_question = false;
    setWindowTitle(QStringLiteral("Websites"));
    title_label->setText(QStringLiteral("Configuration files for download and upload"));
    // In a Qt dialog, Enter can trigger an auto-default button, which here would start a transfer
    // that replaces a configuration.
    for (QPushButton* button : {download_button, Button12})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(download_button);
    buttons->addWidget(Button12);
    buttons->addStretch(1);
    if (auto* rows = qobject_cast<QVBoxLayout*>(layout()))
        rows->insertLayout(1, buttons);
    connect(download_button, &QPushButton::clicked, this, &Tcloud_access_dialog::download_buttonClick);
    connect(Button12, &QPushButton::clicked, this, &Tcloud_access_dialog::Button12Click);

    sprachen& table = words();
    // The list and its two counts are separate fields and have to agree: one row of seven cells,
    // the titles.
    table.meine_liste = {title_row};
    table.anzahl_sprachen = int32_t(title_row.size());
    table.anzahl_vokabeln = 1;
    if (QFile::exists(local_path(websites_file()))) {
        keep_owner_only(websites_file());
        table.load_from_file(websites_file());
    }
    word_index = 0;
    refresh_display();
}

QString Tcloud_access_dialog::websites_file()
{
    return file_in_application_directory(QStringLiteral("websites.bin"));
}

bool Tcloud_access_dialog::secret_column(int32_t table_column) const
{
    return table_column == cloud_access_unit::password_column;
}

void Tcloud_access_dialog::FormClose()
{
    if (!write_file_through_temporary(websites_file(), words().file_bytes(), owner_only_mode))
        show_error_message(QStringLiteral("Error: The word list could not be saved to ") + websites_file());
}

// The order matters: the pending edits go into the table, FormClose writes the table, and only
// then does the base class close the dialog. A failed write is reported but does not stop the
// closing.
void Tcloud_access_dialog::done(int result)
{
    save_vocabulary();
    FormClose();
    Tlanguage_editor_form::done(result);
}

// Selects the row in which all four texts match exactly, or appends one. A known site with a
// changed password therefore gets a new row, and the old row stays as it was.
void Tcloud_access_dialog::find_cloud_file(const QString& website, const QString& user, const QString& file_name,
                                           const QString& password)
{
    using namespace cloud_access_unit;
    sprachen& table = words();
    for (int32_t row = 0; row < table.anzahl_vokabeln; ++row) {
        if (table.wort(row, website_column) == website && table.wort(row, user_column) == user &&
            table.wort(row, password_column) == password && table.wort(row, filename_column) == file_name) {
            word_index = row;
            refresh_display();
            return;
        }
    }
    table.anzahl_vokabeln_plus();
    vokabel& added = table.meine_liste.back();
    // The file name is the highest column written below, so the row needs at least 4 + 1 = 5
    // cells.
    if (added.size() <= filename_column)
        added.resize(filename_column + 1);
    added[website_column] = website;
    added[user_column] = user;
    added[password_column] = password;
    added[filename_column] = file_name;
    word_index = table.anzahl_vokabeln - 1;
    refresh_display();
}

// The cast gives null for an opener of another type; the buttons then show a message instead of
// transferring.
void Tcloud_access_dialog::show_sites(QWidget* opener)
{
    my_boss = dynamic_cast<TKELDO_98_main*>(opener);
    run_modal(*this);
}

// Reads the table and not the edit fields, so unsaved typing is not seen until save_vocabulary has
// run.
QString Tcloud_access_dialog::selected(int32_t column)
{
    return words().wort(word_index, column);
}

QString Tcloud_access_dialog::selected_website()
{
    return selected(cloud_access_unit::website_column);
}

QString Tcloud_access_dialog::selected_user()
{
    return selected(cloud_access_unit::user_column);
}

QString Tcloud_access_dialog::selected_password()
{
    return selected(cloud_access_unit::password_column);
}

QString Tcloud_access_dialog::selected_filename()
{
    return selected(cloud_access_unit::filename_column);
}

bool Tcloud_access_dialog::ftp_download(const QString& local_file)
{
    return ftp_download_general(selected_website(), selected_user(), selected_password(), local_file,
                                selected_filename());
}

bool Tcloud_access_dialog::ftp_upload(const QString& local_file)
{
    // The password comes last here but before the local file in ftp_download_general. All
    // arguments are QString, so a swapped pair would still compile.
    return ftp_upload_general(selected_website(), selected_user(), local_file, selected_filename(),
                              selected_password());
}

bool Tcloud_access_dialog::ftp_upload_general(const QString& website, const QString& user, const QString& local_file,
                                              const QString& remote_file, const QString& password)
{
    // Without the leading :: the name would find this member again and the call would recurse
    // without end.
    return ::ftp_upload_general(website, user, local_file, remote_file, password);
}

void Tcloud_access_dialog::download_buttonClick()
{
    save_vocabulary();
    if (my_boss)
        my_boss->download_configuration();
    else
        show_message(cloud_access_unit::no_owner);
}

void Tcloud_access_dialog::Button12Click()
{
    save_vocabulary();
    if (my_boss)
        my_boss->upload_configuration();
    else
        show_message(cloud_access_unit::no_owner);
}

void create_cloud_access_dialog()
{
    cloud_access_dialog = std::make_unique<Tcloud_access_dialog>();
    the_cloud_sites = cloud_access_dialog.get();
}

void release_cloud_access_dialog()
{
    // Cleared before the dialog is destroyed, because this plain pointer does not own it and would
    // be left dangling.
    the_cloud_sites = nullptr;
    cloud_access_dialog.reset();
}
