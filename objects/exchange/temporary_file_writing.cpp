/*
 * Writes bytes to a new file beside the destination, syncs it, and only then moves it over the
 * final name, removing the temporary when a later step fails.
 */
#include "objects/exchange/temporary_file_writing.h"

#include "foundation/folders.h"
#include "foundation/safe_copy.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

QString write_temporary_file(const QString& folder, const QByteArray& bytes, mode_t mode)
{
    const QString name = local_path(temporary_filename(folder));
    // O_EXCL makes the open fail when the name already exists, so another file is never
    // overwritten.
    const int descriptor =
        ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0)
        return {};
    QFile file;
    if (!file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        // A QFile opened from a descriptor knows no name, so the removal goes by the path.
        QFile::remove(name);
        return {};
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    // Closing can itself fail, hence the second look at the error.
    if (written && file.error() == QFileDevice::NoError)
        return name;
    QFile::remove(name);
    return {};
}

bool write_file_through_temporary(const QString& path, const QByteArray& bytes, mode_t mode)
{
    const QString destination = local_path(path);
    const QString temporary = write_temporary_file(QFileInfo(destination).path(), bytes, mode);
    if (temporary.isEmpty())
        return false;
    if (move_file_replacing(temporary, destination))
        return true;
    QFile::remove(temporary);
    return false;
}
