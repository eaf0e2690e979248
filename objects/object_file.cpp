/*
 * Saves an object to a file and loads it back, telling the user about failures as the chosen
 * protocol demands. A save goes from a temporary file in the user folder to one beside the target,
 * which then replaces the target. A load takes a snapshot, tries to read up to twice, turns the
 * outcome into a message and puts the snapshot back if a failed read may have changed the object.
 * Both directions share two globals: program_object_version is written at the head of a file and
 * limits what can be read, and file_object_version holds the generation being read. The commands
 * at the end join these steps to the open and save dialogs.
 */
#include "objects/object_file.h"

#include "foundation/byte_stream.h"
#include "foundation/file_in_memory.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/safe_copy.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/generic_keldo_object.h"
#include "objects/stream_content_error.h"
#include "objects/whole_replacement.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <exception>
#include <functional>

namespace {
namespace object_file_unit {

// A file written by a program younger than this by less is still read at the older model's first
// attempt.
constexpr long double form_version_tolerance = 0.00009999L;
constexpr int retry_pause_ms = 100;
// Random temporary names are drawn again when taken, this many times at most.
constexpr int temporary_name_draws = 20;

const QString default_export_generation = QStringLiteral("2.0");

// The result is absolute, so a bare file name gives the current folder and not an empty string.
QString folder_of(const QString& path)
{
    return QFileInfo(local_path(path)).absolutePath();
}

// A temporary name in the folder that no entry has yet.
QString unused_temporary_name(const QString& folder)
{
    QString name = temporary_filename(folder);
    // One name is drawn before the loop, so the loop adds at most 19 more draws.
    for (int draw = 1; draw < temporary_name_draws && QFileInfo::exists(local_path(name)); ++draw)
        name = temporary_filename(folder);
    return name;
}

// An empty path means there is nothing to remove. The result is ignored, so a file that is already
// gone does no harm.
void remove_file(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(local_path(path));
}

QString version_text(float version)
{
    return single_to_string(version, 10, 5).trimmed();
}

// Names program_object_version as it is at the time of the call, which an export changes for a
// while.
QString long_version_message(float found)
{
    const QString line_break = QStringLiteral("\n\r");
    return QStringLiteral("Error: Object version in file younger than program version!") + line_break +
           QStringLiteral("You need object generation ") + version_text(found) + QStringLiteral(" to read the file.") +
           line_break + QStringLiteral("Unfortunately you have version ") + version_text(program_object_version) +
           QStringLiteral(" only.") + line_break + line_break + QStringLiteral("Possible solutions:") + line_break +
           QStringLiteral(" - update to the latest program version") + line_break +
           QStringLiteral(" - ask the author of the configuration to save it in your format");
}

const QString short_version_message = QStringLiteral("Error: Object version in file younger than program version!");

// The steps of a save, each with what it reports when it fails.
class save_steps {
public:
    save_steps(const QString& target, object_file_protocol protocol) : target_(target), protocol_(protocol) {}
    // Runs however the save ends, so each early return in run can leave its temporary files behind
    // for removal here.
    ~save_steps()
    {
        remove_file(local_);
        remove_file(destination_temporary_);
    }
    // A copy would hold the same two names and remove the files while the other object still needs
    // them.
    save_steps(const save_steps&) = delete;
    save_steps& operator=(const save_steps&) = delete;

