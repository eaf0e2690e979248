/*
 * Keeps a workbook in memory as sheets with sparse cells and turns cell values into text. Setters
 * go through one bounds check and store only cells with content; setting empty content removes the
 * entry. Each sheet caches its last used row and column, and recounts them on demand after a cell
 * at the edge was removed. A cell carries its number format as a small id into a registry shared
 * by all books. For display, the id is turned back into its text, parsed, and applied to the
 * value; a format that can't be parsed falls back to the general number text.
 */
#include "views/workbook.h"

#include "foundation/number_text.h"

#include <QHash>

#include <algorithm>
#include <cmath>

// The message is kept as UTF-8 in the standard exception, and message() decodes it the same way,
// so characters outside ASCII survive the trip.
workbook_file_error::workbook_file_error(const QString& message) : std::runtime_error(message.toStdString()) {}

QString workbook_file_error::message() const
{
    return QString::fromStdString(what());
}

// ---- Sheets ----

workbook_sheet::workbook_sheet(const QString& sheet_name) : name(sheet_name) {}

namespace workbook_detail {

// Rows and columns count from 0, and the two limits themselves lie outside. The cell accessors
// test this before they build a key.
bool inside_sheet(int32_t row, int32_t col)
{
    return row >= 0 && row < workbook_max_rows && col >= 0 && col < workbook_max_cols;
}

}  // namespace workbook_detail

// Gives null both for a position outside the sheet and for an empty cell. The pointer leads into
// the sheet's own storage and must not be used after that cell is cleared.
const workbook_cell* workbook_sheet::cell(int32_t row, int32_t col) const
{
    if (!workbook_detail::inside_sheet(row, col))
        return nullptr;
    const auto found = cells_.find(key(row, col));
    return found == cells_.end() ? nullptr : &found->second;
}

// Creates the entry if it is missing, so a caller must fill it with content at once. Null means
// outside the sheet, and the setters then drop the value silently.
workbook_cell* workbook_sheet::writable_cell(int32_t row, int32_t col)
{
    if (!workbook_detail::inside_sheet(row, col))
        return nullptr;
    workbook_cell& cell = cells_[key(row, col)];
    // A valid extent can simply grow with the new cell. An invalid one is left alone because the
    // next request recounts all cells anyway.
    if (extent_valid_) {
        last_row_ = std::max(last_row_, row);
        last_col_ = std::max(last_col_, col);
    }
    return &cell;
}

void workbook_sheet::set_text(int32_t row, int32_t col, const QString& text)
{
    if (text.isEmpty()) {
        clear_cell(row, col);
        return;
    }
    // The cell's format is not touched, so it survives a new value. Clearing the cell removes it
    // together with the entry.
    if (workbook_cell* cell = writable_cell(row, col)) {
        cell->kind = value_kind::text;
        cell->text = text;
        cell->formula.clear();
    }
}

void workbook_sheet::set_number(int32_t row, int32_t col, double value)
{
    if (workbook_cell* cell = writable_cell(row, col)) {
        cell->kind = value_kind::number;
        cell->number = value;
        cell->text.clear();
        cell->formula.clear();
    }
}

void workbook_sheet::set_formula(int32_t row, int32_t col, const QString& formula)
{
    // The formula is stored without its leading equals sign, which value_text puts back. Only one
    // is removed, and a lone "=" counts as empty and clears the cell.
    QString bare = formula;
    if (bare.startsWith(u'='))
        bare.remove(0, 1);
    if (bare.isEmpty()) {
        clear_cell(row, col);
        return;
    }
    if (workbook_cell* cell = writable_cell(row, col)) {
        // Kind none together with a formula marks a formula without a value. A cell of kind none
        // without a formula is not stored by these setters.
        cell->kind = value_kind::none;
        cell->text.clear();
        cell->formula = bare;
    }
}

void workbook_sheet::put(int32_t row, int32_t col, const workbook_cell& value)
{
    // A cell that carries nothing but a format counts as empty here, so its format is not kept.
    if (value.kind == value_kind::none && value.formula.isEmpty()) {
        clear_cell(row, col);
        return;
    }
    if (workbook_cell* cell = writable_cell(row, col))
        *cell = value;
}

void workbook_sheet::clear_cell(int32_t row, int32_t col)
{
    if (!workbook_detail::inside_sheet(row, col))
        return;
    // Only removing a cell in the last row or column can shrink the extent. With cells at (0,0)
    // and (4,2), clearing (4,2) forces a recount, which gives 0 and 0.
    if (cells_.erase(key(row, col)) && (row == last_row_ || col == last_col_))
        extent_valid_ = false;
}

