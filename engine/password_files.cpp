/*
 * Stores a text in a binary file, one character at a time between random filler values, reads it
 * back, and runs the dialogs that check or change a password. Writer and reader share one layout:
 * generation number, leading filler, 16-bit character count, then filler and a stream string for
 * each character. Any change to one side has to be made in the other. The dialog functions work
 * only on strings passed in by the caller and do not touch the file.
 */
#include "engine/password_files.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/owner_only_files.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/temporary_file_writing.h"

#include <QBuffer>
#include <QFile>

#include <cstdint>
#include <random>

namespace {
namespace password_files_unit {

// Both constants are part of the file format; with other values existing files would be read at
// the wrong positions. The 187 leading words take 748 bytes.
constexpr int leading_padding_words = 187;
constexpr int padding_words_per_character = 7;

std::mt19937& padding_generator()
{
    // Seeded once, at the first use, and then continued, so successive files get different filler.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

// Filler values: singles drawn uniformly from [0, 1).
void write_padding(QIODevice& stream, int words)
{
    std::uniform_real_distribution<float> filler(0.0f, 1.0f);
    for (int i = 0; i < words; ++i)
        write_single(stream, filler(padding_generator()));
}

void skip_padding(QIODevice& stream, int words)
{
    // A filler single takes 4 bytes, the same as the integer read here; its value is dropped.
    for (int i = 0; i < words; ++i)
        read_uint32(stream);
}

QString ask(const QString& prompt)
{
    QString entry;
    dialogs().password_box(QStringLiteral("Password Dialog"), prompt, entry);
    return entry;
}

}  // namespace password_files_unit
}  // namespace

bool write_password_file(const QString& text, const QString& file_name)
{
    using namespace password_files_unit;
    // The count is stored in 16 bits. A text of 65536 characters would be recorded as 0, so it is
    // refused before anything is written.
    if (text.size() > UINT16_MAX)
        return false;
    // The whole content is built in memory, and the file is written in one go at the end.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_single(buffer, program_object_version);
    write_padding(buffer, leading_padding_words);
    write_uint16(buffer, uint16_t(text.size()));
    for (const QChar character : text) {
        write_padding(buffer, padding_words_per_character);
        save_string_to_stream(QString(character), buffer);
    }
    return write_file_through_temporary(file_name, bytes, owner_only_mode);
}

void write_password_to_file(const QString& text, const QString& file_name)
{
    if (!write_password_file(text, file_name))
        show_message(QStringLiteral("Could not write password to file ") + file_name +
                     QStringLiteral(" - please check file properties for write protection!"));
}

bool read_password_from_file(QString& text, const QString& file_name)
{
    using namespace password_files_unit;
    text.clear();
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("Could not read password from file ") + file_name);
        return false;
    }
    keep_owner_only(file_name);
    // A file that ends early gives the characters read up to there, without a message. The
    // generation read selects the stream-string layout and stays set afterwards.
    try {
        file_object_version = read_single(file);
        skip_padding(file, leading_padding_words);
        const uint16_t count = read_uint16(file);
        for (uint16_t i = 0; i < count; ++i) {
            skip_padding(file, padding_words_per_character);
            QString character;
            load_string_from_stream(character, file);
            // The writer stores exactly one character per string, so an empty one means the
            // content does not fit the layout. The characters read before it stay in text.
            if (character.isEmpty())
                return false;
            text += character;
        }
    } catch (const stream_read_error&) {
        return false;
    }
    return true;
}

bool check_password(const QString& stored_password)
{
    // An empty stored password means that none is set, and no dialog appears. Otherwise a
    // cancelled dialog counts the same as a wrong entry.
    if (stored_password.isEmpty())
        return true;
    QString entry;
    return dialogs().password_box(QStringLiteral("Password Dialog"), QStringLiteral("Enter password:"), entry) &&
           entry == stored_password;
}

void change_password(QString& password, bool empty_allowed)
{
    using password_files_unit::ask;
    QString old_entry;
    // The old password is asked for even when it is empty; the entry must then be empty too.
    if (!dialogs().password_box(QStringLiteral("Password Dialog"), QStringLiteral("Enter old password:"), old_entry) ||
        old_entry != password) {
        show_message(QStringLiteral("Password has not been changed!"));
        return;
    }
    const QString first = ask(QStringLiteral("Enter new password:"));
    const QString second = ask(QStringLiteral("Enter new password again:"));
    if (first != second) {
        show_message(QStringLiteral("No agreement! Password is not changed!"));
        return;
    }
    // Two empty entries agree with each other and get this far, so empty_allowed decides about
    // them here.
    if (first.isEmpty() && !empty_allowed) {
        show_message(QStringLiteral("The password cannot be empty - enter again ..."));
        return;
    }
    password = first;
    show_message(QStringLiteral("Success!   Password has been changed!"));
}
