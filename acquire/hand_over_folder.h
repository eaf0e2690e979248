#pragma once

// The folders through which another program hands measurement files to a device: each
// measurement empties the folder, then waits for the next file to appear in it.

#include <QString>

// Deletes the regular files in the folder. An empty folder text, the file system's root, the
// home folder and the program's folder are refused with a message: false, nothing deleted.
bool clear_hand_over_folder(const QString& folder);

// Waits 1000 ms at a time (sleep_without_events: blocking, no events handled) and looks into the
// folder after each wait, until a file is there or more than 10000 ms were waited (at most 11
// looks). The name of the first file found, or empty.
QString wait_for_hand_over_file(const QString& folder);
