/*
 * Draws engine lists and word tables as small tables and turns clicks on them back into rows.
 * Loading brings back only a list's name; update_pointers must then look up the object before a
 * bound list can draw. Drawing and hit testing share one geometry: the header line starts 1.5 font
 * heights below the top and lines follow every 1.1 font heights, in current_measures for drawing
 * and in line_under for clicks. The word table kinds reuse that geometry, but their entries start
 * where a bound list has its header line.
 */
#include "views/list_views.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/modal_dialog.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/running_work.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity.h"
#include "objects/generic_list.h"
#include "views/jump_views.h"
#include "views/list_view_editor.h"
#include "views/metafile_view.h"
#include "views/report_list.h"
#include "views/view_jump_owner.h"
#include "views/view_owner.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <limits>

namespace {
namespace list_views_unit {

const QString no_engine_owner = QStringLiteral("Error: KELDO not found as owner of this list view object!");

// A stored table entry takes at least its length field.
constexpr int64_t least_entry_bytes = 4;

int32_t rounded(long double value)
{
    return round_to_int32(value);
}

// Toward zero, and -1 for what is no number or lies outside the int32 range.
int32_t truncated(long double value)
{
    // The range is tested before the cast because converting a floating-point value that does not
    // fit an int32 is undefined in C++.
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(std::trunc(value));
}

// Delphi's Trim: blanks and control characters off both ends.
QString trimmed(const QString& text)
{
    // Cuts only at the ends: " a b " gives "a b", and a text of blanks alone gives an empty one,
    // as first then meets last.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    return text.mid(first, last - first);
}

}  // namespace list_views_unit
}  // namespace

// ---- list_view ----

list_view::list_view()
{
    type_spec.assign(QStringLiteral("List view"));
    object_name = QStringLiteral("Dummy name");
    required_object_generation = 3.66f;
    the_text = QStringList{QStringLiteral("Header"), QStringLiteral("object 1"), QStringLiteral("object 2")};
    auto_word_wrap = false;
    first_line_bold = true;
}

generic_keldo_object* list_view::engine_registry() const
{
    // Each call with another kind of owner shows the message again, so storing, loading and
    // binding can all raise it. Callers must expect null.
    if (!engine_window_of(the_boss)) {
        show_message(list_views_unit::no_engine_owner);
        return nullptr;
    }
    return dynamic_cast<generic_keldo_object*>(the_boss);
}

void list_view::store_config(QIODevice& stream)
{
    // The name is written only if an owner is found, and nothing in the stream marks its absence.
    // Reader and writer must therefore agree on the owner, or the style is read from the wrong
    // bytes.
    lines_view::store_config(stream);
    if (engine_registry())
        save_string_to_stream(my_list_name, stream);
    write_int32(stream, display_mode);
}

void list_view::load_config(QIODevice& stream)
{
    // Only the name is read here; my_list keeps its value until update_pointers runs. The read has
    // to end right after the style, where a derived class continues with its own data.
    lines_view::load_config(stream);
    if (engine_registry())
        load_string_from_stream(my_list_name, stream);
    display_mode = read_int32(stream);
}

void list_view::edit()
{
    Tlist_view_editor editor;
    editor.move(dialog_position_left, dialog_position_top);
    editor.font_color = the_color;
    editor.back_color = back_color;
    // A folded list (-1) shows no style as selected. OK without a choice then returns -1 and
    // leaves it folded, while choosing a style unfolds it.
    editor.style_selector->setCurrentIndex(display_mode);
    editor.Title_editor->setText(name());
    if (run_modal(editor) != QDialog::Accepted)
        return;
    the_color = editor.font_color;
    back_color = editor.back_color;
    dialog_position_left = editor.x();
    dialog_position_top = editor.y();
    display_mode = editor.style_selector->currentIndex();
    object_name = editor.Title_editor->text();
}

void list_view::update_pointers()
{
    // An object that is not a generic_list leaves my_list null, and draw and click then do
    // nothing. Without an engine the old pointer stays.
    if (generic_keldo_object* engine = engine_registry())
        my_list = dynamic_cast<generic_list*>(engine->object_from_name(my_list_name));
}

