/*
 * Writes a workbook as an Excel 97 (BIFF8) file and reads such a file back, with the record stream
 * packed into a compound file as "Workbook". Writing checks the limits first, then builds the
 * sheets before the globals, because the shared texts are known only after all cells have been
 * seen, and finally patches the sheet positions into the globals. Reading runs the other way: the
 * globals yield sheet positions, shared texts and cell formats, and each sheet is then decoded
 * with them. Formulas do not survive a round trip, only their values do. Faults inside the stream
 * travel as damaged_stream until read_book adds the file name.
 */
#include "views/xls_file.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "views/compound_file.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace xls_file_detail {

// ---- Writing: the BIFF8 workbook stream ----

constexpr uint16_t record_bof = 0x0809;
constexpr uint16_t record_eof = 0x000A;
constexpr uint16_t record_codepage = 0x0042;
constexpr uint16_t record_window1 = 0x003D;
constexpr uint16_t record_datemode = 0x0022;
constexpr uint16_t record_font = 0x0031;
constexpr uint16_t record_format = 0x041E;
constexpr uint16_t record_xf = 0x00E0;
constexpr uint16_t record_style = 0x0293;
constexpr uint16_t record_boundsheet = 0x0085;
constexpr uint16_t record_sst = 0x00FC;
constexpr uint16_t record_continue = 0x003C;
constexpr uint16_t record_extsst = 0x00FF;
constexpr uint16_t record_dimensions = 0x0200;
constexpr uint16_t record_colinfo = 0x007D;
constexpr uint16_t record_number = 0x0203;
constexpr uint16_t record_labelsst = 0x00FD;
constexpr uint16_t record_boolerr = 0x0205;
constexpr uint16_t record_window2 = 0x023E;

// The limit counts the data alone, without the four bytes of type and size in front of it.
constexpr qsizetype max_record_data = 8224;
constexpr int max_text_length = 32767;
// Cell formats: 15 style formats and the default cell format come first.
constexpr uint16_t default_cell_xf = 15;
// Numbers below 164 belong to the built-in formats, so the formats written here are numbered 164,
// 165 and so on.
constexpr uint16_t first_custom_format = 164;
// The flag byte in front of the characters tells a reader whether each takes one byte or two.
constexpr uint8_t latin1_text = 0x00;
constexpr uint8_t utf16_text = 0x01;
// Longer number formats are left out (the cells show the general format).
constexpr qsizetype max_format_length = 255;

[[noreturn]] void fail_write(const QString& path, const QString& reason)
{
    throw workbook_file_error(QStringLiteral("The workbook could not be written to %1: %2").arg(path, reason));
}

// The data of one record, built with the stream helpers.
class record_data {
public:
    record_data() : buffer_(&data_) { buffer_.open(QIODevice::WriteOnly); }
    record_data& u8(uint8_t v) { write_uint8(buffer_, v); return *this; }
    record_data& u16(uint16_t v) { write_uint16(buffer_, v); return *this; }
    record_data& u32(uint32_t v) { write_uint32(buffer_, v); return *this; }
    record_data& f64(double v) { write_double(buffer_, v); return *this; }
    record_data& utf16(const QString& text)
    {
        // Counts and output both go by QChar, so a character outside the basic plane is two units
        // in each and the stored length stays right.
        for (const QChar c : text)
            write_uint16(buffer_, c.unicode());
        return *this;
    }
    // Keeps the low byte of each character only, so the caller must first make sure that no
    // character lies above 0xFF, as write_string_table does.
    record_data& latin1(const QString& text)
    {
        for (const QChar c : text)
            write_uint8(buffer_, uint8_t(c.unicode()));
        return *this;
    }
    // Texts with an 8-bit and with a 16-bit character count, in UTF-16.
    record_data& short_text(const QString& text) { return u8(uint8_t(text.size())).u8(utf16_text).utf16(text); }
    // The count has 16 bits. Number formats are what passes through here, and workbook_stream has
    // already dropped those above max_format_length.
    record_data& text(const QString& text) { return u16(uint16_t(text.size())).u8(utf16_text).utf16(text); }
    qsizetype size() const { return data_.size(); }
    const QByteArray& bytes() const { return data_; }

private:
    // The buffer writes into data_ through a pointer, so data_ is declared first: it is built
    // before the buffer and outlives it.
    QByteArray data_;
    QBuffer buffer_;
};

