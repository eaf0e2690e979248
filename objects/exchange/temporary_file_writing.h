#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Writes the bytes as a new file under a temporary name in the folder (created for this call
// alone, flushed to the disk) and returns that name; empty, with nothing left behind, when the
// file cannot be created or written completely. The file is created with the mode less the
// process umask, so that a secret written with an owner-only mode is never readable by others,
// not even while it is being written. The caller then moves it to its final name, which keeps
// the mode.
QString write_temporary_file(const QString& folder, const QByteArray& bytes, mode_t mode = 0666);

// Writes the bytes to the file through a temporary name in its folder, created with the mode (less
// the umask) from its first byte, then moved to the name; false, with nothing left behind and the
// old file as it was, on failure.
bool write_file_through_temporary(const QString& path, const QByteArray& bytes, mode_t mode);
