/*
 * Saves a workbook as an Office Open XML spreadsheet through libxlsxwriter, and loads one by
 * walking the XML parts of the zip archive with pugixml. Saving fills a temporary file sheet by
 * sheet and moves it over the target only after the book has closed without error. Loading follows
 * the relationships from the package root to the workbook part and from there to the shared texts,
 * the styles and the sheets. Shared texts and styles are loaded before the sheets, because cells
 * refer to both by index. Rows and columns count from 0 in memory and from 1 in the file. Failures
 * found here are raised as workbook_file_error with the path and a reason.
 */
#include "views/xlsx_file.h"

#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "views/zip_archive.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include <array>
#include <cstring>
#include <cmath>
#include <limits>
#include <locale.h>

namespace xlsx_file_detail {

// libxlsxwriter prints its numbers with the C library, whose decimal separator follows the
// process locale; this thread uses the C locale's while a file is written.
class c_numbers_scope {
public:
    // Builds a locale that differs from the default only in its number rules. If newlocale fails,
    // c_locale_ stays null and both constructor and destructor leave the thread's locale alone.
    c_numbers_scope() : c_locale_(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr)))
    {
        // uselocale changes the calling thread only, so other threads keep formatting with the
        // process locale. It returns the locale in force before, which the destructor puts back.
        if (c_locale_)
            previous_ = uselocale(c_locale_);
    }
    ~c_numbers_scope()
    {
        // The previous locale must be back in force before the C one is freed, since freeing a
        // locale the thread still uses is undefined.
        if (c_locale_) {
            uselocale(previous_);
            freelocale(c_locale_);
        }
    }
    // A copy would free the same locale twice.
    c_numbers_scope(const c_numbers_scope&) = delete;
    c_numbers_scope& operator=(const c_numbers_scope&) = delete;

private:
    locale_t c_locale_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

// Excel's column widths: the file holds the width in characters of the default font plus its
// padding, libxlsxwriter takes the characters alone (7 pixels per character, 5 pixels padding).
constexpr double digit_pixels = 7;
constexpr double padding_pixels = 5;

// Turns a width from the file into characters, by way of whole pixels. For example 9.140625 * 7
// rounds to 64 pixels, and (64 - 5) / 7 gives about 8.43 characters.
double characters_from_file_width(double file_width)
{
    const double pixels = std::nearbyint(file_width * digit_pixels);
    // Below 12 pixels, the width of one character with its padding, the width is a plain share of
    // those 12 pixels, so 6 pixels give 0.5. Both branches give 1 at exactly 12 pixels, so there
    // is no jump, and narrow columns never come out negative.
    return pixels >= digit_pixels + padding_pixels ? (pixels - padding_pixels) / digit_pixels
                                                   : pixels / (digit_pixels + padding_pixels);
}

[[noreturn]] void fail_write(const QString& path, const QString& reason)
{
    throw workbook_file_error(QStringLiteral("The workbook could not be written to %1: %2").arg(path, reason));
}

// Turns a libxlsxwriter return code into an exception; "what" names the step or the cell for the
// message.
void check(lxw_error error, const QString& path, const QString& what)
{
    if (error != LXW_NO_ERROR)
        fail_write(path, what + QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(error)));
}

