/*
 * Small text helpers for the table readers, and one loop that runs a caller's line test over the
 * lines and gathers the accepted x and y values in step.
 */
#include "objects/formats/data_lines.h"

#include "foundation/string_list_file.h"

qsizetype first_separator(const QString& text, const QString& kinds)
{
    // The order of kinds outranks the place in the text: for "1 2,3" and the kinds comma, blank
    // the result is 3, not 1.
    for (const QChar kind : kinds)
        if (const qsizetype at = text.indexOf(kind); at >= 0)
            return at;
    return -1;
}

QString without_leading(const QString& text, char16_t c)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == c)
        ++start;
    return text.mid(start);
}

QString without_trailing(const QString& text, char16_t c)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == c)
        --end;
    return text.left(end);
}

QString without_blanks(const QString& text)
{
    return without_trailing(without_leading(text, u' '), u' ');
}

QStringList file_lines(const QString& file_name)
{
    QStringList lines;
    load_string_list(file_name, lines);
    return lines;
}

xy_line_pairs collect_line_pairs(const QStringList& lines, const xy_line_test& test, const separator_report& report,
                                 qsizetype wanted)
{
    xy_line_pairs found;
    for (const QString& line : lines) {
        // Tested before the line is, so a wanted count of 0 takes nothing and lines after the last
        // wanted pair are neither tested nor reported.
        if (wanted >= 0 && static_cast<qsizetype>(found.x.size()) >= wanted)
            break;
        float x = 0.0f;
        float y = 0.0f;
        const xy_line_result result = test(line, x, y);
        if (result == xy_line_result::no_separator && report)
            report(line);
        if (result != xy_line_result::accepted)
            continue;
        found.x.push_back(x);
        found.y.push_back(y);
    }
    return found;
}
