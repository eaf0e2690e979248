#pragma once

// The application style's standard icons, read once per style and shared by every window that shows
// them: a style reads and scales an icon's image files each time it is asked for one.

#include <QIcon>
#include <QStyle>

QIcon standard_icon(QStyle::StandardPixmap which);
