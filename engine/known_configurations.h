#pragma once

// Configuration files this user saved or opened on this machine, each by its full path and the
// hash of its content, kept in "known configurations.txt" in the per-user folder. A configuration
// the user opens from elsewhere is not among them: its after-loading script runs only when the
// user says so.

#include <QString>
#include <QStringList>

// True when the file, as it is now, was saved or opened here before.
bool known_configuration(const QString& file_name);
// Enters the file as it is now; the oldest entries go beyond known_configurations_kept.
void remember_configuration(const QString& file_name);
inline constexpr int known_configurations_kept = 1000;

// The question before a script that an unknown configuration runs after loading, with the script's
// first lines; true for "Run", false for "Open without running".
bool run_after_loading_script_of(const QString& file_name, const QString& script_name, const QStringList& script_lines);
