#include "views/lines_view.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "views/stringlist_editor.h"

#include <QCheckBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
namespace lines_view_unit {

// An exact single: a generation of 3.25 itself is not above it.
constexpr float wrap_above = 3.25f;
constexpr long double back_color_above = 3.26L;
constexpr long double picture_above = 3.72L;
// A stored line takes at least its length field.
constexpr int64_t least_line_bytes = 4;

int32_t pixels(long double page_value, float factor)
{
    return round_to_int32(page_value * factor);
}

// Takes the first word off the remaining text, up to its first blank, which is dropped (an empty
// word when the text starts with a blank).
QString first_word(QString& remaining)
{
    const qsizetype blank = remaining.indexOf(QLatin1Char(' '));
    QString word = blank < 0 ? remaining : remaining.left(blank);
    remaining = blank < 0 ? QString() : remaining.mid(blank + 1);
    return word;
}

// Splits the next word off the remaining text: up to its first blank (the blank is dropped), a
// lone blank when the text starts with one, or the whole rest.
QString split_word(QString& remaining)
{
    if (remaining.isEmpty())
        return {};
    if (remaining.front() == QLatin1Char(' ')) {
        remaining.remove(0, 1);
        return QStringLiteral(" ");
    }
    return first_word(remaining);
}

}  // namespace lines_view_unit
}  // namespace

QStringList lines_of_text(const QString& text)
{
    static const QRegularExpression line_break(QStringLiteral("\r\n|\r|\n"));
    return text.split(line_break);
}

lines_view::lines_view()
{
    set_kind("Lines", "Some text lines", 100, 100, 3000, 250);
    the_color = 0;
    required_object_generation = 1.0f;
}

void lines_view::store_config(QIODevice& stream)
{
    using namespace lines_view_unit;
    text_view::store_config(stream);
    write_uint32(stream, the_color);
    write_int32(stream, static_cast<int32_t>(the_text.size()));
    for (const QString& line : the_text)
        save_string_to_stream(line, stream);
    const float generation = program_object_version;
    if (generation > wrap_above) {
        write_bool(stream, auto_word_wrap);
        write_bool(stream, check_back);
    }
    if (generation_above(generation, back_color_above))
        write_uint32(stream, back_color);
    if (generation_above(generation, picture_above)) {
        write_bool(stream, use_metafile);
        if (use_metafile) {
            the_metafile.store(stream);
            write_single(stream, metafile_aspect_ratio);
            write_bool(stream, keep_aspect_ratio);
        }
    }
}

void lines_view::load_config(QIODevice& stream)
{
    using namespace lines_view_unit;
    text_view::load_config(stream);
    the_color = read_uint32(stream);
    const int32_t count = read_int32(stream);
    if (count < 0 || count * least_line_bytes > bytes_left(stream))
        throw stream_read_error();
    the_text.clear();
    for (int32_t i = 0; i < count; ++i) {
        QString line;
        load_string_from_stream(line, stream);
        the_text << line;
    }
    const float generation = file_object_version;
    auto_word_wrap = false;
    check_back = false;
    if (generation > wrap_above) {
        auto_word_wrap = read_bool(stream);
        check_back = read_bool(stream);
    }
    back_color = generation_above(generation, back_color_above) ? read_uint32(stream) : 0x808080;
    use_metafile = generation_above(generation, picture_above) && read_bool(stream);
    if (use_metafile) {
        the_metafile.load(stream);
        metafile_aspect_ratio = read_single(stream);
        keep_aspect_ratio = read_bool(stream);
    }
    translate();
}

void lines_view::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    if (use_metafile)
        draw_picture(canvas);
    else
        draw_lines(canvas, use_translations ? the_translated_text : the_text);
}