// Appends finished records to one growing byte array. Nothing is split here: data that may exceed
// max_record_data has to be divided by the caller, as write_string_table does.
class biff_writer {
public:
    biff_writer() : buffer_(&stream_) { buffer_.open(QIODevice::WriteOnly); }

    void record(uint16_t type, const record_data& data)
    {
        write_uint16(buffer_, type);
        write_uint16(buffer_, uint16_t(data.size()));
        write_bytes(buffer_, data.bytes().constData(), data.size());
    }
    // The offset at which the next record's type will stand. Data of that record begins four bytes
    // later, which the sheet position patches and the string index both rely on.
    qint64 position() const { return buffer_.pos(); }
    const QByteArray& bytes() const { return stream_; }

private:
    QByteArray stream_;
    QBuffer buffer_;
};

// The callers pass 0x0005 for the globals and 0x0010 for a sheet. The first field, 0x0600, is the
// version that check_bof demands when reading.
void write_bof(biff_writer& out, uint16_t substream)
{
    record_data bof;
    bof.u16(0x0600).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x00000006);
    out.record(record_bof, bof);
}

void write_eof(biff_writer& out)
{
    out.record(record_eof, record_data());
}

// Cells refer to these records by their order of writing, so adding or moving a call shifts the
// format index of the cells.
void write_xf(biff_writer& out, bool style, uint16_t number_format, uint8_t used_attributes)
{
    record_data xf;
    xf.u16(0)                                // font
        .u16(number_format)
        .u16(style ? 0xFFF5 : 0x0001)         // locked; a style has no parent
        .u8(0x20)                             // general alignment, bottom
        .u8(0)                                // rotation
        .u8(0)                                // indent, shrink, reading order
        .u8(used_attributes)
        .u32(0)                               // borders
        .u32(0)                               // border colours
        .u16(0x20C0);                         // pattern colours: window text and background
    out.record(record_xf, xf);
}

// The text that stands in an Excel 97 file for a cell value the format cannot hold.
workbook_cell stored_value(const workbook_cell& cell)
{
    workbook_cell value = cell;
    // The file receives the value of a formula cell, not the formula.
    value.formula.clear();
    // Errors, cells without a value and numbers that are infinite or not a number become text. A
    // cell without a value whose text is empty turns back into value_kind::none in put_text on
    // reading.
    const bool as_text = cell.kind == value_kind::error || cell.kind == value_kind::none ||
                         (cell.kind == value_kind::number && !std::isfinite(cell.number));
    if (as_text) {
        value.text = plain_text(&cell);
        value.kind = value_kind::text;
    }
    return value;
}

// Collects the distinct texts of all sheets and hands out their positions. Adding "a", "b", "a"
// returns 0, 1, 0 and leaves two strings but three references; the file stores both counts.
struct string_table {
    QStringList strings;
    QHash<QString, uint32_t> index;
    uint32_t references = 0;

    uint32_t add(const QString& text)
    {
        ++references;
        const auto found = index.constFind(text);
        if (found != index.constEnd())
            return *found;
        // The index is taken before the append, so it is the position the new text is about to
        // get. Positions must not change later, since cells already written hold them.
        const auto i = uint32_t(strings.size());
        strings.append(text);
        index.insert(text, i);
        return i;
    }
};

