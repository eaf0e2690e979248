#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class generic_keldo_object;

// An object file is the 32-bit generation it was written with followed by the object's
// configuration stream; no other head, length or check value.

// The filters of the object dialogs: the older model's window and the view of the newer model.
inline constexpr const char* object_file_filter = "KELDO object|*.qzo|All files|*.*";
inline constexpr const char* view_object_file_filter = "KELDO 98 object|*.q98|All files|*.*";

// A file dialog of an object window with what it remembers between runs: the file name it names
// (the object's file) and the folder it opens in.
struct object_file_dialog {
    QString title;
    QString default_extension;
    QString filter;
    QString file_name;
    QString initial_dir;
    int filter_index = 1;

    // "Load configuration from" and "Save configuration to", both named "*.q98" at first.
    static object_file_dialog load_dialog(const QString& filter);
    static object_file_dialog save_dialog(const QString& filter);

    // Run the dialog; a chosen file becomes file_name (with the default extension when it has
    // none) and its folder initial_dir. False when cancelled.
    bool execute_open();
    bool execute_save();
    // Names the file and opens in its folder next time.
    void take(const QString& path);
};

// The two models save and load with the same steps and differ in what they report.
enum class object_file_protocol {
    // The older model: every failure is reported with the step that failed; a file written by a
    // program less than 0.0001 generations younger is still read at the first attempt.
    form,
    // The newer model: failures of the copy and the rename are reported alike, the others not.
    non_visual,
};

// Writes the file through a temporary file in the user folder and one in the target's folder,
// which then replaces the target in one step. On the first failing step the temporary files are
// removed, the target stays as it was and the result is false.
bool save_object_file(generic_keldo_object& object, const QString& target, object_file_protocol protocol);
// Reads the object from a local copy of the file (or the file itself when it cannot be copied),
// once more after 100 ms when the first attempt fails. A file the object cannot be read from is
// refused with one message that says why: a younger generation, an empty file, a head that is no
// generation (not a file of the object's kind), a stream cut short (at which byte) or one holding what no
// class reads; a file that cannot be opened is refused without one.
enum class object_file_reading {
    read,
    // Stopped at content no class reads (an element of an unknown type, whose length the stream
    // does not carry): the object keeps what came before it.
    read_up_to_unknown_content,
    // Refused before the object's reader ran.
    refused,
    // Refused after the object's reader ran, which may have taken part of the file.
    refused_after_reading_began,
};
object_file_reading read_object_file(generic_keldo_object& object, const QString& source,
                                     object_file_protocol protocol);
// The message the older model's read refuses a file with whose head is a generation younger than
// the program reads; empty for any other file. Both of the read's attempts refuse such a file and
// the first says so, so a load may refuse it before it puts anything away.
QString younger_generation_refusal(const QString& source);
// Whether a file head may be a generation some version of this program wrote (1.0 up to a far
// younger one): the first four letters of a text or a table read as a number are not.
bool generation_ever_written(float generation);
// What the user is told of a file that does not hold the kind of object asked for: one whose head
// is no generation or names no kind, and one holding another kind.
QString not_a_file_of_kind_message(const QString& source, const QString& kind);
QString file_of_other_kind_message(const QString& source, const QString& held_kind, const QString& kind);
QString empty_file_message(const QString& source);
// A file whose stream ends before the object does; end is the byte at which reading stopped.
QString cut_short_message(const QString& source, qint64 end);
// A file whose stream holds what no reader of the kind reads.
QString unreadable_file_message(const QString& source);
// As read_object_file, but a refused file leaves the object as it was before. True when read.
bool load_object_file(generic_keldo_object& object, const QString& source, object_file_protocol protocol);

// An object's configuration stream held in memory, to be read back into the object when a file
// could not be read over it.
class object_snapshot {
public:
    explicit object_snapshot(generic_keldo_object& object);
    // The object as it was when the snapshot was taken; file_object_version as it was then.
    void restore() const;

private:
    generic_keldo_object& object_;
    QByteArray stream_;
    float file_generation_;
};

// The file commands of the object windows, on the window's two dialogs and the object it shows.
// Open: a chosen file replaces the object whole (replace_object_from_file); a refused or failed
// read leaves the object and both dialogs as they were. update_plot follows in any case.
void open_object_file_command(object_file_dialog& open_dialog, object_file_dialog& save_dialog,
                              generic_keldo_object& object);
// Save as: a chosen file becomes the file of both dialogs and of the object and is saved. True when
// it was written.
bool save_object_file_as_command(object_file_dialog& open_dialog, object_file_dialog& save_dialog,
                                 generic_keldo_object& object);
// The save button: a chosen file becomes the object's file and is saved.
void save_chosen_object_file_command(object_file_dialog& save_dialog, generic_keldo_object& object);
// Export in an older generation: a chosen file is saved in the generation the user enters (asked
// until the text is a number above 0); program_object_version is restored afterwards.
void export_object_file_command(object_file_dialog& open_dialog, object_file_dialog& save_dialog,
                                generic_keldo_object& object);
