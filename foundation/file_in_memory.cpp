/*
 * Copies a file's bytes into a buffer and opens it for reading.
 */
#include "foundation/file_in_memory.h"

#include <QBuffer>
#include <QFile>

bool read_whole_file(const QString& path, QBuffer& stream)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The buffer must be closed here, because QBuffer ignores setData while it is open.
    stream.setData(file.readAll());
    return stream.open(QIODevice::ReadOnly);
}