QString list_view::column_name(int32_t column)
{
    if (column != 6 || !my_list)
        return lines_view::column_name(column);
    // Lists come in two kinds, windows with a title and plain model objects with a name; one that
    // is neither gives an empty caption.
    if (auto* window = dynamic_cast<Tgeneric_keldo_object*>(my_list))
        return window->windowTitle();
    if (auto* object = dynamic_cast<nv_generic_keldo_object*>(my_list))
        return object->object_name;
    return QString();
}

void list_view::take_source(generic_keldo_object* source)
{
    if (!source)
        return;
    // Pointer and name are taken together: the pointer serves this session, the name is what
    // store_config writes and update_pointers looks up later.
    my_list = dynamic_cast<generic_list*>(source);
    if (generic_keldo_object* engine = engine_registry())
        my_list_name = engine->name_from_object(source);
}

void list_view::switch_display_mode()
{
    // Style 2 folds to -1 with 2 kept, and the next call brings 2 back. As the backup is not
    // stored and starts at 0, a list loaded in folded state unfolds to style 0.
    if (display_mode < 0) {
        display_mode = display_mode_backup;
    } else {
        display_mode_backup = display_mode;
        display_mode = -1;
    }
}

list_view::measures list_view::current_measures(bool unrounded) const
{
    using list_views_unit::rounded;
    // Example with a font of 14.4 pixels: rounded first, font 14 gives header 21 and step 15;
    // unrounded, header is 22 and step 16. The top stays unrounded so that most positions are
    // rounded only once, after adding the offsets.
    const long double font = static_cast<long double>(height) * pixel_factor_y;
    measures m;
    m.font = rounded(font);
    const long double base = unrounded ? font : static_cast<long double>(m.font);
    m.header = rounded(1.5L * base);
    m.step = rounded(1.1L * base);
    m.top = static_cast<long double>(top) * pixel_factor_y;
    return m;
}

int32_t list_view::x_of(long double fraction) const
{
    // With left 100, width 3000 and 0.1 pixel per unit, fraction 0 gives 10, 0.5 gives 160 and 1
    // gives 310.
    return list_views_unit::rounded((left + fraction * width) * pixel_factor_x);
}

void list_view::select_text_font(drawing_target& canvas, const measures& m, bool bold) const
{
    // Starts from the canvas's current font, so attributes not set here carry over. Clearing the
    // two angles keeps the text horizontal, and the transparent background lets the bands show
    // through behind it.
    logical_font font = canvas.font();
    font.face_name = font_string;
    font.height = m.font;
    font.escapement = 0;
    font.orientation = 0;
    font.weight = bold ? 700 : 400;
    canvas.select_font(font);
    canvas.set_text_alignment(text_alignment());
    canvas.set_text_color(the_color);
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
}

void list_view::draw_style_background(drawing_target& canvas, int32_t style, const measures& m, int32_t lines,
                                      int32_t first_band, int32_t last_band) const
{
    using list_views_unit::rounded;
    if (style < 1 || style > 3)
        return;
    canvas.select_pen({ps_solid, 0, 0, back_color});
    canvas.select_brush({false, back_color});
    const int32_t top_pixel = rounded(m.top);
    // One step more than the lines leaves room for the header offset. With a 10 pixel font, header
    // 15, step 11 and 3 rows, lines is 5 and the block 66 pixels high; the last row starts at 48.
    const int32_t bottom = top_pixel + (lines + 1) * m.step;
    canvas.rectangle(x_of(0), top_pixel, x_of(style == 3 ? 0.01L : 1), bottom);
    if (style != 2)
        return;
    const color_ref light = color_light(back_color);
    canvas.select_pen({ps_solid, 0, 0, light});
    canvas.select_brush({false, light});
    // j counts steps from the header line's position. A bound list with 4 rows passes 1 and 5,
    // which lightens rows 1 and 3. The bands stop short of both edges, so the base colour frames
    // them, and start left of the text at 0.02.
    for (int32_t j = first_band; j < last_band; j += 2)
        canvas.rectangle(x_of(0.015L), rounded(m.top + m.header + static_cast<long double>(j) * m.step), x_of(0.985L),
                         rounded(m.top + m.header + static_cast<long double>(j + 1) * m.step));
}

