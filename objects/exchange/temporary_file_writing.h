#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes as a new file under a temporary name in the folder (created for this call
// alone, flushed to the disk) and returns that name; empty, with nothing left behind, when the
// file cannot be created or written completely. The caller then moves it to its final name.
QString write_temporary_file(const QString& folder, const QByteArray& bytes);
