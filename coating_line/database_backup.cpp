/*
 * Builds the folder and file names of a product's result backups, reads the ids back from CSV
 * backups and trims the result store. database_history_path chooses between product folder and
 * archive, prepare_day_folder turns that path into a day's folder name, and backup_file_name finds
 * a free name in it. highest_backed_up_result_id walks the same folder layout backwards, so both
 * sides must format year, month and day alike.
 */
#include "coating_line/database_backup.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "foundation/folders.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString archive_database_history_path()
{
    // The product name is appended directly, so the setting must end with a separator. This folder
    // is taken without a check, while the default archive counts only if it exists.
    if (!external_archive_directory.isEmpty())
        return external_archive_directory + product + QStringLiteral("/database_history/");
    const QString archive = tovra_file(QStringLiteral("archive/"));
    if (QFileInfo(local_path(archive)).isDir())
        return archive + product + QStringLiteral("/database_history/");
    return {};
}

QString database_history_path()
{
    if (save_database_history_to_archive == 1) {
        const QString archive = archive_database_history_path();
        // Without an archive the setting has no effect and the product's own folder is used.
        if (!archive.isEmpty())
            return archive;
    }
    return product_file(QStringLiteral("database_history/"));
}

bool make_folder_level(const QString& folder)
{
    const QString path = local_path(folder);
    // mkdir creates a single level and fails when the parent is missing.
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

QString prepare_day_folder(const QString& history_path, const QDate& day)
{
    const QString year = history_path + QString::number(day.year()) + u'/';
    const QString month = year + QString::number(day.month()) + u'/';
    // Parents come first, because make_folder_level cannot create a folder inside a missing one.
    for (const QString& folder : {history_path, year, month})
        make_folder_level(folder);
    return month + QString::number(day.day()) + u'/';
}

QString backup_extension(int32_t format)
{
    switch (format) {
    case 1: return QStringLiteral(".XLSX");
    case 2: return QStringLiteral(".CSV");
    case 3: return QStringLiteral(".XLS");
    default: return {};
    }
}

QString backup_file_name(const QString& day_folder, const QString& extension)
{
    int32_t n = 1;
    // Captures n by reference, so each call gives the name for the current number. With 1 and 3
    // taken the result is 2: gaps are filled, so a higher number need not be a newer file.
    const auto name = [&] { return day_folder + QStringLiteral("tovra_results_bu") + QString::number(n) + extension; };
    while (n < 100000 && QFileInfo::exists(local_path(name())))
        ++n;
    return name();
}

int64_t highest_backed_up_result_id(const QDate& today, int days)
{
    int64_t highest = -1;
    // The archive is read even while backups go to the product folder. If both paths are the same,
    // the files are read twice, which does not change a maximum.
    for (const QString& history : {database_history_path(), archive_database_history_path()}) {
        if (history.isEmpty())
            continue;
        // Today counts as the first day: days = 3 reads today and the two days before, and 0 gives
        // -1.
        for (int d = 0; d < days; ++d) {
            const QDate day = today.addDays(-d);
            const QString folder = local_path(history + QStringLiteral("%1/%2/%3/").arg(day.year()).arg(day.month()).arg(day.day()));
            for (const QString& name : QDir(folder).entryList(QDir::Files)) {
                if (!name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
                    continue;
                QFile file(folder + name);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                // The id is the first field of every record line; the title line has none.
                while (!file.atEnd()) {
                    const QByteArray line = file.readLine();
                    bool number = false;
                    // A line starting "17," yields 17; a title that is no number leaves the flag
                    // false and is passed over.
                    const int64_t id = line.left(line.indexOf(',')).trimmed().toLongLong(&number);
                    if (number)
                        highest = std::max(highest, id);
                }
            }
        }
    }
    return highest;
}

void remove_old_records(poi_tovra_results& results, int32_t maximum)
{
    // A negative maximum is treated as 0 and empties the store.
    const auto keep = size_t(std::max(maximum, 0));
    if (results.results.size() <= keep)
        return;
    // Takes the records at the front as the oldest: of 10 records with a maximum of 4 the first 6
    // go. The return above keeps the iterator arithmetic inside the range.
    results.results.erase(results.results.begin(), results.results.end() - std::ptrdiff_t(keep));
    results.first();
}