void list_view::draw_title(drawing_target& canvas, const measures& m, const QString& suffix) const
{
    // One step above the header line: with header 15 and step 11 the title starts 4 pixels below
    // the top.
    canvas.text_out(x_of(0.02L), list_views_unit::rounded(m.top) + m.header - m.step, name() + suffix);
}

void list_view::draw(drawing_target& canvas)
{
    // The positive factors are needed because the table methods divide by pixel_factor_y to get
    // the selection height.
    if (!visible || !my_list || pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f)
        return;
    // The lines are not drawn here, but the base class's stream holds them; for a list that is a
    // window they are emptied at the first drawing.
    if (dynamic_cast<Tgeneric_keldo_object*>(my_list))
        the_text.clear();
    const measures m = current_measures();
    if (dynamic_cast<Tint_quant_list*>(my_list))
        draw_quantity_table(canvas, m);
    else
        draw_list_table(canvas, m);
}

void list_view::draw_list_table(drawing_target& canvas, const measures& m)
{
    using list_views_unit::rounded;
    const int32_t rows = my_list->list_view_no_rows();
    // Title and header line count as two lines. The count is set even for a style that draws
    // nothing, whereas the selection size then keeps its last value.
    no_lines = rows + 2;
    if (display_mode < 0 || display_mode > 3)
        return;
    // The background has to come first, since the texts are painted over it.
    draw_style_background(canvas, display_mode, m, no_lines, 1, rows + 1);
    select_text_font(canvas, m, first_line_bold);
    draw_title(canvas, m, QString());
    const int32_t columns = my_list->list_view_no_columns();
    // The x of a text in column k: left-aligned, centred or ending at the column's right edge.
    const auto text_x = [&](int32_t k, const QString& text, int32_t alignment) -> std::optional<int32_t> {
        // For a table 1000 pixels wide at left 0, offset 0.5 and width 0.2 put a left-aligned text
        // at 520, centre one on 620 and end a right-aligned one at 720. The extent comes from the
        // canvas, so the font for the text must be selected before the call.
        const long double o = my_list->list_view_column_offset_fraction(k);
        const long double w = my_list->list_view_column_width_fraction(k);
        const int32_t extent = canvas.text_extent(text).width();
        switch (alignment) {
        case -1:
            return x_of(o + 0.02L);
        case 0:
            return x_of(o + 0.02L + w / 2) - extent / 2;
        case 1:
            return x_of(o + 0.02L + w) - extent;
        default:
            return std::nullopt;
        }
    };
    for (int32_t k = 1; k <= columns; ++k) {
        const QString header = my_list->list_view_header(k);
        // The dereference is valid because alignment 0 always yields a position. Cells take the
        // list's own alignment, and one outside -1 to 1 leaves the cell undrawn.
        canvas.text_out(*text_x(k, header, 0), rounded(m.top + m.header), header);
    }
    select_text_font(canvas, m, false);
    for (int32_t j = 1; j <= rows; ++j)
        for (int32_t k = 1; k <= columns; ++k) {
            const QString cell = my_list->list_view_content(j, k);
            if (const auto x = text_x(k, cell, my_list->list_view_column_alignment(k)))
                canvas.text_out(*x, rounded(m.top + m.header + static_cast<long double>(j) * m.step), cell);
        }
    select_width = width;
    // Converts pixels back to page units: 5 lines of 11 pixels at 0.1 pixel per unit give 550.
    select_height = rounded(static_cast<long double>(no_lines) * m.step / pixel_factor_y);
}

