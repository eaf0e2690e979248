// Configurations kept on FTP sites: the current configuration downloaded from or uploaded to the
// site selected in the cloud access dialog, always through a temporary file in the per-user folder,
// and a configuration downloaded so saved back to its site.

#include "engine/keldo_98_main.h"

#include "engine/cloud_access_dialog.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

// Remembers the site in the ftp_last_ fields only after both download and load have succeeded; on
// an earlier return they keep their former values.
void TKELDO_98_main::download_configuration()
{
    Tcloud_access_dialog* sites = cloud_access_dialog.get();
    if (!sites) {
        refuse(QStringLiteral("Cloud access"));
        return;
    }
    const wait_cursor busy;
    const QString local_file = temporary_filename_in_user_folder();
    // A failed download has told the user why.
    if (!sites->ftp_download(local_file))
        return;
    OpenDialog1.take(local_file);
    // Holds for the rest of the function and puts the former value back on return, so only this
    // load is affected.
    const QScopedValueRollback asking(load_asks_before_scripts, true);
    const bool loaded = load_configuration();
    // The temporary file goes whether or not the load succeeded, and the dialog must not keep the
    // name of a deleted file.
    QFile::remove(local_path(local_file));
    OpenDialog1.file_name.clear();
    // Only a configuration that did load is the site's: a later save puts it back there.
    if (!loaded)
        return;
    ftp_last_website = sites->selected_website();
    ftp_last_user = sites->selected_user();
    ftp_last_password = sites->selected_password();
    ftp_last_filename = sites->selected_filename();
    set_download_caption();
}

void TKELDO_98_main::upload_configuration()
{
    Tcloud_access_dialog* sites = cloud_access_dialog.get();
    if (!sites) {
        refuse(QStringLiteral("Cloud access"));
        return;
    }
    const wait_cursor busy;
    // The save is pointed at the temporary file through this dialog, so the user's own file name
    // and folder are kept here and put back at the end.
    const object_file_dialog remembered = ObjectSaveDialog;
    const QString caption = windowTitle();
    const QString local_file = temporary_filename_in_user_folder();
    ObjectSaveDialog.take(local_file);
    // A failed save skips the upload, and both failures end in the same message with the old
    // caption restored.
    const bool uploaded = save_configuration() && sites->ftp_upload(local_file);
    if (uploaded) {
        // The leading "Upload" matters: cloud_configuration recognises the window by it.
        setWindowTitle(QStringLiteral("Upload to ") + sites->selected_website() + QStringLiteral(": ") +
                       sites->selected_filename());
        ftp_last_website = sites->selected_website();
        ftp_last_user = sites->selected_user();
        ftp_last_password = sites->selected_password();
        ftp_last_filename = sites->selected_filename();
    } else {
        show_message(QStringLiteral("Upload failed!"));
        setWindowTitle(caption);
    }
    QFile::remove(local_path(local_file));
    ObjectSaveDialog.file_name = remembered.file_name;
    ObjectSaveDialog.initial_dir = remembered.initial_dir;
}

// Builds the title from the ftp_last_ fields, so they have to be set before the call.
void TKELDO_98_main::set_download_caption()
{
    setWindowTitle(QStringLiteral("Downloaded from ") + ftp_last_website + QStringLiteral("    File: ") +
                   ftp_last_filename);
}

void TKELDO_98_main::set_upload_caption()
{
    setWindowTitle(QStringLiteral("Uploaded to ") + ftp_last_website + QStringLiteral("    File: ") +
                   ftp_last_filename);
}

// The window title itself is the state tested here: "Downloaded from ...", "Upload to ..." and
// "Uploaded to ..." all count, in upper or lower case. Rewording one of those captions changes the
// answer.
bool TKELDO_98_main::cloud_configuration() const
{
    const QString caption = windowTitle().toLower();
    return caption.startsWith(QStringLiteral("download")) || caption.startsWith(QStringLiteral("upload"));
}

// Sends the configuration to the destination given by the arguments, not to the selected row. On
// success the temporary file is removed; on failure it is kept and its path shown, so the saved
// configuration can still be found.
bool TKELDO_98_main::upload_cloud_configuration(const QString& website, const QString& user,
                                                const QString& remote_file, const QString& password)
{
    Tcloud_access_dialog* sites = cloud_access_dialog.get();
    if (!sites) {
        refuse(QStringLiteral("Cloud access"));
        return false;
    }
    const QString local_file = temporary_filename(upload_directory());
    ObjectSaveDialog.take(local_file);
    const bool saved = save_configuration();
    ObjectSaveDialog.file_name.clear();
    if (saved && sites->ftp_upload_general(website, user, local_file, remote_file, password)) {
        set_upload_caption();
        QFile::remove(local_path(local_file));
        return true;
    }
    show_message(QStringLiteral("Upload failed!\n\rDestination: ") + website + QStringLiteral("\n\rFile: ") +
                 remote_file + QStringLiteral("\n\r\n\rTemporary file: ") + local_file);
    return false;
}

void TKELDO_98_main::Download1Click()
{
    // Passing this window makes it my_boss, the one the dialog's buttons act on.
    if (cloud_access_dialog)
        cloud_access_dialog->show_sites(this);
    else
        refuse(QStringLiteral("Cloud access"));
}

void TKELDO_98_main::Upload1Click()
{
    upload_configuration();
    // Taken after a failed upload too, since upload_configuration returns no result.
    history_snapshot();
}
