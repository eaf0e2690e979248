/*
 * Draws a block of workbook cells as a grid of texts inside the frame of a view element. The text
 * range_definition is the leading copy of the range: the sheet name is cut from it on demand, and
 * every draw that gets as far as the range decodes the four range numbers from it again. Cell
 * contents are read from the workbook window at each draw and not kept here. The window must
 * therefore be wired before anything appears.
 */
#include "views/workbook_text_view.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/stream_string.h"
#include "foundation/modal_dialog.h"
#include "foundation/user_dialogs.h"
#include "views/list_view_editor.h"
#include "views/report_w.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {
namespace workbook_text_view_unit {

// Shared by store_config and load_config. Both must test against the same limit, or reading would
// run out of step with what was written.
constexpr long double style_above = 5.2L;
// Ranges are cut at a sheet's extent, so that a range typed wrong never runs for ever.
constexpr int32_t most_rows = 1048576;
constexpr int32_t most_columns = 16384;

int32_t pixels(long double value)
{
    return round_to_int32(value);
}

}  // namespace workbook_text_view_unit
}  // namespace

workbook_text_view::workbook_text_view()
{
    set_kind("Workbook text", "dummy name", left, top, width, height);
    required_object_generation = 3.24f;
    // Built with compose_range, so the text has the form that take_range decodes and that the
    // editing shows.
    range_definition = QStringLiteral("--- (") + compose_range(1, 1, 1, 1) + QStringLiteral(")");
}

// The widget passed in plays no part; the window comes from engine_report_window. Both draw and
// edit allow for a null pointer here.
void workbook_text_view::wire_on_creation(QWidget*)
{
    my_book = engine_report_window();
}

QString workbook_text_view::sheet_name() const
{
    // The last bracket counts, so a sheet name may contain brackets itself: "Data (old) (B2:D5)"
    // gives "Data (old)". Without a bracket the whole text is the name.
    const qsizetype bracket = range_definition.lastIndexOf(u'(');
    return bracket < 0 ? range_definition.trimmed() : range_definition.left(bracket).trimmed();
}

bool workbook_text_view::take_range()
{
    const qsizetype open = range_definition.lastIndexOf(u'(');
    // The search starts at the opening bracket, so a closing one inside the sheet name is not
    // taken for the end of the range. If no opening bracket exists, the next test refuses the text
    // whatever this search finds.
    const qsizetype close = range_definition.indexOf(u')', open);
    if (open < 0 || close < 0)
        return false;
    // decompose_range reports success as 0. From "Sheet1 (B2:D5)" it receives "B2:D5" and sets
    // rows 2 to 5 and columns 2 to 4.
    return decompose_range(range_definition.mid(open + 1, close - open - 1), start_row, start_col, end_row, end_col) ==
           0;
}

void workbook_text_view::store_config(QIODevice& stream)
{
    text_view::store_config(stream);
    // Column before row is the order in the file, the reverse of the order in which
    // decompose_range takes them; load_config lists the same four.
    for (const int32_t value : {start_col, start_row, end_col, end_row})
        write_int32(stream, value);
    save_string_to_stream(sheet_name(), stream);
    // Writing goes by the generation of the program, reading by that of the file.
    if (!generation_above(program_object_version, workbook_text_view_unit::style_above))
        return;
    write_int32(stream, display_mode);
    write_uint32(stream, background_color);
    save_string_to_stream(range_definition, stream);
}

void workbook_text_view::load_config(QIODevice& stream)
{
    text_view::load_config(stream);
    for (int32_t* value : {&start_col, &start_row, &end_col, &end_row})
        *value = read_int32(stream);
    // The sheet name is already part of the range text and is not needed, but it has to be read to
    // bring the stream to the next field.
    QString dropped;
    load_string_from_stream(dropped, stream);
    if (generation_above(file_object_version, workbook_text_view_unit::style_above)) {
        display_mode = read_int32(stream);
        background_color = read_uint32(stream);
        load_string_from_stream(range_definition, stream);
    } else {
        display_mode = 0;
        background_color = 0;
        // Older files hold no range text, so the element's name, loaded by the base class just
        // before, serves as one. The next draw decodes it, and the range numbers read above then
        // give way to it.
        range_definition = name();
    }
}

// Goes straight to generic_view and passes over text_view, as sector does; the two have to agree
// on the area that reacts.
bool workbook_text_view::selected(int32_t x, int32_t y)
{
    return generic_view::selected(x, y);
}

int32_t workbook_text_view::sector(int32_t x, int32_t y)
{
    return generic_view::sector(x, y);
}

