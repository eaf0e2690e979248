// Workbook files: Excel 2007 and Excel 97 files written and read back by this system and by real
// outside programs (LibreOffice, openpyxl), the window's save and load, and the workbook block of
// configuration streams.
#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/tests/libreoffice.h"
#include "views/tests/qstring_printing.h"
#include "views/xls_file.h"
#include "views/xlsx_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace workbook_files_test {

// A file that cannot be opened gives the same empty array as an empty file. The signature checks
// made on the result then fail, because an empty array starts with neither "PK" nor the compound
// file bytes.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An existing file is truncated first. The result is true only when every byte was accepted, and
// the file is closed on return, so a reader can open the path straight afterwards.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The cells of a sheet as plain texts, row by row up to the last used row and column.
std::vector<QStringList> sheet_texts(const workbook_sheet& sheet)
{
    // Rows and columns count from zero, so the last index needs one more: the Results sheet of
    // sample_book() ends at row 5 and column 3 and gives six rows of four texts.
    std::vector<QStringList> rows(size_t(sheet.last_row() + 1), QStringList());
    // Each row is filled to full width before any cell is placed. That makes the indexing below
    // valid, and gaps compare as empty texts.
    for (auto& row : rows)
        for (int c = 0; c <= sheet.last_col(); ++c)
            row.append(QString());
    // The sheet holds only its used cells, each under one key that packs row and column. The
    // unformatted value is taken, so two sheets that differ only in number formats give equal
    // texts.
    for (const auto& [key, cell] : sheet.cells())
        rows[size_t(workbook_sheet::row_of(key))][workbook_sheet::col_of(key)] = plain_text(&cell);
    return rows;
}

QStringList names_of(const workbook& book)
{
    QStringList names;
    for (const workbook_sheet& sheet : book.sheets)
        names.append(sheet.name);
    return names;
}


// A book with what the system writes: several sheets, numbers with and without formats, texts
// with line breaks, quotes and letters beyond ASCII, a gap, column widths and a selection.
workbook sample_book()
{
    // A new workbook already holds one sheet, which is why the first is filled through front() and
    // only the later ones are added.
    workbook book;
    workbook_sheet& results = book.sheets.front();
    results.name = QStringLiteral("Results");
    results.set_text(0, 0, QStringLiteral("Name"));
    results.set_text(0, 1, QStringLiteral("Value"));
    results.set_text(1, 0, QStringLiteral("alpha"));
    results.set_number(1, 1, 1.5);
    results.set_text(2, 0, QStringLiteral("Grüße, \"quoted\""));
    results.set_number(2, 1, -2.25e-5);
    // The carriage return is the delicate part: the Excel 2007 file carries it as an escape, which
    // the reader has to turn back into the character.
    results.set_text(3, 0, QStringLiteral("two\r\nlines"));
    results.set_number(3, 1, 1234567);
    // Row 4 and column 2 stay unused, so this cell leaves a gap in both directions. The float 0.1f
    // widens to about 0.100000001490116 as a double, the text LibreOffice later exports.
    results.set_number(5, 3, 0.1f);
    // Widths are kept in 1/256 of a character, so this is 20 characters, the width openpyxl
    // reports apart from padding.
    results.column_widths[0] = 20 * 256;
    // The order is first column, first row, last column, last row. The round trip relies on it
    // when it expects first_row 2 and last_col 3.
    results.selected_areas.front() = cell_area{1, 2, 3, 4};

    book.sheets.emplace_back(QStringLiteral("Formats"));
    workbook_sheet& formats = book.sheets.back();
    formats.set_number(0, 0, 3.14159);
    formats.set_number(0, 1, 2.5);
    // Areas name the column first, while set_number names the row first: {1, 0, 1, 0} below is B1,
    // the cell filled by set_number(0, 1, ...). With these formats 3.14159 shows as 3.14 and 2.5
    // as 3.
    formats.set_format(cell_area{0, 0, 0, 0}, number_format_id(QStringLiteral("0.00")));
    formats.set_format(cell_area{1, 0, 1, 0}, number_format_id(QStringLiteral("0")));

    // This sheet stays without cells, so the writers must keep an empty sheet and a name beyond
    // ASCII.
    book.sheets.emplace_back(QStringLiteral("Daten-ä"));
    return book;
}

// Compares sheet names and plain texts only; formats, widths and selections need checks of their
// own in the tests.
void expect_same_content(const workbook& written, const workbook& read)
{
    // Equal name lists also mean equal sheet counts, so read.sheets[i] below stays in range. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(names_of(read), names_of(written));
    for (size_t i = 0; i < written.sheets.size(); ++i) {
        SCOPED_TRACE(written.sheets[i].name.toStdString());
        EXPECT_EQ(sheet_texts(read.sheets[i]), sheet_texts(written.sheets[i]));
    }
}

