#include "foundation/standard_icons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

QIcon standard_icon(QStyle::StandardPixmap which)
{
    // Never destroyed: a static's destructor may run after the application's end, whose routines
    // empty it while the icons' pixmaps may still go.
    static QHash<int, QIcon>& read = *new QHash<int, QIcon>;
    static QPointer<QStyle> read_from;
    QStyle* const style = QApplication::style();
    if (read_from != style) {
        read.clear();
        read_from = style;
        qAddPostRoutine([] { read.clear(); });
    }
    auto icon = read.constFind(int(which));
    if (icon == read.constEnd())
        icon = read.insert(int(which), style->standardIcon(which));
    return *icon;
}
