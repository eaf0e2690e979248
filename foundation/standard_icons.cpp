#include "foundation/standard_icons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

QIcon standard_icon(QStyle::StandardPixmap which)
{
    static QPointer<QStyle> read_from;
    static QHash<int, QIcon> read;
    // Icons hold pixmaps, which go before the application does.
    [[maybe_unused]] static const bool emptied_at_the_end = [] {
        qAddPostRoutine([] { read.clear(); });
        return true;
    }();
    QStyle* const style = QApplication::style();
    if (read_from != style) {
        read.clear();
        read_from = style;
    }
    auto icon = read.constFind(int(which));
    if (icon == read.constEnd())
        icon = read.insert(int(which), style->standardIcon(which));
    return *icon;
}