// The shared string table, split into continuation records where it is longer than one record
// may be, and its index of every eighth (or more) string.
void write_string_table(biff_writer& out, const string_table& table)
{
    const auto unique = uint32_t(table.strings.size());
    // The bucket grows with the table so that the index keeps to at most 128 entries and fits one
    // record. With 2000 strings it is 2000 / 128 + 1 = 16, which gives 125 entries; below 1024
    // strings it stays 8.
    const uint32_t bucket = std::max<uint32_t>(8, unique / 128 + 1);
    record_data index;
    index.u16(uint16_t(bucket));

    // A record_data holds a QBuffer, which cannot be copied or assigned, so an empty record is
    // started by making a new object.
    auto data = std::make_unique<record_data>();
    uint16_t type = record_sst;
    data->u32(table.references).u32(unique);
    auto flush = [&]() {
        out.record(type, *data);
        data = std::make_unique<record_data>();
        // Only the first record carries the table's own type; whatever follows is a continuation
        // of it.
        type = record_continue;
    };
    for (uint32_t i = 0; i < unique; ++i) {
        const QString& text = table.strings[qsizetype(i)];
        // A string's head and its first character stay in one record.
        if (data->size() + 3 + 2 > max_record_data)
            flush();
        // This comes after the possible flush, so that the entry names the record the string
        // really lands in. The entry holds the position in the whole stream and the offset within
        // the record, both counting the four header bytes: the first string stands behind the two
        // counts, at offset 4 + 8 = 12. The stream position holds because the globals are at the
        // very front of the final stream.
        if (i % bucket == 0) {
            const qint64 record_start = out.position();
            index.u32(uint32_t(record_start + 4 + data->size())).u16(uint16_t(4 + data->size())).u16(0);
        }
        // Texts of Latin-1 characters go in with one byte per character, as other writers do.
        const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
        const qsizetype width = wide ? 2 : 1;
        data->u16(uint16_t(text.size())).u8(wide ? utf16_text : latin1_text);
        qsizetype done = 0;
        while (done < text.size()) {
            // The division rounds down, so a two-byte character is never cut in half. A wide text
            // of 5000 characters as the first string finds (8224 - 11) / 2 = 4106 places; the
            // other 894 follow in a continuation record behind one flag byte.
            qsizetype room = (max_record_data - data->size()) / width;
            if (room == 0) {
                flush();
                data->u8(wide ? utf16_text : latin1_text);  // a continued text repeats its flags
                room = (max_record_data - 1) / width;
            }
            const qsizetype n = std::min(room, text.size() - done);
            if (wide)
                data->utf16(text.mid(done, n));
            else
                data->latin1(text.mid(done, n));
            done += n;
        }
    }
    // Writes the last, partly filled record. For a workbook without texts this is the table record
    // with two zero counts.
    flush();
    out.record(record_extsst, index);
}

// Has to run before any record is built: rows, columns and text lengths are later cast to 16 bits,
// where row 65536 would silently become row 0. Texts are measured in the form stored_value gives
// them, since that is what gets written.
void check_limits(const workbook& book, const QString& path)
{
    for (const workbook_sheet& sheet : book.sheets) {
        if (sheet.last_row() >= xls_max_rows || sheet.last_col() >= xls_max_cols)
            fail_write(path, QStringLiteral("the sheet \"%1\" is larger than an Excel 97 sheet (65536 rows, 256 columns)")
                                 .arg(sheet.name));
        for (const auto& [key, cell] : sheet.cells())
            if (stored_value(cell).text.size() > max_text_length)
                fail_write(path, QStringLiteral("a text of the sheet \"%1\" is longer than 32767 characters").arg(sheet.name));
    }
}