// Owns a libxlsxwriter book until it is closed; closing writes the file.
class xlsx_writer {
public:
    explicit xlsx_writer(const QString& path) : path_(path)
    {
        lxw_workbook_options options{};
        options.use_zip64 = LXW_TRUE;
        // The byte array from encodeName lives until the end of this statement, which is enough
        // because the library keeps its own copy of the name.
        book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!book_)
            fail_write(path, QStringLiteral("out of memory"));
        // The creation date the book states is the one its zip entries carry (1 January 1980), so that
        // one workbook always gives the same bytes: a configuration holding it saves unchanged.
        lxw_doc_properties properties{};
        // Seconds since 1 January 1970: 3652 days of 86400 seconds, that is ten years with the two
        // leap days of 1972 and 1976.
        properties.created = 315532800;
        if (workbook_set_properties(book_, &properties) != LXW_NO_ERROR) {
            // A constructor that throws gets no destructor call, so the book has to be freed by
            // hand here.
            lxw_workbook_free(book_);
            fail_write(path, QStringLiteral("out of memory"));
        }
    }
    // Runs with a book still open only when an exception left the writing early. workbook_close is
    // also what frees the book; its result is dropped, because a destructor must not throw while
    // another exception is on its way.
    ~xlsx_writer()
    {
        if (book_)
            workbook_close(book_);
    }
    // The book has one owner; a copy would close and free it a second time.
    xlsx_writer(const xlsx_writer&) = delete;
    xlsx_writer& operator=(const xlsx_writer&) = delete;

    lxw_workbook* book() { return book_; }

    // Gives the libxlsxwriter format for a number format id, creating it at the first use so that
    // cells with the same id share one format. Id 0 gives null, which libxlsxwriter takes as no
    // format. The formats belong to the book and must not be used after close().
    lxw_format* format(uint16_t id)
    {
        if (id == 0)
            return nullptr;
        // The reference points into the hash, so the new format assigned below is stored there
        // directly. Nothing may be inserted into formats_ while it is in use.
        lxw_format*& format = formats_[id];
        if (!format) {
            format = workbook_add_format(book_);
            format_set_num_format(format, number_format_text(id).toUtf8().constData());
        }
        return format;
    }

    // Finishes the file and reports errors, which the destructor cannot do. No call that needs the
    // book may follow.
    void close()
    {
        lxw_workbook* const book = book_;
        // Cleared before the call because workbook_close frees the book even when it fails;
        // otherwise the destructor would close it again after check throws.
        book_ = nullptr;
        check(workbook_close(book), path_, QStringLiteral("closing the file"));
    }

private:
    QString path_;
    lxw_workbook* book_ = nullptr;
    QHash<uint16_t, lxw_format*> formats_;
};

// Writes one cell by its kind, with a formula taking precedence over the kind. Row and column come
// in counted from 0, as libxlsxwriter wants them, and are raised by 1 for error messages only.
void write_cell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const workbook_cell& cell, lxw_format* format,
                const QString& path)
{
    const QString where = QStringLiteral("cell %1,%2").arg(row + 1).arg(col + 1);
    if (!cell.formula.isEmpty()) {
        const QByteArray formula = cell.formula.toUtf8();
        // A finite number is stored as the formula's numeric result. Other results are stored as
        // their text, and an unknown result as an empty string. The temporary byte array behind
        // constData lives until the whole check call is done.
        if (cell.kind == value_kind::number && std::isfinite(cell.number))
            check(worksheet_write_formula_num(sheet, row, col, formula.constData(), format, cell.number), path, where);
        else
            check(worksheet_write_formula_str(sheet, row, col, formula.constData(), format,
                                              cell.kind == value_kind::none ? "" : plain_text(&cell).toUtf8().constData()),
                  path, where);
        return;
    }
    switch (cell.kind) {
    case value_kind::number:
        // The file format has no notation for infinity or NaN, so such a number leaves the switch
        // and is written as text below.
        if (std::isfinite(cell.number)) {
            check(worksheet_write_number(sheet, row, col, cell.number, format), path, where);
            return;
        }
        break;
    case value_kind::boolean:
        check(worksheet_write_boolean(sheet, row, col, cell.number != 0, format), path, where);
        return;
    // An empty cell writes nothing, so a number format it may carry does not reach the file.
    case value_kind::none:
        return;
    case value_kind::text:
    case value_kind::error:
        break;
    }
    // Texts, error codes, and the numbers a workbook cannot hold (infinities) as their text.
    check(worksheet_write_string(sheet, row, col, plain_text(&cell).toUtf8().constData(), format), path, where);
}

