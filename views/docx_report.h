#pragma once

// Word documents made from a template: a copy of the template with pictures appended to its
// body, one inline picture per paragraph, saved safely under a new name.

#include <QByteArray>
#include <QString>

#include <vector>

// The pictures (JPEG files' bytes) follow the template's text in this order, each scaled to at
// most 6 inches wide. False with the reason when the template cannot be read, a picture is no
// JPEG or the document cannot be written; the destination then stays as it was.
bool write_docx_with_pictures(const QString& template_file, const QString& destination,
                              const std::vector<QByteArray>& pictures, QString& error);

// A zip file of the parts (name, bytes) in this order, written to the path; false when it could
// not be written.
bool write_zip_file(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts);