// Writes one complete sheet substream and adds its texts to the shared table, so the table is
// final only after the last sheet. cell_formats maps the number format ids of this process to cell
// format indexes in the file.
void write_sheet(biff_writer& out, const workbook_sheet& sheet, bool active, string_table& strings,
                 const QHash<uint16_t, uint16_t>& cell_formats)
{
    write_bof(out, 0x0010);

    record_data dimensions;
    if (sheet.empty())
        dimensions.u32(0).u32(0).u16(0).u16(0).u16(0);
    else {
        // The cells are ordered by row, so the first one gives the first row, but the smallest
        // column can be in any row and has to be searched. The ends are one past the last cell: a
        // single cell in row 2, column 1, counted from 0, gives 2, 3, 1, 2.
        int32_t first_col = xls_max_cols;
        for (const auto& entry : sheet.cells())
            first_col = std::min(first_col, workbook_sheet::col_of(entry.first));
        dimensions.u32(uint32_t(workbook_sheet::row_of(sheet.cells().begin()->first)))
            .u32(uint32_t(sheet.last_row() + 1))
            .u16(uint16_t(first_col))
            .u16(uint16_t(sheet.last_col() + 1))
            .u16(0);
    }
    out.record(record_dimensions, dimensions);

    for (const auto& [column, width] : sheet.column_widths) {
        // A width for a column beyond the format's 256 is dropped and does not make the writing
        // fail.
        if (column >= xls_max_cols)
            continue;
        record_data info;
        info.u16(uint16_t(column)).u16(uint16_t(column)).u16(uint16_t(std::clamp(width, 0, 0xFFFF)))
            .u16(default_cell_xf).u16(0).u16(0);
        out.record(record_colinfo, info);
    }

    for (const auto& [key, cell] : sheet.cells()) {
        const workbook_cell value = stored_value(cell);
        record_data data;
        // Cells with format 0, or with a format text that was too long, are not in the map and get
        // the default cell format.
        data.u16(uint16_t(workbook_sheet::row_of(key)))
            .u16(uint16_t(workbook_sheet::col_of(key)))
            .u16(cell_formats.value(cell.format, default_cell_xf));
        switch (value.kind) {
        case value_kind::number:
            out.record(record_number, data.f64(value.number));
            break;
        case value_kind::boolean:
            out.record(record_boolerr, data.u8(value.number != 0 ? 1 : 0).u8(0));
            break;
        // After stored_value, errors and missing values have become text, so they arrive here with
        // the ordinary texts. The cell stores only the index into the shared table.
        default:
            out.record(record_labelsst, data.u32(strings.add(value.text)));
            break;
        }
    }

    record_data window;
    // Grid lines, headers, zeros, outline symbols; the active sheet selected and shown.
    window.u16(active ? 0x06B6 : 0x00B6).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0);
    out.record(record_window2, window);
    write_eof(out);
}

// Returns globals and sheets as one stream. Three numberings must stay in step: entry i of formats
// is file format 164 + i and cell format 16 + i, because 15 style formats and the default cell
// format are written before the custom ones.
QByteArray workbook_stream(const workbook& book)
{
    // The sheets first, to learn the texts they share; the globals then go in front.
    string_table strings;
    QHash<uint16_t, uint16_t> cell_formats;  // number format id -> cell format index
    std::vector<uint16_t> formats;
    for (const workbook_sheet& sheet : book.sheets)
        for (const auto& entry : sheet.cells())
            if (entry.second.format != 0 && !cell_formats.contains(entry.second.format) &&
                number_format_text(entry.second.format).size() <= max_format_length) {
                // The size is read before the push_back below, so the first custom format gets
                // index 15 + 1 + 0 = 16.
                cell_formats.insert(entry.second.format, uint16_t(default_cell_xf + 1 + formats.size()));
                formats.push_back(entry.second.format);
            }
    std::vector<QByteArray> sheet_streams;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        biff_writer sheet_out;
        // Only the first sheet is marked active, so the file opens on it.
        write_sheet(sheet_out, book.sheets[i], i == 0, strings, cell_formats);
        sheet_streams.push_back(sheet_out.bytes());
    }

    biff_writer out;
    write_bof(out, 0x0005);
    out.record(record_codepage, record_data().u16(1200));
    out.record(record_window1, record_data().u16(0).u16(0).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
    out.record(record_datemode, record_data().u16(0));
    // Five fonts: readers skip font index 4, so it must exist.
    for (int i = 0; i < 5; ++i) {
        record_data font;
        font.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0).short_text(QStringLiteral("Arial"));
        out.record(record_font, font);
    }
    // Follows the order of the vector, not of the hash, since the cell formats further down count
    // through the same vector.
    for (size_t i = 0; i < formats.size(); ++i) {
        record_data format;
        format.u16(uint16_t(first_custom_format + i)).text(number_format_text(formats[i]));
        out.record(record_format, format);
    }
    write_xf(out, true, 0, 0x00);
    for (int i = 1; i < 15; ++i)
        write_xf(out, true, 0, 0xF4);
    write_xf(out, false, 0, 0x00);
    for (size_t i = 0; i < formats.size(); ++i)
        write_xf(out, false, uint16_t(first_custom_format + i), 0x04);
    out.record(record_style, record_data().u16(0x8000).u8(0).u8(0xFF));

    const QStringList names = sheet_names_for_file(book);
    std::vector<qint64> position_patches;
    for (const QString& name : names) {
        // Remembers where the position field, the first four bytes of the record's data, will
        // stand. The sheet's place is unknown until the globals are complete, so zero is written
        // for now.
        position_patches.push_back(out.position() + 4);
        out.record(record_boundsheet, record_data().u32(0).u8(0).u8(0).short_text(name));
    }
    write_string_table(out, strings);
    write_eof(out);

    QByteArray stream = out.bytes();
    for (size_t i = 0; i < sheet_streams.size(); ++i) {
        // The sheet begins where the stream ends at this moment, so the position is taken before
        // appending. It is stored low byte first: 0x1234 becomes 34 12 00 00.
        const auto position = uint32_t(stream.size());
        for (int b = 0; b < 4; ++b)
            stream[position_patches[i] + b] = char((position >> (8 * b)) & 0xFF);
        stream += sheet_streams[i];
    }
    return stream;
}