    bool run(generic_keldo_object& object)
    {
        // The text is set before each step is tried, so that failed() can name the step that went
        // wrong.
        step_ = QStringLiteral("Saving to local temporary file failed.");
        if (!write_local(object))
            return failed(false);

        step_ = QStringLiteral("Copying local temporary file to destination folder failed.");
        // The copy goes into the target's own folder so that the last step is a rename within one
        // folder. Until then the target is untouched, and a half-written copy stands only under
        // the temporary name.
        destination_temporary_ = unused_temporary_name(folder_of(target_));
        if (!copy_file(local_, destination_temporary_))
            return failed(true);
        remove_file(local_);
        // Cleared once the file is gone, so the destructor does not remove it a second time.
        local_.clear();

        step_ = QStringLiteral("Renaming temporary file in destination folder failed.");
        if (!move_file_replacing(destination_temporary_, target_))
            return failed(true);
        // The file now bears the target's name; the temporary name is dropped because it no longer
        // belongs to this save.
        destination_temporary_.clear();

        // Looks at the target itself, after the rename, and only for the form protocol.
        if (protocol_ == object_file_protocol::form && !target_has_contents()) {
            step_ = QStringLiteral("Generated file has zero length:\n\r") + target_;
            return failed(false);
        }
        return true;
    }

private:
    // The generation and the object's stream, in a new file in the user folder.
    bool write_local(generic_keldo_object& object)
    {
        QFile file;
        // NewOnly makes the open fail when the name is taken, so testing and creating are one
        // step. A failed draw clears local_, since the destructor would otherwise remove a file
        // this save did not create.
        for (int draw = 0; draw < temporary_name_draws && !file.isOpen(); ++draw) {
            local_ = temporary_filename_in_user_folder();
            file.setFileName(local_path(local_));
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                local_.clear();
        }
        if (!file.isOpen())
            return false;
        try {
            // The generation must come first, because read_object judges the file by it before the
            // object reads anything.
            write_single(file, program_object_version);
            object.store_config(file);
        } catch (const std::exception&) {
            return false;
        }
        // Buffered writes may fail only at the flush, and closing can fail by itself, so both are
        // checked before the file counts as written.
        if (!file.flush())
            return false;
        file.close();
        return file.error() == QFileDevice::NoError;
    }

    bool target_has_contents() const
    {
        try {
            return file_size_in_byte(target_) > 0;
        } catch (const std::exception&) {
            // A target whose size cannot be found counts as one without contents.
            return false;
        }
    }

    // Reports the failed step as the protocol does and ends the save. A failure of the copy or
    // the rename is the one the newer model reports.
    bool failed(bool reported_by_non_visual) const
    {
        // With the non_visual protocol a failed write to the user folder shows nothing here, and
        // the caller learns of it only from the result.
        if (protocol_ == object_file_protocol::form)
            show_message(QStringLiteral("Error saving file:\n\r\n\r") + step_);
        else if (reported_by_non_visual)
            show_message(QStringLiteral("Error - file not created!"));
        return false;
    }