void list_view::draw_quantity_table(drawing_target& canvas, const measures& m)
{
    using list_views_unit::rounded;
    auto& quantities = dynamic_cast<Tint_quant_list&>(*my_list);
    // Quantities without a numerical value are left out and the rest move up, so a row number here
    // counts shown quantities, not positions in the list.
    std::vector<integral_quantity*> shown;
    for (int32_t i = 0; i < quantities.count(); ++i)
        if (integral_quantity* quantity = quantities.quantity(i); quantity && quantity->gives_numerical_value())
            shown.push_back(quantity);
    no_lines = static_cast<int32_t>(shown.size()) + 2;
    if (display_mode < 0 || display_mode > 3)
        return;
    draw_style_background(canvas, display_mode, m, no_lines, 1, no_lines - 1);
    select_text_font(canvas, m, first_line_bold);
    draw_title(canvas, m, QString());
    const int32_t header_y = rounded(m.top) + m.header;
    canvas.text_out(x_of(0.02L), header_y, QStringLiteral("Integral quantity"));
    canvas.text_out(x_of(0.5L), header_y, QStringLiteral("Current value"));
    canvas.text_out(x_of(0.75L), header_y, QStringLiteral("Target value"));
    select_text_font(canvas, m, false);
    for (size_t i = 0; i < shown.size(); ++i) {
        const integral_quantity& quantity = *shown[i];
        const int32_t y = rounded(m.top + static_cast<long double>(i + 1) * m.step + m.header);
        canvas.text_out(x_of(0.02L), y, quantity.name_plus_unit());
        canvas.text_out(x_of(0.5L), y, quantity.value_string_no_unit());
        // The target cell stays blank for a quantity that is not being optimized.
        if (quantity.optimization)
            canvas.text_out(x_of(0.75L), y, quantity.target_value_string());
    }
    select_width = width;
    select_height = rounded(static_cast<long double>(no_lines) * m.step / pixel_factor_y);
}

long double list_view::line_under(int32_t y) const
{
    // With top 100, height 100 and 0.1 pixel per unit, the header line starts at pixel 25: y 25
    // gives 0, y 36 gives 1 and y 14 gives -1. The factors 1.5 and 1.1 must match those in
    // current_measures, or clicks hit other rows than those drawn.
    const long double font = static_cast<long double>(height) * pixel_factor_y;
    return (y - (top + 1.5L * height) * pixel_factor_y) / (1.1L * font);
}

int32_t list_view::object_index(int32_t y)
{
    // Truncation makes -0.6 and 0.6 both 0, so title and header line share index -1; 1.4 gives
    // item 0 and 2.7 item 1.
    return list_views_unit::truncated(line_under(y)) - 1;
}

void list_view::click(int32_t, int32_t y, bool)
{
    if (!my_list)
        return;
    const int32_t index = object_index(y);
    // An index outside the list, or an empty item, falls back to the list itself, so a click below
    // the last row also opens the list's window.
    generic_keldo_object* object = index >= 0 && index < my_list->count() ? my_list->item(index) : nullptr;
    if (!object)
        object = &my_list->list_object();
    // A presentation list never opens a window from here: a page is switched to by name, and a
    // click that resolves to the list does nothing.
    if (auto* presentation = dynamic_cast<Tpresentation_list*>(my_list)) {
        if (auto* page = dynamic_cast<metafile_view*>(object))
            presentation->switch_to_page_after_click(page->name());
        return;
    }
    if (dynamic_cast<integral_quantity*>(object))
        return;
    if (auto* window = dynamic_cast<Tgeneric_keldo_object*>(object)) {
        window->show();
        window->raise();
    } else if (auto* model_object = dynamic_cast<nv_generic_keldo_object*>(object)) {
        model_object->show();
    }
}

// ---- jump_to_configuration_list ----

jump_to_configuration_list::jump_to_configuration_list() : targets(std::make_unique<sprachen>())
{
    // The table exists from construction on and load_config replaces it only with another one, so
    // the methods here use it without a null check.
    type_spec.assign(QStringLiteral("Jump to configuration list"));
    required_object_generation = 3.95f;
}

// Defined here because unique_ptr needs the complete sprachen type to delete it, and the header
// only declares that class.
jump_to_configuration_list::~jump_to_configuration_list() = default;

void jump_to_configuration_list::store_config(QIODevice& stream)
{
    list_view::store_config(stream);
    targets->save_to_stream(stream);
}

void jump_to_configuration_list::load_config(QIODevice& stream)
{
    using list_views_unit::least_entry_bytes;
    list_view::load_config(stream);
    // Peeking leaves the two counts in the stream for load_from_stream to read again. The check
    // runs before the table is built: 2 columns by 3 rows need at least 24 bytes after the 8 of
    // the counts.
    const QByteArray counts = stream.peek(8);
    if (counts.size() < 8)
        throw stream_read_error();
    const int64_t columns = qFromLittleEndian<int32_t>(counts.constData());
    const int64_t rows = qFromLittleEndian<int32_t>(counts.constData() + 4);
    if (columns < 1 || rows < 0 || columns * rows * least_entry_bytes > bytes_left(stream) - 8)
        throw stream_read_error();
    // Filled apart and moved in at the end, so an exception while reading leaves the previous
    // table in place.
    auto table = std::make_unique<sprachen>();
    table->load_from_stream(stream);
    targets = std::move(table);
}

