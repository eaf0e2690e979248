/*
 * Inspects the geometry of laid-out widgets and returns the findings as text, an empty list
 * meaning none. The checks look at visible direct children and compare their rectangles with each
 * other, with the row and with the width of their captions. row_faults_at first sizes the window
 * and lets posted layout requests run, since the geometry is out of date until then.
 */
#include "test_support/tool_row_checks.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QWidget>

namespace {

QList<QWidget*> visible_children(const QWidget& row)
{
    QList<QWidget*> shown;
    // A child counts as visible only while its ancestors are shown, so a row in a hidden window
    // yields no findings. A child that is a window of its own has its geometry in screen
    // coordinates, which cannot be compared with the row's.
    for (QWidget* child : row.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow())
            shown.append(child);
    return shown;
}

QString name_of(const QWidget& control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control); button && !button->text().isEmpty())
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control); label && !label->text().isEmpty())
        return label->text();
    if (!control.objectName().isEmpty())
        return control.objectName();
    return QString::fromLatin1(control.metaObject()->className());
}

// The width a button's style takes beside its caption (margins and frame).
int caption_margins(const QAbstractButton& button)
{
    if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        QStyleOptionToolButton option;
        option.initFrom(tool);
        // Asked for the size around empty contents, the style returns just what it adds.
        const QSize padded = tool->style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(0, 0), tool);
        return padded.width();
    }
    return 2 * button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
}

}  // namespace

QStringList overlapping_children(const QWidget& row)
{
    QStringList pairs;
    const QList<QWidget*> shown = visible_children(row);
    // Starting j after i names each pair once. Rectangles that merely touch do not intersect: x 0
    // with width 10 and x 10 are fine side by side.
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                pairs.append(name_of(*shown[i]) + QStringLiteral(" / ") + name_of(*shown[j]));
    return pairs;
}

QStringList cut_controls(const QWidget& row)
{
    QStringList cut;
    for (QWidget* child : visible_children(row)) {
        // A child's geometry and row.rect() share the row's coordinates. A control that reaches
        // outside is reported once and its caption is not measured.
        if (!row.rect().contains(child->geometry()))
            cut.append(name_of(*child));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(child); button && !button->text().isEmpty()) {
            // A caption of 60 pixels with margins of 8 needs 68, so a button 67 wide is reported.
            const int text = button->fontMetrics().horizontalAdvance(button->text());
            if (text + caption_margins(*button) > button->width())
                cut.append(button->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(child); label && !label->text().isEmpty()) {
            if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
                cut.append(label->text());
        }
    }
    return cut;
}

QStringList row_faults_at(QWidget& window, const QWidget& row, QSize size)
{
    window.show();
    window.resize(size);
    // A row that hides or shows a control asks for one more pass.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Names the size the window really got, which a minimum size may keep above the one asked for.
    const QString at = QStringLiteral("%1 x %2: ").arg(window.width()).arg(window.height());
    QStringList faults;
    for (const QString& fault : overlapping_children(row) + cut_controls(row) + overlapping_children(window))
        faults.append(at + fault);
    return faults;
}
