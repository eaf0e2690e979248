#pragma once

// The application style's standard icons for tool buttons, made once per style: making one reads and
// scales its pictures, which took longer than building the rest of a list window.

#include <QIcon>
#include <QStyle>

QIcon standard_icon(QStyle::StandardPixmap glyph);
