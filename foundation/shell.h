#pragma once

#include <QString>

// Handing files and folders to the desktop: opening them with their handler, starting programs,
// and the folder picker.

// Starts a program file, or opens a document, folder or address (such as a web page) with the
// desktop's handler. True when it was started or handed over.
bool shell_open(const QString& path);
// Starts (or opens) executable folder + file name; when it is not there, the message
// "Application " + file name + " not found in program folder!".
void start_application_in_executable_folder(const QString& file_name);
// Opens the folder that holds the file (or folder) with the desktop's file manager.
void open_explorer_and_show_file(const QString& path);
// The folder picker with the title, opened in the start folder when one is given. The chosen
// folder, or empty when the user cancels or the choice is no folder. The picker always offers
// to create folders; the flag is kept for the callers.
QString BrowseForFolder(const QString& title, const QString& start_folder, bool may_create_new_folder);