TEST(workbook_files, xlsx_written_and_read_back)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    workbook book = sample_book();
    // The leading equals sign is accepted but not kept: the formula reads back as "B2*2". The
    // openpyxl test passes the same formula without the sign.
    book.sheets.front().set_formula(6, 0, QStringLiteral("=B2*2"));
    // A boolean is held as a number with its own kind: 1 here, which shows as TRUE.
    book.sheets.front().put(7, 0, workbook_cell{value_kind::boolean, 1, {}, {}, 0});
    write_xlsx_file(book, path);
    // An Excel 2007 workbook is a ZIP archive, and "PK" is how such an archive begins.
    EXPECT_TRUE(file_bytes(path).startsWith("PK"));
    // The folder may hold nothing but the book, so the writer must not leave a helper file beside
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xlsx"});

    const workbook read = read_xlsx_file(path);
    EXPECT_EQ(read.kind, workbook_kind::xlsx);
    expect_same_content(book, read);
    const workbook_sheet& results = read.sheets.front();
    EXPECT_EQ(results.cell(1, 1)->kind, value_kind::number);
    // The value began as a float, so it is narrowed back to float and the check does not hang on
    // the last digits of the double.
    EXPECT_EQ(float(results.cell(5, 3)->number), 0.1f);
    EXPECT_EQ(results.cell(3, 0)->text, QStringLiteral("two\r\nlines"));
    EXPECT_EQ(results.cell(6, 0)->formula, "B2*2");
    EXPECT_EQ(plain_text(results.cell(7, 0)), "TRUE");
    EXPECT_EQ(results.column_widths.at(0), 20 * 256);
    EXPECT_EQ(results.selected_areas.front().first_row, 2);
    EXPECT_EQ(results.selected_areas.front().last_col, 3);
    EXPECT_EQ(formatted_text(read.sheets[1].cell(0, 0)), "3.14");
    EXPECT_EQ(formatted_text(read.sheets[1].cell(0, 1)), "3");
}

TEST(workbook_files, sheet_names_other_programs_refuse_are_replaced)
{
    workbook book;
    book.sheets.front().name = QStringLiteral("a/b:c");
    for (const char* name : {"Results", "results", "", "'quoted'",
                             "A name that is much longer than thirty-one characters"})
        book.sheets.emplace_back(QString::fromUtf8(name));
    // In order: the slash and colon become underscores; "results" clashes with "Results" because
    // case is ignored, so it gets a number; the fourth sheet is named after its position; the
    // quotes at both ends are replaced; the long name is cut to its first 31 characters.
    const QStringList expected = {"a_b_c", "Results", "results (2)", "Sheet4", "_quoted_",
                                  "A name that is much longer than"};
    EXPECT_EQ(sheet_names_for_file(book), expected);

    QTemporaryDir dir;
    // Both writers have to apply the same replacement themselves, since they are given the book
    // with its original names.
    write_xlsx_file(book, dir.filePath("names.xlsx"));
    write_xls_file(book, dir.filePath("names.xls"));
    EXPECT_EQ(names_of(read_xlsx_file(dir.filePath("names.xlsx"))), expected);
    EXPECT_EQ(names_of(read_xls_file(dir.filePath("names.xls"))), expected);
}

TEST(workbook_files, xls_written_and_read_back)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    workbook book = sample_book();
    // Long and many texts run the shared text table over several records.
    workbook_sheet& texts = book.sheets.back();
    // A record of this format holds at most 8224 bytes, so 9000 characters must be split even at
    // one byte each. The closing exclamation mark shows that the tail after the split was kept.
    texts.set_text(0, 0, QString(9000, QChar(u'ö')) + u'!');
    // Every text carries its row number, so none can share a table entry with another, and a
    // shifted index would show as a wrong text. The columns cycle through 0 to 6.
    for (int r = 1; r <= 2000; ++r)
        texts.set_text(r, r % 7, QStringLiteral("text %1 µ").arg(r));
    // Both values are the largest allowed: column 255 is the last of an Excel 97 sheet, and 32767
    // characters is the longest text. The next test goes one step beyond each.
    texts.set_text(2001, 255, QString(32767, u'x'));
    // This letter does not fit in one byte, so the text needs 16-bit characters, 24000 bytes in
    // all, and is split on the wide path as well.
    texts.set_text(2002, 3, QString(12000, QChar(0x3A9)));
    write_xls_file(book, path);
    EXPECT_TRUE(file_bytes(path).startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));

    const workbook read = read_xls_file(path);
    EXPECT_EQ(read.kind, workbook_kind::xls);
    expect_same_content(book, read);
    // The writer itself keeps numbers as numbers. They turn into text only when the window saves
    // an Excel 2007 book as an Excel 97 file.
    EXPECT_EQ(read.sheets.front().cell(2, 1)->kind, value_kind::number);
}