// ---- Reading ----

[[noreturn]] void fail_read(const QString& path, const QString& reason)
{
    throw workbook_file_error(QStringLiteral("The workbook %1 could not be read: %2").arg(path, reason));
}

// A fault inside the workbook stream; the reader adds the file name.
struct damaged_stream {
    QString reason;
};

// Throws to the handler in read_book and never returns, which is why callers can use it in place
// of a break or a return value.
[[noreturn]] void damaged(const QString& reason)
{
    throw damaged_stream{reason};
}

constexpr uint16_t record_rk = 0x027E;
constexpr uint16_t record_mulrk = 0x00BD;
constexpr uint16_t record_label = 0x0204;
constexpr uint16_t record_rstring = 0x00D6;
constexpr uint16_t record_formula = 0x0006;
constexpr uint16_t record_string = 0x0207;
constexpr uint16_t record_filepass = 0x002F;

// One record without its header; the data is a copy that stays valid when the reader moves on.
struct record {
    uint16_t type = 0;
    QByteArray data;
};

// The records of the stream from a position on.
class record_reader {
public:
    record_reader(const QByteArray& stream, qint64 at) : stream_(stream), at_(at) {}

    bool next(record& r)
    {
        // Fewer than four bytes left count as the end, not as damage, so a stream without a
        // closing record still ends the reading loops. Only a record whose stated size exceeds the
        // stream is an error.
        if (at_ + 4 > stream_.size())
            return false;
        const auto* p = reinterpret_cast<const uint8_t*>(stream_.constData() + at_);
        r.type = uint16_t(p[0] | p[1] << 8);
        const qint64 size = p[2] | p[3] << 8;
        if (at_ + 4 + size > stream_.size())
            damaged(QStringLiteral("a record runs past the end of the workbook"));
        r.data = stream_.mid(at_ + 4, size);
        at_ += 4 + size;
        return true;
    }

    // The type of the next record, 0 at the end.
    uint16_t peek() const
    {
        if (at_ + 4 > stream_.size())
            return 0;
        return uint16_t(uint8_t(stream_[at_]) | uint8_t(stream_[at_ + 1]) << 8);
    }

private:
    // Held by reference: the stream has to outlive the reader.
    const QByteArray& stream_;
    qint64 at_;
};

// Fields of a record and of the continuation records behind it. Texts whose characters run on
// into the next part start that part with their flags again.
class field_reader {
public:
    explicit field_reader(std::vector<QByteArray> parts) : parts_(std::move(parts)) {}
    explicit field_reader(const QByteArray& data) : parts_{data} {}

