/*
 * Takes text lines apart into numbered items and rewrites separators, blanks and number formats.
 * The public item functions choose a separator and hand the work to one of two splitters:
 * separated_item moves a start position from separator to separator, while blank_separated_item
 * cuts the first item off a trimmed text again and again. The counting functions share one helper
 * in the same way. Functions that return a text leave their argument as it was; the two number
 * format functions change theirs in place and depend on windows_decimalseparator.
 */
#include "foundation/text_items.h"

#include "foundation/number_text.h"

namespace text_items_detail {

QString without(QString text, QChar c)
{
    return text.remove(c);
}

// Item n of a text cut at every occurrence of separator; empty items count.
QString separated_item(const QString& text, const QString& separator, int32_t n)
{
    // An empty separator would be found at the start position each time without moving it on, so
    // this case is settled before the search.
    if (separator.isEmpty())
        return n <= 1 ? trim_blanks_and_controls(text) : QString();
    qsizetype begin = 0;
    // Passes n - 1 separators, so n <= 1 stays at the start. For "a,,b" and n = 3 the start moves
    // from 0 to 2 to 3, which gives "b"; n = 2 gives the empty item between the commas.
    for (int32_t i = 1; i < n; ++i) {
        const qsizetype found = text.indexOf(separator, begin);
        if (found < 0)
            return {};
        begin = found + separator.size();
    }
    // Without a further separator the length is -1, which makes mid() take everything up to the
    // end.
    const qsizetype end = text.indexOf(separator, begin);
    return trim_blanks_and_controls(text.mid(begin, end < 0 ? -1 : end - begin));
}

// Where the first item of a trimmed text ends: at the first blank, or (when tabs_too and the text
// holds no blank) at the first tab; -1 when the whole text is one item.
qsizetype blank_item_end(const QString& text, bool tabs_too)
{
    // A blank wins over a tab even when the tab comes first: "a\tb c" gives "a\tb" and then "c".
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0 || !tabs_too)
        return blank;
    return text.indexOf(QLatin1Char('\t'));
}

QString blank_separated_item(const QString& text, int32_t n, bool tabs_too)
{
    // Without this trim, a leading blank would produce an empty first item.
    QString rest = trim_blanks_and_controls(text);
    for (int32_t i = 1; i < n; ++i) {
        const qsizetype end = blank_item_end(rest, tabs_too);
        if (end < 0)
            return {};
        // Trimming the rest after each cut makes a run of blanks act as one: "a   b" leaves "  b"
        // after the cut and then "b".
        rest = trim_blanks_and_controls(rest.mid(end + 1));
    }
    const qsizetype end = blank_item_end(rest, tabs_too);
    // The item itself may end in a tab that stood before the blank, as in "a\t b", so it is
    // trimmed as well.
    return end < 0 ? rest : trim_blanks_and_controls(rest.left(end));
}

int32_t occurrences(const QString& text, QChar c)
{
    return static_cast<int32_t>(text.count(c));
}

}  // namespace text_items_detail

QString replace_comma_by_point(const QString& text)
{
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString replace_commas_by_periods(const QString& text)
{
    return replace_comma_by_point(text);
}

void change_number_format_us_to_local(QString& text)
{
    // Other texts stay as they are, so the point in a file name is not touched.
    if (!text_has_number_syntax(text))
        return;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text[point] = windows_decimalseparator;
}

void change_number_format_local_to_us(QString& text)
{
    const qsizetype separator = text.indexOf(windows_decimalseparator);
    if (separator < 0)
        return;
    // The change is tried on a copy, because the syntax check needs the form with the point. With
    // a comma as separator "1,5" becomes "1.5", while "a,b" stays.
    QString changed = text;
    changed[separator] = QLatin1Char('.');
    if (text_has_number_syntax(changed))
        text = changed;
}

QString remove_commas(const QString& text)
{
    return text_items_detail::without(text, QLatin1Char(','));
}

QString remove_double_blanks(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Compares with the last character kept, so one pass is enough. A run at the start or end
        // leaves one blank, and tabs are not reduced.
        if (c == QLatin1Char(' ') && result.endsWith(QLatin1Char(' ')))
            continue;
        result += c;
    }
    return result;
}

