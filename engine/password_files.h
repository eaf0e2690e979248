#pragma once

#include <QString>

// Passwords kept in padded files (one text per file, its characters hidden among random words)
// and the dialogs that check and change them. Nothing here raises: failures are shown as messages.

// Writes the file, replacing it: the program's object generation as a single, 187 random 32-bit
// words, the character count as a 16-bit integer, then per character 7 random 32-bit words and the
// character as a stream string.
void write_password_to_file(const QString& text, const QString& file_name);
// Empties the text and reads the layout above into it; on failure shows a message, keeps the
// characters read so far and gives false.
bool read_password_from_file(QString& text, const QString& file_name);
// True at once for an empty stored password; otherwise true only when the password dialog closes
// with OK and the entered text equals the stored one exactly.
bool check_password(const QString& stored_password);
// Asks for the old password, then twice for the new one; replaces the password only when all
// three agree with what is required.
void change_password(QString& password, bool empty_allowed);
