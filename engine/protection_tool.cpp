/*
 * Turns unprotected stack streams into password-protected copies by rebuilding the head of the
 * stream in memory: the generation bytes stay, a new flag, filler and password take the place of
 * the old flag byte, and the stack content follows unchanged. The menu handler collects number and
 * password once, then works folder by folder. A folder run hands its files one at a time to the
 * single-file function, which checks its inputs before it creates an output. One random generator
 * passes down the whole chain, so the fillers of successive files continue the same sequence.
 */
#include "engine/protection_tool.h"

#include "engine/movrel_designer.h"
#include "foundation/ansi_charset.h"
#include "foundation/byte_stream.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/shell.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "layers/stack_binary_file.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {
namespace protection_tool_unit {

// The generation and the flag byte in front of the stack content.
constexpr qsizetype stream_head = 5;
// From this generation on, stack streams carry the flag byte, and the program writes the password.
constexpr long double flag_byte_above = 3.25L;
// Filler bytes take the values 0 to 254.
constexpr quint32 filler_values = 255;

const QString caption = QStringLiteral("Import protection");
const QString folder_caption = QStringLiteral("Protect stacks ... ");
const QString line_break = QStringLiteral("\n\r");

// Whether the bytes are a stack stream whose flag byte says "not protected".
bool unprotected_stack_stream(const QByteArray& bytes)
{
    // Five bytes are the least that hold generation and flag; this keeps the access to bytes[4]
    // below in range and turns away empty files.
    if (bytes.size() < stream_head)
        return false;
    // read_single reads from a device, so the four generation bytes are wrapped in a buffer. The
    // generation is tested before the flag, because in older streams the fifth byte is already
    // content.
    QBuffer head;
    head.setData(bytes.left(4));
    head.open(QIODevice::ReadOnly);
    return generation_above(read_single(head), flag_byte_above) && bytes[4] == 0;
}

void append_filler(QByteArray& bytes, int32_t count, QRandomGenerator& generator)
{
    // bounded() excludes its upper limit, so the value 255 does not occur. A count of zero leaves
    // the bytes as they are.
    for (int32_t i = 0; i < count; ++i)
        bytes.append(static_cast<char>(generator.bounded(filler_values)));
}

bool yes(const QString& question)
{
    return dialogs().message_box(question, folder_caption, dialog_buttons::yes_no, dialog_icon::question) ==
           dialog_answer::yes;
}

}  // namespace protection_tool_unit
}  // namespace

bool protect_stack_file(const QString& source, float number, const QByteArray& password, bool delete_original,
                        QRandomGenerator& generator)
{
    using namespace protection_tool_unit;
    protection_fillers fillers;
    // Both checks come before any file is touched, and the second one also fills in the filler
    // counts used below.
    if (password.size() != protection_password_length || !protection_filler_counts(number, fillers))
        return false;
    QFile in(local_path(source));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    if (!unprotected_stack_stream(bytes))
        return false;

    // With 3 filler bytes before and 2 after a 10-byte password, the new head takes 4 + 1 + 3 + 10
    // + 2 = 20 bytes, where the source had 5.
    QByteArray protected_bytes = bytes.left(4);
    if (generation_above(program_object_version, flag_byte_above)) {
        protected_bytes.append(static_cast<char>(protected_stack_flag));
        append_filler(protected_bytes, fillers.before, generator);
        protected_bytes.append(password);
        append_filler(protected_bytes, fillers.after, generator);
    }
    // The content starts behind the source's own flag byte, which is dropped here because the new
    // flag has been appended already.
    protected_bytes.append(bytes.mid(stream_head));

    const QString base = complete_filename_without_extension(source);
    // QSaveFile writes to a temporary file and renames it in commit(), so an older copy of that
    // name survives a failed write.
    QSaveFile out(local_path(base + QStringLiteral(".lsp")));
    if (!out.open(QIODevice::WriteOnly) || out.write(protected_bytes) != protected_bytes.size() || !out.commit())
        return false;
    if (!save_string_list({QStringLiteral("Protected")}, base + QStringLiteral(".ls")))
        return false;
    // The source goes last, once both new files are stored; a failure further up therefore leaves
    // it in place.
    return !delete_original || QFile::remove(local_path(source));
}

int protect_stacks_in_folder(const QString& folder, float number, const QByteArray& password, bool delete_originals,
                             QRandomGenerator& generator)
{
    using namespace protection_tool_unit;
    QStringList names;
    number_of_files(QStringLiteral("lsb"), folder, names);
    int protected_files = 0;
    QStringList failed;
    for (const QString& name : names) {
        const QString file = check_path_for_backslash(folder) + name;
        if (protect_stack_file(file, number, password, delete_originals, generator))
            ++protected_files;
        else
            failed << file;
    }
    // Failures are collected during the run, so one bad file neither stops the others nor brings
    // up a message of its own.
    if (!failed.isEmpty())
        show_message(QStringLiteral("These layer stacks could not be protected:") + line_break +
                     failed.join(line_break));
    return protected_files;
}

void TMovrel_designer::Protectstoredstacksinfolder1Click()
{
    using namespace protection_tool_unit;
    QString number_text = single_to_string(layer_controller_magic_number, 1, 4);
    float number = 0.0f;
    protection_fillers fillers;
    // Asks again until the text is a number that also yields filler counts. The text variable is
    // kept between rounds, and cancelling ends the whole command.
    do {
        if (!dialogs().input_box(caption, QStringLiteral("Enter magic number (must be greater than 0): "),
                                 number_text))
            return;
    } while (!number_from_string(number_text, number) || !protection_filler_counts(number, fillers));

    QString password_text;
    QByteArray password;
    while (password.isEmpty()) {
        if (!dialogs().password_box(caption, QStringLiteral("Enter password: "), password_text))
            return;
        // An empty result stands for a refused password and keeps the loop going.
        password = protection_password_bytes(password_text);
        if (password.isEmpty())
            show_message(QStringLiteral("The password needs at least 10 characters."));
    }

    QRandomGenerator generator = QRandomGenerator::securelySeeded();
    do {
        const QString folder =
            BrowseForFolder(QStringLiteral("Select folder with stacks to protect"), protected_stacks_folder, true);
        if (folder.isEmpty())
            return;
        // Remembered as the starting folder for the next selection.
        protected_stacks_folder = folder;
        // Asked anew for each folder, while number and password hold for all folders of this run.
        const bool delete_originals = yes(QStringLiteral("Delete original files?"));
        protect_stacks_in_folder(folder, number, password, delete_originals, generator);
    } while (yes(QStringLiteral("Process another folder?")));
}
