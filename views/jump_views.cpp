/*
 * Turns the link stored in a jump element into a file name and leaves it, behind a command prefix,
 * with the view_jump_owner that engine() returns. The plain configuration jump goes through the
 * three load_ functions, which set the presentation path flags before the command; the launch and
 * the database jump let source_file resolve the link instead. Downloads are written to a fixed
 * local name, in some cases with the extension of the link, and the command then names that local
 * copy. The edit methods change the link and its switches through dialogs, and the stream methods
 * append them to the data of the base class.
 */
#include "views/jump_views.h"

#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "platform/internet/ftp_download_halvik.h"
#include "views/cloud_sites.h"
#include "views/jump_to_configuration_dialog.h"
#include "views/view_jump_owner.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace {
namespace jump_views_unit {

const QString load_prefix = QStringLiteral("Load ");
const QString shell_prefix = QStringLiteral("Shellexecute ");
const QString configuration_download = QStringLiteral("___configuration_download.mvd");

// The extension of a file name: from the last "." of its name part on, empty without one.
QString extension_of(const QString& name)
{
    // A dot counts as the start of an extension just when it lies behind the last separator. In
    // C:\v1.2\demo the dot is at 5 and the last separator at 7, so the result is empty; with
    // neither a dot nor a separator both are -1 and the result is empty too.
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype folder_end =
        std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'), name.lastIndexOf(u':')});
    return dot > folder_end ? name.mid(dot) : QString();
}

bool file_exists(const QString& name)
{
    // A folder of that name does not count as a file.
    return QFileInfo(local_path(path_with_existing_case(name))).isFile();
}

}  // namespace jump_views_unit
}  // namespace

// ---- The link rules ----

QString link_folder_part(const QString& link)
{
    // Without a separator the maximum is -1, so left(0) gives the empty string.
    const qsizetype end = std::max({link.lastIndexOf(u'\\'), link.lastIndexOf(u'/'), link.lastIndexOf(u':')});
    return link.left(end + 1);
}

QString with_extension_of(const QString& file_name, const QString& link)
{
    using jump_views_unit::extension_of;
    const QString wanted = extension_of(link);
    const QString present = extension_of(file_name);
    // For ___configuration_download.mvd and the link demos/a.kq2 this gives
    // ___configuration_download.kq2; a link without extension just strips the .mvd. The comparison
    // heeds letter case, so .MVD replaces .mvd.
    return wanted == present ? file_name : file_name.left(file_name.size() - present.size()) + wanted;
}

QString file_beside_program(const QString& program_folder, const QString& name)
{
    const QFileInfo folder(local_path(program_folder));
    // The name is appended without a separator, so program_folder has to end with one.
    return folder.isDir() && folder.isWritable() ? program_folder + name : file_in_application_directory(name);
}

QString database_template_file(const QString& name)
{
    // database_path is read anew at each call, so the result follows a change of the database
    // folder. An empty name yields the template folder itself with its closing separator, which
    // the edit dialog shows.
    const QString folder = check_path_for_backslash(database_path);
    return folder + QStringLiteral("config_templates") + separator_of(folder) + name;
}

bool download_template(const QString& link, const QString& local_file)
{
    const QString address = template_site_address() + link;
    if (http_download(address, local_file))
        return true;
    show_message(QStringLiteral("Error: Download failed ...\n\r") + address);
    return false;
}

bool link_is_absolute(const QString& link)
{
    // The double backslash and the colon count anywhere in the link, the slash just at its start.
    // So sub\a.mvd and sub/a.mvd are relative, while C:\a.mvd and /a.mvd are absolute.
    return link.contains(QStringLiteral("\\\\")) || link.contains(u':') || link.startsWith(u'/');
}

QString configuration_file_of_link(const QString& program_folder, const QString& link)
{
    return link_is_absolute(link) ? link : program_folder + link;
}

void load_website_configuration(view_jump_owner& owner, const QString& link)
{
    using namespace jump_views_unit;
    const QString local = with_extension_of(file_in_application_directory(configuration_download), link);
    if (!download_template(link, local)) {
        // The owner gets an empty command here, so the failed download is not followed by loading
        // an older copy under the same local name.
        owner.set_view_command(QString());
        return;
    }
    // The first flag stands for the database folder, the second for the website. The path comes
    // from the link, not from the local copy: demos/a.mvd gives demos/, although the file loaded
    // lies in the per-user folder.
    owner.set_presentation_path_refers_to(false, true);
    owner.set_presentation_path(link_folder_part(link));
    owner.set_view_command(load_prefix + local);
}

void load_database_configuration(view_jump_owner& owner, const QString& link)
{
    owner.set_presentation_path_refers_to(true, false);
    owner.set_presentation_path(link_folder_part(link));
    owner.set_view_command(jump_views_unit::load_prefix + database_template_file(link));
}