void lines_view::draw_lines(drawing_target& canvas, const QStringList& lines)
{
    using namespace lines_view_unit;
    if (lines.isEmpty() || pixel_factor_x <= 0.0f || pixel_factor_y <= 0.0f)
        return;
    select_width = width;
    select_height = height;
    no_lines = 0;
    canvas.set_text_alignment(text_alignment());
    const logical_brush former_brush = canvas.brush();
    canvas.select_brush(hollow_brush);
    canvas.set_background_transparent(true);
    canvas.set_text_color(the_color);
    const int32_t font_height = pixels(height, pixel_factor_y);
    logical_font font = canvas.font();
    font.face_name = font_string;
    font.height = font_height;
    font.escapement = 0;
    font.orientation = 0;
    font.weight = first_line_bold ? 700 : 400;
    canvas.select_font(font);
    const auto bold_off = [&] {
        if (first_line_bold && font.weight != 400) {
            font.weight = 400;
            canvas.select_font(font);
        }
    };
    const logical_brush background{false, back_color};
    const int32_t x = pixels(left, pixel_factor_x);
    const int32_t y0 = pixels(top, pixel_factor_y);

    if (auto_word_wrap) {
        const int32_t w = pixels(width, pixel_factor_x);
        int32_t y = y0;
        // One output line of a pass: a background band or the text.
        const auto put = [&](const QString& text, bool text_pass) {
            if (text_pass) {
                canvas.text_out(x, y, text);
                ++no_lines;
                bold_off();
            } else {
                canvas.rectangle(x, y, x + w, y + font_height);
            }
            y += font_height;
        };
        const auto wrap = [&](const QString& line, bool text_pass) {
            if (!line.contains(QLatin1Char(' '))) {
                put(line, text_pass);
                return;
            }
            QString remaining = line;
            QString carried;
            while (!remaining.isEmpty()) {
                QString output = carried.isEmpty() ? first_word(remaining) : carried;
                QString next = split_word(remaining);
                while (!next.isEmpty() && canvas.text_extent(output + QLatin1Char(' ') + next).width() < w) {
                    output += QLatin1Char(' ') + next;
                    next = split_word(remaining);
                }
                put(output, text_pass);
                select_width = std::max(select_width, round_to_int32(static_cast<long double>(w) / pixel_factor_x));
                carried = next;
            }
            if (!carried.isEmpty())
                put(carried, text_pass);
        };
        if (check_back) {
            canvas.select_brush(background);
            canvas.select_pen({ps_solid, 0, 0, back_color});
            for (const QString& line : lines)
                wrap(line, false);
            y = y0;
        }
        canvas.select_brush(hollow_brush);
        for (const QString& line : lines)
            wrap(line, true);
        select_height = round_to_int32(static_cast<long double>(y) / pixel_factor_y) - top;
    } else {
        canvas.select_brush(background);
        canvas.select_pen({ps_solid, 0, 0, back_color});
        const int32_t right = pixels(static_cast<long double>(left) + width, pixel_factor_x);
        if (check_back)
            for (qsizetype i = 0; i < lines.size(); ++i)
                canvas.rectangle(x, y0 + int32_t(i) * font_height, right, y0 + int32_t(i + 1) * font_height);
        canvas.select_brush(hollow_brush);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            canvas.text_out(x, y0 + int32_t(i) * font_height, lines[i]);
            bold_off();
            select_width = std::max(
                select_width,
                round_to_int32(static_cast<long double>(canvas.text_extent(lines[i]).width()) / pixel_factor_x));
        }
        no_lines = static_cast<int32_t>(lines.size());
        select_height = round_to_int32(static_cast<long double>(no_lines) * font_height / pixel_factor_y);
    }
    canvas.select_brush(former_brush);
}

