#pragma once

// The last connection of each RGB button, by device name, in "rgb_buttons.ini" of the user's
// application folder: the button's stream does not hold it, so a configuration loaded later finds
// its daemon here.

#include <QString>

#include <cstdint>
#include <optional>

struct rgb_button_connection {
    QString host;
    QString uid;
    uint32_t port = 0;
};

// False, with a message, when the file cannot be written.
bool remember_rgb_button_connection(const QString& device_name, const rgb_button_connection& connection);
std::optional<rgb_button_connection> remembered_rgb_button_connection(const QString& device_name);
