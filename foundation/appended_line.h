#pragma once

#include <QByteArray>
#include <QString>

// Appends one line (its end included) to the file in one write, creating the file when it is
// missing; a kill leaves the line whole or not there. false when the file cannot be written.
bool append_line(const QString& file, const QByteArray& line);
