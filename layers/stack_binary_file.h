#pragma once

// The binary stack stream ".lsb": the generation g (single), a 0 flag byte above 3.25, a header
// text above 3.03 ("Test" above 3.37, the caller's text enciphered below), the number of entries
// and per entry its info line (enciphered at 3.37 and below), the configuration stream of a
// measured entry and, above 3.37, the scattering properties of a scattering layer. The same
// stream is a stack's database record and a database coating. Beside every binary file lies a
// ".ls" file holding the line "Binary".
//
// A protected stack file (".lsp", its ".ls" holding "Protected") is the same stream with the flag
// byte 1, followed by random bytes, the 10 password bytes and more random bytes before the header
// text; the reader skips the random bytes for the process-wide protection number and reads the
// stack only when the 10 bytes equal the process-wide protection password.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>

class Tlayer_controller;

// Writes the stream of the stack in program_object_version, whose gates govern every stream
// string and every entry's stream of it; raises on a write error.
void write_stack_stream(Tlayer_controller& stack, QIODevice& stream, bool with_halfspaces, const QString& header);

// Checks the materials in the folder database, asks for the generation and writes the file with
// its ".ls" pointer in that generation + 0.00001. False when nothing (or not all) was written.
bool export_stack_as_binary(Tlayer_controller& stack, const QString& file_name, bool with_halfspaces,
                            const QString& header);

// Reads a binary stack stream into the stack (arguments as for the text import). False when the
// stream cannot be read, is of a younger generation, or a line failed.
bool import_binary_stream(Tlayer_controller& stack, QIODevice& stream, bool inverse, bool clear, bool silent,
                          float external_thermal_conductivity);
bool import_binary_as_stack(Tlayer_controller& stack, const QString& file_name, bool inverse, bool clear,
                            bool silent, float external_thermal_conductivity);

inline constexpr uint8_t protected_stack_flag = 1;
inline constexpr qsizetype protection_password_length = 10;

// The random bytes before and after the password: the whole part of the protection number, and
// the whole part of its fraction x 100, both from the number as a 32-bit float (2.29 gives 2 and
// 28). False for a number that is not above 0 or is above 1000000.
struct protection_fillers {
    int32_t before = 0;
    int32_t after = 0;
};
bool protection_filler_counts(float number, protection_fillers& fillers);
// The password as protected files hold it: its first 10 characters as 8-bit characters; empty
// when it has fewer.
QByteArray protection_password_bytes(const QString& password);