TEST(workbook_files, xls_limits_refused_with_reasons)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    // Each entry is a cell and its row and column, just past one limit: row 65536 where 65535 is
    // the last, column 256 where 255 is the last, and 32768 characters where 32767 are allowed.
    const std::vector<std::pair<workbook_cell, std::pair<int, int>>> too_much = {
        {workbook_cell{value_kind::number, 1, {}, {}, 0}, {65536, 0}},
        {workbook_cell{value_kind::number, 1, {}, {}, 0}, {0, 256}},
        {workbook_cell{value_kind::text, 0, QString(32768, u'y'), {}, 0}, {0, 0}},
    };
    for (const auto& [cell, where] : too_much) {
        // Each case gets a fresh book, so only one limit is broken at a time. Its single sheet has
        // the default name Sheet1, which the message must mention so that a user can find the
        // place.
        workbook book;
        book.sheets.front().put(where.first, where.second, cell);
        try {
            write_xls_file(book, path);
            ADD_FAILURE() << "written: " << where.first << "," << where.second;
        } catch (const workbook_file_error& error) {
            EXPECT_TRUE(error.message().contains("Sheet1")) << error.what();
        }
        // A refused save must leave no partial file. The path is shared by the cases, so a file
        // left by one would also fail those after it.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(workbook_files, large_xls_uses_the_extended_allocation_index)
{
    // Over 109 allocation sectors (about 7 MB) the compound file needs its index extension.
    QTemporaryDir dir;
    const QString path = dir.filePath("large.xls");
    workbook book;
    book.kind = workbook_kind::xls;
    workbook_sheet& sheet = book.sheets.front();
    // Eighths are exact in binary, so the comparisons below can demand equality. Each cell also
    // has a value of its own, because c / 8.0 stays below 1, so sectors read in the wrong order
    // would show.
    for (int r = 0; r < 65536; ++r)
        for (int c = 0; c < 8; ++c)
            sheet.set_number(r, c, r + c / 8.0);
    write_xls_file(book, path);
    const QByteArray bytes = file_bytes(path);
    // An allocation sector of 512 bytes holds 128 entries of four bytes, so the 109 listed in the
    // header cover 109 * 128 * 512 = 7143424 bytes. A file above 8 MiB is certain to need more.
    ASSERT_GT(bytes.size(), 8 * 1024 * 1024);
    // The header keeps the number of extension sectors at byte 72, in little-endian order.
    const auto difat_sectors = qFromLittleEndian<quint32>(bytes.constData() + 72);
    EXPECT_GE(difat_sectors, 1u);

    const workbook read = read_xls_file(path);
    // The cell count is asserted first, because the lines below dereference the pointers that
    // cell() returns.
    ASSERT_EQ(read.sheets.front().cells().size(), sheet.cells().size());
    EXPECT_EQ(read.sheets.front().cell(65535, 7)->number, 65535 + 7 / 8.0);
    EXPECT_EQ(read.sheets.front().cell(40000, 3)->number, 40000 + 3 / 8.0);
}

TEST(workbook_files, damaged_files_are_refused)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("book.xlsx");
    write_xlsx_file(sample_book(), xlsx);
    QByteArray bytes = file_bytes(xlsx);
    const QString cut = dir.filePath("cut.xlsx");
    // A ZIP archive keeps its directory at the end, so the first half alone has lost it.
    write_file(cut, bytes.left(bytes.size() / 2));
    const QString garbage = dir.filePath("garbage.xls");
    write_file(garbage, QByteArray(5000, 'g'));
    const QString xls_cut = dir.filePath("cut.xls");
    write_xls_file(sample_book(), dir.filePath("whole.xls"));
    // The cut keeps the whole 512-byte header and 488 bytes of the first sector, so the signature
    // is still right and the damage has to be found further in.
    write_file(xls_cut, file_bytes(dir.filePath("whole.xls")).left(1000));

    for (const QString& path : {cut, dir.filePath("missing.xlsx"), garbage})
        EXPECT_THROW(read_xlsx_file(path), workbook_file_error) << path.toStdString();
    // The intact Excel 2007 book is in this list too: a good file of the other kind must be
    // refused with the same error type.
    for (const QString& path : {xls_cut, dir.filePath("missing.xls"), garbage, xlsx})
        EXPECT_THROW(read_xls_file(path), workbook_file_error) << path.toStdString();
    // The writers do not create missing folders; they report them with the same error type as a
    // file that cannot be read.
    EXPECT_THROW(write_xlsx_file(sample_book(), dir.filePath("no/such/folder/book.xlsx")), workbook_file_error);
    EXPECT_THROW(write_xls_file(sample_book(), dir.filePath("no/such/folder/book.xls")), workbook_file_error);
}

