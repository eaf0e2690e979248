/*
 * Picks the folder that holds the material database and carries the user's choice from one program
 * start to the next. standard_database_folder tries the candidates in order of priority and
 * accepts the first that passes is_database_folder; the per-user folder comes last and is created
 * when needed. The choice travels through a small text file of keys and values, written by
 * remember_database_folder and read by remembered_database_folder under the same key.
 */
#include "foundation/database_folder.h"

#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/string_list_file.h"

#include <QDir>
#include <QFileInfo>

namespace {
namespace database_folder_unit {

const QString remembered_key = QStringLiteral("Database folder");

QString subfolder(const QString& folder, const char* name)
{
    return local_path(check_path_for_backslash(folder) + QLatin1String(name));
}

}  // namespace database_folder_unit
}  // namespace

bool is_database_folder(const QString& folder)
{
    using database_folder_unit::subfolder;
    // An empty folder is refused before a path is built from it. A plain file named "materials"
    // does not count, as isDir asks for a folder.
    return !folder.isEmpty() && QFileInfo(subfolder(folder, "materials")).isDir()
           && QFileInfo(subfolder(folder, "coatings")).isDir();
}

bool create_database_folder(const QString& folder)
{
    using database_folder_unit::subfolder;
    if (folder.isEmpty())
        return false;
    // The results of mkpath are not used: the check at the end decides, so folders that were
    // already there give true as well.
    QDir().mkpath(subfolder(folder, "materials"));
    QDir().mkpath(subfolder(folder, "coatings"));
    return is_database_folder(folder);
}

QString user_database_folder()
{
    return application_directory() + QStringLiteral("database");
}

QString program_database_folder(const QString& program_folder)
{
    return check_path_for_backslash(program_folder) + QStringLiteral("database");
}

QString remembered_database_file()
{
    return file_in_application_directory(QStringLiteral("database_folder.ini"));
}

QString remembered_database_folder()
{
    QStringList lines;
    QString folder;
    // A missing or unreadable file leaves the folder empty, which is_database_folder turns down
    // later.
    if (QFileInfo::exists(local_path(remembered_database_file()))
        && load_string_list(remembered_database_file(), lines))
        get_string_from_strings(database_folder_unit::remembered_key, lines, QString(), folder);
    return folder;
}

bool remember_database_folder(const QString& folder)
{
    QStringList lines;
    write_string_to_strings(database_folder_unit::remembered_key, lines, folder);
    // The application folder must exist before the file can be saved in it; if it cannot be
    // created, nothing is written.
    return create_folder(application_directory()) && save_string_list(lines, remembered_database_file());
}

QString standard_database_folder(const QString& program_folder)
{
    // A remembered folder that has since been removed is passed over, but it stays in the file.
    for (const QString& folder : {remembered_database_folder(), program_database_folder(program_folder)})
        if (is_database_folder(folder))
            return folder;
    const QString own = user_database_folder();
    if (is_database_folder(own))
        return own;
    if (!create_database_folder(own)) {
        message_board_message(QStringLiteral("The material database could not be created in ") + own
                              + QStringLiteral(": there is no database folder until one is chosen with File > "
                                               "Select database."));
        return QString();
    }
    message_board_message(QStringLiteral("Material database created in ") + own);
    return own;
}
