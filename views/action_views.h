#pragma once

// Text-lines elements that act when clicked: open a file of the presentation folder, start or stop
// the global fit, run a script, switch to a presentation page or to a view page. The configuration
// jumps derive from external_action_view as well (jump_views.h).

#include "views/lines_view.h"

#include <QStringList>

#include <functional>

class view_jump_owner;

// "External file action": a file of the presentation folder (of the program folder without a
// presentation) opened with the program the desktop associates with it; only for the
// coating-design window.
class external_action_view : public lines_view {
public:
    external_action_view();

    QString the_external_file;

    // The lines view's stream, then the file name.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The lines view's edit, then the file chosen in the jump dialog and confirmed in an input box;
    // nothing for another owner.
    void edit() override;
    // While no other action runs, the file opened when it exists.
    void click(int32_t x, int32_t y, bool move_flag) override;

protected:
    // The owner as engine main window; null for another owner.
    view_jump_owner* engine() const;
    // The owner as coating-design main window; null for another owner.
    view_jump_owner* design_window() const;
    // The text editor titled so, then translate. True after OK.
    bool edit_text(const QString& title, bool with_picture);
    // The input box preset with the_external_file; its answer taken on OK.
    void ask_external_file(const QString& caption, const QString& prompt);
};

// "Start/Stop action text": starts or stops the global fit; its text says which, on red while a fit
// runs. The configured background colour is what is stored.
class start_stop_action_view : public lines_view {
public:
    start_stop_action_view();

    color_ref backup_back_color = 0x808080;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    void draw(drawing_target& canvas) override;
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// "Script": runs its script on a click (not while the mouse is dragged) or on "execute".
class script_view : public lines_view, public view_script_element {
public:
    script_view();

    QStringList the_script;
    QString the_password;
    bool check_the_password = false;

    // The lines view's stream, the script's line count and lines, the protection flag and the
    // password (plain text). A count the bytes left cannot hold fails the read.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // Behind the password when protected: the script editor.
    void edit() override;
    // Only a press, not the calls while the mouse is dragged: do_it.
    void click(int32_t x, int32_t y, bool move_flag) override;
    // "show" and "hide" (any letter case); "execute" (exactly so) runs every line while visible
    // and owned by the engine main window.
    bool execute_command(const QString& the_command) override;
    // While visible, owned by the engine main window and no other action runs: the script, with
    // doing_something set meanwhile and cleared whatever happens.
    void do_it() override;
    void export_content_to_stringlist(QStringList& lines) override;
    QStringList script_lines() const override { return the_script; }

private:
    void run_guarded(const std::function<void()>& run) const;
};

// "Presentation page link" (stored as "Project page link"): switches the coating-design window's
// presentation to a page.
class project_page_link : public external_action_view {
public:
    project_page_link();
    // The text editor, then the page name.
    void edit() override;
    // Presentation pages are not built yet: refused with a message.
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// "Jump to view": selects the view page of the engine main window named so.
class jump_to_view : public external_action_view {
public:
    jump_to_view();
    void edit() override;
    void click(int32_t x, int32_t y, bool move_flag) override;
};
