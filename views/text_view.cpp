/*
 * Draws, stores and edits a single line of text, either an element's name or a label's separate
 * display text. Both kinds share draw_text, which selects the font, paints the line and records
 * its width in select_width; the hit tests then use that width, so they follow the latest drawing.
 * The name is shown through the cached translated_name, which translate has to refresh after a
 * change, while the label translates its text at each drawing. Stream fields depend on the
 * generation and carry no tags, so storing and loading must keep the same order and limits.
 */
#include "views/text_view.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "views/text_view_dialog.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// A stream holds the angle only above the first limit and the alignment only above the second.
// Writer and reader share both, since a mismatch would shift whatever follows.
constexpr long double angle_above = 2.92L;
constexpr long double alignment_above = 3.0L;

// The word table's entry for the text in the current language, the text itself without one.
QString translated(const QString& text)
{
    return translations ? translations->translation(text, language, text) : text;
}

}  // namespace

text_view::text_view()
{
    set_kind("Text view", "Dummy text", 100, 100, 2000, 500);
    // Comes after set_kind because it translates the name given there.
    translate();
}

void text_view::store_config(QIODevice& stream)
{
    generic_view::store_config(stream);
    write_uint32(stream, the_color);
    const float generation = program_object_version;
    if (generation_above(generation, angle_above))
        write_int32(stream, angle);
    if (generation_above(generation, alignment_above)) {
        write_int32(stream, ta_vertical);
        write_int32(stream, ta_horizontal);
    }
}

void text_view::load_config(QIODevice& stream)
{
    generic_view::load_config(stream);
    the_color = read_uint32(stream);
    const float generation = file_object_version;
    angle = generation_above(generation, angle_above) ? read_int32(stream) : 0;
    // Set before the check so that an older stream yields top left even when the element held
    // another alignment.
    ta_vertical = 1;
    ta_horizontal = 1;
    if (generation_above(generation, alignment_above)) {
        ta_vertical = read_int32(stream);
        ta_horizontal = read_int32(stream);
    }
}

void text_view::draw_text(drawing_target& canvas, const QString& text)
{
    canvas.set_text_alignment(text_alignment());
    const logical_brush former_brush = canvas.brush();
    logical_brush transparent = former_brush;
    transparent.hollow = true;
    canvas.select_brush(transparent);
    canvas.set_background_transparent(true);
    const int32_t font_height = round_to_int32(static_cast<long double>(height) * pixel_factor_y);
    // The font must be selected before text_extent below, which measures with it.
    select_upright_font(canvas, font_height, the_color);
    VerticalText(angle, round_to_int32(static_cast<long double>(left) * pixel_factor_x),
                 round_to_int32(static_cast<long double>(top) * pixel_factor_y), text, canvas, font_string,
                 font_height, ta_vertical, ta_horizontal);
    // Pixels back to page units: 80 pixels at 0.04 pixels per unit are 2000 units. With a factor
    // of 0 the former width is kept and the division avoided.
    if (pixel_factor_x > 0.0f)
        select_width = round_to_int32(static_cast<long double>(canvas.text_extent(text).width()) / pixel_factor_x);
    canvas.select_brush(former_brush);
}

void text_view::draw(drawing_target& canvas)
{
    if (visible)
        draw_text(canvas, use_translations ? translated_name : name());
}

bool text_view::selected(int32_t x, int32_t y)
{
    return hit(x, y, select_width);
}

int32_t text_view::sector(int32_t x, int32_t y)
{
    return hit_sector(x, y, select_width);
}

void text_view::snap_to_grid(generic_view* this_grid)
{
    const auto* cells = dynamic_cast<const view_grid_cells*>(this_grid);
    // A null grid, or an element that is no grid, gives a null cast and leaves the text where it
    // is. Zero cells would divide by zero below.
    if (!cells || cells->cells_x() == 0 || cells->cells_y() == 0)
        return;
    const float xw = float(this_grid->width) / float(cells->cells_x());
    const float yw = float(this_grid->height) / float(cells->cells_y());
    if (xw == 0.0f || yw == 0.0f)
        return;
    const auto new_left = snapped_to_cells(left, this_grid->left, xw);
    const auto new_top = snapped_to_cells(top, this_grid->top, yw);
    // The anchor moves in both directions or not at all.
    if (new_left && new_top) {
        left = *new_left;
        top = *new_top;
    }
}

void text_view::translate()
{
    if (use_translations)
        translated_name = translated(name());
}

bool text_view::edit_text(QString& text)
{
    Ttext_view_dialog dialog;
    dialog.text_editor->setText(text);
    dialog.angle_editor->setText(QString::number(angle));
    (ta_vertical == -1 ? dialog.ta_vert_bottom : ta_vertical == 0 ? dialog.ta_vert_center : dialog.ta_vert_top)
        ->setChecked(true);
    (ta_horizontal == -1 ? dialog.ta_horiz_right : ta_horizontal == 0 ? dialog.ta_horiz_center : dialog.ta_horiz_left)
        ->setChecked(true);
    dialog.this_color = the_color;
    // An angle that is no whole number opens the same dialog again with the entries still in it.
    // Nothing is taken over before the angle is read, so a cancel leaves text and settings
    // unchanged.
    while (run_modal(dialog) == QDialog::Accepted) {
        int32_t new_angle = 0;
        if (!integer_from_string(dialog.angle_editor->text(), new_angle))
            continue;
        text = dialog.text_editor->text();
        angle = new_angle;
        ta_vertical = dialog.ta_vert_bottom->isChecked() ? -1 : dialog.ta_vert_center->isChecked() ? 0 : 1;
        ta_horizontal = dialog.ta_horiz_right->isChecked() ? -1 : dialog.ta_horiz_center->isChecked() ? 0 : 1;
        the_color = dialog.this_color;
        return true;
    }
    return false;
}

void text_view::edit()
{
    // Passes the name itself to be changed in place; the translation is then renewed because draw
    // shows the cached one.
    edit_text(object_name);
    translate();
}

// ---- The label ----

external_text_view::external_text_view()
{
    type_spec.assign(QStringLiteral("Label"));
    object_name = QStringLiteral("Label 1");
    the_color = 0;
    display_text = QStringLiteral("No text assigned to ") + object_name;
    // Inside the constructor this translates the name, not the display text; draw replaces the
    // result before using it.
    translate();
}

void external_text_view::store_config(QIODevice& stream)
{
    text_view::store_config(stream);
    // The colour is in the stream twice, here and in the base part. Loading reads both and the
    // second one counts, so neither can be dropped alone.
    write_uint32(stream, the_color);
    save_string_to_stream(display_text, stream);
}

void external_text_view::load_config(QIODevice& stream)
{
    text_view::load_config(stream);
    the_color = read_uint32(stream);
    load_string_from_stream(display_text, stream);
}

void external_text_view::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    if (use_translations) {
        // Translated anew each time because set_label_text changes only display_text.
        translated_name = translated(display_text);
        draw_text(canvas, translated_name);
    } else {
        draw_text(canvas, display_text);
    }
}

void external_text_view::edit()
{
    edit_text(display_text);
    translate();
}

void external_text_view::set_label_text(const QString& text)
{
    // Shown from the next drawing on; until then the hit area also keeps the old text's width.
    display_text = text;
}