    QString target_;
    object_file_protocol protocol_;
    QString step_;
    // This name and the next are empty unless a temporary file may exist under them.
    QString local_;
    QString destination_temporary_;
};

// form_tolerance raises the limit slightly and shows the long message; strict_with_message shows
// the short one. Plain strict refuses silently, as it serves only the second attempt of
// load_as_form.
enum class version_check { form_tolerance, strict, strict_with_message };

// How an attempt to read a file ended.
enum class read_outcome { read, not_opened, empty, not_an_object_file, younger, cut_short, unreadable };

// The outcome starts as read, so a path that fails has to set another one. Returning just an
// outcome leaves object_touched false and end at 0.
struct read_attempt {
    read_outcome outcome = read_outcome::read;
    // Whether the object's reader ran, so that the object may hold part of the file.
    bool object_touched = false;
    // For a file cut short: its length, the byte at which it ends.
    qint64 end = 0;
};

// Reads the generation at the head of the file into file_object_version and, when the program can
// read it, the object. A stream content error is passed on, since another attempt would stop at
// the same place.
read_attempt read_object(generic_keldo_object& object, const QString& path, version_check check)
{
    // The whole file is taken into memory first, so the object reads from the buffer and not from
    // the file.
    QBuffer stream;
    if (!read_whole_file(local_path(path), stream))
        return {read_outcome::not_opened};
    if (stream.size() == 0)
        return {read_outcome::empty};
    // The head takes four bytes: a file of 0 bytes is reported as empty, one of 1 to 3 bytes as no
    // object file.
    if (stream.size() < qint64(sizeof(float)))
        return {read_outcome::not_an_object_file};
    read_attempt attempt;
    try {
        // Set before load_config runs, in the same order as in object_snapshot::restore.
        file_object_version = read_single(stream);
        if (!generation_ever_written(file_object_version))
            return {read_outcome::not_an_object_file};
        // With a program generation of 2.0 the limit is 2.00009999 under form_tolerance and 2.0
        // otherwise. The sum is made in long double so that the small tolerance is not rounded to
        // float.
        const long double limit = static_cast<long double>(program_object_version) +
                                  (check == version_check::form_tolerance ? form_version_tolerance : 0.0L);
        if (generation_above(file_object_version, limit)) {
            if (check == version_check::form_tolerance)
                show_message(long_version_message(file_object_version));
            else if (check == version_check::strict_with_message)
                show_message(short_version_message);
            return {read_outcome::younger};
        }
        // Set before the call, so that it also holds when load_config throws halfway.
        attempt.object_touched = true;
        object.load_config(stream);
        return attempt;
    } catch (const stream_content_error&) {
        // Caught ahead of the other handlers and passed on, so that they cannot turn it into an
        // ordinary outcome and cause a second attempt.
        throw;
    } catch (const stream_read_error&) {
        attempt.outcome = read_outcome::cut_short;
        attempt.end = stream.size();
    } catch (const std::exception&) {
        attempt.outcome = read_outcome::unreadable;
    }
    return attempt;
}

// Reads from a copy in the user folder, or from the source itself when it cannot be copied.
read_attempt read_object_through_copy(generic_keldo_object& object, const QString& source, const QString& local,
                                      version_check check)
{
    return read_object(object, copy_file(source, local) ? local : source, check);
}

// The second attempt after a pause, for a file still being written or held by another program.
read_attempt after_retry(const read_attempt& first, const std::function<read_attempt()>& again)
{
    // Every outcome other than read leads to a second attempt, even an empty file or a younger
    // generation.
    if (first.outcome == read_outcome::read)
        return first;
    Delay(retry_pause_ms);
    read_attempt second = again();
    // The mark of the first attempt is kept. If the first was cut short inside load_config and the
    // second cannot open the file, the object may still hold part of it and has to be restored.
    second.object_touched = second.object_touched || first.object_touched;
    return second;
}

read_attempt load_as_form(generic_keldo_object& object, const QString& source, const QString& local)
{
    // The first attempt reads the source directly and is finished before after_retry starts; only
    // the second goes through a copy and drops the tolerance.
    return after_retry(read_object(object, source, version_check::form_tolerance),
                       [&] { return read_object_through_copy(object, source, local, version_check::strict); });
}

read_attempt load_as_non_visual(generic_keldo_object& object, const QString& source, const QString& local)
{
    // One function serves both attempts, so the second tries the copy again and sees the source as
    // it is after the pause.
    const auto attempt = [&] {
        return read_object_through_copy(object, source, local, version_check::strict_with_message);
    };
    return after_retry(attempt(), attempt);
}

// What the user is told about a file that could not be read; a younger generation has been told
// by the attempt itself and a file that cannot be opened is not reported here.
void report_failure(const read_attempt& attempt, const QString& source, const QString& kind)
{
    switch (attempt.outcome) {
    case read_outcome::empty:
        show_message(empty_file_message(source));
        break;
    case read_outcome::not_an_object_file:
        show_message(not_a_file_of_kind_message(source, kind));
        break;
    case read_outcome::cut_short:
        show_message(cut_short_message(source, attempt.end));
        break;
    case read_outcome::unreadable:
        show_message(unreadable_file_message(source));
        break;
    // These are written out instead of using a default, so that a compiler can point out an
    // outcome added later.
    case read_outcome::read:
    case read_outcome::not_opened:
    case read_outcome::younger:
        break;
    }
}

// An empty path is what a cancelled dialog gives, and a path ending in a separator names no file;
// both count as nothing chosen.
bool names_a_folder(const QString& path)
{
    return path.isEmpty() || path.endsWith(u'/') || path.endsWith(u'\\');
}

// The file the user chose, with the default extension when its name has none.
QString with_default_extension(const QString& chosen, const QString& extension)
{
    // Only the last part of the path is searched for a dot. With the extension q98,
    // "/data.old/run" becomes "/data.old/run.q98", while "run.v2" stays as it is.
    if (extension.isEmpty() || QFileInfo(local_path(chosen)).fileName().contains(u'.'))
        return chosen;
    return chosen + u'.' + extension;
}

// Where the dialog opens: the file it names when that holds a folder, else its folder with the
// name when that is no pattern.
QString dialog_start(const object_file_dialog& dialog)
{
    // With the folder "/data", the name "*.q98" opens the folder alone and "run.q98" is joined to
    // it. Without a remembered folder the name is returned as it stands, pattern or not.
    if (dialog.file_name.contains(u'/') || dialog.file_name.contains(u'\\') || dialog.initial_dir.isEmpty())
        return dialog.file_name;
    if (dialog.file_name.contains(u'*') || dialog.file_name.contains(u'?'))
        return dialog.initial_dir;
    return check_path_for_backslash(dialog.initial_dir) + dialog.file_name;
}

// Asks for the generation until the text is a number above 0; every number entered is taken at
// once. A cancelled box answers the default.
void ask_export_generation()
{
    for (;;) {
        QString text = default_export_generation;
        // Cancelling does not stop the export; the default text is parsed like a typed one.
        if (!dialogs().input_box(QStringLiteral("KELDO object version"),
                                 QStringLiteral("Enter KELDO object version for saving the configuration: "), text))
            text = default_export_generation;
        float generation = 0.0f;
        if (!number_from_string(text, generation))
            continue;
        // Stored before the test below, so an entered 0 is in force until the next number replaces
        // it. The caller must therefore hold a scope that restores the old value.
        program_object_version = generation;
        if (generation > 0.0f)
            return;
    }
}

}  // namespace object_file_unit
}  // namespace


