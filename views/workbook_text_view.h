#pragma once

// A block of workbook cells shown as a small table of texts on a view page ("Workbook text"): the
// range is a sheet name followed by the cells in brackets, as in Sheet1 (B2:D5); numbers stand
// right-aligned in their cell, other texts left-aligned; styles 1 to 3 add a background, bands on
// every second row, or a bar at the left edge.

#include "views/text_view.h"
#include "views/view_element_factory.h"

class Treport_window;

class workbook_text_view : public text_view, public view_element_wiring {
public:
    // "dummy name", the range A1:A1 of no sheet ("--- (A1:A1)").
    workbook_text_view();

    int32_t start_col = 1;
    int32_t start_row = 1;
    int32_t end_col = 1;
    int32_t end_row = 1;
    QString range_definition;
    // The workbook window read; set when the page creates the element.
    Treport_window* my_book = nullptr;
    // 0 texts only, 1 on the background colour, 2 with bands, 3 with a bar.
    int32_t display_mode = 0;
    int32_t display_mode_backup = 0;
    color_ref background_color = 0;

    // The engine's workbook window.
    void wire_on_creation(QWidget* boss) override;
    // The range numbers and the sheet name; from generation 5.2 on (above) style, background and
    // the range text.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void draw(drawing_target& canvas) override;
    // The whole frame is the hit area.
    bool selected(int32_t x, int32_t y) override;
    int32_t sector(int32_t x, int32_t y) override;
    // The list view settings dialog on colours, style and the range text; then the range numbers,
    // and a warning when the window has no sheet of the range's sheet name.
    void edit() override;

private:
    // The sheet name in front of the bracket of range_definition.
    QString sheet_name() const;
    // The cells in the bracket into the four range numbers; false without a bracket.
    bool take_range();
    void draw_background(drawing_target& canvas, int32_t rows, int32_t row_height);
};