void lines_view::draw_picture(drawing_target& canvas)
{
    using namespace lines_view_unit;
    int32_t l = pixels(left, pixel_factor_x);
    int32_t t = pixels(top, pixel_factor_y);
    int32_t r = pixels(static_cast<long double>(left) + width, pixel_factor_x);
    int32_t b = pixels(static_cast<long double>(top) + height, pixel_factor_y);
    if (keep_aspect_ratio) {
        const QSizeF picture = the_metafile.frame_size();
        if (picture.width() > 0 && picture.height() > 0)
            metafile_aspect_ratio = static_cast<float>(picture.height() / picture.width());
        const float frame_ratio = r - l > 0 ? static_cast<float>(b - t) / static_cast<float>(r - l) : 1.0f;
        if (std::isfinite(metafile_aspect_ratio) && metafile_aspect_ratio > 0) {
            if (frame_ratio > metafile_aspect_ratio) {
                const int32_t h = round_to_int32(static_cast<long double>(r - l) * metafile_aspect_ratio);
                t += (b - t - h) / 2;
                b = t + h;
            } else {
                const int32_t w = round_to_int32(static_cast<long double>(b - t) / metafile_aspect_ratio);
                l += (r - l - w) / 2;
                r = l + w;
            }
        }
    }
    the_metafile.draw(canvas, {l, t, r, b});
}

int32_t lines_view::hit_height() const
{
    return use_metafile ? height : select_height;
}

bool lines_view::selected(int32_t x, int32_t y)
{
    return hit_area(x, y, top, width, hit_height());
}

int32_t lines_view::sector(int32_t x, int32_t y)
{
    return hit_area_sector(x, y, top, width, hit_height());
}

void lines_view::shift_action(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector)
{
    shift_frame(x, y, xe, ye, shift_sector, true, use_metafile);
}

void lines_view::snap_to_grid(generic_view* this_grid)
{
    if (const std::optional<float> cell_height = snap_columns_and_top(this_grid)) {
        adjust_grid_height = false;
        adjust_grid_height_rectangle_height = *cell_height;
    }
}

bool lines_view::edit_lines(bool with_memo, const QString& title, bool with_picture)
{
    Tstringlist_editor editor;
    if (!title.isEmpty())
        editor.setWindowTitle(title);
    preset_lines_editor(editor, with_memo, with_picture);
    if (run_modal(editor) != QDialog::Accepted)
        return false;
    take_lines_from(editor, with_memo);
    return true;
}

void lines_view::preset_lines_editor(Tstringlist_editor& editor, bool with_memo, bool with_picture)
{
    editor.move(dialog_position_left, dialog_position_top);
    editor.Memo1->setPlainText(the_text.join(QLatin1Char('\n')));
    editor.Memo1->setEnabled(with_memo);
    editor.word_wrap_checkbox->setChecked(auto_word_wrap);
    editor.back_color_check->setChecked(check_back);
    editor.use_image_check->setChecked(use_metafile);
    editor.font_color = the_color;
    editor.back_color = back_color;
    if (with_picture)
        editor.my_metafile = &the_metafile.bytes;
    else
        for (QWidget* control : std::initializer_list<QWidget*>{editor.use_image_check, editor.load_image_button,
                                                                editor.past_image_button, editor.copy_image_button})
            control->hide();
}

void lines_view::take_lines_from(const Tstringlist_editor& editor, bool with_memo)
{
    if (with_memo)
        the_text = editor.Memo1->toPlainText().split(QLatin1Char('\n'));
    auto_word_wrap = editor.word_wrap_checkbox->isChecked();
    check_back = editor.back_color_check->isChecked();
    if (editor.my_metafile)
        use_metafile = editor.use_image_check->isChecked();
    the_color = editor.font_color;
    back_color = editor.back_color;
    dialog_position_left = editor.x();
    dialog_position_top = editor.y();
}

void lines_view::edit()
{
    edit_lines(true);
    translate();
}

void lines_view::translate()
{
    the_translated_text.clear();
    if (use_translations)
        for (const QString& line : the_text)
            the_translated_text << ::translate(line);
}

void lines_view::set_label_text(const QString& text)
{
    the_text = lines_of_text(text);
    translate();
}