TEST(workbook_files, xls_with_impossible_allocation_structures_is_refused_with_the_reason)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath("whole.xls");
    write_xls_file(sample_book(), whole);
    const QByteArray bytes = file_bytes(whole);
    const auto put = [](QByteArray& file, qsizetype at, quint32 value) {
        qToLittleEndian(value, file.data() + at);
    };
    // Byte 76 of the header holds the number of the first allocation sector. Sector n starts at
    // 512 * (n + 1), because the header takes up the first 512 bytes; sector 0 therefore starts at
    // byte 512.
    const qsizetype first_fat_offset = 512 * (qFromLittleEndian<quint32>(bytes.constData() + 76) + 1);

    // Counts beyond the sectors of the file.
    QByteArray counts = bytes;
    // Byte 44 counts the allocation sectors and byte 72 the extension sectors. The reader has to
    // compare such counts with the file size before it relies on them.
    put(counts, 44, 0xFFFFFFFF);
    put(counts, 72, 0xFFFFFFFF);
    // The stream's first sector names itself as the next one.
    QByteArray loop = bytes;
    // The first entry of the allocation table belongs to sector 0, so the value 0 makes that
    // sector its own successor. A reader that followed the chain without checking would never
    // reach its end.
    put(loop, first_fat_offset, 0);
    // Two extension sectors needed, the first naming itself as the second: the file is padded
    // with empty sectors so that the counts fit it.
    QByteArray extension = bytes + QByteArray(512 * 240, '\0');
    // The header is not a sector, so the last sector number is two less than the number of
    // 512-byte pieces: eleven pieces are the header and sectors 0 to 9.
    const quint32 last_sector = quint32(extension.size() / 512 - 2);
    // The header lists 109 allocation sectors and one extension sector 127 more, since its last
    // entry is the link. One above that, 237, calls for a second extension sector, and the 240
    // sectors of padding keep the count within the file.
    put(extension, 44, 109 + 127 + 1);
    put(extension, 68, last_sector);
    put(extension, 72, 2);
    // The link to the next extension sector is the last four bytes of a sector, at offset 508.
    // Here it points back to the sector it stands in.
    put(extension, 512 * (last_sector + 1) + 508, last_sector);

    const struct {
        const char* name;
        const QByteArray& file;
        const char* reason;
    } cases[] = {
        {"counts.xls", counts, "the allocation table is larger than the file"},
        {"loop.xls", loop, "a sector chain returns to a sector"},
        {"extension.xls", extension, "the chain of the allocation table returns to a sector"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        write_file(path, c.file);
        try {
            read_xls_file(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const workbook_file_error& error) {
            // The whole message is compared, so a case passes only if the intended check refused
            // the file. Path and reason are filled in by one arg() call, so a percent sign in the
            // path is not taken for a placeholder.
            EXPECT_EQ(error.message(), QStringLiteral("The workbook %1 could not be read: the compound file is damaged: %2")
                                           .arg(path, QLatin1String(c.reason)));
        }
    }
}

TEST(workbook_files, window_saves_and_loads_both_kinds)
{
    QTemporaryDir dir;
    Treport_window window;
    window.write_cell_text("Sheet1", 1, 1, "Thickness");
    // The window counts rows and columns from 1 and the sheet from 0: this cell is cell(1, 0) in
    // the checks below.
    window.write_cell_number_and_format("Sheet1", 2, 1, 123.456, 1);
    window.create_sheet("Second");
    window.write_cell_number("Second", 3, 2, 0.1L);

    // An Excel 97 file from the Excel 2007 book holds every cell as text; its numbers read back.
    const QString xls = dir.filePath("saved.xls");
    ASSERT_TRUE(window.savetofile(xls, "97"));
    // Saving as Excel 97 leaves the window's own book as it was; the converted copy is kept in
    // express_book_97.
    EXPECT_EQ(window.express_book.kind, workbook_kind::xlsx);
    EXPECT_EQ(window.express_book_97.kind, workbook_kind::xls);
    const workbook as_97 = read_xls_file(xls);
    EXPECT_EQ(as_97.sheets.front().cell(1, 0)->kind, value_kind::text);
    EXPECT_EQ(as_97.sheets.front().cell(1, 0)->text, "123.456");

    Treport_window loaded;
    ASSERT_TRUE(loaded.loadfromfile(xls, "97"));
    EXPECT_EQ(loaded.express_book.kind, workbook_kind::xls);
    // Numbers come back from the window with float precision, so the expected value is the float
    // nearest to 123.456 and not 123.456L.
    EXPECT_EQ(loaded.read_cell_number("Sheet1", 2, 1), static_cast<long double>(123.456f));
    EXPECT_EQ(loaded.read_cell_number("Second", 3, 2), static_cast<long double>(0.1f));
    EXPECT_EQ(loaded.read_cell_text("Sheet1", 1, 1), "Thickness");

    // An Excel 97 book is written as such (numbers stay numbers), and switches to Excel 2007 for
    // any other version.
    loaded.write_cell_number("Sheet1", 5, 5, 42);
    const QString xls_again = dir.filePath("again.xls");
    ASSERT_TRUE(loaded.savetofile(xls_again, "97"));
    EXPECT_EQ(read_xls_file(xls_again).sheets.front().cell(4, 4)->kind, value_kind::number);
    const QString xlsx = dir.filePath("again.xlsx");
    ASSERT_TRUE(loaded.savetofile(xlsx, "2007"));
    // Unlike the Excel 97 save above, this one changes the window's own book to the new kind.
    EXPECT_EQ(loaded.express_book.kind, workbook_kind::xlsx);
    EXPECT_TRUE(file_bytes(xlsx).startsWith("PK"));
    ASSERT_TRUE(window.loadfromfile(xlsx, "2007"));
    EXPECT_EQ(window.read_cell_number("Sheet1", 5, 5), 42.0L);
}

TEST(workbook_files, loading_makes_the_tabs_follow_the_sheets)
{
    QTemporaryDir dir;
    workbook five;
    five.sheets.front().name = "One";
    for (const char* name : {"Two", "Three", "Four", "Five"})
        five.sheets.emplace_back(name);
    five.sheets[3].set_text(0, 0, "in four");
    write_xlsx_file(five, dir.filePath("five.xlsx"));
    workbook two;
    two.sheets.emplace_back("Other");
    write_xlsx_file(two, dir.filePath("two.xlsx"));

    Treport_window window;
    // The window is given larger dimensions before loading, so my_last_row being 0 afterwards
    // shows that the loaded content decides.
    window.update_dimensions(50, 50);
    ASSERT_TRUE(window.loadfromfile(dir.filePath("five.xlsx"), "2007"));
    QStringList tabs;
    for (int i = 0; i < window.xls_tabs->count(); ++i)
        tabs.append(window.xls_tabs->tabText(i));
    EXPECT_EQ(tabs, (QStringList{"One", "Two", "Three", "Four", "Five"}));
    EXPECT_EQ(window.my_last_row, 0);
    // The lookup ignores case and leaves "Four" as the active sheet. Its index 3 does not exist in
    // the two-sheet book loaded next, which is what makes the fallback below necessary.
    EXPECT_EQ(window.read_cell_text("four", 1, 1), "in four");
    EXPECT_EQ(window.active_sheet_index(), 3);

    // Fewer sheets than tabs: the active index falls back to the first sheet.
    ASSERT_TRUE(window.loadfromfile(dir.filePath("two.xlsx"), "2007"));
    EXPECT_EQ(window.xls_tabs->count(), 2);
    EXPECT_EQ(window.xls_tabs->tabText(1), "Other");
    EXPECT_EQ(window.active_sheet_index(), 0);
    // The tab bar has a current index of its own, which must agree with the active sheet index.
    EXPECT_EQ(window.xls_tabs->currentIndex(), 0);
}

TEST(workbook_files, failed_load_and_save_keep_the_content_and_say_why)
{
    QTemporaryDir dir;
    Treport_window window;
    window.write_cell_text("Sheet1", 1, 1, "kept");
    write_file(dir.filePath("bad.xlsx"), "not a workbook");
    // The window reports a failure by returning false and keeping the reason in last_file_error(),
    // where the file functions themselves throw.
    EXPECT_FALSE(window.loadfromfile(dir.filePath("bad.xlsx"), "2007"));
    EXPECT_FALSE(window.last_file_error().isEmpty());
    EXPECT_FALSE(window.loadfromfile(dir.filePath("bad.xlsx"), "97"));
    EXPECT_FALSE(window.loadfromfile(dir.filePath("missing.xls"), "97"));
    EXPECT_EQ(window.read_cell_text("Sheet1", 1, 1), "kept");

    // Row 70000 fits an Excel 2007 sheet but not the 65536 rows of Excel 97, so the same content
    // fails the first save and passes the second.
    window.write_cell_number("Sheet1", 70000, 1, 1);
    EXPECT_FALSE(window.savetofile(dir.filePath("too_long.xls"), "97"));
    EXPECT_TRUE(window.last_file_error().contains("65536")) << window.last_file_error().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("too_long.xls")));
    EXPECT_TRUE(window.savetofile(dir.filePath("fine.xlsx"), "2007"));
    // A successful save clears the reason left by the failed one, so this check has to come after
    // it.
    EXPECT_TRUE(window.last_file_error().isEmpty());
}