void jump_to_configuration_list::edit()
{
    list_view::edit();
    targets->edit();
}

void jump_to_configuration_list::draw(drawing_target& canvas)
{
    using list_views_unit::rounded;
    // Unlike the base class this does not ask for my_list, as the entries come from the word
    // table.
    if (!visible || pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f)
        return;
    const int32_t n = targets->anzahl_vokabeln;
    // Folded, the title stands on a filled bar whatever the style was, and the down arrow marks
    // that it can be opened.
    if (display_mode == -1) {
        const measures m = current_measures();
        canvas.select_pen({ps_solid, 0, 0, back_color});
        canvas.select_brush({false, back_color});
        canvas.rectangle(x_of(0), rounded(m.top), x_of(1), rounded(m.top) + 2 * m.step);
        select_text_font(canvas, m, first_line_bold);
        draw_title(canvas, m, QStringLiteral("   \u25BC"));
        select_width = width;
        select_height = rounded(static_cast<long double>(m.step) / pixel_factor_y);
        return;
    }
    if (display_mode < 0 || display_mode > 3)
        return;
    const measures m = current_measures(display_mode >= 2);
    // Bands start at 0 because the first entry takes the place of the header line; with 4 entries,
    // entries 0 and 2 are lightened.
    draw_style_background(canvas, display_mode, m, n, 0, n - 1);
    select_text_font(canvas, m, first_line_bold);
    draw_title(canvas, m, QStringLiteral("   \u25B2"));
    select_text_font(canvas, m, false);
    for (int32_t line = 0; line < n; ++line)
        canvas.text_out(x_of(0.02L), rounded(m.top + m.header + static_cast<long double>(line) * m.step),
                        targets->wort(line + 1, 1));
    no_lines = n;
    select_width = width;
    select_height = rounded(static_cast<long double>(n) * m.step / pixel_factor_y);
}

int32_t jump_to_configuration_list::object_index(int32_t y)
{
    // The added 1 makes up for the missing header line: 0.4 below the first entry's top becomes
    // 1.4 and gives 0, while the title at -0.6 becomes 0.4 and gives -1.
    return list_views_unit::truncated(line_under(y) + 1) - 1;
}

void jump_to_configuration_list::click(int32_t, int32_t y, bool)
{
    const int32_t index = object_index(y);
    if (index < 0) {
        switch_display_mode();
        return;
    }
    // Row 0 of the table is its title row, hence index + 1. Trimming matters because process_entry
    // compares prefixes from the very first character.
    if (engine_window_of(the_boss))
        process_entry(list_views_unit::trimmed(targets->wort(index + 1, 2)));
}

void jump_to_configuration_list::process_entry(const QString& entry)
{
    view_jump_owner* owner = jump_owner_of(the_boss);
    if (!owner)
        return;
    // The prefix has 9 characters and mid(10) also drops the separator after it: "(website) abc"
    // passes on "abc". The database prefix is one longer, hence 10 and 11. The comparison is
    // case-sensitive.
    if (entry.left(9) == QStringLiteral("(website)"))
        load_website_configuration(*owner, entry.mid(10));
    else if (entry.left(10) == QStringLiteral("(database)"))
        load_database_configuration(*owner, entry.mid(11));
    else
        load_configuration_file(*owner, entry);
}

// ---- script_collection ----

script_collection::script_collection()
{
    type_spec.assign(QStringLiteral("Script collection"));
    required_object_generation = 4.72f;
}

void script_collection::process_entry(const QString& entry)
{
    // Folding, drawing and hit testing are inherited; only the meaning of the target changes, each
    // line of the cell becoming a script line.
    if (auto* engine = dynamic_cast<view_engine_services*>(the_boss)) {
        // The named local lives until the script has returned; as an unnamed temporary it would be
        // destroyed before the script started.
        const running_work running = announce(QStringLiteral("the script ") + name());
        engine->execute_script(lines_of_text(entry));
    }
}
