#include "foundation/owner_only_files.h"

#include "foundation/folders.h"
#include "foundation/message_board.h"

#include <QFile>

#include <sys/stat.h>

bool keep_owner_only(const QString& path)
{
    const QByteArray name = QFile::encodeName(local_path(path));
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    constexpr mode_t others = S_IRWXG | S_IRWXO;
    if ((status.st_mode & others) == 0)
        return true;
    const bool made = ::chmod(name.constData(), status.st_mode & ~others & 07777) == 0;
    message_board_message(made ? QStringLiteral("The file ") + path +
                                     QStringLiteral(" holds a secret and was readable by other users; it is now "
                                                    "readable by its owner only.")
                               : QStringLiteral("The file ") + path +
                                     QStringLiteral(" holds a secret and is readable by other users; its rights "
                                                    "could not be restricted to its owner."));
    return made;
}
