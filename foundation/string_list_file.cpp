/*
 * Turns text files into lists of lines and back. Loading decodes the whole file first and splits
 * the characters afterwards, so the line rules are the same in each encoding. Saving builds all
 * bytes in memory before it opens the target, and string_list_file_bytes gives the same bytes
 * without touching a file.
 */
#include "foundation/string_list_file.h"

#include "foundation/ansi_charset.h"
#include "foundation/folders.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

QString text_from_file_bytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return from_ansi(bytes);
}

bool load_string_list(const QString& file_name, QStringList& lines)
{
    lines.clear();
    QFile file(local_path(file_name));
    // Read whole at once: a buffer of the device's own would only be copied through.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const QString text = text_from_file_bytes(file.readAll());
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines << text.mid(start, end - start);
        // CR LF is one break; without this step its LF would add an empty line. "a", CR LF, CR LF,
        // "b" thus gives "a", an empty line and "b".
        if (end < n && text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return true;
}

QByteArray string_list_file_bytes(const QStringList& lines, string_list_encoding encoding)
{
    qsizetype length = 0;
    for (const QString& line : lines)
        length += line.size() + 2;
    QString text;
    text.reserve(length);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    QByteArray bytes;
    if (encoding == string_list_encoding::utf16le_with_bom) {
        bytes = QByteArray("\xFF\xFE", 2);
        // Low byte first by hand, so that the file does not depend on the byte order of the
        // machine: U+00C4 becomes C4 00.
        for (const QChar c : std::as_const(text)) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    } else {
        bytes = to_ansi(text);
        // Converting back shows whether a character was lost: an omega comes back as a question
        // mark, the texts differ, and the whole list goes out as UTF-8.
        if (from_ansi(bytes) != text)
            bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }
    return bytes;
}

bool save_string_list(const QStringList& lines, const QString& file_name, string_list_encoding encoding)
{
    const QByteArray bytes = string_list_file_bytes(lines, encoding);
    QSaveFile file(local_path(file_name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // The target keeps its old content here, since only commit puts the temporary file in its
        // place.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