void write_book(const workbook& book, const QString& path)
{
    // Must be declared before the writer. Locals are destroyed in reverse order, so the C locale
    // is still in force when the writer's destructor closes the book after an exception, and
    // closing is when the file gets written.
    const c_numbers_scope c_numbers;
    xlsx_writer writer(path);
    // Taken once for the whole book; the names are matched to the sheets by index.
    const QStringList names = sheet_names_for_file(book);
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const workbook_sheet& source = book.sheets[i];
        lxw_worksheet* sheet = workbook_add_worksheet(writer.book(), names[qsizetype(i)].toUtf8().constData());
        if (!sheet)
            fail_write(path, QStringLiteral("the sheet \"%1\" could not be added").arg(names[qsizetype(i)]));
        // Widths are held in 1/256 of a character, so 2560 is written as 10 characters. Each
        // column is set on its own, as a range from itself to itself.
        for (const auto& [column, width] : source.column_widths)
            check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width / 256.0, nullptr), path,
                  QStringLiteral("column width"));
        for (const auto& [key, cell] : source.cells())
            write_cell(sheet, lxw_row_t(workbook_sheet::row_of(key)), lxw_col_t(workbook_sheet::col_of(key)), cell,
                       writer.format(cell.format), path);
        // Only the first selected area goes into the file, and front() needs selected_areas to
        // hold at least one.
        const cell_area& area = source.selected_areas.front();
        // The two corners of an area may come in either order. Rows 5 to 2 are passed as 2 to 5,
        // so the first corner given is the top left one.
        worksheet_set_selection(sheet, lxw_row_t(std::min(area.first_row, area.last_row)),
                                lxw_col_t(std::min(area.first_col, area.last_col)),
                                lxw_row_t(std::max(area.first_row, area.last_row)),
                                lxw_col_t(std::max(area.first_col, area.last_col)));
    }
    // Has to be called explicitly: this is where errors from writing the file come up as
    // exceptions.
    writer.close();
}

// ---- Reading ----

[[noreturn]] void fail_read(const QString& path, const QString& reason)
{
    throw workbook_file_error(QStringLiteral("The workbook %1 could not be read: %2").arg(path, reason));
}


// Element and attribute names compared without their namespace prefix.
QLatin1StringView local_name(const char* name)
{
    // The last colon ends the prefix, so "x:row" gives "row" and "r:id" gives "id". The view
    // points into the given name and lives no longer than it does.
    const char* colon = std::strrchr(name, ':');
    return QLatin1StringView(colon ? colon + 1 : name);
}

bool is(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && local_name(node.name()) == QLatin1StringView(name);
}

// Finds the first direct child element of that name. Without one it returns a null node, on which
// pugixml calls yield null nodes and empty strings; callers rely on this to chain lookups without
// checks.
pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (is(c, name))
            return c;
    return {};
}

// Gives the value of the first attribute of that local name, or a null string. Callers test with
// isEmpty, so a missing and an empty attribute count as the same.
QString attribute(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (local_name(a.name()) == QLatin1StringView(name))
            return QString::fromUtf8(a.value());
    return QString();
}

// One parsed XML part together with the bytes it was parsed from. Nodes obtained from root() are
// valid only while this object lives.
class xml_part {
public:
    xml_part(const zip_archive& archive, const QString& name, const QString& path)
    {
        data_ = archive.entry(name);
        // Parsing in place changes the buffer and lets the document point into it, which is why
        // data_ is a member. data() first detaches the array from any other holder of the same
        // bytes. The whitespace option keeps a text that consists of spaces alone, as in a t
        // element holding one blank.
        const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
            data_.data(), size_t(data_.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!parsed)
            fail_read(path, QStringLiteral("the part %1 is no valid XML (%2)").arg(name, QString::fromUtf8(parsed.description())));
    }
    pugi::xml_node root() const { return document_.document_element(); }

private:
    // Declared before document_ so that it is destroyed after it, as the document points into
    // these bytes.
    QByteArray data_;
    pugi::xml_document document_;
};