// ---- object_file_dialog ----

object_file_dialog object_file_dialog::load_dialog(const QString& filter)
{
    // The values follow the order of the struct's fields: title, extension, filter, file name, an
    // empty folder and filter index 1. Reordering the fields would mix up the texts without an
    // error.
    return {QStringLiteral("Load configuration from"), QStringLiteral("q98"), filter, QStringLiteral("*.q98"), {}, 1};
}

object_file_dialog object_file_dialog::save_dialog(const QString& filter)
{
    return {QStringLiteral("Save configuration to"), QStringLiteral("q98"), filter, QStringLiteral("*.q98"), {}, 1};
}

bool object_file_dialog::execute_open()
{
    const QString chosen = dialogs().open_file_name(title, object_file_unit::dialog_start(*this), filter, filter_index);
    // Returning before take() keeps the remembered file name and folder when nothing was chosen.
    if (object_file_unit::names_a_folder(chosen))
        return false;
    take(object_file_unit::with_default_extension(chosen, default_extension));
    return true;
}

// Only settles the name; writing the file is left to the caller.
bool object_file_dialog::execute_save()
{
    const QString chosen = dialogs().save_file_name(title, object_file_unit::dialog_start(*this), filter, filter_index);
    if (object_file_unit::names_a_folder(chosen))
        return false;
    take(object_file_unit::with_default_extension(chosen, default_extension));
    return true;
}

void object_file_dialog::take(const QString& path)
{
    file_name = path;
    initial_dir = object_file_unit::folder_of(path);
}

// ---- Protocols ----

bool save_object_file(generic_keldo_object& object, const QString& target, object_file_protocol protocol)
{
    // Declared before the steps and so destroyed after them: the wait cursor lasts until the
    // temporary files are removed.
    const wait_cursor hourglass;
    object_file_unit::save_steps steps(target, protocol);
    return steps.run(object);
}

object_snapshot::object_snapshot(generic_keldo_object& object)
    : object_(object), file_generation_(file_object_version)
{
    QBuffer buffer(&stream_);
    buffer.open(QIODevice::WriteOnly);
    // The stream carries no generation head, unlike a file, so restore() has to supply the
    // generation itself.
    object.store_config(buffer);
}

void object_snapshot::restore() const
{
    QBuffer buffer;
    buffer.setData(stream_);
    buffer.open(QIODevice::ReadOnly);
    // The stream was stored under program_object_version and must be read back under the same one,
    // so that global must not change between taking and restoring a snapshot. Afterwards
    // file_object_version gets back the value it had at the start.
    file_object_version = program_object_version;
    object_.load_config(buffer);
    file_object_version = file_generation_;
}

object_file_reading read_object_file(generic_keldo_object& object, const QString& source,
                                     object_file_protocol protocol)
{
    using namespace object_file_unit;
    const wait_cursor hourglass;
    const QString local = temporary_filename_in_user_folder();
    // Clears the name before the attempts use it for their copies.
    remove_file(local);
    object_file_reading reading = object_file_reading::read;
    try {
        const read_attempt attempt = protocol == object_file_protocol::form ? load_as_form(object, source, local)
                                                                            : load_as_non_visual(object, source, local);
        report_failure(attempt, source, object.type_spec.text());
        // The difference decides whether load_object_file must restore the object: refused means
        // load_config was not called in either attempt.
        if (attempt.outcome != read_outcome::read)
            reading = attempt.object_touched ? object_file_reading::refused_after_reading_began
                                             : object_file_reading::refused;
    } catch (const stream_content_error& error) {
        // Either attempt may end here. The object keeps what it has read, and the message is the
        // error's own text.
        reading = object_file_reading::read_up_to_unknown_content;
        show_message(QString::fromStdString(error.what()));
    }
    // Placed after the handler so that the local copy goes away on both paths; when none was made,
    // the call does nothing.
    remove_file(local);
    return reading;
}