// ---- The workbook block of configuration streams ----

class generation_guard {
public:
    // Both generation globals are remembered here and put back by the destructor on every way out,
    // also when load_config throws as with the short stream below. Without that, one test's
    // generation would carry over into the next.
    generation_guard() : program_(program_object_version), file_(file_object_version) {}
    ~generation_guard()
    {
        program_object_version = program_;
        file_object_version = file_;
    }

private:
    float program_;
    float file_;
};

// Stands for whatever follows the block in a real configuration stream. A load that takes too few
// or too many bytes from the block does not find this value in its place.
constexpr int32_t marker = 0x5A5A1234;

// A configuration stream: the workbook block of the window, then a marker of the rest.
QByteArray stored_configuration(Treport_window& window, float generation)
{
    generation_guard guard;
    // Storing follows the program's generation and loading the file's, so each helper sets only
    // the one its direction uses.
    program_object_version = generation;
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    window.store_config(stream);
    write_int32(stream, marker);
    return bytes;
}

// Loads the block into the window; true when the marker behind it was read.
bool load_configuration(Treport_window& window, const QByteArray& bytes, float generation)
{
    generation_guard guard;
    file_object_version = generation;
    QByteArray copy = bytes;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    window.load_config(stream);
    // Finding the marker and then the end of the stream proves that the load consumed exactly the
    // bytes of the block.
    return read_int32(stream) == marker && stream.atEnd();
}

