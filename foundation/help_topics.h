#pragma once

// The program's help, opened at a fixed topic number (the Help buttons of the parameter dialogs).

#include <QString>

#include <cstdint>
#include <functional>

// Opens the help at the topic: help_topic_listener when one is set (tests); the program has no
// help pages yet, so otherwise it says that no address is set.
void open_help_topic(int32_t topic);
extern std::function<void(int32_t)> help_topic_listener;
