#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

// File searches with masks, file tests, folder listings and deletions.
//
// A search pattern is a path whose last part may hold the wildcards "*" and "?"; masks match
// without regard to case, "*.*" matches every name and "name.*" also the bare name, as masks
// written for Windows expect. Entries come in the order of their names compared without regard
// to case. "Files" are regular files (also through symbolic links); folders are folders; other
// entries (devices, pipes, sockets, dangling links) count as system entries and are never files.
// Listings report no errors: an unreadable folder lists nothing.

// True when the name matches the mask.
bool matches_file_mask(const QString& name, const QString& mask);

// True when the search finds any entry (file or folder) for the path or pattern.
bool SafeFileExists(const QString& path);
// True when the path names a file (not a folder, pipe or device) that opens for reading.
bool exist(const QString& file_name);
// The size in bytes; raises std::system_error when the file cannot be opened.
int64_t file_size_in_byte(const QString& path);
// The last-write time (local time) of the first entry the search finds; an invalid date-time when
// it finds none.
QDateTime file_creation_date(const QString& path);

// Listings of folder + mask; a separator is added to a non-empty folder that lacks one.
int no_Files_in_folder(const QString& folder, const QString& mask);
void get_filenames(const QString& folder, const QString& mask, QStringList& list);
// The name of the first file (empty when none); count := the number of files.
QString get_first_File_in_folder(const QString& folder, const QString& mask, int& count);
// The names of the subfolders, without those beginning with ".".
int number_of_subfolders(const QString& folder, QStringList& list);
// The names of the files matching folder + "*." + extension.
int number_of_files(const QString& extension, const QString& folder, QStringList& list);

// Deletions refuse an empty folder text (it would name the current folder). A separator is added
// to the folder when it lacks one.
// Deletes every file matching folder + mask; false when a file could not be deleted or the folder
// text is empty.
bool delete_all_Files_in_folder(const QString& folder, const QString& mask);
// Deletes every file matching folder + mask whose last write lies more than days + hours +
// minutes + seconds in the past. Files whose time cannot be read are kept. Always true.
bool delete_all_overaged_Files_in_folder(const QString& folder, const QString& mask, int32_t days, int32_t hours,
                                         int32_t minutes, int32_t seconds);
// Deletes the folder with all its contents, silently; symbolic links are removed, not followed.
void DeleteDirectory(const QString& folder);
