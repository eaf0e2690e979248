#pragma once

// The cloud access dialog ("Websites"): the language editor on the table of FTP sites, users,
// passwords and file names kept in "websites.bin" in the per-user folder (passwords as entered,
// the file readable by its owner only from its first byte on, the passwords never shown in clear),
// with the FTP download and upload of the selected row's file and the two buttons that move the
// owning main window's configuration to or from that site. One exists per process, from start-up to
// the end.

#include "foundation/language_editor_form.h"
#include "views/cloud_sites.h"

#include <memory>

class QPushButton;
class TKELDO_98_main;

class Tcloud_access_dialog : public Tlanguage_editor_form, public cloud_sites {
    Q_OBJECT

public:
    // The table from "websites.bin", or the title row alone without it.
    explicit Tcloud_access_dialog(QWidget* owner = nullptr);

    // The main window that opened the dialog; the buttons act on it.
    TKELDO_98_main* my_boss = nullptr;
    QPushButton* download_button;
    QPushButton* Button12;

    // Writes the table to "websites.bin" (mode 0600 from the start, through a temporary name).
    void FormClose();

    void find_cloud_file(const QString& website, const QString& user, const QString& file_name,
                         const QString& password) override;
    // my_boss becomes the opener when it is an engine main window.
    void show_sites(QWidget* opener) override;
    QString selected_website() override;
    QString selected_user() override;
    QString selected_password() override;
    QString selected_filename() override;
    // The selected row's file from its site into the local file, which must not exist yet.
    bool ftp_download(const QString& local_file);
    // The local file onto the selected row's site under its file name.
    bool ftp_upload(const QString& local_file);
    bool ftp_upload_general(const QString& website, const QString& user, const QString& local_file,
                            const QString& remote_file, const QString& password);
    // The owning main window's download and upload; refused without one.
    void download_buttonClick();
    void Button12Click();

    // "websites.bin" in the per-user folder.
    static QString websites_file();

    // The passwords.
    bool secret_column(int32_t table_column) const override;

protected:
    // Closing the dialog saves the table.
    void done(int result) override;

private:
    QString selected(int32_t column);
};

// The dialog of the process; null before create_cloud_access_dialog and after its release.
extern std::unique_ptr<Tcloud_access_dialog> cloud_access_dialog;
void create_cloud_access_dialog();
void release_cloud_access_dialog();
