#pragma once

// Configuration files this user saved or opened on this machine, each by its full path and the
// hash of its content, kept owner-only in "known configurations.txt" in the per-user folder. A
// configuration that arrives from elsewhere is not among them: what it runs by itself once loaded
// (its after-loading script, trigger scripts, automation) runs only when the user says so.

#include <QList>
#include <QString>
#include <QStringList>

// True when the file, as it is now, was saved or opened here before, or is a snapshot this process
// remembered.
bool known_configuration(const QString& file_name);
// Enters the file as it is now; the oldest entries go beyond known_configurations_kept.
void remember_configuration(const QString& file_name);
inline constexpr int known_configurations_kept = 1000;
// Enters a snapshot of this process's undo folder as it is now, for as long as the process runs or
// until a new snapshot is entered under its file name.
// Snapshots go with the folder when the process ends: entered into the list on disk they would
// outlive their files and push the user's own configurations out of it, one entry per load and save.
void remember_snapshot(const QString& file_name);

// One thing a configuration runs by itself once loaded: what it is ("the after-loading script
// \"Start\"") and the first lines of its script, when it is one script.
struct script_of_configuration {
    QString what;
    QStringList lines;
};

// The one question before anything an unknown configuration runs by itself, naming each of them;
// true for "Run", false for "Open without running".
bool run_scripts_of(const QString& file_name, const QList<script_of_configuration>& scripts);