// "_xHHHH_" stands for the character HHHH in the texts of a workbook.
QString unescaped(const QString& text)
{
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        // The whole seven-character pattern must fit: "a_x0041_b" becomes "aAb". Characters
        // produced here are not looked at again, so "_x005F_x0041_" gives the literal text
        // "_x0041_".
        if (i + 6 < text.size() && text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            // If the four characters are no hexadecimal number, the underscore is copied like any
            // other character and the search goes on behind it.
            if (ok) {
                result += QChar(code);
                i += 7;
                continue;
            }
        }
        result += text[i++];
    }
    return result;
}

// The text of a shared or inline string: its t element, or the t elements of its runs.
QString string_item(const pugi::xml_node& item)
{
    QString text;
    // Children other than t and r, such as phonetic hints, are left out of the text. The runs are
    // joined before unescaping.
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (is(c, "t"))
            text += QString::fromUtf8(c.child_value());
        else if (is(c, "r"))
            text += QString::fromUtf8(child(c, "t").child_value());
    }
    return unescaped(text);
}

// The folder of a part, with its separator.
QString folder_of(const QString& part)
{
    // "xl/workbook.xml" gives "xl/"; a name without a slash, or the empty name of the package
    // root, gives an empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Targets of the relationships of a part, by id; types by id in the second map.
struct relationships {
    QHash<QString, QString> targets;
    QHash<QString, QString> types;

    // Compares only the end of the type, because the leading part of the type URI differs between
    // the transitional and the strict variant of the format. Returns a null string if nothing
    // matches. The hash has no fixed order, so which of several matches is returned is not
    // defined.
    QString target_of_type(const QString& type_ending) const
    {
        for (auto it = types.constBegin(); it != types.constEnd(); ++it)
            if (it.value().endsWith(type_ending))
                return targets.value(it.key());
        return QString();
    }
};

// Turns a relationship target into an archive entry name. With the folder "xl/",
// "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes
// "xl/styles.xml" and "../docProps/app.xml" becomes "docProps/app.xml". A ".." above the root is
// ignored.
QString resolved(const QString& folder, const QString& target)
{
    QStringList parts;
    const QString joined = target.startsWith(u'/') ? target.mid(1) : folder + target;
    for (const QString& part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (part != QStringLiteral("."))
            parts.append(part);
    }
    return parts.join(u'/');
}

relationships read_relationships(const zip_archive& archive, const QString& part, const QString& path)
{
    relationships result;
    // The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels"; an empty part
    // name gives "_rels/.rels", those of the package itself.
    const QString rels = folder_of(part) + QStringLiteral("_rels/") + part.mid(folder_of(part).size()) +
                         QStringLiteral(".rels");
    // A part without relationships has no such entry, so this is an empty result and no error.
    if (!archive.contains(rels))
        return result;
    const xml_part xml(archive, rels, path);
    for (pugi::xml_node r = xml.root().first_child(); r; r = r.next_sibling()) {
        // External targets lie outside the archive and cannot be resolved to an entry.
        if (!is(r, "Relationship") || attribute(r, "TargetMode") == QStringLiteral("External"))
            continue;
        const QString id = attribute(r, "Id");
        result.targets.insert(id, resolved(folder_of(part), attribute(r, "Target")));
        result.types.insert(id, attribute(r, "Type"));
    }
    return result;
}

// Number format id of this process for every cell style of the file.
std::vector<uint16_t> read_styles(const zip_archive& archive, const QString& part, const QString& path)
{
    std::vector<uint16_t> styles;
    // Without a styles part the list stays empty, and read_cell then leaves each cell its default
    // format.
    if (part.isEmpty() || !archive.contains(part))
        return styles;
    const xml_part xml(archive, part, path);
    // Collected first, because the cell styles below refer to these formats by number.
    QHash<int, QString> custom;
    for (pugi::xml_node f = child(xml.root(), "numFmts").first_child(); f; f = f.next_sibling())
        if (is(f, "numFmt"))
            custom.insert(attribute(f, "numFmtId").toInt(), attribute(f, "formatCode"));
    for (pugi::xml_node xf = child(xml.root(), "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
        if (!is(xf, "xf"))
            continue;
        const int id = attribute(xf, "numFmtId").toInt();
        // A format code defined in the file wins over the built-in one of the same number. One
        // entry is added for each xf element, so the position in the vector is the style index
        // that cells carry.
        styles.push_back(number_format_id(custom.contains(id) ? custom.value(id) : builtin_number_format(id)));
    }
    return styles;
}

QStringList read_shared_strings(const zip_archive& archive, const QString& part, const QString& path)
{
    QStringList strings;
    if (part.isEmpty() || !archive.contains(part))
        return strings;
    const xml_part xml(archive, part, path);
    // Each si element adds an entry, even one with empty text; skipping any would shift the
    // indexes that cells use.
    for (pugi::xml_node si = xml.root().first_child(); si; si = si.next_sibling())
        if (is(si, "si"))
            strings.append(string_item(si));
    return strings;
}

// "AB12" -> column 27, row 11 (from 0); false for anything else or beyond the sheet.
bool parse_reference(const QString& reference, int32_t& row, int32_t& col)
{
    qsizetype i = 0;
    int64_t c = 0;
    // Letters count in base 26 without a zero: "AB" is 1 * 26 + 2 = 28, hence column 27 from 0. At
    // most three letters are taken; a fourth one is then refused as a non-digit in the row loop.
    while (i < reference.size() && i < 3 && reference[i].isUpper() && reference[i].unicode() < 128)
        c = c * 26 + (reference[i++].unicode() - 'A' + 1);
    // Refuses a reference without leading capital letters and one without a row number.
    if (c == 0 || i == reference.size())
        return false;
    int64_t r = 0;
    for (; i < reference.size(); ++i) {
        // Checking the size before each further digit keeps r from overflowing, however long the
        // digits run.
        if (!reference[i].isDigit() || reference[i].unicode() >= 128 || r > workbook_max_rows)
            return false;
        r = r * 10 + (reference[i].unicode() - '0');
    }
    if (r < 1 || r > workbook_max_rows || c > workbook_max_cols)
        return false;
    // The outputs are set only on success, so a failed call leaves the caller's values as they
    // were.
    row = int32_t(r - 1);
    col = int32_t(c - 1);
    return true;
}

// What read_cell needs besides the cell itself. It holds references only, so the objects in
// read_book must outlive it.
struct sheet_context {
    const QStringList& shared_strings;
    const std::vector<uint16_t>& styles;
    const QString& path;
    const QString& part;
};

// Builds a cell from its c element: formula and number format first, then the value as the type
// attribute says. A missing type means a number. The formula is kept whatever the stored result
// is.
workbook_cell read_cell(const pugi::xml_node& c, const sheet_context& context)
{
    workbook_cell cell;
    const QString type = attribute(c, "t");
    const QString value = QString::fromUtf8(child(c, "v").child_value());
    const pugi::xml_node formula = child(c, "f");
    cell.formula = QString::fromUtf8(formula.child_value());
    const QString style = attribute(c, "s");
    if (!style.isEmpty()) {
        const size_t index = style.toUInt();
        // A style index beyond the list is ignored and the cell keeps its default format.
        if (index < context.styles.size())
            cell.format = context.styles[index];
    }
    // Tested before the check for a v element, because an inline text sits in an is element
    // instead.
    if (type == QStringLiteral("inlineStr")) {
        cell.kind = value_kind::text;
        cell.text = string_item(child(c, "is"));
    } else if (!child(c, "v")) {
        // A cell that carries only a style, or a formula without stored result.
    } else if (type == QStringLiteral("s")) {
        bool ok = false;
        const int index = value.toInt(&ok);
        // The index comes from the file, so it is checked before the list is accessed; a bad one
        // fails the whole reading instead of giving a wrong text.
        if (!ok || index < 0 || index >= context.shared_strings.size())
            fail_read(context.path, QStringLiteral("%1 refers to a missing shared text").arg(context.part));
        cell.kind = value_kind::text;
        cell.text = context.shared_strings[index];
    } else if (type == QStringLiteral("b")) {
        cell.kind = value_kind::boolean;
        cell.number = value.trimmed() == QStringLiteral("1") ? 1 : 0;
    } else if (type == QStringLiteral("e")) {
        cell.kind = value_kind::error;
        cell.text = value;
    } else if (type == QStringLiteral("str") || type == QStringLiteral("d")) {
        cell.kind = value_kind::text;
        cell.text = unescaped(value);
    } else {
        const long double number = float_from_text(value.trimmed(), std::numeric_limits<long double>::quiet_NaN());
        // NaN is the fallback passed above and marks a value that does not read as a number; it is
        // kept as text so that nothing is lost.
        if (std::isnan(number)) {
            cell.kind = value_kind::text;
            cell.text = value;
        } else {
            cell.kind = value_kind::number;
            cell.number = double(number);
        }
    }
    // An empty text counts as no value, whichever branch it came from. A formula with an empty
    // result still keeps its formula and format.
    if (cell.kind == value_kind::text && cell.text.isEmpty())
        cell.kind = value_kind::none;
    return cell;
}

void read_columns(const pugi::xml_node& cols, workbook_sheet& sheet)
{
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        const QString custom = attribute(col, "customWidth");
        // Only widths marked as custom are taken over; the other columns keep no entry and so the
        // default width.
        if (!is(col, "col") || (custom != QStringLiteral("1") && custom != QStringLiteral("true")))
            continue;
        const int first = attribute(col, "min").toInt();
        // One col element may span up to the last column of the sheet; clipping the end bounds the
        // loop below.
        const int last = std::min(attribute(col, "max").toInt(), workbook_max_cols);
        const long double width = float_from_text(attribute(col, "width"), -1);
        // A missing or unreadable width arrives as -1 and is skipped here, as are empty or
        // reversed ranges and widths above 255.
        if (first < 1 || last < first || width < 0 || width > 255)
            continue;
        // Stored in 1/256 of a character, the unit write_book divides by: a file width of 9.140625
        // gives 59 / 7 * 256, rounded to 2158.
        const auto raw = int32_t(std::nearbyint(characters_from_file_width(double(width)) * 256));
        for (int c = first; c <= last; ++c)
            sheet.column_widths[c - 1] = raw;
    }
}

void read_selection(const pugi::xml_node& views, workbook_sheet& sheet)
{
    const QString sqref = attribute(child(child(views, "sheetView"), "selection"), "sqref");
    // Only the first of several ranges separated by blanks is used: "B2:D5 F1" gives the corners
    // B2 and D5. A single cell such as "C3" is both the first and the last corner.
    const QStringList corners = sqref.section(u' ', 0, 0).split(u':');
    cell_area area;
    if (corners.isEmpty() || !parse_reference(corners.front(), area.first_row, area.first_col))
        return;
    if (!parse_reference(corners.back(), area.last_row, area.last_col))
        return;
    // Reached only when both corners were read, so a missing or bad selection leaves the sheet's
    // initial one in place.
    sheet.selected_areas.front() = area;
}

void read_sheet(const zip_archive& archive, const QString& part, const sheet_context& context, workbook_sheet& sheet)
{
    const xml_part xml(archive, part, context.path);
    const pugi::xml_node root = xml.root();
    read_columns(child(root, "cols"), sheet);
    read_selection(child(root, "sheetViews"), sheet);
    int32_t row = -1;
    for (pugi::xml_node r = child(root, "sheetData").first_child(); r; r = r.next_sibling()) {
        if (!is(r, "row"))
            continue;
        const QString row_number = attribute(r, "r");
        // A row without a number follows the previous one; with row at -1 the first such row is 0.
        // An unreadable number converts to 0, becomes -1 and fails the range check.
        const int64_t next_row = row_number.isEmpty() ? int64_t(row) + 1 : row_number.toLongLong() - 1;
        if (next_row < 0 || next_row >= workbook_max_rows)
            fail_read(context.path, QStringLiteral("%1 holds a row outside the sheet").arg(part));
        row = int32_t(next_row);
        int32_t col = -1;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (!is(c, "c"))
                continue;
            const QString reference = attribute(c, "r");
            int32_t cell_row = row;
            // A cell without a reference stands right of the previous one. Otherwise
            // parse_reference sets col, and the row it names must be that of the enclosing row
            // element.
            if (reference.isEmpty())
                ++col;
            else if (!parse_reference(reference, cell_row, col) || cell_row != row)
                fail_read(context.path, QStringLiteral("%1 holds the bad cell reference %2").arg(part, reference));
            // parse_reference checks its own range, so this catches columns reached by counting
            // on.
            if (col >= workbook_max_cols)
                fail_read(context.path, QStringLiteral("%1 holds a cell outside the sheet").arg(part));
            sheet.put(row, col, read_cell(c, context));
        }
    }
}