// The corners may come in any order. Only existing cells receive the format; empty positions in
// the area do not remember it.
void workbook_sheet::set_format(const cell_area& area, uint16_t format)
{
    const int32_t top = std::min(area.first_row, area.last_row);
    const int32_t bottom = std::max(area.first_row, area.last_row);
    const int32_t left = std::min(area.first_col, area.last_col);
    const int32_t right = std::max(area.first_col, area.last_col);
    // Keys sort by row first, so the walk starts at the top row and can stop at the first row
    // below the area. Cells to the left or right of it are passed over.
    for (auto it = cells_.lower_bound(key(std::max(top, 0), 0)); it != cells_.end(); ++it) {
        const int32_t row = row_of(it->first);
        if (row > bottom)
            break;
        const int32_t col = col_of(it->first);
        if (col >= left && col <= right)
            it->second.format = format;
    }
}

void workbook_sheet::clear()
{
    cells_.clear();
    extent_valid_ = true;
    last_row_ = -1;
    last_col_ = -1;
}

void workbook_sheet::update_extent() const
{
    if (extent_valid_)
        return;
    // The last key has the highest row but not always the highest column, so all cells are scanned
    // for that. Cells at (0,9) and (5,1) give row 5 and column 9.
    last_row_ = cells_.empty() ? -1 : row_of(cells_.rbegin()->first);
    last_col_ = -1;
    for (const auto& entry : cells_)
        last_col_ = std::max(last_col_, col_of(entry.first));
    extent_valid_ = true;
}

// The index of the last used row, counted from 0, or -1 for an empty sheet.
int32_t workbook_sheet::last_row() const
{
    update_extent();
    return last_row_;
}

int32_t workbook_sheet::last_col() const
{
    update_extent();
    return last_col_;
}

// ---- Books ----

workbook::workbook()
{
    clear();
}

// A book starts with one sheet, also after clearing. Pointers and references to the former sheets
// are no longer valid.
void workbook::clear()
{
    sheets.clear();
    sheets.emplace_back(QStringLiteral("Sheet1"));
}

// Builds one name per sheet in sheet order that spreadsheet programs accept, and leaves the names
// in the book unchanged.
QStringList sheet_names_for_file(const workbook& book)
{
    constexpr int max_length = 31;
    QStringList names;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        QString name = book.sheets[i].name;
        for (QChar& c : name)
            if (QStringLiteral("[]:*?/\\").contains(c))
                c = u'_';
        if (name.startsWith(u'\''))
            name[0] = u'_';
        name.truncate(max_length);
        // Tested after the cut, because shortening the name can bring an apostrophe to its end.
        if (name.endsWith(u'\''))
            name[name.size() - 1] = u'_';
        if (name.isEmpty())
            name = QStringLiteral("Sheet%1").arg(i + 1);
        const QString base = name;
        // Names must differ by more than letter case: "a/b" and "A:B" become "a_b" and "A_B (2)".
        // The base is shortened to make room, so a 31-character duplicate keeps 27 characters
        // before " (2)".
        for (int copy = 2; names.contains(name, Qt::CaseInsensitive); ++copy) {
            const QString suffix = QStringLiteral(" (%1)").arg(copy);
            name = base.left(max_length - suffix.size()) + suffix;
        }
        names.append(name);
    }
    return names;
}

// ---- Number formats ----

