#pragma once

// What every fuzz target runs in: a headless application in a temporary home, dialogs that answer
// at once without a window, and the input bytes as a file for the readers that take a name.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// Sets up the application, the home, the dialog answers, the foundation as the program starts it,
// the workbook window and a tick source on which every wait passes at once, once per process.
void start_fuzz_environment(int& argc, char** argv);

// Input boxes answer with this text (a reader that asks again after Cancel would never end);
// empty: every input box is cancelled. Message boxes take their first harmless button, file
// dialogs are cancelled and modal dialog windows end as accepted with what they show.
void answer_input_boxes_with(const QString& text);
// Yes-no questions answer Yes instead of No, for readers that ask before they replace anything.
void answer_questions_with_yes(bool yes);

// Writes the bytes to a file of this name in a folder of the process and returns its path.
QString fuzz_input_file(const uint8_t* data, size_t size, const QString& file_name);
// Writes the bytes to the file of this path, making its folder when it is missing.
void write_fuzz_file(const QString& path, const uint8_t* data, size_t size);
// The bytes of a file that a writer made (empty when there is none).
QByteArray file_bytes(const QString& path);

// The bytes after the first, which picks one of `choices` kinds of the target.
struct fuzz_choice {
    int32_t kind = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};
fuzz_choice pick_kind(const uint8_t* data, size_t size, int32_t choices);
