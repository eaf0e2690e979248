/*
 * Checks how settings are read from and written to lists of text lines, in two layouts: a key line
 * followed by its value line, and a single line of the form key=value. The early tests call the
 * list functions directly, the later ones go through files in temporary folders, and the
 * DefaultValues tests load and save global variables through files in the application directory.
 * Error reports and questions land in the log of scripted_dialogs(), which the checks expect to be
 * empty when a test starts. Because the globals and the application directory outlive a test, the
 * fixture resets both before the next one runs.
 */
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/key_value_lines.h"
#include "foundation/string_list_file.h"

#include "test_support/scripted_user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One key in two spellings with two values, so a result shows which match a reader took: 800 is
// the first, 1280 the last.
const QStringList window_width_twice = {"Window width", "800", "window WIDTH", "1280"};

// Reads the raw bytes, without text mode, so that line ends and byte order marks can be compared
// exactly. If the file can't be opened the test is marked as failed but runs on with an empty
// array.
QByteArray settings_file_bytes(const QString& name)
{
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Puts exact bytes on disk, bypassing save_string_list and its choice of encoding and line ends.
// An ASSERT needs a void function and leaves just this helper, so the calling test goes on after a
// failure here.
void write_settings_file(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

// The readers ending in _from_strings go on to the last match, while get_integer, get_single and
// get_string stop at the first. Both ignore letter case, so swapping one family for the other
// changes results as soon as a key occurs twice.
TEST(KeyLineReaders, LastMatchWinsWhileFirstMatchReadersTakeTheFirst)
{
    EXPECT_EQ(get_integer_from_strings("Window width", window_width_twice, 0), 1280);
    EXPECT_EQ(get_single_from_strings("WINDOW WIDTH", window_width_twice, 0.0f), 1280.0f);
    QString text;
    get_string_from_strings("window width", window_width_twice, "none", text);
    EXPECT_EQ(text, "1280");

    int32_t integer = 0;
    get_integer(window_width_twice, "Window width", integer, 0);
    EXPECT_EQ(integer, 800);
    float single = 0.0f;
    get_single(window_width_twice, "Window width", single, 0.0f);
    EXPECT_EQ(single, 800.0f);
    get_string(window_width_twice, "Window width", text, "none");
    EXPECT_EQ(text, "800");
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // Blanks are not trimmed: a key line with a trailing blank is another key.
    EXPECT_EQ(get_integer_from_strings("Window width", QStringList{"Window width ", "5"}, 7), 7);
}

// Both families fall back to the default when the value is no number, but the first-match readers
// also report it. In the last check "$1F" is read as hexadecimal, 1 * 16 + 15 = 31, and the later
// "x" leaves that 31 standing.
TEST(KeyLineReaders, UnreadableValueIsSilentForLastMatchAndReportedForFirstMatch)
{
    const QStringList list = {"Window width", "wide"};
    EXPECT_EQ(get_integer_from_strings("Window width", list, 1024), 1024);
    EXPECT_EQ(get_single_from_strings("Window width", list, 3.0f), 3.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // The start value 5 differs from the default, so the check proves that the default is assigned
    // and the old content is not kept.
    int32_t integer = 5;
    get_integer(list, "Window width", integer, 1024);
    EXPECT_EQ(integer, 1024);
    float single = 5.0f;
    get_single(list, "window width", single, 2.0f);
    EXPECT_EQ(single, 2.0f);
    // The message quotes the key as the caller spelled it, not as the list does: the second call
    // asked for "window width" and gets that spelling back.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"Error: Window width not found in ini-file!",
                                                          "Error: window width not found in ini-file!"}));

    // An unreadable later value does not undo an earlier readable one.
    EXPECT_EQ(get_integer_from_strings("n", QStringList{"n", "$1F", "N", "x"}, 0), 31);
}