    uint8_t u8()
    {
        next_part_if_done();
        return uint8_t(parts_[part_][at_++]);
    }
    uint16_t u16()
    {
        // The low byte is fetched in a statement of its own, because C++ does not fix which
        // operand of | is evaluated first. u32 and f64 split their reads for the same reason.
        const uint16_t low = u8();
        return uint16_t(low | u8() << 8);
    }
    uint32_t u32()
    {
        const uint32_t low = u16();
        return low | uint32_t(u16()) << 16;
    }
    double f64()
    {
        const uint64_t low = u32();
        const uint64_t bits = low | uint64_t(u32()) << 32;
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void skip(qint64 count)
    {
        for (; count > 0; --count)
            u8();
    }
    // True only in the last part; between two parts there is still something to read.
    bool at_end() const { return part_ + 1 >= parts_.size() && at_ >= parts_[part_].size(); }

    // A text of count characters whose flags come first (fHighByte, rich runs, extension).
    QString text(qsizetype count)
    {
        const uint8_t flags = u8();
        const uint16_t runs = (flags & 0x08) ? u16() : 0;
        const uint32_t extension = (flags & 0x04) ? u32() : 0;
        QString result;
        result.reserve(count);
        bool wide = flags & 0x01;
        while (result.size() < count) {
            // Tested only while characters are missing. A text that ends exactly at the end of a
            // part must leave the next part alone, because that part then starts with a new string
            // and not with repeated flags. The width may change at the boundary, so it is read
            // again.
            if (at_ >= parts_[part_].size()) {
                if (part_ + 1 >= parts_.size())
                    damaged(QStringLiteral("a text runs past its record"));
                ++part_;
                at_ = 0;
                wide = u8() & 0x01;
            }
            result += wide ? QChar(u16()) : QChar(char16_t(u8()));
        }
        // Formatting runs of four bytes each and the extension stand behind the characters. They
        // are not used, but unless they are skipped the next shared string would be read from the
        // wrong place.
        skip(4 * qint64(runs) + extension);
        return result;
    }

private:
    void next_part_if_done()
    {
        // A loop, because a continuation record may be empty.
        while (at_ >= parts_[part_].size()) {
            if (part_ + 1 >= parts_.size())
                damaged(QStringLiteral("a record is shorter than its fields"));
            ++part_;
            at_ = 0;
        }
    }

    std::vector<QByteArray> parts_;
    size_t part_ = 0;
    qsizetype at_ = 0;
};

// Unpacks the 32-bit short form of a number. Bit 1 marks a signed 30-bit integer, otherwise the
// upper 30 bits are the top of a double whose other bits are zero; bit 0 asks for a division by
// 100. For example 0xC0E7 has both bits set: 49383 >> 2 = 12345, divided by 100 gives 123.45.
double rk_value(uint32_t rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

// Codes not listed, 0x2A for #N/A among them, give "#N/A".
QString error_text(uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

// What the sheets need from the front of the stream. Cells address strings and cell_formats by
// position, so both keep the order of the file.
struct globals {
    struct sheet_entry {
        QString name;
        uint32_t position = 0;
        bool worksheet = true;
    };
    std::vector<sheet_entry> sheets;
    QStringList strings;
    QHash<uint16_t, QString> formats;
    std::vector<uint16_t> cell_formats;  // number format id of this process per cell format
};

// Used for the globals and again at each sheet position, so a wrong position is noticed before any
// cell is decoded.
void check_bof(const record& bof)
{
    if (bof.type != record_bof || bof.data.size() < 4)
        damaged(QStringLiteral("no workbook starts here"));
    field_reader fields(bof.data);
    if (fields.u16() != 0x0600)
        damaged(QStringLiteral("the workbook is no Excel 97 workbook"));
}

globals read_globals(const QByteArray& stream)
{
    globals g;
    record_reader records(stream, 0);
    record r;
    if (!records.next(r))
        damaged(QStringLiteral("the workbook is empty"));
    check_bof(r);
    std::vector<uint16_t> xf_formats;
    while (records.next(r) && r.type != record_eof) {
        switch (r.type) {
        case record_filepass:
            // An encrypted workbook cannot be decoded here, so reading stops with a clear reason
            // before the later records are interpreted.
            damaged(QStringLiteral("the workbook is protected by a password"));
        case record_boundsheet: {
            field_reader fields(r.data);
            globals::sheet_entry entry;
            entry.position = fields.u32();
            fields.u8();  // visibility
            entry.worksheet = fields.u8() == 0;
            // Sheet names have an 8-bit character count, number formats and shared strings a
            // 16-bit one.
            const uint8_t length = fields.u8();
            entry.name = fields.text(length);
            g.sheets.push_back(entry);
            break;
        }
        case record_format: {
            field_reader fields(r.data);
            const uint16_t id = fields.u16();
            const uint16_t length = fields.u16();
            g.formats.insert(id, fields.text(length));
            break;
        }
        case record_xf: {
            field_reader fields(r.data);
            fields.u16();  // font
            xf_formats.push_back(fields.u16());
            break;
        }
        case record_sst: {
            // The parts are gathered before any string is read, since a string may begin in one
            // record and end in the next. peek keeps the loop from consuming the record behind the
            // last continuation.
            std::vector<QByteArray> parts{r.data};
            while (records.peek() == record_continue && records.next(r))
                parts.push_back(r.data);
            field_reader fields(std::move(parts));
            fields.u32();
            const uint32_t unique = fields.u32();
            // The stated number is only an upper bound: a table that ends early at a string
            // boundary is accepted, and a cell that refers to a missing string fails later in
            // read_sheet.
            for (uint32_t i = 0; i < unique && !fields.at_end(); ++i) {
                const uint16_t length = fields.u16();
                g.strings.append(fields.text(length));
            }
            break;
        }
        default:
            break;
        }
    }
    // Resolved after the loop, so it does not matter whether a format record stands before or
    // behind the cell formats using it. Ids without a record of their own are looked up among the
    // built-in formats.
    for (const uint16_t id : xf_formats)
        g.cell_formats.push_back(number_format_id(g.formats.contains(id) ? g.formats.value(id) : builtin_number_format(id)));
    return g;
}

void read_sheet(const QByteArray& stream, const globals& g, const globals::sheet_entry& entry, workbook_sheet& sheet)
{
    // A chart or other sheet without cells stays in the book as an empty sheet under its name, so
    // the order of the sheets is kept.
    if (!entry.worksheet)
        return;
    record_reader records(stream, entry.position);
    record r;
    if (!records.next(r))
        damaged(QStringLiteral("the sheet \"%1\" lies beyond the workbook").arg(entry.name));
    check_bof(r);
    // A cell format index outside the table gives format 0 and does not stop the reading.
    auto format_of = [&](uint16_t xf) { return xf < g.cell_formats.size() ? g.cell_formats[xf] : uint16_t(0); };
    auto put_number = [&](uint16_t row, uint16_t col, uint16_t xf, double value) {
        sheet.put(row, col, workbook_cell{value_kind::number, value, QString(), QString(), format_of(xf)});
    };
    auto put_text = [&](uint16_t row, uint16_t col, uint16_t xf, const QString& text) {
        sheet.put(row, col, workbook_cell{text.isEmpty() ? value_kind::none : value_kind::text, 0, text, QString(), format_of(xf)});
    };
    while (records.next(r) && r.type != record_eof) {
        field_reader fields(r.data);
        switch (r.type) {
        case record_number: {
            // The declarations in one statement are evaluated from left to right, so the fields
            // are read in the order they have in the record.
            const uint16_t row = fields.u16(), col = fields.u16(), xf = fields.u16();
            put_number(row, col, xf, fields.f64());
            break;
        }
        case record_rk: {
            const uint16_t row = fields.u16(), col = fields.u16(), xf = fields.u16();
            put_number(row, col, xf, rk_value(fields.u32()));
            break;
        }
        case record_mulrk: {
            const uint16_t row = fields.u16();
            uint16_t col = fields.u16();
            // Row, first column and last column take 6 bytes, and each cell 6 more: a record of 24
            // bytes holds (24 - 6) / 6 = 3 cells. The number comes from the size; the last column
            // is not read.
            for (qsizetype n = (r.data.size() - 6) / 6; n > 0; --n, ++col) {
                const uint16_t xf = fields.u16();
                put_number(row, col, xf, rk_value(fields.u32()));
            }
            break;
        }
        case record_labelsst: {
            const uint16_t row = fields.u16(), col = fields.u16(), xf = fields.u16();
            const uint32_t index = fields.u32();
            // The index comes from the file, so it is checked before it is used on the list.
            if (index >= uint32_t(g.strings.size()))
                damaged(QStringLiteral("a cell refers to a missing shared text"));
            put_text(row, col, xf, g.strings[qsizetype(index)]);
            break;
        }
        case record_label:
        case record_rstring: {
            const uint16_t row = fields.u16(), col = fields.u16(), xf = fields.u16();
            const uint16_t length = fields.u16();
            put_text(row, col, xf, fields.text(length));
            break;
        }
        case record_boolerr: {
            const uint16_t row = fields.u16(), col = fields.u16(), xf = fields.u16();
            const uint8_t value = fields.u8();
            // The second byte tells whether the first is an error code or a truth value.
            if (fields.u8())
                sheet.put(row, col, workbook_cell{value_kind::error, 0, error_text(value), QString(), format_of(xf)});
            else
                sheet.put(row, col, workbook_cell{value_kind::boolean, value ? 1.0 : 0.0, QString(), QString(), format_of(xf)});
            break;
        }
        case record_formula: {
            // The stored result stands for the formula, which is kept in a compiled form only.
            const uint16_t row = fields.u16(), col = fields.u16(), xf = fields.u16();
            // Bytes 6 to 13 hold the result. They are a plain number unless the last two are both
            // 0xFF; then byte 6 names the kind of result and byte 8 holds a truth value or error
            // code.
            if (r.data.size() < 14 || uint8_t(r.data[12]) != 0xFF || uint8_t(r.data[13]) != 0xFF) {
                put_number(row, col, xf, fields.f64());
                break;
            }
            const uint8_t kind = uint8_t(r.data[6]);
            const uint8_t value = uint8_t(r.data[8]);
            // A text result is in a string record behind the formula, with continuations if it is
            // long. peek comes first so that any other record stays in place for the main loop.
            // Kinds other than 0, 1 and 2 put no cell.
            if (kind == 0 && records.peek() == record_string && records.next(r)) {
                std::vector<QByteArray> parts{r.data};
                while (records.peek() == record_continue && records.next(r))
                    parts.push_back(r.data);
                field_reader string_fields(std::move(parts));
                const uint16_t length = string_fields.u16();
                put_text(row, col, xf, string_fields.text(length));
            } else if (kind == 1) {
                sheet.put(row, col, workbook_cell{value_kind::boolean, value ? 1.0 : 0.0, QString(), QString(), format_of(xf)});
            } else if (kind == 2) {
                sheet.put(row, col, workbook_cell{value_kind::error, 0, error_text(value), QString(), format_of(xf)});
            }
            break;
        }
        case record_colinfo: {
            const uint16_t first = fields.u16(), last = fields.u16(), width = fields.u16();
            // The range is cut at column 255, so a record for columns 3 to 256 sets widths for 3
            // to 255.
            for (int c = first; c <= std::min<int>(last, xls_max_cols - 1); ++c)
                sheet.column_widths[c] = width;
            break;
        }
        default:
            break;
        }
    }
}

// Turns both kinds of internal fault into one workbook_file_error with the path. The globals have
// to be read before the sheets, which use their texts and formats.
workbook read_book(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail_read(path, QStringLiteral("the file does not exist or cannot be opened"));
    const QByteArray bytes = file.readAll();
    file.close();
    try {
        const QByteArray stream = compound_file_stream(bytes, QStringLiteral("Workbook"));
        const globals g = read_globals(stream);
        if (g.sheets.empty())
            damaged(QStringLiteral("the workbook holds no sheet"));
        workbook book;
        // Leaves only the sheets of the file in the book, whatever a new workbook starts with.
        book.sheets.clear();
        for (const globals::sheet_entry& entry : g.sheets) {
            book.sheets.emplace_back(entry.name);
            // The reference to the last sheet stays valid during the call, because the next sheet
            // is added only afterwards.
            read_sheet(stream, g, entry, book.sheets.back());
        }
        book.kind = workbook_kind::xls;
        book.file_name = path;
        return book;
    } catch (const compound_file_error& error) {
        fail_read(path, QString::fromStdString(error.what()));
    } catch (const damaged_stream& error) {
        fail_read(path, error.reason);
    }
}

}  // namespace xls_file_detail

void write_xls_file(const workbook& book, const QString& path)
{
    using namespace xls_file_detail;
    check_limits(book, path);
    // The whole file is built in memory first, so a failure up to here leaves the disk untouched.
    const QByteArray bytes = compound_file_with_stream(QStringLiteral("Workbook"), workbook_stream(book));
    // QSaveFile writes to a temporary file and replaces the target in commit, so an existing
    // workbook survives a failed or incomplete write.
    QSaveFile file(local_path(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail_write(path, file.errorString());
}

workbook read_xls_file(const QString& path)
{
    // The path is converted before the call, so the book's file_name and the error messages carry
    // the local path.
    return xls_file_detail::read_book(local_path(path));
}
