#include "acquire/hand_over_folder.h"

#include "foundation/file_listing.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QCoreApplication>
#include <QDir>

namespace {
namespace hand_over_folder_unit {

constexpr int32_t poll_ms = 1000;
constexpr int32_t longest_wait_ms = 10000;
const QString all_files = QStringLiteral("*.*");

bool protected_folder(const QString& folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    if (canonical.isEmpty())
        return false;
    for (const QString& kept : {QDir::rootPath(), QDir::homePath(), QCoreApplication::applicationDirPath()})
        if (!kept.isEmpty() && QDir(kept).canonicalPath() == canonical)
            return true;
    return false;
}

}  // namespace hand_over_folder_unit
}  // namespace

bool clear_hand_over_folder(const QString& folder)
{
    using namespace hand_over_folder_unit;
    if (folder.trimmed().isEmpty() || protected_folder(folder)) {
        show_message(QStringLiteral("The files in the folder \"") + folder +
                     QStringLiteral("\" are not deleted: choose a folder of its own for the measurement files!"));
        return false;
    }
    return delete_all_Files_in_folder(folder, all_files);
}

QString wait_for_hand_over_file(const QString& folder)
{
    using namespace hand_over_folder_unit;
    int32_t waited = 0;
    while (waited <= longest_wait_ms) {
        sleep_without_events(poll_ms);
        waited += poll_ms;
        int count = 0;
        const QString first = get_first_File_in_folder(folder, all_files, count);
        if (count > 0 && !first.isEmpty())
            return first;
    }
    return QString();
}