QString replace_blanks_by_underscores(const QString& text)
{
    return QString(text).replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString strip_carriage_returns(const QString& text)
{
    return text_items_detail::without(text, QChar(10));
}

QString strip_line_feeds(const QString& text)
{
    return text_items_detail::without(text, QChar(13));
}

QString strip_curly_brackets(const QString& text)
{
    return text_items_detail::without(text_items_detail::without(text, QLatin1Char('{')), QLatin1Char('}'));
}

QString json_string_to_text(const QString& text)
{
    // Shorter texts have no two characters to drop, and a negative length would make mid() return
    // the rest. The characters dropped are not checked: "abc" gives "b".
    return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
}

bool yesno(const QString& text)
{
    const QString lower = text.toLower();
    // A match inside a longer text counts too, so "10" and "eyes" both give true.
    return lower.contains(QLatin1String("yes")) || lower.contains(QLatin1String("ja"))
           || lower.contains(QLatin1Char('1'));
}

QString item_from_string_comma(const QString& text, int32_t n)
{
    return text_items_detail::separated_item(text, QStringLiteral(","), n);
}

QString item_from_string_semicolon(const QString& text, int32_t n)
{
    return text_items_detail::separated_item(text, QStringLiteral(";"), n);
}

QString item_from_string_slash(const QString& text, int32_t n)
{
    return text_items_detail::separated_item(text, QStringLiteral("/"), n);
}

QString item_from_string_tab(const QString& text, int32_t n)
{
    return text_items_detail::separated_item(text, QStringLiteral("\t"), n);
}

QString item_from_string_user_separator(const QString& text, const QString& separator, int32_t n)
{
    return text_items_detail::separated_item(text, separator, n);
}

QString item_from_string_blank(const QString& text, int32_t n)
{
    // Tabs do not separate here: "a\tb" is one item, whereas item_from_string gives two.
    return text_items_detail::blank_separated_item(text, n, false);
}

QString item_from_string(const QString& text, int32_t n)
{
    return text_items_detail::blank_separated_item(text, n, true);
}

QString remaining_string_after_comma(const QString& text, int32_t n)
{
    if (n <= 0)
        return {};
    // Starting at -1 makes the first search begin at 0. For "a,b,c" and n = 2 the position goes to
    // 1 and then 3, which leaves "c". The result is not trimmed.
    qsizetype position = -1;
    for (int32_t i = 0; i < n; ++i) {
        position = text.indexOf(QLatin1Char(','), position + 1);
        if (position < 0)
            return {};
    }
    return text.mid(position + 1);
}

int32_t number_of_tabs(const QString& text)
{
    return text_items_detail::occurrences(text, QLatin1Char('\t'));
}

int32_t number_of_commas(const QString& text)
{
    return text_items_detail::occurrences(text, QLatin1Char(','));
}

int32_t number_of_slashes(const QString& text)
{
    return text_items_detail::occurrences(text, QLatin1Char('/'));
}

int32_t number_of_blanks(const QString& text)
{
    // Counts single blanks, not runs, so "a  b" gives 2 although the blank splitters see two items
    // with one gap.
    return text_items_detail::occurrences(text, QLatin1Char(' '));
}

int32_t number_of_semicolons(const QString& text)
{
    return text_items_detail::occurrences(text, QLatin1Char(';'));
}

QString object_from_function_string(const QString& text)
{
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    return open < 0 ? QString() : trim_blanks_and_controls(text.left(open));
}

QString argument_from_function_string(const QString& text)
{
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    // Searching from the last "(" finds the bracket that closes the innermost call:
    // "scale(spectrum(1))" gives "1".
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    if (close < 0)
        return {};
    return trim_blanks_and_controls(text.mid(open + 1, close - open - 1));
}
