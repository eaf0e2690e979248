/*
 * Checks the word table sprachen, its binary and text files, the global translate() and
 * dictionary_type against small tables built in memory. The file tests save a table or write bytes
 * by hand into a temporary folder, load them into a second table and compare rows and counters.
 * The generation in force while saving shapes the bytes; loading a file puts its generation into
 * file_object_version, which a bare stream needs set beforehand. Tests that touch these globals
 * hold a guard that puts them back. Answers to dialogs are queued in scripted_dialogs() before the
 * call that asks, and its log is read afterwards.
 */
#include "foundation/byte_stream.h"
#include "foundation/dictionary_type.h"
#include "foundation/object_generation.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"

#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

// Uses EXPECT because ASSERT returns without a value and so needs a void function. A file that
// cannot be opened records a failure and gives an empty array.
QByteArray word_file_bytes(const QString& name)
{
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Replaces the old content, since WriteOnly truncates, so a short damaged file keeps no tail of a
// longer one. The destructor of QFile closes the file before the caller loads it. A failed ASSERT
// leaves this helper but not the calling test.
void write_word_file(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Copies the rows into a vector that can be compared in one step with another table or a braced
// list. The counters are not part of the result, so tests check them separately.
std::vector<QStringList> rows_of(const sprachen& table)
{
    return {table.meine_liste.begin(), table.meine_liste.end()};
}

// Nickname, English, German; four words.
sprachen sample_table()
{
    sprachen table;
    for (const auto& [nick, english, german] :
         {std::tuple{"thickness", "Thickness", "Schichtdicke"}, std::tuple{"reflectance", "Reflectance", "Reflexion"},
          std::tuple{"empty", "", "leer"}, std::tuple{"unicode", "Ω α ≤ €", "Größe"}}) {
        // new_word appends a row as wide as the header, so back() is the row just made and cells 1
        // and 2 exist. Tests rely on the order: "thickness" is row 1 and "unicode" is row 4.
        table.new_word(nick);
        table.meine_liste.back()[1] = QString::fromUtf8(english);
        table.meine_liste.back()[2] = QString::fromUtf8(german);
    }
    return table;
}

// Keeps the two generation globals as they were.
class word_generation_guard {
public:
    // The destructor also runs when an ASSERT leaves the test early, so a loaded file's generation
    // does not reach the next test.
    word_generation_guard() : program_(program_object_version), file_(file_object_version) {}
    ~word_generation_guard()
    {
        program_object_version = program_;
        file_object_version = file_;
    }
    // A copy would write the saved values back a second time, at the end of its own life.
    word_generation_guard(const word_generation_guard&) = delete;
    word_generation_guard& operator=(const word_generation_guard&) = delete;

private:
    float program_;
    float file_;
};

}  // namespace

TEST(WordTable, NewAndClearedTables)
{
    sprachen table;
    EXPECT_EQ(table.anzahl_sprachen, 3);
    // The header row is counted too, so a table without words has 1 and not 0.
    EXPECT_EQ(table.anzahl_vokabeln, 1);
    EXPECT_EQ(rows_of(table), (std::vector<QStringList>{{"Nickname", "English", "Deutsch"}}));
    // The header row takes part in every lookup.
    EXPECT_EQ(table.translation("Nickname", 1, "x"), "English");
    EXPECT_EQ(table.nickname("Deutsch", 2), "Nickname");
    EXPECT_TRUE(table.word_known("Nickname"));

    // A cleared table is not a new one: it keeps a header but has two columns instead of three.
    // Later tests clear the target first, so that a column count of 3 must come from the loaded
    // file.
    table.clear();
    EXPECT_EQ(table.anzahl_sprachen, 2);
    EXPECT_EQ(table.anzahl_vokabeln, 1);
    EXPECT_EQ(rows_of(table), (std::vector<QStringList>{{"Nickname", "English"}}));
}

TEST(WordTable, Lookups)
{
    const sprachen table = sample_table();
    EXPECT_EQ(table.anzahl_vokabeln, 5);
    EXPECT_EQ(table.get_index("reflectance", 0), 2);
    EXPECT_EQ(table.get_index("Reflectance", 0), -1);  // letter case counts
    EXPECT_EQ(table.get_index("Reflexion", 2), 2);
    // A column that does not exist gives -1, the same answer as a word that is not found.
    EXPECT_EQ(table.get_index("Reflexion", 7), -1);
    EXPECT_EQ(table.wort(1, 2), "Schichtdicke");
    // Rows run from 0 to 4 and columns from 0 to 2, so row 5 and column 3 are the first ones
    // outside. Both give an empty text, as does a negative row.
    EXPECT_EQ(table.wort(5, 0), "");
    EXPECT_EQ(table.wort(-1, 0), "");
    EXPECT_EQ(table.wort(1, 3), "");

    EXPECT_EQ(table.translation("thickness", 2, "d"), "Schichtdicke");
    // The row is found but its English cell is empty, and an empty cell falls back to the default
    // just as an unknown word or column does.
    EXPECT_EQ(table.translation("empty", 1, "d"), "d");
    EXPECT_EQ(table.translation("unknown", 1, "d"), "d");
    EXPECT_EQ(table.translation("thickness", 9, "d"), "d");
    EXPECT_EQ(table.translation_nickname_as_default("empty", 1), "empty");
    EXPECT_EQ(table.translation_nickname_as_default("unicode", 1), QString::fromUtf8("Ω α ≤ €"));
    EXPECT_EQ(table.nickname("Reflexion", 2), "reflectance");
    EXPECT_EQ(table.nickname("reflexion", 2), "");
    // "Thickness" stands in the English column, which word_known does not accept as a match; the
    // nickname is "thickness".
    EXPECT_FALSE(table.word_known("Thickness"));
}

TEST(WordTable, GrowingByWordsAndLanguages)
{
    sprachen table;
    table.new_word("a");
    // Adding a known nickname again changes nothing, while anzahl_vokabeln_plus adds a row of
    // empty cells. The table ends with three rows, not four.
    table.new_word("a");
    table.anzahl_vokabeln_plus();
    EXPECT_EQ(rows_of(table),
              (std::vector<QStringList>{{"Nickname", "English", "Deutsch"}, {"a", "", ""}, {"", "", ""}}));

    // Either call names the new column in the header row and widens the existing rows by an empty
    // cell, so every row stays as long as the header.
    table.new_language("Français");
    table.neue_sprache("Italiano");
    EXPECT_EQ(table.anzahl_sprachen, 5);
    EXPECT_EQ(table.meine_liste[0], (QStringList{"Nickname", "English", "Deutsch", "Français", "Italiano"}));
    EXPECT_EQ(table.meine_liste[1], (QStringList{"a", "", "", "", ""}));

    // The answer has to be queued before the call that opens the dialog. Cancelling still adds a
    // column, under the name "Esperanto"; the second call takes the text typed.
    scripted_dialogs().queue_cancel();
    table.anzahl_sprachen_plus();
    scripted_dialogs().queue_text("Latina");
    table.anzahl_sprachen_plus();
    EXPECT_EQ(table.meine_liste[0].mid(5), (QStringList{"Esperanto", "Latina"}));
    // Five columns plus the two added through dialogs make seven, in the blank row too.
    EXPECT_EQ(table.meine_liste[2].size(), 7);
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, "New language");
    EXPECT_EQ(scripted_dialogs().log[0].text, "Enter name of new language: ");
}

