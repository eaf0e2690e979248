#include "views/view_grids.h"

#include "foundation/byte_stream.h"
#include "foundation/input_dialogs.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/running_work.h"
#include "foundation/rounding.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "views/colour_choice.h"
#include "views/view_grid_dialog.h"
#include "views/view_owner.h"
#include "views/workbook_owner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>

namespace {

constexpr long double cell_colours_above = 3.4L;
// A grid read from a file has at most this many cells (2048 by 2048): a larger one could not be
// drawn or edited cell by cell, and a count beyond it comes from a damaged file.
constexpr int64_t most_cells_read = int64_t(1) << 22;
constexpr color_ref red = rgb_color(255, 0, 0);

constexpr color_ref grey(int32_t g)
{
    return rgb_color(uint8_t(g), uint8_t(g), uint8_t(g));
}

// The low byte of the rounded value; 0 for a value that failed or cannot be rounded.
uint8_t channel(long double value)
{
    if (!std::isfinite(value) || value == formula_failure_value || std::fabs(value) > 1e18L)
        return 0;
    return uint8_t(round_to_int64(value) & 0xFF);
}

// The low byte of a rounded scheme value.
uint8_t scheme_byte(long double value)
{
    return channel(value);
}

struct colour_formulas {
    formula_tree r, g, b;
    explicit colour_formulas(const QString& red_text, const QString& green_text, const QString& blue_text)
        : r(FunktionsAnalyse(red_text)), g(FunktionsAnalyse(green_text)), b(FunktionsAnalyse(blue_text))
    {
    }
    color_ref at(long double x, long double y) const
    {
        const auto value = [x, y](const formula_tree& tree) {
            return tree ? channel(FunktionsBerechnung(tree.get(), x, y, 0, 0, 0)) : uint8_t(0);
        };
        return rgb_color(value(r), value(g), value(b));
    }
};

void write_cell_texts(QIODevice& stream, const std::vector<const cell_texts*>& arrays, int32_t columns, int32_t rows)
{
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            for (const cell_texts* texts : arrays)
                save_string_to_stream((*texts)[size_t(c)][r], stream);
}

void read_cell_texts(QIODevice& stream, const std::vector<cell_texts*>& arrays, int32_t columns, int32_t rows)
{
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            for (cell_texts* texts : arrays)
                load_string_from_stream((*texts)[size_t(c)][r], stream);
}

// The cell's colour from the colour dialog when the user wants one of its own.
void offer_cell_colour(view_grid& grid, const QString& caption, int32_t column, int32_t row)
{
    if (!ask_yes_no(QStringLiteral("Set individual background color?"), caption))
        return;
    grid.resize_colors(false);
    choose_colour(grid.fill_color[size_t(column)][size_t(row)], nullptr);
}

}  // namespace

void resize_cell_texts(cell_texts& texts, int32_t columns, int32_t rows)
{
    texts.resize(size_t(std::max(columns, 0)));
    for (QStringList& column : texts) {
        while (column.size() > std::max(rows, 0))
            column.removeLast();
        while (column.size() < rows)
            column.append(QString());
    }
}

// ---- view_grid ----

view_grid::view_grid()
{
    type_spec.assign(QStringLiteral("Grid"));
    position_fixed = true;
    required_object_generation = 3.35f;
}

color_ref view_grid::scheme_fill(int32_t i, int32_t j) const
{
    const long double x = (long double)i / sectors_x - 1;
    const long double y = (long double)j / sectors_y - 1;
    switch (color_scheme) {
    case 0:
        return grey(200);
    case 1:
        return grey(100);
    case 2:
        return grey(int32_t(std::trunc(255 * (0.6L + 0.4L * (i + j) / ((long double)sectors_x + sectors_y)))));
    case 3:
        return rgb_color(0, 0, scheme_byte(x * 200 * y));
    case 4:
        return rgb_color(scheme_byte(x * 120 * y), 0, 0);
    case 5:
        return rgb_color(0, scheme_byte(x * 200 * y), 0);
    case 6: {
        const uint8_t g = scheme_byte(x * 120 * y);
        return rgb_color(g, g, g);
    }
    default:
        return grey(220);
    }
}

color_ref view_grid::scheme_line() const
{
    switch (color_scheme) {
    case 0:
        return grey(100);
    case 1:
        return grey(200);
    case 2:
    case 3:
        return grey(180);
    default:
        return 0;
    }
}

