#pragma once

// Protected copies of binary layer-stack files: "name.lsb" becomes "name.lsp", the same stream with
// the protection flag, random filler bytes and the password in front of the stack content, and
// "name.ls" says "Protected". Only a program with the same protection number and password reads
// such a file (layers/stack_binary_file.h).

#include <QByteArray>
#include <QString>

class QRandomGenerator;

// Writes the protected copy of the ".lsb" file beside it, then its ".ls" holding "Protected", and
// deletes the source when delete_original is set. The filler bytes (0 to 254) come from the
// generator. False, with nothing written, when the number gives no filler counts, the password is
// not 10 bytes or the source is no stack stream with a flag byte; false as well when a file could
// not be written (a ".lsp" is never left half-written) or the source not deleted.
bool protect_stack_file(const QString& source, float number, const QByteArray& password, bool delete_original,
                        QRandomGenerator& generator);

// protect_stack_file for every file of the folder with the extension "lsb"; the files that could
// not be protected are reported together. The number of files protected.
int protect_stacks_in_folder(const QString& folder, float number, const QByteArray& password,
                             bool delete_originals, QRandomGenerator& generator);