TEST(workbook_block, generations_choose_the_file_kind_and_read_back)
{
    Treport_window window;
    window.write_cell_text("Sheet1", 1, 1, "Layer");
    window.write_cell_number_and_format("Sheet1", 2, 1, 95.5, 1);
    window.create_sheet("Fit results");
    window.write_cell_number("Fit results", 4, 3, -0.25);

    // The generations lie on both sides of the change of format: up to 3.85 the block holds an
    // Excel 97 file, from 3.9 an Excel 2007 file.
    const std::vector<std::pair<float, QByteArray>> kinds = {
        {3.2f, QByteArray::fromHex("D0CF11E0")},
        {3.85f, QByteArray::fromHex("D0CF11E0")},
        {3.9f, QByteArray("PK")},
        {5.24f, QByteArray("PK")},
    };
    for (const auto& [generation, head] : kinds) {
        SCOPED_TRACE(generation);
        scripted_dialogs().clear();
        const QByteArray bytes = stored_configuration(window, generation);
        const int32_t count = qFromLittleEndian<qint32>(bytes.constData());
        // The block is a four-byte count followed by that many bytes. With the four bytes of the
        // marker, the stream is eight longer than the count.
        EXPECT_EQ(count, bytes.size() - 8);
        EXPECT_TRUE(bytes.mid(4).startsWith(head));

        Treport_window loaded;
        EXPECT_TRUE(load_configuration(loaded, bytes, generation));
        EXPECT_EQ(loaded.no_sheets(), 2);
        EXPECT_EQ(loaded.read_cell_text("Sheet1", 1, 1), "Layer");
        // 95.5 and -0.25 are exact as floats, so they can be compared with long double literals
        // directly.
        EXPECT_EQ(loaded.read_cell_number("Sheet1", 2, 1), 95.5L);
        EXPECT_EQ(loaded.read_cell_number("fit results", 4, 3), -0.25L);
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    }
    // No temporary file stays behind in the per-user folder.
    EXPECT_TRUE(QDir(application_directory()).entryList({"*.tmp"}, QDir::Files).isEmpty());
}

TEST(workbook_block, damaged_block_warns_and_the_rest_loads)
{
    Treport_window window;
    window.write_cell_text("Sheet1", 1, 1, "content");
    for (const float generation : {3.85f, 5.24f}) {
        SCOPED_TRACE(generation);
        QByteArray bytes = stored_configuration(window, generation);
        // The loop starts behind the count and the first eight bytes of content, and stops before
        // the marker. The length and the file signature stay right, and only the workbook inside
        // is damaged. XOR with a nonzero value changes every byte it touches.
        for (qsizetype i = 12; i < bytes.size() - 4; i += 7)
            bytes[i] = char(bytes[i] ^ 0x5A);
        scripted_dialogs().clear();
        Treport_window loaded;
        loaded.write_cell_text("Sheet1", 1, 1, "before");
        // The count is intact, so the load can still step over the damaged bytes and find the
        // marker.
        EXPECT_TRUE(load_configuration(loaded, bytes, generation));
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{"Warning: Workbook could not read file content: The rest of the configuration might be "
                              "still OK"});
        EXPECT_EQ(loaded.read_cell_text("Sheet1", 1, 1), "before");
    }

    // A block whose byte count runs past the stream's end is a short stream.
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    // The count promises 1000 bytes and only the four of the marker follow. The place where the
    // rest begins cannot be found then, so the load throws instead of warning.
    write_int32(stream, 1000);
    write_int32(stream, marker);
    Treport_window loaded;
    EXPECT_THROW(load_configuration(loaded, bytes, 5.24f), stream_read_error);
}

TEST(workbook_block, old_generations_are_read_past_and_never_written)
{
    Treport_window window;
    window.write_cell_text("Sheet1", 1, 1, "kept");

    // A block of an older workbook format is skipped; the content stays.
    QByteArray old_block;
    QBuffer stream(&old_block);
    stream.open(QIODevice::WriteOnly);
    write_int32(stream, 5000);
    const QByteArray filler(5000, '\x07');
    write_bytes(stream, filler.constData(), filler.size());
    write_int32(stream, marker);
    // Generation 3.1 lies before the first one with a readable workbook, so the reader uses the
    // count only to pass over the 5000 bytes.
    EXPECT_TRUE(load_configuration(window, old_block, 3.1f));
    EXPECT_EQ(window.read_cell_text("Sheet1", 1, 1), "kept");

    // Writing one: the message, then an empty block that the reader passes over.
    scripted_dialogs().clear();
    const QByteArray written = stored_configuration(window, 3.1f);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Error! You are trying to store a configuration in a version < 3.20 without using the old "
                          "workbook component. The file will be corrupt!"});
    // Eight bytes are a count of zero and the marker: no content is written, but the layout stays
    // intact for the reader.
    EXPECT_EQ(written.size(), 8);
    EXPECT_TRUE(load_configuration(window, written, 3.1f));
    EXPECT_EQ(window.read_cell_text("Sheet1", 1, 1), "kept");
}

