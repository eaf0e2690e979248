#include "coating_line/operator_entries.h"

#include "coating_line/product_folders.h"
#include "foundation/ansi_charset.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/temporary_file_writing.h"

#include <QFile>
#include <QFileInfo>

namespace {
namespace operator_entries_unit {

const QString separator = QStringLiteral("___");

// The lines as the analysis programs write them: single-byte text, or UTF-8 with a byte-order
// mark when a character has no single-byte form.
QByteArray file_bytes(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray ansi = to_ansi(text);
    if (from_ansi(ansi) == text)
        return ansi;
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace operator_entries_unit
}  // namespace

QStringList comment_file_lines(const QString& comment, const QString& time_text)
{
    const QString none = QString::number(no_position);
    return {QString(), QString(), QStringLiteral("---"), QStringLiteral("0.0"), QStringLiteral("Excellent"), time_text,
            QStringLiteral("COM"), comment, none, none, none};
}

QString manual_value_file_name(const manual_value_entries& entries)
{
    using operator_entries_unit::separator;
    QString name = QStringLiteral("manual") + separator + entries.vn + separator + entries.pane_id + separator;
    const QString positions[] = {entries.position_x, entries.position_y, entries.position_z};
    for (const QString& position : positions) {
        if (position.isEmpty())
            break;
        name += separator + position;
    }
    return name + QStringLiteral(".txt");
}

QStringList manual_value_file_lines(const manual_value_entries& entries)
{
    return {entries.parameter_name, entries.value, QStringLiteral("---"), QStringLiteral("0.0"),
            QStringLiteral("Excellent"), entries.time, entries.vn, entries.pane_id,
            entries.position_x, entries.position_y, entries.position_z};
}

QString manual_value_refusal(const manual_value_entries& entries)
{
    float value = 0.0f;
    if (!number_from_string(entries.value, value))
        return QStringLiteral("Error: \n\r") + entries.value + QStringLiteral(" is not a floating point number.");
    for (const QString& position : {entries.position_x, entries.position_y, entries.position_z}) {
        int32_t number = 0;
        if (!position.isEmpty() && !integer_from_string(position, number))
            return QStringLiteral("Error: \n\r") + position + QStringLiteral(" is not an integer number.");
    }
    // The intake files no result without these.
    const std::pair<QString, QString> required[] = {
        {entries.time, QStringLiteral("time")}, {entries.vn, QStringLiteral("measuring head")},
        {entries.pane_id, QStringLiteral("pane ID")}};
    for (const auto& [text, what] : required)
        if (text.trimmed().isEmpty())
            return QStringLiteral("Error: \n\rThe ") + what + QStringLiteral(" is empty; a value is filed only with it.");
    return {};
}

QString write_operator_entry(const QString& folder, const QString& file_name, const QStringList& lines)
{
    // A name typed with a separator would put the file into another folder.
    if (file_name.contains(u'/') || file_name.contains(u'\\')) {
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" is not a valid file name."));
        return {};
    }
    const QString target_folder = check_path_for_backslash(local_path(folder));
    const QString temporary = write_temporary_file(target_folder, operator_entries_unit::file_bytes(lines));
    if (!temporary.isEmpty()) {
        const QString stem = filename_without_extension(file_name);
        const QString extension = file_name.mid(stem.size());
        for (int n = 0; n < 100000; ++n) {
            const QString name = target_folder + stem + (n == 0 ? QString() : u'_' + QString::number(n)) + extension;
            if (move_file_without_replacing(temporary, name))
                return name;
            if (QFileInfo(temporary).exists() && !QFileInfo::exists(name))
                break;  // the move failed for another reason than a taken name
        }
        QFile::remove(temporary);
    }
    show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be written into ") + folder +
                 QStringLiteral("."));
    return {};
}
