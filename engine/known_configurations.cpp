#include "engine/known_configurations.h"

#include "foundation/folders.h"
#include "foundation/owner_only_files.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/temporary_file_writing.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>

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
    keep_owner_only(known_list_path());
    QStringList entries;
    load_string_list(known_list_path(), entries);
    return entries;
}

QString path_in(const QString& entry)
{
    return entry.section(u'\t', 1);
}

// The entries of the snapshots this process took, by file: a snapshot file written again no longer
// holds the snapshot it held before, so the process keeps as many entries as there are files.
QHash<QString, QString>& snapshot_entries()
{
    static QHash<QString, QString> entries;
    return entries;
}

}  // namespace known_configurations_unit
}  // namespace

bool known_configuration(const QString& file_name)
{
    using namespace known_configurations_unit;
    const QString entry = entry_of(file_name);
    return !entry.isEmpty() &&
           (snapshot_entries().value(path_in(entry)) == entry || known_entries().contains(entry));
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
    // Another user who could add an entry would have his configurations' scripts run unasked.
    write_file_through_temporary(known_list_path(), string_list_file_bytes(entries), owner_only_mode);
}

void remember_snapshot(const QString& file_name)
{
    using namespace known_configurations_unit;
    const QString entry = entry_of(file_name);
    if (!entry.isEmpty())
        snapshot_entries().insert(path_in(entry), entry);
}

bool run_scripts_of(const QString& file_name, const QList<script_of_configuration>& scripts)
{
    using known_configurations_unit::lines_shown;
    QString text = QStringLiteral("The configuration ") + file_name +
                   QStringLiteral(" was neither saved nor opened on this computer before. Once loaded it runs, "
                                  "which may change files and start programs:");
    for (const script_of_configuration& script : scripts) {
        text += QStringLiteral("\n\n") + script.what;
        if (script.lines.isEmpty())
            continue;
        text += QStringLiteral(":\n") + script.lines.mid(0, lines_shown).join(u'\n');
        if (script.lines.size() > lines_shown)
            text += QStringLiteral("\n...");
    }
    text += QStringLiteral("\n\nRun the scripts?");
    return dialogs().message_box(text, QStringLiteral("Scripts of a configuration"),
                                 dialog_buttons::run_open_without_running, dialog_icon::warning) == dialog_answer::yes;
}