QString younger_generation_refusal(const QString& source)
{
    using namespace object_file_unit;
    QFile file(local_path(source));
    // A file that cannot be opened or is too short for a head gives an empty text, which leaves
    // the report to the read itself.
    if (!file.open(QIODevice::ReadOnly) || file.size() < qint64(sizeof(float)))
        return QString();
    // Read into a local variable, so that asking does not change file_object_version. The limit
    // below is the one the first form attempt uses.
    const float generation = read_single(file);
    if (!generation_ever_written(generation) ||
        !generation_above(generation, static_cast<long double>(program_object_version) + form_version_tolerance))
        return QString();
    return long_version_message(generation);
}

bool generation_ever_written(float generation)
{
    constexpr float oldest = 1.0f;
    constexpr float beyond_youngest = 100.0f;
    // 1.0 and 99.5 pass, while 0.5, 100.0 and NaN do not. The letters KELD taken as a
    // little-endian float give about 817 and are refused.
    return std::isfinite(generation) && generation >= oldest && generation < beyond_youngest;
}

QString not_a_file_of_kind_message(const QString& source, const QString& kind)
{
    return QStringLiteral("Error: The file ") + source + QStringLiteral(" is not a \"") + kind +
           QStringLiteral("\" file.");
}

QString file_of_other_kind_message(const QString& source, const QString& held_kind, const QString& kind)
{
    return QStringLiteral("Error: The file ") + source + QStringLiteral(" is a \"") + held_kind +
           QStringLiteral("\", not a \"") + kind + QStringLiteral("\".");
}

QString empty_file_message(const QString& source)
{
    return QStringLiteral("Error: The file ") + source + QStringLiteral(" is empty.");
}

QString cut_short_message(const QString& source, qint64 end)
{
    return QStringLiteral("Error: The file ") + source + QStringLiteral(" is cut short at byte ") +
           QString::number(end) + u'.';
}

QString unreadable_file_message(const QString& source)
{
    return QStringLiteral("Error: The file ") + source + QStringLiteral(" holds data this program cannot read.");
}

bool load_object_file(generic_keldo_object& object, const QString& source, object_file_protocol protocol)
{
    // Taken before the read, because load_config works directly on the object and a failure may
    // come after part of it has changed.
    const object_snapshot before(object);
    const object_file_reading reading = read_object_file(object, source, protocol);
    // A read that stopped at unknown content also gives false, but the object keeps what was read
    // and is not restored.
    if (reading == object_file_reading::refused_after_reading_began)
        before.restore();
    return reading == object_file_reading::read;
}

// ---- Commands ----

void open_object_file_command(object_file_dialog& open_dialog, object_file_dialog& save_dialog,
                              generic_keldo_object& object)
{
    // execute_open overwrites the dialog before the file has been read, so the old state is kept
    // to be put back if the replacement fails. The save dialog changes only after success.
    const object_file_dialog before = open_dialog;
    if (open_dialog.execute_open()) {
        if (replace_object_from_file(object, open_dialog.file_name, QStringLiteral("Opening a file")))
            save_dialog.take(open_dialog.file_name);
        else
            open_dialog = before;
    }
    object.update_plot();
}

bool save_object_file_as_command(object_file_dialog& open_dialog, object_file_dialog& save_dialog,
                                 generic_keldo_object& object)
{
    if (!save_dialog.execute_save())
        return false;
    open_dialog.take(save_dialog.file_name);
    // The object gets the name before save_configuration is called. If that fails, the object and
    // both dialogs keep the new name.
    object.take_save_file(save_dialog.file_name);
    return object.save_configuration();
}

void save_chosen_object_file_command(object_file_dialog& save_dialog, generic_keldo_object& object)
{
    if (!save_dialog.execute_save())
        return;
    object.take_save_file(save_dialog.file_name);
    // The result is dropped, as this command returns nothing.
    object.save_configuration();
}

void export_object_file_command(object_file_dialog& open_dialog, object_file_dialog& save_dialog,
                                generic_keldo_object& object)
{
    if (!save_dialog.execute_save())
        return;
    open_dialog.take(save_dialog.file_name);
    object.take_save_file(save_dialog.file_name);
    // Must be created before the question, which overwrites program_object_version, and must live
    // until the save is done. It restores the value on every way out of the function.
    const program_generation_scope restored_afterwards(program_object_version);
    object_file_unit::ask_export_generation();
    object.save_configuration();
}
