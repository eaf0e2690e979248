/*
 * Measuring and placing share one routine: arrange breaks the items into lines and adds up their
 * heights for heightForWidth, and also sets the geometries for setGeometry, so the height promised
 * for a width is the height used. The items are filtered and sized afresh on every pass, so
 * nothing but items_ has to be kept up to date. sizeHint describes all items in one line and
 * minimumSize the widest one alone. The layout owns the entries of items_, not the widgets behind
 * them.
 */
#include "foundation/wrapping_row_layout.h"

#include <QLabel>
#include <QLayoutItem>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {
namespace wrapping_row_unit {

constexpr int default_gap = 6;

struct placed_item {
    QLayoutItem* item;
    QSize size;  // what it asks for, within its bounds
    bool grows;
};

QSize wanted_size(const QLayoutItem& item)
{
    const QSize low = item.minimumSize();
    const QSize high = item.maximumSize();
    const QSize hint = item.sizeHint();
    // std::clamp needs a lower bound no greater than the upper one, so the minimum wins when the
    // bounds contradict each other: hint 80, minimum 100 and maximum 50 give 100.
    return {std::clamp(hint.width(), low.width(), std::max(low.width(), high.width())),
            std::clamp(hint.height(), low.height(), std::max(low.height(), high.height()))};
}

// The items that take room, in their order.
std::vector<placed_item> taking_room(const QList<QLayoutItem*>& items)
{
    std::vector<placed_item> shown;
    for (QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        // An item of zero width or height is left out here, otherwise it would still cost a gap in
        // the line.
        const QSize size = wanted_size(*item);
        if (size.width() > 0 && size.height() > 0)
            shown.push_back({item, size, item->expandingDirections().testFlag(Qt::Horizontal)});
    }
    return shown;
}

}  // namespace wrapping_row_unit
}  // namespace

wrapping_row_layout::wrapping_row_layout(QWidget* panel) : QLayout(panel) {}

wrapping_row_layout::~wrapping_row_layout()
{
    // takeAt returns null once the list is empty, which ends the loop. Deleting a widget item
    // leaves its widget alone, since that belongs to the panel.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void wrapping_row_layout::insert_widget(int index, QWidget* control)
{
    // The control becomes a child of the panel before its item is made. The item goes straight
    // into the list, so the layout has to be invalidated here for the panel to be laid out again.
    addChildWidget(control);
    items_.insert(std::clamp(index, 0, int(items_.size())), new QWidgetItem(control));
    invalidate();
}

void wrapping_row_layout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int wrapping_row_layout::count() const
{
    return int(items_.size());
}

QLayoutItem* wrapping_row_layout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* wrapping_row_layout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations wrapping_row_layout::expandingDirections() const
{
    Qt::Orientations directions;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty())
            directions |= item->expandingDirections() & Qt::Horizontal;
    return directions;
}

bool wrapping_row_layout::hasHeightForWidth() const
{
    return true;
}

int wrapping_row_layout::heightForWidth(int width) const
{
    // The height of the rectangle can be 0 because arrange reads only its position and width.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize wrapping_row_layout::sizeHint() const
{
    int width = 0;
    int height = 0;
    const std::vector<wrapping_row_unit::placed_item> shown = wrapping_row_unit::taking_room(items_);
    for (const auto& entry : shown) {
        width += entry.size.width();
        height = std::max(height, entry.size.height());
    }
    const QMargins margins = contentsMargins();
    // Three items of 50, 80 and 100 with a gap of 6 need 230 + 12 = 242. The lower bound of 0
    // keeps an empty row from subtracting a gap.
    width += gap() * std::max(int(shown.size()) - 1, 0);
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

QSize wrapping_row_layout::minimumSize() const
{
    int width = 0;
    int height = 0;
    for (const auto& entry : wrapping_row_unit::taking_room(items_)) {
        // The width may shrink until the widest minimum fills a line of its own; the height covers
        // one line, and heightForWidth tells what further lines need.
        width = std::max(width, entry.item->minimumSize().width());
        height = std::max(height, entry.size.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void wrapping_row_layout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int wrapping_row_layout::gap() const
{
    const int own = spacing();
    // A spacing of 0 is respected as a setting; the default steps in only for a negative value,
    // which means that none is defined.
    return own >= 0 ? own : wrapping_row_unit::default_gap;
}

int wrapping_row_layout::arrange(const QRect& rect, bool place) const
{
    using wrapping_row_unit::placed_item;
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A rectangle narrower than its margins counts as no room, which puts each item on a line of
    // its own.
    const int room = std::max(area.width(), 0);
    const int between = gap();
    const std::vector<placed_item> shown = wrapping_row_unit::taking_room(items_);
    if (place)
        // What takes no room shrinks to nothing, so that it lies on none of the others.
        for (QLayoutItem* item : items_)
            if (!item->isEmpty() && std::none_of(shown.begin(), shown.end(),
                                                 [item](const placed_item& entry) { return entry.item == item; }))
                item->setGeometry(QRect(area.topLeft(), QSize(0, 0)));

    int top = area.top();
    size_t first = 0;
    while (first < shown.size()) {
        // The line: as many items as fit, at least one; a caption goes only where its buddy fits too.
        const auto with_buddy = [&shown, between](size_t i) {
            const auto* caption = qobject_cast<const QLabel*>(shown[i].item->widget());
            const bool buddy_next =
                caption && i + 1 < shown.size() && caption->buddy() && caption->buddy() == shown[i + 1].item->widget();
            return shown[i].size.width() + (buddy_next ? between + shown[i + 1].size.width() : 0);
        };
        // The first item is taken without a test, so the outer loop moves on even when that item
        // is wider than the room.
        size_t end = first + 1;
        int used = shown[first].size.width();
        // With room 200, 120 used, a gap of 6, a caption of 40 and its buddy of 60, the sum is 120
        // + 6 + 40 + 6 + 60 = 232, so the caption moves down although it would fit alone.
        while (end < shown.size() && used + between + with_buddy(end) <= room)
            used += between + shown[end++].size.width();
        int line_height = 0;
        int growing = 0;
        for (size_t i = first; i < end; ++i) {
            line_height = std::max(line_height, shown[i].size.height());
            growing += shown[i].grows ? 1 : 0;
        }
        if (place) {
            const int left_over = std::max(room - used, 0);
            int x = area.left();
            int grown = 0;
            for (size_t i = first; i < end; ++i) {
                const placed_item& entry = shown[i];
                int width = entry.size.width();
                // With 11 left over and three growing items the shares are 4, 4 and 3. The divisor
                // cannot be 0, because this item was itself counted in growing.
                if (entry.grows) {
                    // The left-over room in even shares, the remainder to the first growing ones.
                    width += left_over / growing + (grown < left_over % growing ? 1 : 0);
                    ++grown;
                }
                // The maximum is applied after the share; what an item cannot take is not passed
                // on, and the following items simply start further left.
                width = std::min(width, entry.item->maximumSize().width());
                // A lone item may want more than the whole line, so it is cut to the room, but not
                // below its minimum.
                if (end - first == 1)
                    width = std::max(std::min(width, room), entry.item->minimumSize().width());
                const int height = std::min(line_height, entry.item->maximumSize().height());
                entry.item->setGeometry(QRect(x, top, width, height));
                x += width + between;
            }
        }
        // The gap is added only when another line follows, so the last line leaves no empty strip
        // below it.
        top += line_height + (end < shown.size() ? between : 0);
        first = end;
    }
    const QMargins margins = contentsMargins();
    return top - area.top() + margins.top() + margins.bottom();
}
