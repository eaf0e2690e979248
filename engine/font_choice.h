#pragma once

#include <QString>

#include <functional>

// The font dialog of the main window's option menu. The program shows Qt's font dialog; tests
// install a chooser that answers without a window.
// A chooser gives true with name set to the chosen face on OK, false with name unchanged on Cancel.
using font_chooser = std::function<bool(const QString& caption, QString& name)>;

// Installs a chooser (an empty one brings Qt's dialog back) and gives the one it replaces.
font_chooser install_font_chooser(font_chooser chooser);
bool choose_font_name(const QString& caption, QString& name);
