/*
 * Gives text-line elements their click actions: opening a file, toggling the fit, running a
 * script, changing the page. Each click looks up the owner through the_boss and does nothing if it
 * has no matching interface, so an element can sit in a window that does not support its action.
 * The file, page and view links share one stored string, the_external_file, and one input box for
 * it; they differ in what the click does with that string. The flag doing_something keeps file
 * opening and clicked scripts from starting while another action runs.
 */
#include "views/action_views.h"

#include "foundation/byte_stream.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/running_work.h"
#include "foundation/shell.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "views/jump_to_configuration_dialog.h"
#include "views/script_editor.h"
#include "views/report_list.h"
#include "views/view_jump_owner.h"
#include "views/view_owner.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
namespace action_views_unit {

// A stored script line takes at least its length field.
constexpr int64_t least_line_bytes = 4;

const QString stop_text = QStringLiteral("Click here or press \"f\" to stop fitting");
const QString start_text = QStringLiteral("Click here or press \"f\" to start fitting");
constexpr color_ref fitting_red = 255;

}  // namespace action_views_unit
}  // namespace

// ---- external_action_view ----

external_action_view::external_action_view()
{
    type_spec.assign(QStringLiteral("External file action"));
    first_line_bold = true;
}

// The page and view links inherit this pair unchanged, so the same stream field holds a file name,
// a page name or a view name depending on the class. Reading must keep the order of writing.
void external_action_view::store_config(QIODevice& stream)
{
    lines_view::store_config(stream);
    save_string_to_stream(the_external_file, stream);
}

void external_action_view::load_config(QIODevice& stream)
{
    lines_view::load_config(stream);
    load_string_from_stream(the_external_file, stream);
}

view_jump_owner* external_action_view::engine() const
{
    return jump_owner_of(the_boss);
}

// The window type alone is not enough: an owner that can jump but does not report itself as a
// coating-design window also gives null.
view_jump_owner* external_action_view::design_window() const
{
    view_jump_owner* owner = jump_owner_of(the_boss);
    return owner && owner->coating_design_window() ? owner : nullptr;
}

// The translation is redone after a cancelled edit too; the result only tells the caller which way
// the editor was left.
bool external_action_view::edit_text(const QString& title, bool with_picture)
{
    const bool accepted = edit_lines(true, title, with_picture);
    translate();
    return accepted;
}

void external_action_view::ask_external_file(const QString& caption, const QString& prompt)
{
    // The box works on a copy, so cancelling leaves the stored name as it was.
    QString answer = the_external_file;
    if (dialogs().input_box(caption, prompt, answer))
        the_external_file = answer;
}

void external_action_view::edit()
{
    view_jump_owner* design = design_window();
    if (!design)
        return;
    lines_view::edit();
    Tjump_to_configuration_dialog dialog;
    dialog.my_caption = QStringLiteral("Define link to file in presentation directory");
    dialog.my_description = QStringLiteral("Select file in presentation directory: ");
    dialog.my_filename = the_external_file;
    dialog.database_flag->hide();
    dialog.ftp_flag->hide();
    dialog.file_type_index = 4;
    dialog.copy_original_values_to_dialog_of_jump();
    dialog.user_interaction();
    dialog.user_values_are_ok_of_jump();
    the_external_file = dialog.my_filename;
    // A name inside the presentation folder is stored relative to it, because click puts the
    // folder in front again. With the folder "C:/show/", "c:/show/data/a.txt" becomes
    // "data/a.txt"; case is ignored in the comparison. A name from elsewhere stays whole.
    const QString folder = design->presentation_folder();
    if (!folder.isEmpty() && the_external_file.startsWith(folder, Qt::CaseInsensitive))
        the_external_file.remove(0, folder.size());
    ask_external_file(QStringLiteral("External action"), QStringLiteral("Enter external file to be processed: "));
}

