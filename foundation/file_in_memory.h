#pragma once

class QBuffer;
class QString;

// The file at path read whole into stream, which is opened for reading; false when the file cannot
// be opened. Readers that ask for the bytes left before each count they read run much faster on
// memory than on a file, which answers each time with a system call.
bool read_whole_file(const QString& path, QBuffer& stream);
