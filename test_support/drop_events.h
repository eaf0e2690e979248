#pragma once

// What the windowing system sends a widget when a drag ends over it: enter and move at the point,
// then the drop. Offscreen a drag ends at once with no target, so tests bring its data this way.

#include <QPoint>

class QMimeData;
class QWidget;

// True when the widget took all three.
bool takes_drop(QWidget& widget, const QMimeData& data, QPoint at);