void external_action_view::click(int32_t, int32_t, bool)
{
    view_jump_owner* design = design_window();
    if (!design || doing_something)
        return;
    doing_something = true;
    // The two parts are joined without a separator, so the folder text has to end with one. The
    // converted path serves only the existence test; shell_open gets the joined name itself.
    const QString folder = design->presentation_list() ? design->presentation_folder() : design->program_directory();
    const QString file = folder + the_external_file;
    if (QFileInfo::exists(local_path(file)))
        shell_open(file);
    doing_something = false;
}

// ---- start_stop_action_view ----

start_stop_action_view::start_stop_action_view()
{
    type_spec.assign(QStringLiteral("Start/Stop action text"));
    required_object_generation = 3.82f;
    first_line_bold = true;
    // Replaces the member's initial value by the colour the base class starts with, so that an
    // element never configured draws in that colour when no fit runs.
    backup_back_color = back_color;
}

void start_stop_action_view::store_config(QIODevice& stream)
{
    // draw may have left the red of a running fit in back_color; without this line that red would
    // be stored as the configured colour.
    back_color = backup_back_color;
    lines_view::store_config(stream);
}

void start_stop_action_view::load_config(QIODevice& stream)
{
    lines_view::load_config(stream);
    backup_back_color = back_color;
}

void start_stop_action_view::edit()
{
    lines_view::edit();
    backup_back_color = back_color;
}

// Text and colour are derived anew at each drawing, so the element follows the fit without being
// told, and a caption set elsewhere is overwritten here. Without an engine window it shows the
// start text. The translation has to come after the text is replaced and before the base class
// draws it.
void start_stop_action_view::draw(drawing_target& canvas)
{
    using namespace action_views_unit;
    const view_owner* engine = engine_window_of(the_boss);
    const bool fitting = engine && engine->fitting();
    the_text = QStringList{fitting ? stop_text : start_text};
    back_color = fitting ? fitting_red : backup_back_color;
    translate();
    lines_view::draw(canvas);
}

// The same command is sent whether a fit runs or not; the element's own look changes only at the
// next draw.
void start_stop_action_view::click(int32_t, int32_t, bool)
{
    if (view_jump_owner* engine = jump_owner_of(the_boss))
        engine->set_view_command(QStringLiteral("Start button action"));
}

// ---- script_view ----

script_view::script_view()
{
    type_spec.assign(QStringLiteral("Script"));
    required_object_generation = 3.48f;
    first_line_bold = true;
}

void script_view::store_config(QIODevice& stream)
{
    lines_view::store_config(stream);
    write_int32(stream, static_cast<int32_t>(the_script.size()));
    for (const QString& line : the_script)
        save_string_to_stream(line, stream);
    write_bool(stream, check_the_password);
    save_string_to_stream(the_password, stream);
}

void script_view::load_config(QIODevice& stream)
{
    lines_view::load_config(stream);
    const int32_t count = read_int32(stream);
    // Checked before the loop so that a damaged count cannot start a huge read: a count of 100
    // needs at least 400 bytes. The 64-bit constant makes the product 64 bits wide, so a large
    // count does not overflow.
    if (count < 0 || count * action_views_unit::least_line_bytes > bytes_left(stream))
        throw stream_read_error();
    QStringList lines;
    for (int32_t i = 0; i < count; ++i) {
        QString line;
        load_string_from_stream(line, stream);
        lines << line;
    }
    // Assigned only after every line was read; a read that throws in the loop leaves the previous
    // script in place.
    the_script = lines;
    check_the_password = read_bool(stream);
    load_string_from_stream(the_password, stream);
}

void script_view::edit()
{
    // The check comes before the editor is filled, since the editor shows both the script and the
    // password in its fields.
    if (check_the_password) {
        view_jump_owner* engine = jump_owner_of(the_boss);
        if (!engine) {
            show_message(QStringLiteral("The script is protected by a password, which only the engine main window "
                                        "can check."));
            return;
        }
        if (!engine->password_passes(the_password))
            return;
    }
    Tscript_editor editor;
    editor.setWindowTitle(name());
    preset_lines_editor(editor, true, true);
    editor.password_protection->setChecked(check_the_password);
    editor.password_editor->setText(the_password);
    editor.the_script->setPlainText(the_script.join(u'\n'));
    if (run_modal(editor) == QDialog::Accepted) {
        take_lines_from(editor, true);
        check_the_password = editor.password_protection->isChecked();
        the_password = editor.password_editor->text();
        // Splitting keeps empty lines, and an emptied editor yields a script of one empty line,
        // not an empty list.
        the_script = editor.the_script->toPlainText().split(u'\n');
    }
    translate();
}