TEST(WordTable, SortKeepsTheHeaderRowFirst)
{
    sprachen table;
    // "A" and "a" differ for new_word, so both are added and the last word stands in row 4.
    for (const char* word : {"b", "A", "c", "a"})
        table.new_word(word);
    // Marks the row of "a" before sorting. It moves from row 4 to row 2, and the mark has to move
    // with it.
    table.meine_liste[4][1] = "second a";
    table.sort();
    QStringList nicknames;
    for (const QStringList& row : table.meine_liste)
        nicknames << row[0];
    EXPECT_EQ(nicknames, (QStringList{"Nickname", "A", "a", "b", "c"}));
    EXPECT_EQ(table.meine_liste[2][1], "second a");  // whole rows move
}

TEST(WordListFile, RoundTripAndGeneration)
{
    word_generation_guard guard;
    QTemporaryDir folder;
    const QString name = folder.filePath("words.bin");
    const sprachen table = sample_table();
    table.save_to_file(name);

    const QByteArray bytes = word_file_bytes(name);
    // The head takes 19 bytes: 7 for the mark, then 4 each for the generation, the column count
    // and the row count. The fields are read from offset 7, in that order.
    ASSERT_GE(bytes.size(), 19);
    EXPECT_EQ(bytes.left(7), "UNICODE");
    QBuffer head;
    head.setData(bytes.mid(7, 12));
    head.open(QIODevice::ReadOnly);
    EXPECT_EQ(read_single(head), 5.24f);
    EXPECT_EQ(read_int32(head), 3);
    EXPECT_EQ(read_int32(head), 5);

    // A value that differs from the file's generation, so the last check shows that loading has
    // set it.
    file_object_version = 1.0f;
    sprachen back;
    back.clear();
    back.load_from_file(name);
    EXPECT_EQ(back.anzahl_sprachen, 3);
    EXPECT_EQ(back.anzahl_vokabeln, 5);
    EXPECT_EQ(rows_of(back), rows_of(table));
    EXPECT_EQ(file_object_version, 5.24f);
}