// A key on the last line has no value line after it and counts as missing. Missing keys give the
// default without a message, unlike values that can't be read.
TEST(KeyLineReaders, KeyOnLastLineOrEmptyListGivesTheDefaultSilently)
{
    for (const QStringList& list : {QStringList{"x", "Window width"}, QStringList{}}) {
        EXPECT_EQ(get_integer_from_strings("Window width", list, 9), 9);
        EXPECT_EQ(get_single_from_strings("Window width", list, 9.5f), 9.5f);
        // The old text must be replaced by the default; a reader that left its output alone would
        // still show "old".
        QString text = "old";
        get_string_from_strings("Window width", list, "dflt", text);
        EXPECT_EQ(text, "dflt");
        int32_t integer = 0;
        get_integer(list, "Window width", integer, 9);
        EXPECT_EQ(integer, 9);
        float single = 0.0f;
        get_single(list, "Window width", single, 9.5f);
        EXPECT_EQ(single, 9.5f);
        // A second default text is needed because the variable already holds "dflt" from the
        // reader before.
        get_string(list, "Window width", text, "dflt2");
        EXPECT_EQ(text, "dflt2");
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// The line after a matching key is used up as its value and is not tested as a key itself.
// Otherwise line two would match again and the result would be "other.kon".
TEST(KeyLineReaders, ValueLineEqualToTheKeyIsTakenAsValue)
{
    const QStringList list = {"Start configuration", "Start configuration", "other.kon"};
    QString text;
    get_string_from_strings("Start configuration", list, "", text);
    EXPECT_EQ(text, "Start configuration");
    // "N" is the value of "n" and is no number, so the default 1 comes back; the "4" is not
    // reached as a value.
    EXPECT_EQ(get_integer_from_strings("n", QStringList{"n", "N", "4"}, 1), 1);
}

// Compares key_line_index with the plain list readers, which serve as the reference: value,
// default and message must agree for each pair of list and key.
TEST(KeyLineReaders, AnIndexOfTheListReadsEveryKeyAsTheFirstMatchReadersDo)
{
    // The lists cover a repeated key, an unreadable first value, a key without a value line, a
    // value that looks like a key, a trailing blank and an empty list. The one with "straße" holds
    // letters whose upper case differs in length or falls together with another letter (ß becomes
    // SS), where a lookup by converted text can disagree with a comparison that ignores case.
    const QStringList lists[] = {window_width_twice,
                                 {"Window width", "wide", "Window width", "5"},
                                 {"x", "Window width"},
                                 {"n", "N", "4", "v", "2,5"},
                                 {"WINDOW width ", "7", "a", "Window width"},
                                 {"straße", "3", "STRASSE", "4", "ﬁle", "5", "ıd", "6"},
                                 {}};
    for (const QStringList& list : lists) {
        const key_line_index index(list);
        for (const QString key :
             {"Window width", "window WIDTH", "n", "N", "v", "4", "a", "missing", "Strasse", "FILE", "id"}) {
            // Seven lists times eleven keys give 77 combinations, so a failure has to name the
            // list and the key it belongs to.
            const QString what = list.join('|') + " / " + key;
            int32_t integer = 0, indexed_integer = 0;
            float single = 0.0f, indexed_single = 0.0f;
            QString text, indexed_text;
            // The defaults -1, -1.5 and "default" occur in none of the lists, so a default can't
            // be mistaken for a value that was read.
            get_integer(list, key, integer, -1);
            get_single(list, key, single, -1.5f);
            get_string(list, key, text, "default");
            // The messages of the list readers are kept aside and the log is emptied, so that the
            // comparison below sees just what the index readers report.
            const QStringList messages = scripted_dialogs().messages();
            scripted_dialogs().clear();
            get_integer(index, key, indexed_integer, -1);
            get_single(index, key, indexed_single, -1.5f);
            get_string(index, key, indexed_text, "default");
            EXPECT_EQ(indexed_integer, integer) << what.toStdString();
            EXPECT_EQ(indexed_single, single) << what.toStdString();
            EXPECT_EQ(indexed_text, text) << what.toStdString();
            EXPECT_EQ(scripted_dialogs().messages(), messages) << what.toStdString();
            // Without this the messages of one key would be counted again for the next.
            scripted_dialogs().clear();
        }
    }
}

// The search looks at value lines as well as key lines: "X" matches the second line here, which is
// a value.
TEST(KeyLineReaders, AnIndexTellsWhetherALineStartsWithATextInAnyLetterCase)
{
    const QStringList list = {"Label 12 text", "x", "ﬁle 1", "2"};
    const key_line_index index(list);
    // "file" is expected to match the line that begins with the single character ﬁ, so letters are
    // compared after full case conversion, where ﬁ becomes FI. An empty text matches as soon as
    // there is a line to start with.
    for (const QString text : {"LABEL 12 ", "label 1", "X", "file", "", "Label 12 text"})
        EXPECT_TRUE(index.has_line_starting_with(text)) << text.toStdString();
    // "Label 12 texts" is one letter longer than the line it resembles, so the line can't start
    // with it.
    for (const QString text : {"Label 2", "Label 12 texts", "y", "3"})
        EXPECT_FALSE(index.has_line_starting_with(text)) << text.toStdString();
    // With no lines there is nothing to match, even for the empty text.
    EXPECT_FALSE(key_line_index(QStringList()).has_line_starting_with(""));
}

// A decimal comma is accepted by the readers of one single value. The block reader takes a point
// or an exponent and treats "2,5" as unreadable.
TEST(KeyLineReaders, CommaIsReadAsPointOnlyBySingleReaders)
{
    const QStringList list = {"v", "2,5"};
    EXPECT_EQ(get_single_from_strings("v", list, 0.0f), 2.5f);
    float single = 0.0f;
    get_single(list, "v", single, 0.0f);
    EXPECT_EQ(single, 2.5f);

    QString name = "unchanged";
    float a = -1.0f, b = -1.0f, c = -1.0f;
    // The lines after the key are the name and the numbers for a, b and c. "2,5" gives a its
    // default 10, "3" is read as it is, and "4e1" becomes 40.
    get_name_and_numbers_from_strings("v", QStringList{"v", "layer", "2,5", "3", "4e1"}, 10.0f, 20.0f, 30.0f, name,
                                      a, b, c);
    EXPECT_EQ(name, "layer");
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(b, 3.0f);
    EXPECT_EQ(c, 40.0f);
}

// A block is a key line, a name line and up to three number lines. What happens to an output
// depends on whether the key is found, whether the line exists and whether it can be read.
TEST(KeyLineReaders, NameAndNumbersBlocks)
{
    QString name = "unchanged";
    // The value -1 is neither a default nor a number in the lists, so it marks an output that was
    // not touched.
    float a = -1.0f, b = -1.0f, c = -1.0f;
    // Without a key only b takes its default.
    get_name_and_numbers_from_strings("Gas", QStringList{"other", "1"}, 1.0f, 2.0f, 3.0f, name, a, b, c);
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(a, -1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, -1.0f);

    // The last block wins; the block's lines are not searched for keys; lines past the end leave
    // their outputs as the block before set them.
    const QStringList list = {"gas", "argon", "1", "2", "gas", "GAS", "neon", "5"};
    // The first block sets a = 1 and b = 2, and its third number line "gas" is unreadable, so c
    // becomes 30. The search resumes at "GAS", which sets the name to "neon" and a to 5. The list
    // ends there, so b and c keep 2 and 30.
    get_name_and_numbers_from_strings("Gas", list, 10.0f, 20.0f, 30.0f, name, a, b, c);
    EXPECT_EQ(name, "neon");
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 30.0f);
}

// The writers append two lines to the list, the key and then the value, and leave earlier lines
// alone.
TEST(KeyLineWriters, ValueLines)
{
    struct single_case {
        float value;
        const char* text;
    };
    // A single is written with up to 15 significant digits of its exact value, so 0.1f shows as
    // 0.100000001490116. That is more than the nine digits a float needs to survive the trip, and
    // the exponent has no leading zeros.
    for (const single_case& sc : {single_case{98.0f, "98"}, single_case{0.5f, "0.5"},
                                  single_case{0.1f, "0.100000001490116"},
                                  single_case{-2.5e-7f, "-2.49999999368811E-7"}}) {
        QStringList list;
        write_single_to_strings("Thickness slider range", list, sc.value);
        EXPECT_EQ(list, (QStringList{"Thickness slider range", sc.text})) << sc.text;
        // Reading the text back must give the very same float, hence the exact comparison; the key
        // is asked for in another letter case.
        EXPECT_EQ(get_single_from_strings("thickness slider range", list, 0.0f), sc.value);
    }
    QStringList list;
    write_integer_to_strings("a", list, -17);
    // The trailing blank belongs to the value and must survive.
    write_string_to_strings("b", list, "text with blanks ");
    EXPECT_EQ(list, (QStringList{"a", "-17", "b", "text with blanks "}));
}

// An update changes the values of the keys it is given and keeps the other lines, so settings
// unknown to the writer are not lost.
TEST(KeyLineFiles, UpdatedKeyByKeyKeepingWhatIsNotWritten)
{
    struct merge_case {
        const char* what;
        QStringList existing;
        QStringList expected;
    };
    const QStringList written = {"Start online", "1", "Zoom factor", "1.5"};
    // An existing key keeps its place and its spelling ("start ONLINE"), and keys not found are
    // appended in the order of the written list. A key on the last line gets a value line added
    // behind it, and a repeated key gets the new value at each place, so first-match and
    // last-match readers agree afterwards.
    const merge_case cases[] = {
        {"new file", {}, written},
        {"values replaced in place, other keys kept",
         {"Watch modules", "1", "start ONLINE", "0", "Unknown key", "x", "Zoom factor", "1"},
         {"Watch modules", "1", "start ONLINE", "1", "Unknown key", "x", "Zoom factor", "1.5"}},
        {"a missing key appended", {"Watch modules", "1"}, {"Watch modules", "1", "Start online", "1", "Zoom factor", "1.5"}},
        {"a key on the last line gets its value", {"Zoom factor"}, {"Zoom factor", "1.5", "Start online", "1"}},
        {"every key line of a written key", {"Zoom factor", "1", "Zoom factor", "2"},
         {"Zoom factor", "1.5", "Zoom factor", "1.5", "Start online", "1"}},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(merge_key_lines(c.existing, written), c.expected);
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    ASSERT_TRUE(update_key_line_file(written, file)) << "a missing file is created";
    // The file is replaced by one with an old value and a foreign key, so that the next update has
    // something to merge.
    ASSERT_TRUE(save_string_list({"Watch modules", "1", "Start online", "0"}, file));
    ASSERT_TRUE(update_key_line_file(written, file));
    QStringList lines;
    ASSERT_TRUE(load_string_list(file, lines));
    EXPECT_EQ(lines, (QStringList{"Watch modules", "1", "Start online", "1", "Zoom factor", "1.5"}));
    // A folder with the file's name makes the update fail, even when the test runs with full
    // rights to the file system.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.ini")));
    EXPECT_FALSE(update_key_line_file(written, dir.filePath("folder.ini")));
}

// Here key and value share a line, divided by "=". Comments, blank lines and lines without a key
// must come through an edit unchanged.
TEST(KeyValueLines, SetKeyByKeyKeepingEveryOtherLine)
{
    // "COM6" occurs twice in different letter case, and "COM10" starts with "COM1", so a
    // comparison by prefix would be caught.
    const QStringList file = {"# ports of this machine", "COM6 = /dev/ttyUSB0", "", "COM10=/dev/ttyS4",
                              "no key here", "=nameless", "com6=/dev/second"};
    EXPECT_EQ(value_of_key(file, "com6"), "/dev/ttyUSB0") << "the first line of the key, any case, trimmed";
    EXPECT_EQ(value_of_key(file, " COM10 "), "/dev/ttyS4");
    EXPECT_EQ(value_of_key(file, "COM1"), QString()) << "COM10 is no line of COM1";
    // A line without "=" has no key, so its text can't be looked up as one.
    EXPECT_EQ(value_of_key(file, "# ports of this machine"), QString());

    struct set_case {
        const char* what;
        const char* key;
        const char* value;
        QStringList expected;
    };
    // The new value is trimmed, and a value of blanks counts as empty. The text before an old
    // value stays as typed, "COM6 = " with its blanks, while a new line is written without blanks
    // around "=".
    const set_case cases[] = {
        {"every line of the key, its text up to the value kept", "Com6", " /dev/ttyACM0 ",
         {"# ports of this machine", "COM6 = /dev/ttyACM0", "", "COM10=/dev/ttyS4", "no key here", "=nameless",
          "com6=/dev/ttyACM0"}},
        {"a new key appended", "COM2", "/dev/ttyUSB1",
         {"# ports of this machine", "COM6 = /dev/ttyUSB0", "", "COM10=/dev/ttyS4", "no key here", "=nameless",
          "com6=/dev/second", "COM2=/dev/ttyUSB1"}},
        {"an empty value removes the key's lines", "COM6", "  ",
         {"# ports of this machine", "", "COM10=/dev/ttyS4", "no key here", "=nameless"}},
        {"an empty value of a missing key adds nothing", "COM3", "", file},
    };
    for (const set_case& c : cases) {
        SCOPED_TRACE(c.what);
        // set_key_value changes the list in place, so each case works on its own copy.
        QStringList lines = file;
        set_key_value(lines, c.key, c.value);
        EXPECT_EQ(lines, c.expected);
    }

    QTemporaryDir dir;
    const QString name = dir.filePath("ports.ini");
    ASSERT_TRUE(update_key_value_file(name, {{"COM1", "/dev/ttyS0"}})) << "a missing file is created";
    // A file written by the update has CR LF line ends, which the next steps use to tell whether
    // it was written again.
    EXPECT_EQ(settings_file_bytes(name), "COM1=/dev/ttyS0\r\n");
    // Bare LF line ends act as a marker: a rewrite would turn them into CR LF.
    write_settings_file(name, "# hand-written\nCOM1=/dev/ttyS0\n");
    // COM1 already has this value and the empty COM2 does not exist, so the lines stay equal and
    // the file must be left alone.
    ASSERT_TRUE(update_key_value_file(name, {{"COM1", "/dev/ttyS0"}, {"COM2", ""}}));
    EXPECT_EQ(settings_file_bytes(name), "# hand-written\nCOM1=/dev/ttyS0\n") << "nothing changed, nothing written";
    ASSERT_TRUE(update_key_value_file(name, {{"COM1", "/dev/ttyS1"}}));
    // One changed value rewrites the whole file, so the comment line gets a CR LF end too.
    EXPECT_EQ(settings_file_bytes(name), "# hand-written\r\nCOM1=/dev/ttyS1\r\n");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.ini")));
    EXPECT_FALSE(update_key_value_file(dir.filePath("folder.ini"), {{"COM1", "/dev/ttyS0"}}));
}

// The search respects letter case ("[B" does not find "[body]") and includes the start line. A
// start index of -1 or one equal to the line count gives -1 instead of reading outside the list.
TEST(KeyLineSearch, FindAndInsertLines)
{
    QStringList list = {"[head]", "x=1", "[body]", "y=2"};
    EXPECT_EQ(find_line_starting_with("[", list, 0), 0);
    EXPECT_EQ(find_line_starting_with("[", list, 1), 2);
    EXPECT_EQ(find_line_starting_with("[B", list, 0), -1);
    EXPECT_EQ(find_line_starting_with("y", list, 4), -1);
    EXPECT_EQ(find_line_starting_with("y", list, -1), -1);
    EXPECT_EQ(find_line_starting_with("", QStringList{}, 0), -1);

    int32_t index = 2;
    // The index moves on by one with each insertion and so stays on "[body]": 2, 3, 4. Texts
    // inserted one after another therefore end up in the order of the calls.
    insert_text_before_line(index, list, "z=3");
    insert_text_before_line(index, list, "w=4");
    EXPECT_EQ(index, 4);
    EXPECT_EQ(list, (QStringList{"[head]", "x=1", "z=3", "w=4", "[body]", "y=2"}));
    index = 99;
    // An index past the end appends. With six lines before the call the index is set to 7, the new
    // line count, and not to 100.
    insert_text_before_line(index, list, "end");
    EXPECT_EQ(list.last(), "end");
    EXPECT_EQ(index, 7);
}

// The encoding is taken from the byte order mark: UTF-8, UTF-16 little endian, or the single-byte
// Windows text when there is none.
TEST(StringListFile, EncodingsAndLineEnds)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("lines.txt");
    struct file_case {
        QByteArray bytes;
        QStringList lines;
    };
    // The lengths are given because the text contains zero bytes, at which a plain C string would
    // end. The pair AC 20 is U+20AC, the euro sign, low byte first.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("a\0\t\0\xAC\x20\r\0\n\0b\0", 12);
    // CR LF, LF and CR alone each end a line, even mixed in one file. A line end at the very end
    // adds no empty line, but an empty line in the middle is kept, and an empty file loads
    // successfully as no lines.
    for (const file_case& fc : {
             file_case{"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
             file_case{"a\r\n\r\nb\r\n", {"a", "", "b"}},
             file_case{"\x80\xE4", {QString::fromUtf8("€ä")}},
             file_case{"\xEF\xBB\xBF\xD0\x96", {QString::fromUtf8("Ж")}},
             file_case{utf16, {QString::fromUtf8("a\t€"), "b"}},
             file_case{"", {}},
         }) {
        write_settings_file(name, fc.bytes);
        // The old entry must vanish: loading replaces the list and does not append to it.
        QStringList lines = {"old"};
        EXPECT_TRUE(load_string_list(name, lines));
        EXPECT_EQ(lines, fc.lines);
    }
    QStringList lines = {"old"};
    // A failed load also empties the list, so a caller that ignores the result does not go on with
    // old lines.
    EXPECT_FALSE(load_string_list(folder.filePath("missing.txt"), lines));
    EXPECT_TRUE(lines.isEmpty());
}

// Text that fits the single-byte Windows encoding is saved in it; otherwise the file becomes UTF-8
// with a byte order mark.
TEST(StringListFile, WritesSingleByteTextUnlessCharactersWouldBeLost)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("lines.txt");
    ASSERT_TRUE(save_string_list({QString::fromUtf8("Größe €"), "x"}, name));
    // The literal is split after \xDF because the following "e" is a hexadecimal digit and would
    // be taken into the escape. The last line gets a line end as well.
    EXPECT_EQ(settings_file_bytes(name), QByteArray("Gr\xF6\xDF" "e \x80\r\nx\r\n"));

    const QStringList cyrillic = {QString::fromUtf8("/home/Юля/база"), "y"};
    ASSERT_TRUE(save_string_list(cyrillic, name));
    // The mark is what lets load_string_list recognise UTF-8; without it the bytes would be read
    // as single-byte characters.
    EXPECT_TRUE(settings_file_bytes(name).startsWith("\xEF\xBB\xBF"));
    QStringList back;
    ASSERT_TRUE(load_string_list(name, back));
    EXPECT_EQ(back, cyrillic);

    // A folder of the name cannot be replaced by a file: the write fails and nothing changes.
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken"));
    EXPECT_FALSE(save_string_list({"x"}, folder.filePath("taken")));
    EXPECT_TRUE(QFileInfo(folder.filePath("taken")).isDir());
}

// Every test starts without default_values.ini and vcf132.ini and leaves the globals as a start
// without the files gives them.
class DefaultValues : public testing::Test {
protected:
    // Files left by an aborted run would change the starting values, so they are removed before
    // the test as well as after it.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(local_path(application_directory())));
        remove_files();
    }
    // The files must go first, because load_default_values then restores the values of a start
    // without them. It leaves apply_factor_in_fit_parameter_transfers as it is when there is no
    // file, so that flag is reset by hand, and so are the two workbook switches.
    void TearDown() override
    {
        remove_files();
        apply_factor_in_fit_parameter_transfers = false;
        load_default_values();
        do_not_use_vcf132_workbook = false;
        ask_for_vcf132_workbook = false;
    }
    // A test may have put a folder in the place of a file, which QFile::remove can't delete, so
    // folders take the other branch. The results are dropped because a file that is not there is
    // no failure.
    static void remove_files()
    {
        for (const char* name : {"default_values.ini", "vcf132.ini"}) {
            const QString path = local_path(file_in_application_directory(name));
            QFileInfo(path).isDir() ? (void)QDir(path).removeRecursively() : (void)QFile::remove(path);
        }
    }
    static void write_defaults_file(const QStringList& lines)
    {
        ASSERT_TRUE(save_string_list(lines, file_in_application_directory("default_values.ini")));
    }
};

