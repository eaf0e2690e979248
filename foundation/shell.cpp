#include "foundation/shell.h"

#include "foundation/folders.h"
#include "foundation/user_dialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
namespace shell_unit {

// The picker's start folder, kept until the next call.
QString browse_start_folder;

bool open_with_desktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace shell_unit
}  // namespace

bool shell_open(const QString& path)
{
    const QString local = local_path(path);
    const QFileInfo info(local);
    if (!info.exists()) {
        // Web pages and other addresses with a scheme ("c:" is a drive, not a scheme).
        const QUrl address(path);
        return address.isValid() && address.scheme().size() > 1 && QDesktopServices::openUrl(address);
    }
    // A data file that merely carries the executable bit (as files from Windows shares often do)
    // does not start and goes to its handler instead.
    if (info.isFile() && info.isExecutable() && QProcess::startDetached(info.absoluteFilePath(), {}))
        return true;
    return shell_unit::open_with_desktop(local);
}

void start_application_in_executable_folder(const QString& file_name)
{
    const QString path = file_in_executable_directory(file_name);
    if (QFileInfo::exists(local_path(path)))
        shell_open(path);
    else
        show_message(QStringLiteral("Application ") + file_name + QStringLiteral(" not found in program folder!"));
}

void open_explorer_and_show_file(const QString& path)
{
    shell_unit::open_with_desktop(QFileInfo(local_path(path)).absolutePath());
}

QString BrowseForFolder(const QString& title, const QString& start_folder, bool may_create_new_folder)
{
    Q_UNUSED(may_create_new_folder);
    shell_unit::browse_start_folder = local_path(start_folder);
    const QString chosen = dialogs().folder_name(title, shell_unit::browse_start_folder);
    return !chosen.isEmpty() && QFileInfo(local_path(chosen)).isDir() ? chosen : QString();
}
