#pragma once

// The elements that jump to another configuration when clicked, or open a file: they leave a
// "Load " or "Shellexecute " command for the engine main window, after downloading the file from
// the maker's template website or an FTP site where they say so. The link rules they share with
// the configuration list live here as well.

#include "views/action_views.h"

// The two switches of a jump: the file lies in the database folder's "config_templates", or it is
// downloaded from the template website. Stored only by streams above the generation given.
class jump_source_flags {
public:
    bool database_check = false;
    bool ftp_check = false;

protected:
    void store_flags(QIODevice& stream, long double above) const;
    void load_flags(QIODevice& stream, long double above);
    // The file a launch or a database jump opens: downloaded from the template website beside the
    // program (with the link's extension when asked), else the database folder's template, else
    // the link as written when it is absolute and that is asked, else the program folder's file;
    // empty after a failed download or for a file that does not exist.
    QString source_file(view_jump_owner& owner, const QString& link, bool with_link_extension,
                        bool absolute_as_written) const;
    // The jump dialog captioned so on the file name and both switches, taken back whichever
    // button closes it; with a database label its text.
    void ask_file_and_flags(QString& file_name, const QString& caption, const QString& description,
                            const QString& database_label, int file_type_index);
};

// "Jump to configuration": loads the configuration of the program folder, a path, the database
// folder or the template website.
class jump_to_configuration : public external_action_view, public jump_source_flags {
public:
    jump_to_configuration();
    // From generation 3.43 on the two switches follow the file name.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// "Launch external file": opens the file with the program the desktop associates with it.
class launch_external_file : public jump_to_configuration {
public:
    launch_external_file();
    void edit() override;
    // A file that does not exist gives no command, except a path the desktop resolves.
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// "Jump to database configuration": loads only a file that exists.
class jump_to_database_configuration : public external_action_view, public jump_source_flags {
public:
    jump_to_database_configuration();
    // From generation 3.44 on the two switches follow the file name.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// "Download configuration": the template of that name from the template website.
class jump_to_halvik_configuration : public external_action_view {
public:
    jump_to_halvik_configuration();
    void edit() override;
    // The download happens whatever the owner; only the engine main window gets the command.
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// "Jump to FTP configuration": a configuration on an FTP site (the password kept as entered).
class jump_to_ftp_configuration : public external_action_view {
public:
    jump_to_ftp_configuration();

    QString website;
    QString user;
    QString password;
    QString filename;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The text editor, then the site picked in the cloud access dialog.
    void edit() override;
    void click(int32_t x, int32_t y, bool move_flag) override;
};

// ---- The link rules ----

// The folder part of a link: up to and including its last "\", "/" or ":"; empty without one.
QString link_folder_part(const QString& link);
// The file name with the link's extension when the two differ (the link's may be none).
QString with_extension_of(const QString& file_name, const QString& link);
// A file the program keeps beside itself: in the program folder while that is writable, else in
// the per-user folder.
QString file_beside_program(const QString& program_folder, const QString& name);
// The file of the database folder's "config_templates".
QString database_template_file(const QString& name);
// The template downloaded over HTTP; a failure shows the download message naming the address.
bool download_template(const QString& link, const QString& local_file);
// A link as written when it is a network path, holds a drive letter or starts at the root; else
// the program folder's file of that name.
QString configuration_file_of_link(const QString& program_folder, const QString& link);
// A network path, a drive letter or a path from the root.
bool link_is_absolute(const QString& link);

// The three places a configuration jump loads from, each telling the window where the presentation
// path points and leaving its load command. From the template website: downloaded into the
// per-user folder, with the link's extension; a failed download leaves no command.
void load_website_configuration(view_jump_owner& owner, const QString& link);
// From the database folder's "config_templates".
void load_database_configuration(view_jump_owner& owner, const QString& link);
// As written or from the program folder; the presentation path stays.
void load_configuration_file(view_jump_owner& owner, const QString& link);