// A disk that fills up in the middle of a save: the file-size limit of the process stands in for it.
TEST(WordListFile, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("words.bin");
    ASSERT_TRUE(sample_table().save_to_file(name));
    const QByteArray old_bytes = word_file_bytes(name);

    sprachen large;
    // The shortest entry, "word number 0", has 13 characters, so 2000 of them need more than 26000
    // bytes even at one byte each. That is far above the limit of 4096 set below.
    for (int i = 0; i < 2000; ++i)
        large.new_word(QStringLiteral("word number %1").arg(i));
    rlimit saved_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit fails
    // with an error that the save can report.
    const auto saved_signal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_limit;
    // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    scripted_dialogs().clear();
    // The result is kept and checked after the limit and the signal handler are back, so output
    // from a failing check is not cut off by the small limit.
    const bool saved = large.save_to_file(name);
    ::setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_signal);

    EXPECT_FALSE(saved);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().first().startsWith("Error: The word list could not be saved to " + name))
        << scripted_dialogs().messages().first().toStdString();
    EXPECT_EQ(word_file_bytes(name), old_bytes);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"words.bin"});
}

TEST(WordListFile, FileWithoutMarkIsTheOlderGeneration)
{
    word_generation_guard guard;
    QTemporaryDir folder;
    const QString name = folder.filePath("old.bin");
    QBuffer old;
    old.open(QIODevice::WriteOnly);
    {
        // Strings written while this scope lives take the older form. The data starts directly
        // with the column and row counts, without mark or generation.
        program_generation_scope older(3.17f);
        write_int32(old, 2);
        write_int32(old, 2);
        for (const QString& text : QStringList{"Nickname", "English", "hello", QString::fromUtf8("Grüße")})
            save_string_to_stream(text, old);
    }
    write_word_file(name, old.data());

    sprachen table;
    table.load_from_file(name);
    EXPECT_EQ(rows_of(table),
              (std::vector<QStringList>{{"Nickname", "English"}, {"hello", QString::fromUtf8("Grüße")}}));
    // The file names no generation, so loading assumes 3.17 for a file without the mark.
    EXPECT_EQ(file_object_version, 3.17f);
}

