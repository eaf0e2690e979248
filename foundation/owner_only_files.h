#pragma once

#include <QString>

#include <sys/types.h>

// Files that hold secrets (passwords, connection settings with their passwords) are readable and
// writable by their owner alone, whatever the process umask.
constexpr mode_t owner_only_mode = 0600;

// Takes every right of group and others away from an existing file that has any, with a board line
// naming the file; true when the file is owner-only afterwards.
bool keep_owner_only(const QString& path);