void script_view::click(int32_t, int32_t, bool move_flag)
{
    if (!move_flag && jump_owner_of(the_boss))
        do_it();
}

// The base class gets the command first. "execute" counts as handled even if the element is hidden
// or has no engine window, so the caller sees true although nothing ran. Lines go to the engine
// one by one, and an exception from one skips the rest. Unlike do_it, this path neither tests nor
// sets doing_something.
bool script_view::execute_command(const QString& the_command)
{
    if (lines_view::execute_command(the_command))
        return true;
    if (the_command != QStringLiteral("execute"))
        return false;
    view_jump_owner* engine = jump_owner_of(the_boss);
    if (visible && engine)
        run_guarded([&] {
            for (const QString& line : the_script)
                engine->run_script_line(line);
        });
    return true;
}

void script_view::do_it()
{
    // Two interfaces of the same owner are needed: the services run the script as a whole, while
    // the jump owner marks it as an engine main window.
    auto* engine = dynamic_cast<view_engine_services*>(the_boss);
    if (!visible || !engine || !jump_owner_of(the_boss) || doing_something)
        return;
    doing_something = true;
    // run_guarded catches standard exceptions, which is why the plain assignment after it is
    // reached when the script fails.
    run_guarded([&] { engine->execute_script(the_script); });
    doing_something = false;
}

// A failing operation ends the script with a line on the message board; it never reaches the
// event loop that delivered the click or the command.
void script_view::run_guarded(const std::function<void()>& run) const
{
    // Held in a local object until the function returns, so the announcement also spans the
    // handling of a failure.
    const running_work running = announce(QStringLiteral("the script ") + name());
    try {
        run();
    } catch (const std::exception& error) {
        message_board_message(QStringLiteral("Script ") + name() + QStringLiteral(": ") +
                              QString::fromLocal8Bit(error.what()));
    }
}

// Appends to what the list already holds and closes with a line of 40 underscores between empty
// lines, which sets this script apart from the next export.
void script_view::export_content_to_stringlist(QStringList& lines)
{
    lines << QStringLiteral("Script: ") + name() << QString() << QStringLiteral("Caption:");
    lines << the_text;
    lines << QString() << QStringLiteral("Script lines:");
    lines << the_script;
    lines << QString() << QString(40, u'_') << QString() << QString();
}

// ---- project_page_link ----

project_page_link::project_page_link()
{
    type_spec.assign(QStringLiteral("Project page link"));
}

void project_page_link::edit()
{
    // The result is not used: the page name is asked for even after the text editor was cancelled.
    edit_text(QString(), true);
    ask_external_file(QStringLiteral("Presentation page link"),
                      QStringLiteral("Enter the name of the page you want to switch to: "));
}

// Switches the page if the window has a presentation list; the view command is set in either case,
// after the switch.
void project_page_link::click(int32_t, int32_t, bool)
{
    view_jump_owner* design = design_window();
    if (!design)
        return;
    if (Tpresentation_list* presentation = design->presentation_list())
        presentation->switch_to_page_after_click(the_external_file);
    design->set_view_command(QString());
}

// ---- jump_to_view ----

jump_to_view::jump_to_view()
{
    type_spec.assign(QStringLiteral("Jump to view"));
    required_object_generation = 3.40f;
}

void jump_to_view::edit()
{
    edit_text(QString(), true);
    ask_external_file(QStringLiteral("Jump to view"), QStringLiteral("Enter the name of the view you want to jump to: "));
}

void jump_to_view::click(int32_t, int32_t, bool)
{
    // The local variable hides the method of the same name, hence the explicit this. Any engine
    // main window will do here, not just a coating-design one.
    if (view_jump_owner* engine = this->engine())
        engine->select_view_page(the_external_file);
}
