#pragma once

// The program's help file, opened at a fixed topic number (the Help buttons of the parameter
// dialogs).

#include <QString>

#include <cstdint>
#include <functional>

// The address of the help file's topics; topic n is this followed by n and ".html".
inline constexpr const char* help_topic_address = "https://help.tovra.example/keldo/topics/";

// Opens the help file at the topic: the desktop's browser at help_topic_address, or
// help_topic_listener instead when one is set (tests).
void open_help_topic(int32_t topic);
extern std::function<void(int32_t)> help_topic_listener;
