#include "engine/known_configurations.h"

#include "foundation/folders.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {
namespace known_configurations_unit {

// Script lines the question shows.
constexpr qsizetype lines_shown = 10;

QString known_list_path()
{
    return file_in_application_directory(QStringLiteral("known configurations.txt"));
}

// "hash TAB full path" of the file as it is now; empty when it cannot be read.
QString entry_of(const QString& file_name)
{
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex()) + u'\t' + QFileInfo(file_name).absoluteFilePath();
}

QStringList known_entries()
{
    QStringList entries;
    load_string_list(known_list_path(), entries);
    return entries;
}

}  // namespace known_configurations_unit
}  // namespace

bool known_configuration(const QString& file_name)
{
    using namespace known_configurations_unit;
    const QString entry = entry_of(file_name);
    return !entry.isEmpty() && known_entries().contains(entry);
}

void remember_configuration(const QString& file_name)
{
    using namespace known_configurations_unit;
    const QString entry = entry_of(file_name);
    if (entry.isEmpty())
        return;
    QStringList entries = known_entries();
    entries.removeAll(entry);
    entries.append(entry);
    if (entries.size() > known_configurations_kept)
        entries.remove(0, entries.size() - known_configurations_kept);
    save_string_list(entries, known_list_path());
}

bool run_after_loading_script_of(const QString& file_name, const QString& script_name, const QStringList& script_lines)
{
    using known_configurations_unit::lines_shown;
    QString text = QStringLiteral("The configuration ") + file_name +
                   QStringLiteral(" was neither saved nor opened on this computer before. After loading it runs "
                                  "the script \"") +
                   script_name + QStringLiteral("\", which may change files and start programs:\n\n") +
                   script_lines.mid(0, lines_shown).join(u'\n');
    if (script_lines.size() > lines_shown)
        text += QStringLiteral("\n...");
    text += QStringLiteral("\n\nRun the script?");
    return dialogs().message_box(text, QStringLiteral("After-loading script"), dialog_buttons::run_open_without_running,
                                 dialog_icon::warning) == dialog_answer::yes;
}