TEST(workbook_block, content_that_cannot_be_saved_leaves_a_readable_stream)
{
    Treport_window window;
    // Generation 3.85 stores an Excel 97 file, so this row cannot be written, although the window
    // itself accepts it.
    window.write_cell_number("Sheet1", 100000, 1, 1);  // beyond an Excel 97 sheet
    scripted_dialogs().clear();
    const QByteArray bytes = stored_configuration(window, 3.85f);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(
        "Error! The workbook could not write its content to the configuration file. No valid configuration file "
        "generated!\n\r\n\rPossible reason: You pasted a whole worksheet"));
    EXPECT_EQ(bytes.size(), 8);
    scripted_dialogs().clear();
    Treport_window loaded;
    // The failed store left a count of zero and the marker. Loading that reports the absent
    // workbook once and still reaches what follows.
    EXPECT_TRUE(load_configuration(loaded, bytes, 3.85f));
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

// ---- Real outside programs ----

using libreoffice_test::csv_of_all_sheets;
using libreoffice_test::csv_rows;
using libreoffice_test::office;

// Gives a braced table its type, which auto and the conditional expression in the checks below
// cannot deduce from bare braces.
std::vector<QStringList> rows(std::initializer_list<QStringList> list)
{
    return std::vector<QStringList>(list);
}

TEST(workbook_outside_programs, libreoffice_reads_what_we_write)
{
    office libreoffice;
    // Without LibreOffice the test fails with the reason; it is not skipped.
    ASSERT_TRUE(libreoffice.missing().isEmpty()) << libreoffice.missing().toStdString();
    QTemporaryDir dir;
    const workbook book = sample_book();
    // An Excel 2007 file; an Excel 97 file as the window writes it from an Excel 2007 book (all
    // text); an Excel 97 file of an Excel 97 book (numbers and their formats).
    write_xlsx_file(book, dir.filePath("ours2007.xlsx"));
    Treport_window window;
    window.express_book = book;
    ASSERT_TRUE(window.savetofile(dir.filePath("ours97text.xls"), "97"));
    workbook book97 = book;
    book97.kind = workbook_kind::xls;
    write_xls_file(book97, dir.filePath("ours97.xls"));

    const QString out = dir.filePath("csv");
    QDir().mkpath(out);
    const QString failure = libreoffice.convert(
        {dir.filePath("ours2007.xlsx"), dir.filePath("ours97text.xls"), dir.filePath("ours97.xls")}, csv_of_all_sheets, out);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    // Each row is as wide as the last used column, D. The unused fifth row stays as empty fields,
    // and the float in D6 appears with 15 significant digits.
    const auto results = rows({{"Name", "Value", "", ""},
                               {"alpha", "1.5", "", ""},
                               {"Grüße, \"quoted\"", "-0.0000225", "", ""},
                               {"two\nlines", "1234567", "", ""},
                               {"", "", "", ""},
                               {"", "", "", "0.100000001490116"}});
    for (const char* base : {"ours2007", "ours97text", "ours97"}) {
        SCOPED_TRACE(base);
        const QString prefix = out + u'/' + QString::fromLatin1(base);
        // Line breaks inside a cell may be exported as "\r\n" or "\n", so they are made equal and
        // one table of expected values serves all three files.
        auto got = csv_rows(prefix + "-Results.csv");
        for (QStringList& row : got)
            for (QString& field : row)
                field.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(got, results);
        const auto formats = csv_rows(prefix + "-Formats.csv");
        // The all-text file has no number formats to apply, so the full values appear; the other
        // two show the values as formatted.
        EXPECT_EQ(formats, QString::fromLatin1(base) == "ours97text" ? rows({{"3.14159", "2.5"}})
                                                                      : rows({{"3.14", "3"}}));
        EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("-Daten-ä.csv")));
    }
}

// The modules of the Debian packages belong to the system's interpreter, which another python3 on
// the PATH may hide.
QString system_python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

TEST(workbook_outside_programs, openpyxl_reads_what_we_write)
{
    QProcess check;
    check.start(system_python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    // waitForFinished is also false when the interpreter could not be started, so this one check
    // covers a missing python3 as well as a missing module.
    ASSERT_TRUE(check.waitForFinished(60000) && check.exitCode() == 0)
        << "python3 with openpyxl is not installed; `make deps` installs python3-openpyxl";

    QTemporaryDir dir;
    workbook book = sample_book();
    book.sheets.front().set_formula(6, 0, QStringLiteral("B2*2"));
    write_xlsx_file(book, dir.filePath("book.xlsx"));

    // The output is one entry per sheet: its title, its cells, and the width of column A. Each
    // cell is its coordinate, value and number format, and cells without a value are left out. The
    // index pairs below follow this order.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "out = []\n"
        "for sheet in book.worksheets:\n"
        "    cells = [[c.coordinate, c.value, c.number_format] for row in sheet.iter_rows() for c in row if c.value is not None]\n"
        "    out.append([sheet.title, cells, sheet.column_dimensions['A'].width])\n"
        "print(json.dumps(out))\n");
    QProcess python;
    python.start(system_python(), {QStringLiteral("-c"), script, dir.filePath("book.xlsx")});
    ASSERT_TRUE(python.waitForFinished(120000));
    // The exit code is checked before the output is parsed, so an error in the script shows its
    // own message and not an empty JSON array.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray sheets = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0][0].toString(), "Results");
    EXPECT_EQ(sheets[1][0].toString(), "Formats");
    EXPECT_EQ(sheets[2][0].toString(), QStringLiteral("Daten-ä"));
    EXPECT_TRUE(sheets[2][1].toArray().isEmpty());
    EXPECT_NEAR(sheets[0][2].toDouble(), 20.0, 0.72);  // 20 characters and the padding

    QMap<QString, QJsonValue> results;
    for (const QJsonValue& cell : sheets[0][1].toArray())
        results.insert(cell[0].toString(), cell[1]);
    EXPECT_EQ(results.value("A1").toString(), "Name");
    EXPECT_EQ(results.value("B2").toDouble(), 1.5);
    EXPECT_EQ(results.value("A3").toString(), QStringLiteral("Grüße, \"quoted\""));
    EXPECT_EQ(results.value("B3").toDouble(), -2.25e-5);
    // openpyxl leaves the file's escape of the carriage return in place.
    EXPECT_EQ(results.value("A4").toString().replace("_x000D_", "\r"), "two\r\nlines");
    EXPECT_EQ(float(results.value("D6").toDouble()), 0.1f);
    // openpyxl hands back the formula, not a result, and with an equals sign although it was set
    // without one.
    EXPECT_EQ(results.value("A7").toString(), "=B2*2");
    const QJsonArray formatted = sheets[1][1].toArray();
    ASSERT_EQ(formatted.size(), 2);
    EXPECT_EQ(formatted[0][1].toDouble(), 3.14159);
    EXPECT_EQ(formatted[0][2].toString(), "0.00");
}

