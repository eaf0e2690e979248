/*
 * Appends through POSIX calls; O_APPEND puts the write at the file's current end.
 */
#include "foundation/appended_line.h"

#include "foundation/folders.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

bool append_line(const QString& file, const QByteArray& line)
{
    const int descriptor =
        ::open(QFile::encodeName(local_path(file)).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, line.constData(), size_t(line.size())) == ssize_t(line.size());
    // The close is tested first, so a failed write still releases the descriptor.
    return ::close(descriptor) == 0 && written;
}