void view_grid::resize_colors(bool apply_scheme)
{
    const int32_t columns = std::max(sectors_x, 0);
    const int32_t rows = std::max(sectors_y, 0);
    const size_t old_columns = fill_color.size();
    fill_color.resize(size_t(columns));
    for (int32_t i = 0; i < columns; ++i) {
        std::vector<color_ref>& column = fill_color[size_t(i)];
        const size_t old_rows = size_t(i) < old_columns ? column.size() : 0;
        column.resize(size_t(rows));
        for (int32_t j = 0; j < rows; ++j)
            if (apply_scheme || size_t(j) >= old_rows)
                column[size_t(j)] = scheme_fill(i, j);
    }
    if (apply_scheme)
        line_color = scheme_line();
}

void view_grid::store_config(QIODevice& stream)
{
    rectangle::store_config(stream);
    write_int32(stream, sectors_x);
    write_int32(stream, sectors_y);
    write_uint8(stream, draw_lines ? 1 : 0);
    for (const QString* formula : {&fill_r, &fill_g, &fill_b, &line_r, &line_g, &line_b})
        save_string_to_stream(*formula, stream);
    if (!generation_above(program_object_version, cell_colours_above))
        return;
    write_uint8(stream, use_functions ? 1 : 0);
    write_uint32(stream, line_color);
    write_int32(stream, color_scheme);
    if (!use_functions) {
        resize_colors(false);
        for (const auto& column : fill_color)
            for (color_ref colour : column)
                write_uint32(stream, colour);
    }
}

void view_grid::load_config(QIODevice& stream)
{
    rectangle::load_config(stream);
    const int32_t columns = read_int32(stream);
    const int32_t rows = read_int32(stream);
    const int64_t cells = int64_t(std::max(columns, 0)) * std::max(rows, 0);
    // A grid without rows still keeps a list per column, and one without columns a row count.
    const int64_t kept = int64_t(std::max(columns, 1)) * std::max(rows, 1);
    if (kept > most_cells_read || cells * least_cell_bytes() > bytes_left(stream))
        throw stream_read_error();
    sectors_x = columns;
    sectors_y = rows;
    adapt_arrays();
    draw_lines = read_uint8(stream) != 0;
    for (QString* formula : {&fill_r, &fill_g, &fill_b, &line_r, &line_g, &line_b})
        load_string_from_stream(*formula, stream);
    if (!generation_above(file_object_version, cell_colours_above))
        return;
    use_functions = read_uint8(stream) != 0;
    line_color = read_uint32(stream);
    color_scheme = read_int32(stream);
    if (!use_functions) {
        if (cells * (4 + least_cell_bytes()) > bytes_left(stream))
            throw stream_read_error();
        fill_color.clear();
        resize_colors(false);
        for (auto& column : fill_color)
            for (color_ref& colour : column)
                colour = read_uint32(stream);
    }
}

void view_grid::edit()
{
    Tview_grid_dialog dialog;
    dialog.sectors_x_editor->setText(QString::number(sectors_x));
    dialog.sectors_y_editor->setText(QString::number(sectors_y));
    const std::pair<QLineEdit*, QString*> formulas[] = {
        {dialog.fill_color_red_editor, &fill_r}, {dialog.fill_color_green_editor, &fill_g},
        {dialog.fill_color_blue_editor, &fill_b}, {dialog.line_color_red_editor, &line_r},
        {dialog.line_color_green_editor, &line_g}, {dialog.line_color_blue_editor, &line_b}};
    for (const auto& [editor, formula] : formulas)
        editor->setText(*formula);
    dialog.draw_lines_check_box->setChecked(draw_lines);
    dialog.use_functions_checkbox->setChecked(use_functions);
    dialog.my_line_color = line_color;
    dialog.my_color_scheme = color_scheme;
    dialog.color_scheme_selection->setCurrentIndex(color_scheme);
    dialog.color_scheme_checkbox->setChecked(false);
    while (run_modal(dialog) == QDialog::Accepted) {
        int32_t new_x = sectors_x;
        int32_t new_y = sectors_y;
        const bool x_ok = integer_from_string(dialog.sectors_x_editor->text(), new_x);
        const bool y_ok = integer_from_string(dialog.sectors_y_editor->text(), new_y);
        if (!x_ok)
            new_x = sectors_x;
        if (!y_ok)
            new_y = sectors_y;
        if (int64_t(std::max(new_x, 1)) * std::max(new_y, 1) > most_cells_read) {
            show_message(QStringLiteral("A grid has at most %1 cells: the sectors stay as they were.").arg(most_cells_read));
        } else {
            sectors_x = new_x;
            sectors_y = new_y;
            if (x_ok && y_ok)
                adapt_arrays();
        }
        for (const auto& [editor, formula] : formulas)
            *formula = editor->text();
        draw_lines = dialog.draw_lines_check_box->isChecked();
        use_functions = dialog.use_functions_checkbox->isChecked();
        line_color = dialog.my_line_color;
        color_scheme = dialog.color_scheme_selection->currentIndex();
        if (!use_functions)
            resize_colors(dialog.color_scheme_checkbox->isChecked());
        if (x_ok && y_ok)
            return;
    }
}

