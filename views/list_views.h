#pragma once

// List views: an engine list shown as a small table on a view page (title line, header line with
// the list's column titles, one line per item), bound to the list by its name; a click opens the
// window of the item under the mouse, or of the list itself from its title or header. Four styles:
// plain text, text on a background, background with lighter bands every second line, a bar on the
// left. The configuration list and the script collection show the entries of a word table of
// their own instead, fold up to their title and unfold again when the title is clicked, and load
// the configuration, respectively run the script, of the entry clicked.

#include "views/lines_view.h"

#include <memory>

class generic_list;
class sprachen;

class list_view : public lines_view {
public:
    // "List view", name "Dummy name", the lines "Header", "object 1", "object 2", no word wrap,
    // first line bold, style 0.
    list_view();

    // The bound list (not owned); null while unbound.
    generic_list* my_list = nullptr;
    QString my_list_name;
    // 0 to 3 the style; -1 while a configuration list is folded up.
    int32_t display_mode = 0;
    // The style a folded list unfolds to; not stored.
    int32_t display_mode_backup = 0;

    // The lines view's stream, the list name (only with the engine main window as owner, which
    // otherwise is said), the style.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The list view settings dialog: colours, style and title taken over on OK.
    void edit() override;
    void draw(drawing_target& canvas) override;
    // The list of the stored name, through the engine main window.
    void update_pointers() override;
    // 6 the bound list's caption.
    QString column_name(int32_t column) override;
    // The item under the mouse, or the list itself from the title or header line, shows its
    // window; also the calls while the mouse is dragged.
    void click(int32_t x, int32_t y, bool move_flag) override;
    // A dropped list is bound, and its name kept through the engine main window.
    void take_source(generic_keldo_object* source) override;
    // The 0-based item under the pixel row: the header line gives -1.
    virtual int32_t object_index(int32_t y);
    // Folded (-1) back to the style it had, or the style kept and folded.
    void switch_display_mode();

protected:
    // The pixel measures of a drawing: font height, header offset, line step, top.
    struct measures {
        int32_t font = 0;
        int32_t header = 0;
        int32_t step = 0;
        long double top = 0;
    };
    // With unrounded, the header offset and the line step come from the unrounded font height.
    measures current_measures(bool unrounded = false) const;
    // The pixel column of a fraction of the width.
    int32_t x_of(long double fraction) const;
    // Font, alignment, colour and clear brush of the texts.
    void select_text_font(drawing_target& canvas, const measures& m, bool bold) const;
    // The background of the style behind lines text lines, with the bands of the style 2 on the
    // lines first, first + 2, ... below last.
    void draw_style_background(drawing_target& canvas, int32_t style, const measures& m, int32_t lines,
                               int32_t first_band, int32_t last_band) const;
    // The title (the name and a suffix) at its place above the header line.
    void draw_title(drawing_target& canvas, const measures& m, const QString& suffix) const;
    // The row under the pixel row counted from the header line, unrounded.
    long double line_under(int32_t y) const;
    // The engine main window as object registry; null for another owner (which is said).
    generic_keldo_object* engine_registry() const;

private:
    void draw_list_table(drawing_target& canvas, const measures& m);
    void draw_quantity_table(drawing_target& canvas, const measures& m);
};

// "Jump to configuration list": the entries of its word table (row 0 the title row, column 1 the
// text shown, column 2 the target); a click on an entry loads its configuration by the link rules.
class jump_to_configuration_list : public list_view {
public:
    jump_to_configuration_list();
    ~jump_to_configuration_list() override;

    std::unique_ptr<sprachen> targets;

    // The list view's stream, then the word table; counts the bytes left cannot hold fail the read.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The list view settings dialog, then the word table's editor whichever button closed it.
    void edit() override;
    void draw(drawing_target& canvas) override;
    // The title folds or unfolds; an entry goes to process_entry with the engine main window as
    // owner.
    void click(int32_t x, int32_t y, bool move_flag) override;
    // Binds to no list.
    void take_source(generic_keldo_object*) override {}
    // The first entry line gives 0, the title line -1.
    int32_t object_index(int32_t y) override;

protected:
    // "(website)" downloads from the template website, "(database)" takes the database folder's
    // templates, anything else a file as written or from the program folder.
    virtual void process_entry(const QString& entry);
};

// "Script collection": a click on an entry runs its target as a script.
class script_collection : public jump_to_configuration_list {
public:
    script_collection();

protected:
    void process_entry(const QString& entry) override;
};