TEST(WordListFile, MarkedFileOfAnOlderGenerationIsReadAfterItsHead)
{
    word_generation_guard guard;
    QTemporaryDir folder;
    const QString name = folder.filePath("marked_old.bin");
    const sprachen table = sample_table();
    {
        // Saving in this scope still writes the mark, but with generation 3.1 behind it and the
        // strings in the older form. The loader therefore has to take the string form from the
        // generation, not from the mark.
        program_generation_scope older(3.1f);
        table.save_to_file(name);
    }
    sprachen back;
    back.load_from_file(name);
    EXPECT_EQ(file_object_version, 3.1f);
    ASSERT_EQ(back.anzahl_vokabeln, 5);
    EXPECT_EQ(back.meine_liste[1], table.meine_liste[1]);
    // The single-byte form keeps what it can hold.
    EXPECT_EQ(back.meine_liste[4][2], QString::fromUtf8("Größe"));
    // Each of the three characters that the older form cannot hold comes back as one question
    // mark, so the length of the text stays the same.
    EXPECT_EQ(back.meine_liste[4][1], QString::fromUtf8("? ? ? €"));
}

TEST(WordListFile, ShortAndDamagedFiles)
{
    word_generation_guard guard;
    QTemporaryDir folder;
    const QString name = folder.filePath("damaged.bin");
    const sprachen table = sample_table();
    table.save_to_file(name);
    const QByteArray whole = word_file_bytes(name);

    // 11 bytes hold no table: ignored, generation untouched.
    write_word_file(name, whole.left(11));
    file_object_version = 1.0f;
    sprachen untouched;
    untouched.load_from_file(name);
    EXPECT_EQ(rows_of(untouched), rows_of(sprachen()));
    EXPECT_EQ(file_object_version, 1.0f);

    // Cut inside row 3 (after its first entry): rows 0 to 2 and that entry are kept.
    QBuffer prefix;
    prefix.open(QIODevice::WriteOnly);
    write_bytes(prefix, "UNICODE", 7);
    write_single(prefix, 5.24f);
    write_int32(prefix, 3);
    // The head promises five rows, but ten entries follow: nine for rows 0 to 2 and one for row 3.
    write_int32(prefix, 5);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            save_string_to_stream(table.wort(row, column), prefix);
    save_string_to_stream(table.wort(3, 0), prefix);
    // Two bytes are fewer than the 4 that any entry takes, so the second entry of row 3 cannot be
    // read. The explicit length keeps the zero byte, at which a plain C string would end.
    write_word_file(name, prefix.data() + QByteArray("\x20\x00", 2));
    sprachen cut;
    cut.load_from_file(name);
    EXPECT_EQ(cut.anzahl_sprachen, 3);
    // Row 3 counts although it is incomplete, and its missing cells are empty. The counter follows
    // the rows read, not the five promised.
    EXPECT_EQ(cut.anzahl_vokabeln, 4);
    EXPECT_EQ(cut.meine_liste[2], table.meine_liste[2]);
    EXPECT_EQ(cut.meine_liste[3], (QStringList{"empty", "", ""}));
    EXPECT_EQ(file_object_version, 5.24f);

    // A count far beyond the file's size reads what is there.
    QByteArray huge = whole;
    // The row count starts at offset 15, after the mark, the generation and the column count. It
    // becomes the largest int32, so loading has to stop at the end of the data.
    huge.replace(15, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    write_word_file(name, huge);
    sprachen many;
    many.load_from_file(name);
    EXPECT_EQ(rows_of(many), rows_of(table));

    // Impossible column counts leave the table as it was: negative ones, and rows wider than the
    // whole file (each entry takes at least 4 bytes), which would otherwise be sized before reading.
    for (const int32_t columns : {-1, 0, 1000000000, 0x7FFFFFFF, int32_t(whole.size() - 19) / 4 + 1}) {
        QByteArray impossible = whole;
        // The column count starts at offset 11. The last value tried is the smallest that cannot
        // fit: in a file of 219 bytes, 200 follow the head, and 200 / 4 + 1 = 51 entries would
        // need 204.
        impossible.replace(11, 4, QByteArray(reinterpret_cast<const char*>(&columns), 4));
        write_word_file(name, impossible);
        sprachen kept = sample_table();
        kept.load_from_file(name);
        EXPECT_EQ(rows_of(kept), rows_of(table)) << columns;
        EXPECT_EQ(kept.anzahl_sprachen, table.anzahl_sprachen) << columns;
    }

    sprachen missing;
    missing.load_from_file(folder.filePath("missing.bin"));
    EXPECT_EQ(rows_of(missing), rows_of(sprachen()));
}

TEST(WordListFile, StreamSectionFollowsTheStreamGeneration)
{
    word_generation_guard guard;
    const sprachen table = sample_table();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    table.save_to_stream(buffer);
    // A number behind the table. Reading it back at the end shows that loading took exactly the
    // bytes of its own section.
    write_int32(buffer, 4711);
    buffer.close();

    QByteArray expected_head;
    {
        QBuffer head;
        head.open(QIODevice::WriteOnly);
        write_int32(head, 3);
        write_int32(head, 5);
        save_string_to_stream("Nickname", head);
        expected_head = head.data();
    }
    // A stream section starts with the column count; the mark and the generation belong to the
    // file form.
    EXPECT_TRUE(buffer.data().startsWith(expected_head));

    buffer.open(QIODevice::ReadOnly);
    // Has to be set before loading, to the generation the section was written with, because the
    // stream does not name it.
    file_object_version = 5.24f;
    sprachen back;
    back.load_from_stream(buffer);
    EXPECT_EQ(rows_of(back), rows_of(table));
    EXPECT_EQ(read_int32(buffer), 4711);
}

TEST(WordTableText, ExportImportAndAppend)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("words.txt");
    const sprachen table = sample_table();
    ASSERT_TRUE(table.export_to_textfile(name));
    const QByteArray bytes = word_file_bytes(name);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Skips the two bytes of the byte order mark and halves the rest, since fromUtf16 counts
    // 16-bit units and not bytes.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith("Nickname\tEnglish\tDeutsch\r\nthickness\tThickness\tSchichtdicke\r\n"));

    sprachen back;
    back.clear();
    ASSERT_TRUE(back.import_from_textfile(name));
    EXPECT_EQ(back.anzahl_sprachen, 3);
    EXPECT_EQ(rows_of(back), rows_of(table));

    // Columns come from the first line; items are trimmed, missing ones empty, extra ones dropped.
    write_word_file(name, "key\tone\n x \t y\t z \t w\nonly\n");
    ASSERT_TRUE(back.import_from_textfile(name));
    EXPECT_EQ(rows_of(back), (std::vector<QStringList>{{"key", "one"}, {"x", "y"}, {"only", ""}}));

    write_word_file(name, "");
    // An empty file gives no header line, so both calls return false. The three rows from the
    // import above stay, and no dialog appears.
    EXPECT_FALSE(back.import_from_textfile(name));
    EXPECT_FALSE(back.append_from_textfile(name));
    EXPECT_EQ(back.anzahl_vokabeln, 3);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(WordTableText, AppendNeedsTheSameNumberOfColumns)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("ten.txt");
    QByteArray ten = "Nickname\tEnglish\tDeutsch\n";
    for (int i = 1; i < 10; ++i)
        ten += "w" + QByteArray::number(i) + "\te\td\n";
    write_word_file(name, ten);

    sprachen table;
    table.new_word("x");
    ASSERT_TRUE(table.append_from_textfile(name));
    // Two rows, the header and "x", plus ten lines from the file. Appending does not treat the
    // first line specially, so the file's header becomes an ordinary row 2.
    EXPECT_EQ(table.anzahl_vokabeln, 12);
    EXPECT_EQ(table.meine_liste[2], (QStringList{"Nickname", "English", "Deutsch"}));
    EXPECT_EQ(table.meine_liste[11], (QStringList{"w9", "e", "d"}));

    // The table now has four columns and the file three. The append is refused before a row is
    // added, this time with a message.
    table.neue_sprache("more");
    EXPECT_FALSE(table.append_from_textfile(name));
    EXPECT_EQ(table.anzahl_vokabeln, 12);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error: Number of languages in file does not match current number in program"});
}