std::optional<std::pair<int32_t, int32_t>> view_grid::cell_at(int32_t x, int32_t y) const
{
    if (!(pixel_factor_x > 0 && pixel_factor_y > 0) || sectors_x <= 0 || sectors_y <= 0 || width == 0 || height == 0)
        return std::nullopt;
    const long double i = std::trunc((x / (long double)pixel_factor_x - left) / width * sectors_x);
    const long double j = std::trunc((y / (long double)pixel_factor_y - top) / height * sectors_y);
    if (i < 0 || j < 0 || i >= sectors_x || j >= sectors_y)
        return std::nullopt;
    return std::pair{int32_t(i), int32_t(j)};
}

void view_grid::paste_action(int32_t x, int32_t y)
{
    if (use_functions)
        return;
    if (const auto cell = cell_at(x, y)) {
        resize_colors(false);
        choose_colour(fill_color[size_t(cell->first)][size_t(cell->second)], nullptr);
    }
}

void view_grid::draw_cells(drawing_target& canvas, int32_t selected_x, int32_t selected_y)
{
    if (sectors_x <= 0 || sectors_y <= 0)
        return;
    std::optional<colour_formulas> fills;
    std::optional<colour_formulas> lines;
    if (use_functions) {
        fills.emplace(fill_r, fill_g, fill_b);
        if (draw_lines)
            lines.emplace(line_r, line_g, line_b);
    } else {
        resize_colors(false);
    }
    if (!visible)
        return;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    const long double cw = (long double)width / sectors_x;
    const long double ch = (long double)height / sectors_y;
    const int32_t pen_width = int32_t(std::min<uint32_t>(pen_size, INT32_MAX));
    for (int32_t i = 0; i < sectors_x; ++i)
        for (int32_t j = 0; j < sectors_y; ++j) {
            const long double x = (i + 0.5L) / sectors_x;
            const long double y = (j + 0.5L) / sectors_y;
            const color_ref fill = fills ? fills->at(x, y) : fill_color[size_t(i)][size_t(j)];
            const color_ref outline = !draw_lines ? fill : lines ? lines->at(x, y) : line_color;
            const int32_t x1 = round_to_int32(px * (left + cw * i));
            const int32_t y1 = round_to_int32(py * (top + ch * j));
            const int32_t x2 = round_to_int32(px * (left + cw * (i + 1))) + 1;
            const int32_t y2 = round_to_int32(py * (top + ch * (j + 1))) + 1;
            canvas.select_pen({ps_solid, pen_width, 0, outline});
            canvas.select_brush({false, fill});
            canvas.rectangle(x1, y1, x2, y2);
            if (i + 1 == selected_x && j + 1 == selected_y) {
                canvas.select_brush({false, red});
                canvas.rectangle(x1, y1, x2, y2);
            }
        }
}

void view_grid::draw(drawing_target& canvas)
{
    draw_cells(canvas, 0, 0);
}

// ---- active_view_grid ----

active_view_grid::active_view_grid()
{
    type_spec.assign(QStringLiteral("Active Grid"));
    sectors_x = 10;
    sectors_y = 10;
    required_object_generation = 4.89f;
}