// There are two sets of defaults, one for a missing file and one for a key missing in an existing
// file. The slider range, for example, is 5 in the first case and 3 in the second.
TEST_F(DefaultValues, MissingFileAndMissingKeysHaveTheirOwnDefaults)
{
    // These values differ from the defaults expected after the load, so each check proves an
    // assignment. The exception is apply_factor_in_fit_parameter_transfers, which has to stay
    // true.
    automatic_update_after_loading = false;
    thickness_slider_range = 1.0f;
    default_line_mode_simulated_spectra = 7;
    vonardenne_exsitu_default_position_index = 9;
    default_name_transmittance_reversed_orientation = "x";
    apply_factor_in_fit_parameter_transfers = true;
    load_default_values();
    EXPECT_TRUE(automatic_update_after_loading);
    EXPECT_EQ(thickness_slider_range, 5.0f);
    EXPECT_EQ(default_line_mode_simulated_spectra, 1);
    EXPECT_EQ(vonardenne_exsitu_default_position_index, 0);
    EXPECT_EQ(default_name_transmittance_reversed_orientation, "T");
    EXPECT_TRUE(apply_factor_in_fit_parameter_transfers);  // no file leaves it as it is

    // One unrelated key is enough for the file to exist, so the other settings now take their
    // missing-key defaults, and the flag kept above becomes false.
    write_defaults_file({"Window width", "1280"});
    load_default_values();
    EXPECT_FALSE(automatic_update_after_loading);
    EXPECT_EQ(thickness_slider_range, 3.0f);
    EXPECT_EQ(default_line_mode_simulated_spectra, 4);
    EXPECT_EQ(default_line_mode_optical_constants_imaginary_part, 3);
    EXPECT_EQ(vonardenne_exsitu_default_position_index, 1);
    EXPECT_EQ(default_name_transmittance_reversed_orientation, "T");
    EXPECT_FALSE(apply_factor_in_fit_parameter_transfers);
    EXPECT_EQ(default_window_width, 1280);
    EXPECT_EQ(default_window_height, 768);

    // Booleans are true exactly for 1; a number that is unreadable keeps the missing-key value.
    write_defaults_file({"automatic update after loading", "1", "always use default pens", "2",
                         "Thickness slider range", "2,5", "Window height", "tall"});
    // "2" is not 1 and so gives false, "2,5" is read as 2.5, and "tall" falls back to 768 without
    // a message.
    load_default_values();
    EXPECT_TRUE(automatic_update_after_loading);
    EXPECT_FALSE(always_use_default_pens);
    EXPECT_EQ(thickness_slider_range, 2.5f);
    EXPECT_EQ(default_window_height, 768);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// The defaults a new installation writes name no placeholder address: an address the user has not
// set is empty (the programs then use what they ship).
TEST_F(DefaultValues, NoDefaultNamesAPlaceholderAddress)
{
    // With no file present this sets the built-in defaults, which are then what gets saved.
    load_default_values();
    save_default_values();
    QFile written(local_path(file_in_application_directory("default_values.ini")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // An empty file would pass the search below without having shown anything.
    ASSERT_FALSE(bytes.isEmpty());
    for (const char* placeholder : {".example", ".invalid"})
        EXPECT_FALSE(bytes.contains(placeholder)) << placeholder;
}

// Saves a full set of values, checks the layout of the file, replaces the globals by defaults and
// loads the file again. The sample name is the exception: it is written, but loading gives an
// empty one.
TEST_F(DefaultValues, SavedFileReadsBackEveryValueButTheSampleName)
{
    // The numbers 11 to 19 are all different, so two settings that swapped their keys would be
    // noticed.
    default_pen_optical_constants_real_part = 11;
    default_pen_optical_constants_imaginary_part = 12;
    default_pen_simulated_spectra = 13;
    default_pen_measured_spectra = 14;
    default_line_mode_optical_constants_real_part = 15;
    default_line_mode_optical_constants_imaginary_part = 16;
    default_line_mode_simulated_spectra = 17;
    default_line_mode_measured_spectra = 18;
    always_use_default_pens = true;
    automatic_update_after_loading = false;
    skip_automatic_graphics_title_generation = true;
    do_not_change_database_when_loading_configuration = true;
    ignore_control_char_file_setting = true;
    always_use_control_chars = true;
    do_not_ask_if_exit = true;
    apply_factor_in_fit_parameter_transfers = true;
    vonardenne_exsitu_default_samplename = "sample";
    vonardenne_exsitu_default_position_index = 19;
    vonardenne_exsitu_YT_maximum = 97.3f;
    vonardenne_exsitu_YR_minimum = 0.1f;
    vonardenne_exsitu_default_merge = true;
    default_start_configuration = "C:\\configs\\start.kon";
    default_window_position_x = -8;
    default_window_position_y = 20;
    default_window_width = 1280;
    default_window_height = 1000;
    database_path = QString::fromUtf8("/home/Юля/database/");
    default_home_configuration = "home.kon";
    show_program_maximized = 1;
    tec5_default_initialize_mode = 2;
    tec5_default_ini_file = "tec5.ini";
    // One third has no finite decimal form, so it comes back equal only if enough digits are
    // written.
    thickness_slider_range = 1.0f / 3.0f;
    devuriraded_default_connection_string = "Driver=x;Server=y";
    bulk_analysis_path = "/data/bulk";
    default_name_reflectance_normal_orientation = "Rf";
    default_name_reflectance_reversed_orientation = "Rb";
    default_name_transmittance_normal_orientation = "Tf";
    default_name_transmittance_reversed_orientation = "Tb";
    json_exchange_file = "/data/exchange.json";
    configuration_template_address = "http://127.0.0.1:8080/config_templates/";
    save_default_values();

    QStringList lines;
    ASSERT_TRUE(load_string_list(file_in_application_directory("default_values.ini"), lines));
    ASSERT_EQ(lines.size(), 80);
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"default pen optical constants real part", "11"}));
    EXPECT_EQ(lines.mid(16, 2), (QStringList{"always use default pens", "1"}));
    EXPECT_EQ(lines.mid(18, 2), (QStringList{"automatic update after loading", "0"}));
    EXPECT_EQ(lines.mid(32, 2), (QStringList{"Von Ardenne default samplename", "sample"}));
    EXPECT_EQ(lines.mid(38, 2), (QStringList{"Von Ardenne YR minimum", "0.100000001490116"}));
    EXPECT_EQ(lines.mid(74, 2), (QStringList{"Default name transmittance reversed orientation", "Tb"}));
    EXPECT_EQ(lines.mid(76, 2), (QStringList{"JSON exchange file", "/data/exchange.json"}));
    EXPECT_EQ(lines.mid(78, 2),
              (QStringList{"Configuration template address", "http://127.0.0.1:8080/config_templates/"}));

    // Overwrite everything, then read the file back.
    remove_files();
    // Without a file the globals fall back to defaults, so values left in memory can't make the
    // checks below pass. The flag in the next line is not touched by such a load and has to be
    // cleared separately.
    load_default_values();
    apply_factor_in_fit_parameter_transfers = false;
    ASSERT_TRUE(save_string_list(lines, file_in_application_directory("default_values.ini")));
    load_default_values();

    EXPECT_EQ(default_pen_optical_constants_real_part, 11);
    EXPECT_EQ(default_pen_optical_constants_imaginary_part, 12);
    EXPECT_EQ(default_pen_simulated_spectra, 13);
    EXPECT_EQ(default_pen_measured_spectra, 14);
    EXPECT_EQ(default_line_mode_optical_constants_real_part, 15);
    EXPECT_EQ(default_line_mode_optical_constants_imaginary_part, 16);
    EXPECT_EQ(default_line_mode_simulated_spectra, 17);
    EXPECT_EQ(default_line_mode_measured_spectra, 18);
    EXPECT_TRUE(always_use_default_pens);
    EXPECT_FALSE(automatic_update_after_loading);
    EXPECT_TRUE(skip_automatic_graphics_title_generation);
    EXPECT_TRUE(do_not_change_database_when_loading_configuration);
    EXPECT_TRUE(ignore_control_char_file_setting);
    EXPECT_TRUE(always_use_control_chars);
    EXPECT_TRUE(do_not_ask_if_exit);
    EXPECT_TRUE(apply_factor_in_fit_parameter_transfers);
    // The file holds "sample", as checked above, yet loading does not take it over.
    EXPECT_EQ(vonardenne_exsitu_default_samplename, "");
    EXPECT_EQ(vonardenne_exsitu_default_position_index, 19);
    EXPECT_EQ(vonardenne_exsitu_YT_maximum, 97.3f);
    EXPECT_EQ(vonardenne_exsitu_YR_minimum, 0.1f);
    EXPECT_TRUE(vonardenne_exsitu_default_merge);
    EXPECT_EQ(default_start_configuration, "C:\\configs\\start.kon");
    EXPECT_EQ(default_window_position_x, -8);
    EXPECT_EQ(default_window_position_y, 20);
    EXPECT_EQ(default_window_width, 1280);
    EXPECT_EQ(default_window_height, 1000);
    EXPECT_EQ(database_path, QString::fromUtf8("/home/Юля/database/"));
    EXPECT_EQ(default_home_configuration, "home.kon");
    EXPECT_EQ(show_program_maximized, 1);
    EXPECT_EQ(tec5_default_initialize_mode, 2);
    EXPECT_EQ(tec5_default_ini_file, "tec5.ini");
    EXPECT_EQ(thickness_slider_range, 1.0f / 3.0f);
    EXPECT_EQ(devuriraded_default_connection_string, "Driver=x;Server=y");
    EXPECT_EQ(bulk_analysis_path, "/data/bulk");
    EXPECT_EQ(default_name_reflectance_normal_orientation, "Rf");
    EXPECT_EQ(default_name_reflectance_reversed_orientation, "Rb");
    EXPECT_EQ(default_name_transmittance_normal_orientation, "Tf");
    EXPECT_EQ(default_name_transmittance_reversed_orientation, "Tb");
}