TEST(workbook_outside_programs, we_read_what_libreoffice_writes)
{
    office libreoffice;
    ASSERT_TRUE(libreoffice.missing().isEmpty()) << libreoffice.missing().toStdString();
    QTemporaryDir dir;
    const QString fixture = dir.filePath("samples.csv");
    // The long text makes LibreOffice continue its shared texts over several records.
    const QString long_text = QString(3000, QChar(0x3A9)) + QString(9000, QChar(u'é'));
    // The rows cover a quoted comma, an exponent, an empty last field and a row with only its
    // third field set. The row after the long text shows whether the reader is still in step once
    // that text is over.
    write_file(fixture, "Sample,Thickness,Note\n"
                        "A1,12.5,\"first, with comma\"\n"
                        "B2,-0.003,Grüße\n"
                        "C3,1e-7,\n"
                        ",,last\n"
                        "D4,5," + long_text.toUtf8() + "\n"
                        "E5,6,after\n");
    // The import options fix separator, quote, encoding and language, so the commas, umlauts and
    // decimal points are read the same way whatever the machine's own settings.
    const QString failure_xlsx = libreoffice.convert({fixture}, "xlsx", dir.path(), "CSV:44,34,76,1,,1033");
    ASSERT_TRUE(failure_xlsx.isEmpty()) << failure_xlsx.toStdString();
    const QString failure_xls = libreoffice.convert({fixture}, "xls", dir.path(), "CSV:44,34,76,1,,1033");
    ASSERT_TRUE(failure_xls.isEmpty()) << failure_xls.toStdString();

    for (const auto& [file, version] : {std::pair<QString, QString>{"samples.xlsx", "2007"}, {"samples.xls", "97"}}) {
        SCOPED_TRACE(file.toStdString());
        Treport_window window;
        ASSERT_TRUE(window.loadfromfile(dir.filePath(file), version)) << window.last_file_error().toStdString();
        EXPECT_EQ(window.first_sheet_name(), "samples");
        const QString sheet = window.first_sheet_name();
        EXPECT_EQ(window.read_cell_text(sheet, 1, 2), "Thickness");
        EXPECT_EQ(window.read_cell_text(sheet, 2, 3), "first, with comma");
        EXPECT_EQ(window.read_cell_text(sheet, 3, 3), QStringLiteral("Grüße"));
        // cell(1, 1) counts from zero and is the cell the window calls row 2, column 2, which
        // holds 12.5. Its kind shows that it arrived as a number and not as a text that looks like
        // one.
        EXPECT_EQ(window.active_sheet().cell(1, 1)->kind, value_kind::number);
        EXPECT_EQ(window.read_cell_number(sheet, 2, 2), 12.5L);
        EXPECT_EQ(window.read_cell_number(sheet, 3, 2), static_cast<long double>(-0.003f));
        EXPECT_EQ(window.read_cell_number(sheet, 4, 2), static_cast<long double>(1e-7f));
        EXPECT_TRUE(window.cell_is_empty(sheet, 4, 3));
        EXPECT_TRUE(window.cell_is_empty(sheet, 5, 1));
        EXPECT_EQ(window.read_cell_text(sheet, 5, 3), "last");
        EXPECT_EQ(window.read_cell_text(sheet, 6, 3), long_text);
        EXPECT_EQ(window.read_cell_text(sheet, 7, 3), "after");
        // These two count from zero, unlike the cell access above: the heading and six rows of
        // data end at row 6, and three columns end at column 2.
        EXPECT_EQ(window.last_row(), 6);
        EXPECT_EQ(window.last_col(), 2);
    }
}

}  // namespace workbook_files_test