void active_view_grid::draw_texts(drawing_target& canvas)
{
    if (!visible || sectors_x <= 0 || sectors_y <= 0)
        return;
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    logical_font font = canvas.font();
    font.face_name = font_string;
    font.height = round_to_int32(height * py / sectors_y * 0.6L);
    canvas.select_font(font);
    canvas.set_text_alignment(text_alignment());
    const bool transparent = canvas.background_transparent();
    canvas.set_background_transparent(true);
    const long double cw = (long double)width / sectors_x;
    const long double ch = (long double)height / sectors_y;
    for (int32_t c = 1; c <= sectors_x; ++c)
        for (int32_t r = 1; r <= sectors_y; ++r) {
            canvas.select_pen(stock_black_pen);
            canvas.select_brush(hollow_brush);
            const QString t = text(c, r);
            canvas.text_out(round_to_int32(px * (left + cw * (c - 0.5L)) - canvas.text_extent(t).width() / 2),
                            round_to_int32(py * (top + ch * (r - 0.8L))), t);
        }
    canvas.set_background_transparent(transparent);
}

void active_view_grid::draw(drawing_target& canvas)
{
    const long double px = pixel_factor_x;
    const long double py = pixel_factor_y;
    if (has_keyboard_focus && visible) {
        canvas.select_pen({ps_solid, 0, 0, red});
        canvas.select_brush(hollow_brush);
        canvas.rectangle(round_to_int32(left * px) - 1, round_to_int32(top * py) - 1,
                         round_to_int32((int64_t(left) + width) * px) + 2, round_to_int32((int64_t(top) + height) * py) + 2);
    }
    if (marks_selected_cell())
        draw_cells(canvas, selected_sector_x, selected_sector_y);
    else
        draw_cells(canvas, 0, 0);
    draw_texts(canvas);
}

void active_view_grid::click(int32_t x, int32_t y, bool)
{
    if (!(pixel_factor_x > 0 && pixel_factor_y > 0) || sectors_x <= 0 || sectors_y <= 0 || width == 0 || height == 0)
        return;
    selected_sector_x = int32_t(std::trunc((x / (long double)pixel_factor_x - left) / width * sectors_x)) + 1;
    selected_sector_y = int32_t(std::trunc((y / (long double)pixel_factor_y - top) / height * sectors_y)) + 1;
    selected_sector_x = std::clamp(selected_sector_x, 1, sectors_x);
    selected_sector_y = std::clamp(selected_sector_y, 1, sectors_y);
    return_key_action();
    if (view_owner* engine = engine_window_of(the_boss))
        engine->set_active_view_object(this);
}

