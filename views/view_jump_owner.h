#pragma once

// What the action, jump and list elements need of the engine main window besides view_owner and
// view_engine_services: the command field the window runs right after a click, the presentation
// path with the two flags that say where it points, the caption of a configuration downloaded
// from an FTP site, the database folder, the program folder, script lines and its view pages.

#include <QString>
#include <QWidget>

class Tpresentation_list;

class view_jump_owner {
public:
    virtual ~view_jump_owner() = default;
    // The command the window runs after the click; an empty text leaves none.
    virtual void set_view_command(const QString& command) = 0;
    // The caption the window shows after loading.
    virtual void set_view_command_info(const QString& info) = 0;
    // Where the presentation path points: the database folder, the template website or neither.
    virtual void set_presentation_path_refers_to(bool database, bool website) = 0;
    virtual void set_presentation_path(const QString& path) = 0;
    virtual QString presentation_folder() const = 0;
    // The site of a configuration downloaded by FTP: kept as the last download, shown in the caption.
    // The caption is returned.
    virtual QString take_ftp_download(const QString& website, const QString& user, const QString& password,
                                      const QString& file_name) = 0;
    // The database folder checked and passed on to the lists.
    virtual void refresh_database_path() = 0;
    // The folder of the executable, with a trailing separator.
    virtual QString program_directory() const = 0;
    // One script line; false when the script is to stop after it.
    virtual bool run_script_line(const QString& line) = 0;
    // The view page of that caption (letter case aside) is selected when it may be shown.
    virtual void select_view_page(const QString& caption) = 0;
    // Whether the window is a coating-design main window.
    virtual bool coating_design_window() const = 0;
    // The coating-design window's presentation; null when there is none.
    virtual Tpresentation_list* presentation_list() const = 0;
    // True at once for an empty password; otherwise only when the user enters it.
    virtual bool password_passes(const QString& stored_password) = 0;
};

// The owner as such a window; null for any other owner.
inline view_jump_owner* jump_owner_of(QWidget* boss)
{
    return dynamic_cast<view_jump_owner*>(boss);
}
