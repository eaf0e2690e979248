#include "foundation/standard_icons.h"

#include <QApplication>
#include <QHash>

QIcon standard_icon(QStyle::StandardPixmap which)
{
    static QHash<int, QIcon> read;
    // Icons hold pixmaps, which go before the application does.
    [[maybe_unused]] static const bool emptied_at_the_end = [] {
        qAddPostRoutine([] { read.clear(); });
        return true;
    }();
    auto icon = read.constFind(which);
    if (icon == read.constEnd())
        icon = read.insert(which, QApplication::style()->standardIcon(which));
    return *icon;
}