TEST(Translation, FollowsTheSwitchTheTableAndTheLanguage)
{
    const bool saved_use = use_translations;
    const uint8_t saved_language = language;
    // Starts without a table, whatever ran before. Without one, translate gives back the nickname.
    release_translations();
    use_translations = true;
    EXPECT_EQ(translate("thickness"), "thickness");  // no table

    // The table has to exist before the sample is assigned through the pointer.
    create_translations();
    *translations = sample_table();
    // The language is the column number in the table: 1 is English and 2 is German here.
    language = 2;
    EXPECT_EQ(translate("thickness"), "Schichtdicke");
    EXPECT_EQ(translate("unknown"), "unknown");
    language = 1;
    EXPECT_EQ(translate("empty"), "empty");
    EXPECT_EQ(translate("reflectance"), "Reflectance");
    use_translations = false;
    EXPECT_EQ(translate("reflectance"), "reflectance");

    // Called while a table exists, this replaces its content with that of a new table, so the
    // sample words are gone.
    create_translations();
    EXPECT_EQ(rows_of(*translations), rows_of(sprachen()));
    release_translations();
    EXPECT_EQ(translations, nullptr);
    // The checks above are EXPECTs, which do not leave the test when they fail, so the two globals
    // are put back in that case too.
    use_translations = saved_use;
    language = saved_language;
}

