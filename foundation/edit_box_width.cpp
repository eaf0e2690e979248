#include "foundation/edit_box_width.h"

#include <QLineEdit>

#include <algorithm>

namespace {
namespace edit_box_width_unit {

void fit_to_text(QLineEdit& box, const QString& text)
{
    // Beside its text a box needs what its size hint adds to the 17 characters it is made for.
    const QFontMetrics metrics = box.fontMetrics();
    const int beside = box.sizeHint().width() - 17 * metrics.horizontalAdvance(u'x');
    const int needed = metrics.horizontalAdvance(text) + beside + 2;
    box.setMinimumWidth(std::min(needed, std::max(box.window()->width() * 2 / 3, box.sizeHint().width())));
}

}  // namespace edit_box_width_unit
}  // namespace

void widen_with_text(QLineEdit& box)
{
    using namespace edit_box_width_unit;
    QObject::connect(&box, &QLineEdit::textChanged, &box, [&box](const QString& text) { fit_to_text(box, text); });
    fit_to_text(box, box.text());
}
