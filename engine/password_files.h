#pragma once

#include <QString>

// Passwords kept in padded files (one text per file, its characters hidden among random words)
// and the dialogs that check and change them. Nothing here raises: failures are shown as messages.

// Writes the file owner-only (mode 0600), replacing it (a failed write keeps the old file): the program's object
// generation as a single, 187 random singles in [0, 1), the character count as an unsigned 16-bit
// integer, then per character 7 random singles and the character as a stream string.
void write_password_to_file(const QString& text, const QString& file_name);
// The same without the message: false when the file could not be replaced (the old one is kept).
bool write_password_file(const QString& text, const QString& file_name);
// Empties the text and reads the layout above into it; file_object_version takes the file's
// generation. A file that cannot be opened is reported; one that ends early gives the characters
// read so far, silently. A file that others may read is made owner-only, with a board line.
// True only when the whole text was read.
bool read_password_from_file(QString& text, const QString& file_name);
// True at once for an empty stored password; otherwise true only when the password dialog closes
// with OK and the entered text equals the stored one exactly.
bool check_password(const QString& stored_password);
// Asks for the old password, then twice for the new one; replaces the password only when all
// three agree with what is required.
void change_password(QString& password, bool empty_allowed);