namespace workbook_detail {

// The two members are inverse to each other and must grow together. Position 0 is taken from the
// start, so real formats get ids from 1 and 0 can mean no format.
struct format_registry {
    QStringList texts{QString()};
    QHash<QString, uint16_t> ids;
};

format_registry& formats()
{
    static format_registry registry;
    return registry;
}

// The parts of a format this system understands; valid is false for any other format.
struct simple_format {
    bool valid = false;
    bool grouping = false;
    int integer_digits = 1;
    int decimals = 0;
    bool trailing_point = false;
    bool percent = false;
    bool scientific = false;
    bool exponent_plus = false;
    int exponent_digits = 2;
};

// Accepts optional grouping, zeros, decimals, and then either a percent sign or an exponent.
// "#,##0.00" gives grouping, one integer digit and two decimals. Anything left over, as in a date
// format, leaves valid false.
simple_format parse_format(const QString& format)
{
    simple_format result;
    qsizetype at = 0;
    const qsizetype end = format.size();
    auto count_zeros = [&]() {
        int n = 0;
        while (at < end && format[at] == u'0') {
            ++n;
            ++at;
        }
        return n;
    };
    if (format.startsWith(QStringLiteral("#,##"))) {
        result.grouping = true;
        at = 4;
    }
    result.integer_digits = count_zeros();
    if (result.integer_digits == 0)
        return result;
    if (at < end && format[at] == u'.') {
        ++at;
        result.decimals = count_zeros();
        result.trailing_point = result.decimals == 0;
    }
    if (at < end && format[at] == u'%') {
        result.percent = true;
        ++at;
    } else if (at + 1 < end && (format[at] == u'E' || format[at] == u'e') &&
               (format[at + 1] == u'+' || format[at + 1] == u'-')) {
        result.scientific = true;
        result.exponent_plus = format[at + 1] == u'+';
        at += 2;
        result.exponent_digits = count_zeros();
        if (result.exponent_digits == 0)
            return result;
    }
    result.valid = at == end;
    return result;
}

QString with_grouping(const QString& digits)
{
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 and one before the 5. The input must be digits only, so fixed_part takes off the sign
        // first.
        if (i > 0 && (n - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    return grouped;
}

// The value with the decimals, the integer part padded and grouped as the format wants.
QString fixed_part(double value, const simple_format& format)
{
    const int decimals = std::min(format.decimals, 18);
    QString text = float_to_text_fixed(value, 15, decimals);
    // Text that already has an exponent can't be split into integer and fraction, so it is
    // returned without padding or grouping.
    if (text.contains(u'E'))
        return text;
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // Padding comes before grouping so that added zeros are grouped too. The text 1234.50 with
    // "#,##0.00" becomes 1,234.50, and -5 with "000" becomes -005.
    while (integer.size() < format.integer_digits)
        integer.prepend(u'0');
    if (format.grouping)
        integer = with_grouping(integer);
    return sign + integer + fraction + (format.trailing_point ? QStringLiteral(".") : QString());
}

QString scientific(double value, const simple_format& format)
{
    int exponent = 0;
    double mantissa = value;
    // Zero has no logarithm, so it keeps exponent 0 and mantissa 0.
    if (value != 0) {
        exponent = int(std::floor(std::log10(std::fabs(value))));
        mantissa = value / std::pow(10.0, exponent);
        // The mantissa may round up to 10 with the decimals shown.
        const double limit = 10.0 - 0.5 * std::pow(10.0, -std::min(format.decimals, 18));
        // With two decimals the limit is 9.995. A value of 9.996 would otherwise print as
        // 10.00E+00; here it becomes 0.9996 with exponent 1 and prints as 1.00E+01.
        if (std::fabs(mantissa) >= limit) {
            ++exponent;
            mantissa /= 10;
        }
    }
    simple_format mantissa_format = format;
    mantissa_format.grouping = false;
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < format.exponent_digits)
        digits.prepend(u'0');
    const QString sign = exponent < 0 ? QStringLiteral("-") : (format.exponent_plus ? QStringLiteral("+") : QString());
    return fixed_part(mantissa, mantissa_format) + u'E' + sign + digits;
}

}  // namespace workbook_detail

uint16_t number_format_id(const QString& format)
{
    if (format.isEmpty() || format.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return 0;
    auto& registry = workbook_detail::formats();
    const auto found = registry.ids.constFind(format);
    if (found != registry.ids.constEnd())
        return *found;
    // Ids have 16 bits. Once 65535 is taken, a new format gets 0 and its cells show the general
    // text, while formats already registered are still found above.
    if (registry.texts.size() > 0xFFFF)
        return 0;
    const auto id = uint16_t(registry.texts.size());
    registry.texts.append(format);
    registry.ids.insert(format, id);
    return id;
}

QString number_format_text(uint16_t id)
{
    const auto& registry = workbook_detail::formats();
    return id < registry.texts.size() ? registry.texts[id] : QString();
}

// Maps the built-in format numbers of spreadsheet files to their text. An id not listed gives an
// empty text, which number_format_id turns into 0.
QString builtin_number_format(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

QString number_cell_text(double value)
{
    return float_to_text_general(value, 15);
}

QString format_number(double value, const QString& format)
{
    using namespace workbook_detail;
    const simple_format parsed = parse_format(format);
    // Infinite and undefined values leave here, before the logarithm and the conversion of the
    // exponent to an integer in scientific.
    if (!parsed.valid || !std::isfinite(value))
        return number_cell_text(value);
    if (parsed.scientific)
        return scientific(value, parsed);
    // The value is scaled before rounding, so the decimals apply to the percentage: 0.256 with
    // "0.0%" gives 25.6%.
    if (parsed.percent)
        return fixed_part(value * 100, parsed) + u'%';
    return fixed_part(value, parsed);
}

namespace workbook_detail {

// The number format affects only cells of kind number. A formula shows as its own text only while
// the cell has no value; otherwise the value is shown.
QString value_text(const workbook_cell& cell, bool with_format)
{
    switch (cell.kind) {
    case value_kind::none:
        return u'=' + cell.formula;
    case value_kind::text:
    case value_kind::error:
        return cell.text;
    case value_kind::boolean:
        return cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case value_kind::number:
        return with_format && cell.format != 0 ? format_number(cell.number, number_format_text(cell.format))
                                               : number_cell_text(cell.number);
    }
    return QString();
}

}  // namespace workbook_detail

// Accepts null and gives an empty text for it, so the result of cell() can be passed in directly.
QString plain_text(const workbook_cell* cell)
{
    return cell ? workbook_detail::value_text(*cell, false) : QString();
}

QString formatted_text(const workbook_cell* cell)
{
    return cell ? workbook_detail::value_text(*cell, true) : QString();
}
