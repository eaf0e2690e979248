#pragma once

// A block of text lines on a view page ("Lines"): word-wrapped inside the element's width or line
// by line, optionally on a background band, with a bold first line, translated line by line, or
// instead of the text a picture fitted into the frame. Its hit area is the height the text used
// at its last drawing (the whole frame with a picture). The touch field, the spectrometer status,
// the error messages view and the external fit view only change where the lines come from or what
// a click does.

#include "views/emf_picture.h"
#include "views/text_view.h"
#include "views/view_element_roles.h"

#include <QStringList>

class Tstringlist_editor;

// The lines of a text: a line break is CR LF, CR or LF.
QStringList lines_of_text(const QString& text);

class lines_view : public text_view, public view_label_target {
public:
    // "Some text lines" at (100, 100), 3000 x 250, black on grey, word wrap on.
    lines_view();

    QStringList the_text;
    QStringList the_translated_text;
    bool auto_word_wrap = true;
    bool check_back = false;
    bool first_line_bold = false;
    bool adjust_grid_height = false;
    float adjust_grid_height_rectangle_height = 1.0f;
    // Where the edit dialog opens; not stored.
    int32_t dialog_position_left = 100;
    int32_t dialog_position_top = 100;
    int32_t dialog_position_width = 300;
    int32_t dialog_position_height = 300;
    // Output lines of the last drawing.
    int32_t no_lines = 0;
    color_ref back_color = 0x808080;
    emf_picture the_metafile;
    bool use_metafile = false;
    bool keep_aspect_ratio = true;
    // The picture's height / width, refreshed at every drawing that keeps the aspect ratio.
    float metafile_aspect_ratio = 1.0f;

    // The text view's stream, a second copy of the colour, the lines, then from generation 3.25
    // (exclusive, an exact single) word wrap and background switch, above 3.26 the background
    // colour, above 3.72 the picture switch and, with a picture, the metafile, its aspect ratio
    // and the aspect switch. Reading checks the line count and the picture's length against the
    // bytes left (stream_read_error) and ends with translate.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void draw(drawing_target& canvas) override;
    // Inside left < x < left + width and top < y < top + h, h being height with a picture and the
    // height the text used otherwise.
    bool selected(int32_t x, int32_t y) override;
    int32_t sector(int32_t x, int32_t y) override;
    // Moves even while the position is fixed; the top sector moves the top only, the bottom sector
    // sizes only a picture.
    void shift_action(int32_t x, int32_t y, int32_t xe, int32_t ye, bool shift_sector) override;
    void size_action(int32_t, int32_t, int32_t) override {}
    // Left, right edge and top to the grid, even while the position is fixed; keeps the cell height.
    void snap_to_grid(generic_view* this_grid) override;
    // The string list editor on the lines, then translate.
    void edit() override;
    void translate() override;
    // The lines of the text, separated by its line breaks; then translate.
    void set_label_text(const QString& text) override;

protected:
    // The string list editor: with the memo on the_text, or with the memo disabled for kinds whose
    // lines come from elsewhere (then only the options, colours, picture switch and position are
    // taken back). The picture loads into the_metafile even when the editor is cancelled. A title
    // replaces the editor's caption; without_picture hides the picture switch and its buttons.
    // True after OK.
    bool edit_lines(bool with_memo, const QString& title = QString(), bool with_picture = true);
    // The editor preset with the element's lines, options, colours and position; then, after OK,
    // take_lines_from takes them back.
    void preset_lines_editor(Tstringlist_editor& editor, bool with_memo, bool with_picture);
    void take_lines_from(const Tstringlist_editor& editor, bool with_memo);
    // The lines as the word wrap, the background and the bold first line place them.
    void draw_lines(drawing_target& canvas, const QStringList& lines);

private:
    int32_t hit_height() const;
    void draw_picture(drawing_target& canvas);
};