workbook read_book(const QString& path)
{
    if (!QFileInfo(path).isFile())
        fail_read(path, QStringLiteral("the file does not exist"));
    // The archive gets fail_read as its error handler, so its errors have the same form as those
    // raised here.
    const zip_archive archive(path, fail_read);
    // The empty part name stands for the package root, whose relationships name the workbook part.
    // If they do not, the customary name is tried.
    QString book_part = read_relationships(archive, QString(), path).target_of_type(QStringLiteral("/officeDocument"));
    if (book_part.isEmpty())
        book_part = QStringLiteral("xl/workbook.xml");
    const relationships book_relations = read_relationships(archive, book_part, path);
    const QStringList shared_strings =
        read_shared_strings(archive, book_relations.target_of_type(QStringLiteral("/sharedStrings")), path);
    const std::vector<uint16_t> styles = read_styles(archive, book_relations.target_of_type(QStringLiteral("/styles")), path);

    workbook book;
    // Drops whatever sheets a new workbook starts with, so that only those of the file remain and
    // the check for an empty list below means something.
    book.sheets.clear();
    const xml_part xml(archive, book_part, path);
    for (pugi::xml_node s = child(xml.root(), "sheets").first_child(); s; s = s.next_sibling()) {
        if (!is(s, "sheet"))
            continue;
        // Added before its part is looked up, so order and count of the sheets match the file even
        // where nothing is read into one.
        book.sheets.emplace_back(unescaped(attribute(s, "name")));
        const QString type = book_relations.types.value(attribute(s, "id"));
        const QString part = book_relations.targets.value(attribute(s, "id"));
        // Chart and dialog sheets keep their place as empty sheets.
        if (type.endsWith(QStringLiteral("/worksheet")) && !part.isEmpty()) {
            const sheet_context context{shared_strings, styles, path, part};
            read_sheet(archive, part, context, book.sheets.back());
        }
    }
    if (book.sheets.empty())
        fail_read(path, QStringLiteral("the workbook holds no sheet"));
    book.kind = workbook_kind::xlsx;
    book.file_name = path;
    return book;
}

}  // namespace xlsx_file_detail

void write_xlsx_file(const workbook& book, const QString& path)
{
    const QString target = local_path(path);
    const QFileInfo info(target);
    // Requested for the target's own folder, so that the final step is a move within one folder.
    const QString temporary = temporary_filename(info.absolutePath());
    try {
        xlsx_file_detail::write_book(book, temporary);
    } catch (...) {
        // By now the writer has been destroyed and the file closed, so the partial file can be
        // removed. The target has not been touched, and the original exception goes on to the
        // caller.
        QFile::remove(temporary);
        throw;
    }
    if (!move_file_replacing(temporary, target)) {
        QFile::remove(temporary);
        xlsx_file_detail::fail_write(path, QStringLiteral("the file cannot be replaced"));
    }
}

workbook read_xlsx_file(const QString& path)
{
    return xlsx_file_detail::read_book(local_path(path));
}
