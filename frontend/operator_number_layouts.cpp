/*
 * Writes one number item of an operator page as a row or column of texts, such as name, current
 * value, target and percentage. The display mode selects an entry of a constant table; a positive
 * mode writes the item's values, its negative the captions, where the layout has them. The mode
 * test and the drawing share one lookup and so agree on which modes exist. Places follow from
 * percentages of the item's width and height and from text measured in the canvas's current font,
 * which the caller must have selected.
 */
#include "frontend/operator_number_layouts.h"

#include "coating_line/operator_vocabulary.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/plot/drawing_target.h"
#include "foundation/rounding.h"

#include <array>
#include <cmath>

namespace {
namespace operator_number_layouts_unit {

// target10 keeps the padding to ten characters that target trims off; the two percentages differ
// in the number they are divided by.
enum class part { name, value, target, target10, percent_by_target, percent_by_value, pane };

struct layout_part {
    part what;
    // Decimals of a percentage.
    int32_t decimals = 0;
    // A percentage right-aligned in ten characters instead of trimmed.
    bool ten_characters = false;
};

struct number_layout {
    int32_t mode;
    bool vertical;
    // Parts drawn with their left edge at the column or line instead of centred on it.
    bool left;
    // Must match the parts listed: unused entries of the array are zero-initialised and would read
    // as name.
    int32_t count;
    std::array<layout_part, 5> parts;
    // Whether the negative mode writes the captions.
    bool has_captions;
};

constexpr layout_part name{part::name};
constexpr layout_part value{part::value};
constexpr layout_part target{part::target};
constexpr layout_part target10{part::target10};
constexpr layout_part pane{part::pane};
constexpr layout_part by_target_0{part::percent_by_target, 0};
constexpr layout_part by_target_2_wide{part::percent_by_target, 2, true};
constexpr layout_part by_value_0{part::percent_by_value, 0};
constexpr layout_part by_value_1{part::percent_by_value, 1};

// Every layout, horizontal ones and their vertical twins (mode + 100).
constexpr number_layout layouts[] = {
    {1, false, true, 1, {value}, false},
    {2, false, true, 2, {value, target10}, false},
    {3, false, true, 3, {value, target10, by_target_2_wide}, false},
    {4, false, false, 4, {name, value, target, by_target_0}, true},
    {5, false, false, 4, {name, value, target, by_value_1}, false},
    {6, false, false, 3, {name, value, target}, true},
    {7, false, false, 5, {name, value, target, by_value_0, pane}, true},
    {8, false, false, 2, {name, by_value_0}, true},
    {103, true, true, 3, {value, target10, by_target_2_wide}, false},
    {104, true, false, 4, {name, value, target, by_target_0}, true},
    {105, true, false, 4, {name, value, target, by_value_1}, false},
    {106, true, false, 3, {name, value, target}, true},
    {107, true, false, 5, {name, value, target, by_value_0, pane}, true},
    {108, true, false, 2, {name, by_value_0}, true},
};

// The sign chooses captions, the size the layout: 6 and -6 find the same entry, while -5 gives
// null because layout 5 has no captions. 0, 101 and 102 are not in the table and give null too.
// The captions flag is set in either case.
const number_layout* layout_of(int32_t display_mode, bool& captions)
{
    captions = display_mode < 0;
    const int32_t mode = captions ? -display_mode : display_mode;
    for (const number_layout& layout : layouts)
        if (layout.mode == mode)
            return !captions || layout.has_captions ? &layout : nullptr;
    return nullptr;
}

// The minus sign turns the deviation into the change that leads back to the target: value 110 and
// target 100 give -10 by target and about -9.1 by value. The reference must not be 0, which
// part_text tests before calling.
QString percentage(float deviation, float reference, const layout_part& p)
{
    const QString text = single_to_shown_string(deviation * -100.0f / reference, 10, p.decimals);
    return p.ten_characters ? text : text.trimmed();
}

// The text of a part; empty when the part is left out.
QString part_text(const layout_part& p, const number_item_values& item)
{
    // Name, value and target are given whether or not the item was found; percentages and pane
    // need a found item.
    switch (p.what) {
    case part::name: return item.name;
    case part::value: return item.value_string;
    case part::target: return single_to_shown_string(item.target, 10, item.info.digits).trimmed();
    case part::target10: return single_to_shown_string(item.target, 10, item.info.digits);
    case part::percent_by_target:
        if (!item.found)
            return {};
        // A target of 0 gives no percentage.
        return item.target == 0.0f ? QStringLiteral("---") : percentage(item.value - item.target, item.target, p);
    case part::percent_by_value:
        if (!item.found)
            return {};
        // A tiny bound instead of a test for 0, so that a value next to zero does not produce an
        // enormous percentage.
        return std::fabs(item.value) > 1e-20f ? percentage(item.value - item.target, item.value, p)
                                              : QStringLiteral("---");
    case part::pane: return item.found ? item.pane_id : QString();
    }
    return {};
}

QString caption_text(part what)
{
    switch (what) {
    case part::name: return translate_this(QStringLiteral("Parameter"));
    case part::value: return translate_this(QStringLiteral("Current"));
    case part::target:
    case part::target10: return translate_this(QStringLiteral("Target"));
    case part::percent_by_target:
    case part::percent_by_value: return translate_this(QStringLiteral("Change [%]"));
    case part::pane: return translate_this(QStringLiteral("Pane ID"));
    }
    return {};
}

}  // namespace operator_number_layouts_unit
}  // namespace

// Negative modes count as well where captions exist: -4 is a layout, -5 is not.
bool is_number_layout(int32_t display_mode)
{
    using namespace operator_number_layouts_unit;
    bool captions = false;
    return layout_of(display_mode, captions) != nullptr;
}

void draw_number_layout(drawing_target& canvas, int32_t display_mode, const number_item_values& item)
{
    using namespace operator_number_layouts_unit;
    bool captions = false;
    const number_layout* layout = layout_of(display_mode, captions);
    if (!layout)
        return;
    // The item's place is given in percent: height 600 and y 25 put the first line at 150. Left
    // unrounded, so that a line offset is added before rounding.
    const long double y_pixels = static_cast<long double>(item.height) * item.info.y / 100;
    const int32_t x0 = round_to_int32(static_cast<long double>(item.width) * item.info.x / 100);
    const int32_t y0 = round_to_int32(y_pixels);
    // A fixed text sets the column width, so columns do not shift with the length of their
    // contents, and captions and values drawn in the same font line up.
    const int32_t column_step = canvas.text_extent(QStringLiteral("---------------")).width();
    const int32_t line_step = canvas.text_extent(QStringLiteral("M")).height();
    for (int32_t k = 0; k < layout->count; ++k) {
        const layout_part& p = layout->parts[size_t(k)];
        const QString text = captions ? caption_text(p.what) : part_text(p, item);
        // An omitted part leaves its place blank: positions follow from k, so the parts after it
        // do not move up.
        if (text.isEmpty())
            continue;
        int32_t x = x0;
        int32_t y = y0;
        if (layout->vertical)
            y = round_to_int32(static_cast<long double>(k) * line_step + y_pixels);
        else
            x = x0 + k * column_step;
        // Vertical captions share one left edge, half the dashed text's width left of the column
        // on which the values are centred; horizontal captions are centred on their column.
        if (captions && layout->vertical)
            x = x0 - canvas.text_extent(translate_this(QStringLiteral("------------------"))).width() / 2;
        else if (captions || !layout->left)
            x -= canvas.text_extent(text).width() / 2;
        canvas.text_out(x, y, text);
    }
}
