#pragma once

#include <QString>

#include <cstdint>

// The per-user application folder, the program folder, undo and temporary file names, and the
// small path text helpers. Every routine accepts "\" and "/" as folder separators; the names it
// makes use "/" unless the path it starts from is written with "\" only, so that paths read from
// files written on Windows keep their form until they are opened.

// ---- Path texts ----

// The path as the file system takes it: every "\" becomes "/".
QString local_path(const QString& path);
// The separator to append to the path: "\" when it holds "\" and no "/", otherwise "/".
QChar separator_of(const QString& path);
// Appends a separator unless the path ends with one (the empty path becomes "/").
void add_backslash_if_nececcary(QString& path);
// The path with all trailing separators removed and exactly one appended.
QString check_path_for_backslash(const QString& path);
// The file name part (after the last separator or ":") without the text from its last "." on;
// unchanged when the name has no "." or its only "." is its first character.
QString filename_without_extension(const QString& path);
// The whole path without the text from its last "." on (which may lie in a folder name), with the
// same exceptions for the name part; empty when the path holds no ".".
QString complete_filename_without_extension(const QString& path);
// The path with every part that is missing in its exact spelling replaced by an entry of the same
// name in other letter case, where the folder above holds one; parts from start_index on only.
QString path_with_existing_case(const QString& path, qsizetype start_index = 0);

// ---- Folders and names ----

// The executable's file name without a ".exe" ending, in upper case.
QString application_name();
// The user's data folder (XDG data home), without a trailing separator; empty when there is none.
QString GetRoamingUserAppDataPath();
// Roaming folder + "/" + application_name() + "/".
QString application_directory();
QString file_in_application_directory(const QString& name);
// The per-user folder of another program of the family.
QString file_in_application_directory_passing_application_name(const QString& name, const QString& application);
QString upload_directory();

// Undo steps of a running instance live in a subfolder of "undo_history" of its own, named after
// the host, the process id and the process start time, so that instances never touch each
// other's steps.
QString undo_directory();
QString undo_file(int32_t step);
// The subfolder name of "undo_history" of a running process of this host; empty when no process
// of that id runs.
QString undo_folder_name_of_process(qint64 pid);
// Deletes every file of this instance's undo folder, and the undo folders that processes of this
// host which no longer run have left behind.
void clear_undo_directory();

QString executable_directory();
QString file_in_executable_directory(const QString& name);
// The executable's folder followed by the help file name, however long the folder's path.
QString MakeHelpfileName(const QString& help_file_name);

// ---- Temporary names ----

// folder + r1_r2_r3.tmp with three random numbers from 0 to 999999; a separator is added to the
// folder when it does not end with one. Whether the name is free is not checked.
QString temporary_filename(const QString& folder);
QString temporary_png_filename(const QString& folder);
// The temporary of a file written anew under its own name: file + ".r1_r2_r3.tmp", beside it.
QString temporary_beside(const QString& file);
// Deletes the temporaries of the file that a killed write left behind; the number deleted.
int remove_temporaries_beside(const QString& file);
QString temporary_filename_in_user_folder();
QString temporary_png_filename_in_user_folder();
// A new, empty file "qzo....tmp" in the user's temporary folder; on failure the message
// "Warning - creation of temporary file failed" and an empty text.
QString tempfile();

// ---- Folders on disk ----

// True when the folder exists or could be created (one level: the parent must exist).
bool create_folder(const QString& path);
// Creates the per-user application folder (and the data folder above it when a fresh account has
// none), then "downloads", "uploads", "undo_history" and this instance's undo folder. True when
// all exist afterwards.
bool create_startup_folders();
// folder/year/month/day/name for today's local date, creating the three subfolders as needed;
// empty when the folder does not exist or a subfolder cannot be created. Nothing is copied.
QString archive_file(const QString& folder, const QString& file_name);
