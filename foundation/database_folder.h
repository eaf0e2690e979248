#pragma once

// The folder of the material and layer databases (database_path): a folder is a database when it
// holds the subfolders "materials" and "coatings". The folder the user chose is remembered at once
// in the per-user application folder, so that the next start finds it whatever the configurations
// it loads name; without a chosen folder the database lives in the user's data folder.

#include <QString>

// Whether the folder holds the subfolders "materials" and "coatings".
bool is_database_folder(const QString& folder);
// Creates the folder with its "materials" and "coatings" (parents included); true when all exist.
bool create_database_folder(const QString& folder);

// The database in the per-user application folder: application_directory() + "database".
QString user_database_folder();
// The database beside the program: program_folder + "database".
QString program_database_folder(const QString& program_folder);

// "database_folder.ini" in the per-user application folder, which keeps the folder chosen.
QString remembered_database_file();
// The folder remembered by remember_database_folder; empty when none was.
QString remembered_database_folder();
// Writes the folder into remembered_database_file(); false when it cannot be written.
bool remember_database_folder(const QString& folder);

// The database used when none is set or the one set is no database: the remembered folder, else the
// one beside the program, when they are databases; else the user's database, created on first use
// (with a line on the message board saying where). Empty only when that cannot be created, which
// the message board says as well.
QString standard_database_folder(const QString& program_folder);
