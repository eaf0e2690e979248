#pragma once

#include <QString>

#include <cstdint>

// The user and process queries of the main windows (how many instances of a program run, and for
// whom) and the working-set query of the memory displays, answered from /proc and the user
// database.
//
// A process's executable name is the file name of its executable; where that link cannot be read
// (another user's process without the rights), the file name of its first command-line argument,
// else its short command name. Names compare without regard to case, and a wanted name ending in
// ".exe" also matches the same name without that ending.

// The account name of the user who runs the program; raises std::system_error when the user
// database has no entry for it.
QString GetUserFromWindows();
// The resident set size of the own process in bytes; raises std::system_error when it cannot be read.
int64_t currentmemoryusage();
// currentmemoryusage as decimal text.
QString memory_info();
// The state letter ('R', 'S', 'T', 'Z' ...) a /proc stat file gives a process or one of its threads
// (/proc/<pid>/stat, /proc/<pid>/task/<tid>/stat); 0 when the file cannot be read.
char process_state(const QString& stat_file);
// The number of running processes with the executable name; 0 when the process list cannot be read.
int32_t process_count(const QString& executable_name);
// The same count restricted to processes of the user (compared without regard to case); processes
// whose owner cannot be determined are not counted.
int32_t user_process_count(const QString& executable_name, const QString& user);
// The account name of the process's owner and the domain of that account (the host name for the
// accounts of this machine); false when the process does not exist or its owner cannot be determined.
bool GetUserAndDomainFromPID(int64_t process_id, QString& user, QString& domain);
