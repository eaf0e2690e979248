#include "foundation/standard_icons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

QIcon standard_icon(QStyle::StandardPixmap glyph)
{
    static QPointer<QStyle> made_by;
    static QHash<int, QIcon> icons;
    QStyle* const style = QApplication::style();
    if (made_by != style) {
        icons.clear();
        made_by = style;
    }
    const auto found = icons.constFind(int(glyph));
    if (found != icons.cend())
        return *found;
    return icons.insert(int(glyph), style->standardIcon(glyph)).value();
}
