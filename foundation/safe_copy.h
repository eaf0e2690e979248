#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Moving and copying files that other programs watch, write or read, so that a name appears only
// with complete contents, and telling whether another program still holds a file open.
// Paths accept "\" and "/" as separators.

// Renames in one step; fails when an entry of the new name exists.
bool move_file_without_replacing(const QString& from, const QString& to);
// Renames in one step, replacing a file of the new name.
bool move_file_replacing(const QString& from, const QString& to);
// Copies contents, permissions and last-write time, overwriting a file of the destination name;
// flushed to the disk before it returns. A failed copy removes what it wrote. Copying a file onto
// itself fails.
bool copy_file(const QString& source, const QString& destination);

// Copies the source to a temporary name in the destination's folder, then renames that copy to
// the destination name. False when the copy fails, otherwise the result of the rename, which
// fails when a file of the destination name exists; the temporary copy is then removed.
bool safe_filecopy(const QString& source, const QString& destination);
// Copies the n-th (from 1) file matching source folder + mask into the target folder under its
// name, replacing a file of that name in one step. A separator is added to both folders when
// missing. False when n is out of range or the copy fails.
bool safe_filecopy_using_wildcard(const QString& source_folder, const QString& mask, const QString& target_folder,
                                  int32_t n);
// Copies the folder with its contents: into the destination when that folder exists, otherwise
// as the destination. Files present in the target are replaced; symbolic links are copied as
// links. Refuses to copy a folder into itself. True when everything was copied.
bool CopyDir(const QString& source, const QString& destination);

// True when the file exists and no process holds it open. Checked with a write lease, which the
// kernel grants only while no other descriptor of the file is open; where it cannot be taken
// (a file of another user, a file system without leases) the open descriptors of the processes
// are searched instead. A file whose owner has processes this process may not inspect (a file of
// another account, seen without privileges) counts as open: the safe answer.
bool file_is_closed(const QString& path);
// The answer of file_is_closed with its reason: closed, open, or unknown when no check could
// tell (a missing file, or holders that this process may not inspect).
enum class file_open_state { closed, open, unknown };
file_open_state file_state(const QString& path);
// True when an open descriptor of a process that this process may inspect refers to the file.
bool file_open_in_some_process(const QString& path);
// As get_filenames, keeping only the files for which file_is_closed is true.
void get_filenames_of_closed_files_only(const QString& folder, const QString& mask, QStringList& list);