void load_configuration_file(view_jump_owner& owner, const QString& link)
{
    owner.set_presentation_path_refers_to(false, false);
    // Whether the file exists is not tested here, unlike in source_file; the command is left in
    // either case.
    owner.set_view_command(jump_views_unit::load_prefix + configuration_file_of_link(owner.program_directory(), link));
}

// ---- jump_source_flags ----

void jump_source_flags::store_flags(QIODevice& stream, long double above) const
{
    // Writing goes by the version the program stores, reading by the version of the file being
    // read. Both must use the same limit and the same order of the two flags, or the data behind
    // them is read out of step.
    if (generation_above(program_object_version, above)) {
        write_bool(stream, database_check);
        write_bool(stream, ftp_check);
    }
}

void jump_source_flags::load_flags(QIODevice& stream, long double above)
{
    const bool stored = generation_above(file_object_version, above);
    // For an older stream the short circuit reads no byte and sets both switches to false, so an
    // element loaded anew does not keep its former ones.
    database_check = stored && read_bool(stream);
    ftp_check = stored && read_bool(stream);
}

QString jump_source_flags::source_file(view_jump_owner& owner, const QString& link, bool with_link_extension,
                                       bool absolute_as_written) const
{
    using namespace jump_views_unit;
    // The website switch wins when both are set, and the database folder is then not looked at.
    if (ftp_check) {
        QString local = file_beside_program(owner.program_directory(), configuration_download);
        if (with_link_extension)
            local = with_extension_of(local, link);
        return download_template(link, local) ? local : QString();
    }
    QString file;
    // The database folder comes before the test for an absolute link, so a link with that switch
    // on is looked up under config_templates whatever its form. An absolute link taken as written
    // returns at once, without the existence test below.
    if (database_check)
        file = database_template_file(link);
    else if (absolute_as_written && link_is_absolute(link))
        return link;
    else
        file = owner.program_directory() + link;
    return file_exists(file) ? file : QString();
}

void jump_source_flags::ask_file_and_flags(QString& file_name, const QString& caption, const QString& description,
                                           const QString& database_label, int file_type_index)
{
    Tjump_to_configuration_dialog dialog;
    dialog.my_caption = caption;
    dialog.my_description = description;
    dialog.my_filename = file_name;
    dialog.my_database_check = database_check;
    dialog.my_ftp_check = ftp_check;
    dialog.file_type_index = file_type_index;
    // The controls are filled here because user_interaction does not do it for these fields;
    // without this call the dialog would not show the current file name and switches.
    dialog.copy_original_values_to_dialog_of_jump();
    if (!database_label.isEmpty())
        dialog.show_database_folder(database_label);
    dialog.user_interaction();
    dialog.user_values_are_ok_of_jump();
    file_name = dialog.my_filename;
    database_check = dialog.my_database_check;
    ftp_check = dialog.my_ftp_check;
}

// ---- jump_to_configuration ----

jump_to_configuration::jump_to_configuration()
{
    type_spec.assign(QStringLiteral("Jump to configuration"));
    required_object_generation = 3.48f;
}

void jump_to_configuration::store_config(QIODevice& stream)
{
    external_action_view::store_config(stream);
    store_flags(stream, 3.43L);
}

void jump_to_configuration::load_config(QIODevice& stream)
{
    external_action_view::load_config(stream);
    load_flags(stream, 3.43L);
}

void jump_to_configuration::edit()
{
    if (!edit_text(QStringLiteral("Define jump to configuration"), true))
        return;
    // This must come before the folder is worked out, since database_template_file reads the
    // global database_path.
    if (view_jump_owner* owner = engine())
        owner->refresh_database_path();
    const QString folder = database_template_file(QString());
    ask_file_and_flags(the_external_file, QStringLiteral("Define jump to configuration"),
                       QStringLiteral("Define configuration file to jump to"), QStringLiteral("Folder: ") + folder, 1);
}

void jump_to_configuration::click(int32_t, int32_t, bool)
{
    view_jump_owner* owner = engine();
    if (!owner)
        return;
    // A download lets the event loop run.
    const running_work jumping = announce(QStringLiteral("the jump of ") + name());
    if (ftp_check)
        load_website_configuration(*owner, the_external_file);
    else if (database_check)
        load_database_configuration(*owner, the_external_file);
    else
        load_configuration_file(*owner, the_external_file);
}

// ---- launch_external_file ----

launch_external_file::launch_external_file()
{
    // The base constructor has run already, so these two values replace those of
    // jump_to_configuration; the stream format is inherited unchanged.
    type_spec.assign(QStringLiteral("Launch external file"));
    required_object_generation = 3.53f;
}

void launch_external_file::edit()
{
    if (!edit_text(QStringLiteral("Define external file to be launched"), false))
        return;
    ask_file_and_flags(the_external_file, QStringLiteral("Select external file to be launched"),
                       QStringLiteral("Set external file ..."), QString(), 4);
}