void workbook_text_view::edit()
{
    Tlist_view_editor editor;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        editor.move(screen->geometry().center() - editor.rect().center());
    editor.font_color = the_color;
    editor.back_color = background_color;
    editor.style_selector->setCurrentIndex(display_mode);
    // An empty range text is offered as the element's name, the same substitute that load_config
    // uses for older files.
    editor.Title_editor->setText(range_definition.isEmpty() ? name() : range_definition);
    if (run_modal(editor) == QDialog::Accepted) {
        the_color = editor.font_color;
        background_color = editor.back_color;
        display_mode = editor.style_selector->currentIndex();
        range_definition = editor.Title_editor->text();
    }
    // Runs after a cancelled dialog too, so an old range is checked again. The warning depends on
    // the workbook window and the sheet name alone, not on whether the bracket could be decoded.
    take_range();
    if (!my_book || !my_book->select_sheet(sheet_name()))
        show_message(QStringLiteral("Warning: ") + range_definition + QStringLiteral(" is not a valid workbook range!"));
}

void workbook_text_view::draw_background(drawing_target& canvas, int32_t rows, int32_t row_height)
{
    using workbook_text_view_unit::pixels;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    canvas.select_brush(logical_brush{false, background_color});
    canvas.select_pen(logical_pen{ps_solid, 0, 0, background_color});
    // The bar takes one hundredth of the width, and the return leaves the rest of the frame
    // unpainted.
    if (display_mode == 3) {
        canvas.rectangle(pixels(left * px), pixels(top * py), pixels((left + 0.01L * width) * px),
                         pixels((top + height) * py));
        return;
    }
    canvas.rectangle(pixels(left * px), pixels(top * py), pixels((left + width) * px), pixels((top + height) * py));
    if (display_mode != 2)
        return;
    const color_ref band = color_light(background_color);
    canvas.select_brush(logical_brush{false, band});
    canvas.select_pen(logical_pen{ps_solid, 0, 0, band});
    // Rows count from 0 here, so with 5 rows the bands lie on rows 1 and 3. They use the rounded
    // row height that draw passes in, which keeps them level with the texts.
    for (int32_t a = 1; a < rows; a += 2)
        canvas.rectangle(pixels(left * px), pixels(top * py + a * row_height), pixels((left + width) * px),
                         pixels(top * py + a * row_height + row_height));
}

void workbook_text_view::draw(drawing_target& canvas)
{
    using namespace workbook_text_view_unit;
    if (!visible || !my_book || !take_range())
        return;
    // Computed in 64 bits because the difference of two int32 numbers may not fit into one. A
    // range that ends before it starts, such as rows 5 to 2, gives -2 and is not drawn.
    const int64_t rows = int64_t(end_row) - start_row + 1;
    const int64_t cols = int64_t(end_col) - start_col + 1;
    if (rows <= 0 || cols <= 0 || rows > most_rows || cols > most_columns)
        return;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    const int32_t x0 = pixels(left * px);
    const int32_t y0 = pixels(top * py);
    // Cells have whole-pixel sizes, so the table may miss the frame edge slightly: three columns
    // in 500 pixels are 167 wide each and end at 501.
    const int32_t cw = pixels(width * px / cols);
    const int32_t rh = pixels(height * py / rows);
    if (display_mode >= 1 && display_mode <= 3)
        draw_background(canvas, int32_t(rows), rh);
    // Tested after the background is painted: a frame too small for texts still shows its
    // background.
    if (cw < 1 || rh < 1)
        return;
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    // The font takes 70 percent of the row height, 14 pixels in a row of 20.
    select_upright_font(canvas, pixels(0.7L * rh), the_color);
    const QString sheet = sheet_name();
    for (int32_t a = 0; a < rows; ++a)
        for (int32_t b = 0; b < cols; ++b) {
            const int32_t row = start_row + a;
            const int32_t col = start_col + b;
            const QString text = my_book->read_cell_text_with_format(sheet, row, col);
            const bool number = my_book->cell_contains_number(sheet, row, col);
            canvas.set_text_alignment(
                {number ? horizontal_text_alignment::right : horizontal_text_alignment::left,
                 vertical_text_alignment::top});
            // The anchor keeps 2 percent of the cell width from the edge the text is aligned to.
            // With cells 100 wide and the frame at 0, a number in the second column ends at 198
            // and a text there begins at 102.
            const int32_t x = number ? pixels(x0 + (b + 1) * static_cast<long double>(cw) - 0.02L * cw)
                                     : pixels(x0 + b * static_cast<long double>(cw) + 0.02L * cw);
            canvas.text_out(x, y0 + a * rh, text);
        }
}