// A save that fails raises settings_file_error instead of returning a result, and what stood in
// the file's place remains. The folder made here is cleared away by remove_files in TearDown.
TEST_F(DefaultValues, UnwritableFileRaisesAndKeepsWhatIsThere)
{
    const QString path = local_path(file_in_application_directory("default_values.ini"));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_THROW(save_default_values(), settings_file_error);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// The first switch turns the workbook off outright; the second asks the user, but not when the
// first has already decided.
TEST_F(DefaultValues, Vcf132Switches)
{
    const QString name = file_in_application_directory("vcf132.ini");
    const QString question = "Generate \"historic\" workbook component to be able to load old configurations "
                             "(version<3.20) including workbook data?";

    initialize_vcf132();
    EXPECT_FALSE(do_not_use_vcf132_workbook);
    EXPECT_FALSE(ask_for_vcf132_workbook);

    // Values are compared without regard to letter case. Both switches are on, and the empty log
    // shows that no question was asked.
    ASSERT_TRUE(save_string_list({"never use f1book", "TRUE", "ask for f1book", "true"}, name));
    initialize_vcf132();
    EXPECT_TRUE(do_not_use_vcf132_workbook);
    EXPECT_TRUE(ask_for_vcf132_workbook);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // "yes" does not count as true, so the first switch is off and the question is put.
    ASSERT_TRUE(save_string_list({"never use f1book", "yes", "Ask for F1book", "True"}, name));
    // The answer has to be queued before the call, which takes it while it runs. Yes keeps the
    // workbook, so do_not_use_vcf132_workbook becomes false.
    scripted_dialogs().queue_button(dialog_answer::yes);
    initialize_vcf132();
    EXPECT_FALSE(do_not_use_vcf132_workbook);
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, "Optional setting");
    EXPECT_EQ(scripted_dialogs().log[0].text, question);

    // The file is unchanged, so the question comes again. No turns the workbook off, and the log,
    // which was not cleared, grows to two entries.
    scripted_dialogs().queue_button(dialog_answer::no);
    initialize_vcf132();
    EXPECT_TRUE(do_not_use_vcf132_workbook);
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
}