TEST(Dictionary, PairsAreFoundWithoutRegardToCase)
{
    dictionary_type dictionary;
    dictionary.add_vocabulary("Thickness", "3");
    dictionary.add_vocabulary("Rough", "1");
    EXPECT_EQ(dictionary.get_translation("THICKNESS"), "3");
    EXPECT_EQ(dictionary.get_translation("none"), "");
    EXPECT_EQ(dictionary.get_original("3"), "Thickness");
    EXPECT_TRUE(dictionary.vocabulary_exists("rough"));

    // Adds a third pair, because the name differs in case from "Thickness". Lookups ignore case
    // and take the first match, so "3" is still found.
    dictionary.add_or_modify_vocabulary("thickness", "5");
    EXPECT_EQ(dictionary.count(), 3);
    EXPECT_EQ(dictionary.get_translation("thickness"), "3");

    // Changes the first match alone; the later pair keeps its "5".
    EXPECT_TRUE(dictionary.modify_vocabulary("thickness", "4"));
    EXPECT_EQ(dictionary.translations, (QStringList{"4", "1", "5"}));
    EXPECT_FALSE(dictionary.modify_vocabulary("none", "4"));
    // Removes the first match, after which the later "thickness" becomes the one found. Deleting
    // an unknown name does nothing.
    dictionary.delete_vocabulary("THICKNESS");
    dictionary.delete_vocabulary("none");
    EXPECT_EQ(dictionary.original_names, (QStringList{"Rough", "thickness"}));
    EXPECT_EQ(dictionary.get_translation("thickness"), "5");
}

TEST(Dictionary, TextFiles)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("dictionary.txt");
    // The four lines cover a second tab, no tab, an empty name and single-byte umlauts. The
    // literal is split before "e" because that letter would otherwise be read as part of the
    // hexadecimal escape.
    write_word_file(name, "a\tb\tc\nno tab here\n\tempty source\nGr\xF6\xDF" "e\tsize\n");
    dictionary_type dictionary;
    dictionary.add_vocabulary("kept", "k");
    ASSERT_TRUE(dictionary.load_from_file(name));
    // Loading appends to the pairs already there. A line is cut at its first tab, so "b\tc" stays
    // whole, and the line without a tab is skipped.
    EXPECT_EQ(dictionary.original_names, (QStringList{"kept", "a", "", QString::fromUtf8("Größe")}));
    EXPECT_EQ(dictionary.translations, (QStringList{"k", "b\tc", "empty source", "size"}));

    const QString copy = folder.filePath("copy.txt");
    ASSERT_TRUE(dictionary.save_to_file(copy));
    dictionary_type back;
    ASSERT_TRUE(back.load_from_file(copy));
    EXPECT_EQ(back.original_names, dictionary.original_names);
    EXPECT_EQ(back.translations, dictionary.translations);
    EXPECT_FALSE(back.load_from_file(folder.filePath("missing.txt")));
}