void launch_external_file::click(int32_t, int32_t, bool)
{
    view_jump_owner* owner = engine();
    if (!owner)
        return;
    // A download lets the event loop run.
    const running_work jumping = announce(QStringLiteral("the jump of ") + name());
    const QString file = source_file(*owner, the_external_file, true, true);
    // An empty name has two causes: after a failed download the command is emptied, while for a
    // missing local file the owner's command is left untouched.
    if (!file.isEmpty())
        owner->set_view_command(jump_views_unit::shell_prefix + file);
    else if (ftp_check)
        owner->set_view_command(QString());
}

// ---- jump_to_database_configuration ----

jump_to_database_configuration::jump_to_database_configuration()
{
    type_spec.assign(QStringLiteral("Jump to database configuration"));
}

void jump_to_database_configuration::store_config(QIODevice& stream)
{
    external_action_view::store_config(stream);
    store_flags(stream, 3.44L);
}

void jump_to_database_configuration::load_config(QIODevice& stream)
{
    external_action_view::load_config(stream);
    load_flags(stream, 3.44L);
}

void jump_to_database_configuration::edit()
{
    if (!edit_text(QStringLiteral("Define jump to configuration"), false))
        return;
    ask_file_and_flags(the_external_file, QStringLiteral("Define jump to configuration"),
                       QStringLiteral("Define configuration file to jump to"), QString(), 1);
}

void jump_to_database_configuration::click(int32_t, int32_t, bool)
{
    view_jump_owner* owner = engine();
    if (!owner)
        return;
    // Both options are off, so a download keeps its .mvd name whatever the link's extension, and a
    // link is not taken as an absolute path.
    const QString file = source_file(*owner, the_external_file, false, false);
    if (!file.isEmpty())
        owner->set_view_command(jump_views_unit::load_prefix + file);
}

// ---- jump_to_halvik_configuration ----

jump_to_halvik_configuration::jump_to_halvik_configuration()
{
    type_spec.assign(QStringLiteral("Download configuration"));
    required_object_generation = 3.43f;
}

void jump_to_halvik_configuration::edit()
{
    edit_text(QString(), true);
    ask_external_file(QStringLiteral("Download configuration"),
                      QStringLiteral("Enter the name of the database configuration you want to download: "));
}

void jump_to_halvik_configuration::click(int32_t, int32_t, bool)
{
    using namespace jump_views_unit;
    // A download lets the event loop run.
    const running_work jumping = announce(QStringLiteral("the jump of ") + name());
    const QString local = file_in_application_directory(configuration_download);
    // On failure the owner's command stays as it was, whereas load_website_configuration empties
    // it.
    if (!download_template(the_external_file, local))
        return;
    if (view_jump_owner* owner = engine())
        owner->set_view_command(load_prefix + local);
}

// ---- jump_to_ftp_configuration ----

jump_to_ftp_configuration::jump_to_ftp_configuration()
{
    type_spec.assign(QStringLiteral("Jump to FTP configuration"));
    required_object_generation = 3.58f;
}

void jump_to_ftp_configuration::store_config(QIODevice& stream)
{
    external_action_view::store_config(stream);
    // The loading loop must list the four texts in this same order, as nothing in the stream tells
    // them apart.
    for (const QString* text : {&website, &user, &password, &filename})
        save_string_to_stream(*text, stream);
}

void jump_to_ftp_configuration::load_config(QIODevice& stream)
{
    external_action_view::load_config(stream);
    for (QString* text : {&website, &user, &password, &filename})
        load_string_from_stream(*text, stream);
}

void jump_to_ftp_configuration::edit()
{
    if (!edit_text(QStringLiteral("Define jump to FTP configuration"), true))
        return;
    if (!the_cloud_sites) {
        show_message(QStringLiteral("The cloud access dialog is not available: the FTP site cannot be chosen."));
        return;
    }
    // Here the file name comes before the password, while the download calls in click take the
    // password first. All four are QStrings, so the compiler would not notice a swap.
    the_cloud_sites->find_cloud_file(website, user, filename, password);
    the_cloud_sites->show_sites(the_boss);
    website = the_cloud_sites->selected_website();
    user = the_cloud_sites->selected_user();
    password = the_cloud_sites->selected_password();
    filename = the_cloud_sites->selected_filename();
}

void jump_to_ftp_configuration::click(int32_t, int32_t, bool)
{
    view_jump_owner* owner = engine();
    if (!owner)
        return;
    // A download lets the event loop run.
    const running_work jumping = announce(QStringLiteral("the jump of ") + name());
    // The link's extension is kept: for the file name demos/a.kq2 the local copy is
    // ___ftp_download.kq2.
    const QString local = with_extension_of(
        file_beside_program(owner->program_directory(), QStringLiteral("___ftp_download.mvd")), filename);
    // Removes the copy an earlier jump left under this name before the new transfer starts.
    QFile::remove(local_path(local));
    // A failed download has told the user why.
    if (!ftp_download_general(website, user, password, local, filename))
        return;
    // The info is handed over before the load command, and both are reached just after a
    // successful download.
    owner->set_view_command_info(owner->take_ftp_download(website, user, password, filename));
    owner->set_view_command(jump_views_unit::load_prefix + local);
}