bool active_view_grid::execute_command(const QString& the_command)
{
    if (generic_view::execute_command(the_command))
        return true;
    static const QStringList digits{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    if (the_command == QLatin1String("cursor left"))
        selected_sector_x = std::max(selected_sector_x - 1, 1);
    else if (the_command == QLatin1String("cursor right"))
        selected_sector_x = std::min(selected_sector_x + 1, std::max(sectors_x, 1));
    else if (the_command == QLatin1String("cursor up"))
        selected_sector_y = std::max(selected_sector_y - 1, 1);
    else if (the_command == QLatin1String("cursor down"))
        selected_sector_y = std::min(selected_sector_y + 1, std::max(sectors_y, 1));
    else if (the_command == QLatin1String("f4"))
        action_f4();
    else if (the_command == QLatin1String("f5"))
        action_f5();
    else if (the_command == QLatin1String("return"))
        return_key_action();
    else if (digits.contains(the_command))
        number_action(the_command);
    else if (the_command == QLatin1String("+"))
        action_plus();
    else if (the_command == QLatin1String("-"))
        action_minus();
    else
        return false;
    if (view_owner* engine = engine_window_of(the_boss))
        engine->update_plot();
    return true;
}

void active_view_grid::return_key_action()
{
    show_message(QStringLiteral("Return key pressed\n\rSector x: ") + QString::number(selected_sector_x) +
                 QStringLiteral("\n\r") + QStringLiteral("Sector y: ") + QString::number(selected_sector_y));
}

QString active_view_grid::text(int32_t column, int32_t row)
{
    return QString::number(column) + QStringLiteral(", ") + QString::number(row);
}

// ---- script_grid ----

script_grid::script_grid()
{
    type_spec.assign(QStringLiteral("Script grid"));
    sectors_x = 10;
    sectors_y = 1;
    draw_lines = true;
    use_functions = false;
    adapt_arrays();
    resize_colors(false);
}

void script_grid::adapt_arrays()
{
    resize_cell_texts(caption_array, sectors_x, sectors_y);
    resize_cell_texts(script_array, sectors_x, sectors_y);
}

void script_grid::store_config(QIODevice& stream)
{
    active_view_grid::store_config(stream);
    adapt_arrays();
    write_cell_texts(stream, {&caption_array, &script_array}, std::max(sectors_x, 0), std::max(sectors_y, 0));
}

void script_grid::load_config(QIODevice& stream)
{
    active_view_grid::load_config(stream);
    read_cell_texts(stream, {&caption_array, &script_array}, std::max(sectors_x, 0), std::max(sectors_y, 0));
}

QString script_grid::text(int32_t column, int32_t row)
{
    if (column < 1 || column > int32_t(caption_array.size()) || row < 1 || row > caption_array[size_t(column - 1)].size())
        return QString();
    return caption_array[size_t(column - 1)][row - 1];
}

void script_grid::return_key_action()
{
    auto* host = dynamic_cast<view_engine_services*>(the_boss);
    if (!host || !engine_window_of(the_boss))
        return;
    adapt_arrays();
    if (selected_sector_x < 1 || selected_sector_x > sectors_x || selected_sector_y < 1 || selected_sector_y > sectors_y)
        return;
    const running_work running = announce(QStringLiteral("the script ") + name());
    host->execute_script(script_array[size_t(selected_sector_x - 1)][selected_sector_y - 1].split(u'\n'));
}

void script_grid::paste_action(int32_t x, int32_t y)
{
    const auto cell = cell_at(x, y);
    if (!cell)
        return;
    selected_sector_x = cell->first + 1;
    selected_sector_y = cell->second + 1;
    adapt_arrays();
    QString& caption = caption_array[size_t(cell->first)][cell->second];
    QString answer = caption;
    if (dialogs().input_box(QStringLiteral("Script grid"), QStringLiteral("Enter caption: "), answer))
        caption = answer;
    edit_memo_string(QStringLiteral("Edit script"), script_array[size_t(cell->first)][cell->second]);
    offer_cell_colour(*this, QStringLiteral("Script grid"), cell->first, cell->second);
}

// ---- text_grid ----

text_grid::text_grid()
{
    type_spec.assign(QStringLiteral("Text grid"));
    sectors_x = 10;
    sectors_y = 1;
    draw_lines = true;
    use_functions = false;
    required_object_generation = 5.1f;
    adapt_arrays();
    resize_colors(false);
}

void text_grid::adapt_arrays()
{
    resize_cell_texts(text_array, sectors_x, sectors_y);
}

void text_grid::store_config(QIODevice& stream)
{
    active_view_grid::store_config(stream);
    adapt_arrays();
    write_cell_texts(stream, {&text_array}, std::max(sectors_x, 0), std::max(sectors_y, 0));
}

void text_grid::load_config(QIODevice& stream)
{
    active_view_grid::load_config(stream);
    read_cell_texts(stream, {&text_array}, std::max(sectors_x, 0), std::max(sectors_y, 0));
}

QString text_grid::text(int32_t column, int32_t row)
{
    auto* engine = dynamic_cast<workbook_owner*>(the_boss);
    if (!engine || !engine_window_of(the_boss) || column < 1 || column > int32_t(text_array.size()) || row < 1 ||
        row > text_array[size_t(column - 1)].size())
        return QString();
    return engine->text_function(text_array[size_t(column - 1)][row - 1]);
}

void text_grid::return_key_action()
{
    adapt_arrays();
    if (selected_sector_x < 1 || selected_sector_x > sectors_x || selected_sector_y < 1 || selected_sector_y > sectors_y)
        return;
    QString& cell = text_array[size_t(selected_sector_x - 1)][selected_sector_y - 1];
    QString answer = cell;
    if (dialogs().input_box(QStringLiteral("Text grid"), QStringLiteral("Enter text: "), answer))
        cell = answer;
}

void text_grid::paste_action(int32_t x, int32_t y)
{
    const auto cell = cell_at(x, y);
    if (!cell)
        return;
    selected_sector_x = cell->first + 1;
    selected_sector_y = cell->second + 1;
    return_key_action();
    offer_cell_colour(*this, QStringLiteral("Text grid"), cell->first, cell->second);
}
