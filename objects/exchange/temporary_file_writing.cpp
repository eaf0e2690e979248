#include "objects/exchange/temporary_file_writing.h"

#include "foundation/folders.h"

#include <QFile>

#include <unistd.h>

QString write_temporary_file(const QString& folder, const QByteArray& bytes)
{
    const QString name = local_path(temporary_filename(folder));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return name;
    QFile::remove(name);
    return {};
}
