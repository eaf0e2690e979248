/*
 * Gives the readers of foreign files their common steps: checks with messages, splitting text into
 * items or pieces, and putting pairs on an even grid. A reader chooses how a missing file ends:
 * readable_lines answers false, which stops the import, while lines_or_raise throws, which
 * import_with_retries answers with another attempt.
 */
#include "objects/formats/spectrum_reading.h"

#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QFile>

#include <stdexcept>

float number_or_zero(const QString& text)
{
    float value = 0;
    number_from_string(text, value);
    return value;
}

QStringList items_of(const QString& line, QChar separator)
{
    // Empty items keep their place, so "a;;b" gives three items and the item numbers stay those of
    // the columns.
    QStringList items = line.split(separator);
    for (QString& item : items)
        item = trim_blanks_and_controls(item);
    return items;
}

bool file_opens(const QString& file_name)
{
    QFile file(file_name);
    if (file.open(QIODevice::ReadOnly))
        return true;
    show_message(QStringLiteral("File could not be opened: ") + file_name);
    return false;
}

void report_empty_file(const QString& format, const QString& file_name)
{
    show_message(format + QStringLiteral(" import: the file is empty!\n\r") + file_name);
}

void report_cut_file(const QString& format, const QString& file_name)
{
    show_message(format + QStringLiteral(" import: the file ends before its data is complete!\n\r") + file_name);
}

bool readable_lines(const QString& file_name, QStringList& lines)
{
    return file_opens(file_name) && load_string_list(file_name, lines);
}

QStringList lines_or_raise(const QString& file_name)
{
    QStringList lines;
    if (!load_string_list(file_name, lines))
        throw std::runtime_error(("File could not be opened: " + file_name).toStdString());
    return lines;
}

// As a double, a huge announced count can be compared before it is narrowed to an integer. 100000
// passes, 100001 does not, and NaN fails the comparison and is refused.
bool announced_points_fit(double points)
{
    if (points <= announced_point_limit)
        return true;
    show_message(QStringLiteral("Number of data points>%1. No data imported!").arg(announced_point_limit));
    return false;
}

std::optional<QString> line_tokens::next()
{
    const auto separator = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (line_ < lines_.size()) {
        const QString& text = lines_[line_];
        while (column_ < text.size() && separator(text[column_]))
            ++column_;
        if (column_ < text.size()) {
            const qsizetype start = column_;
            while (column_ < text.size() && !separator(text[column_]))
                ++column_;
            // column_ stays on the separator behind the piece, so line() still gives this piece's
            // line until the next call.
            return text.mid(start, column_ - start);
        }
        next_line();
    }
    return std::nullopt;
}

std::optional<float> line_tokens::next_number()
{
    float value = 0;
    const std::optional<QString> piece = next();
    // A piece that is no number is used up all the same; the next call goes on behind it.
    if (!piece || !number_from_string(*piece, value))
        return std::nullopt;
    return value;
}

void line_tokens::next_line()
{
    ++line_;
    column_ = 0;
}

grid_values ordered_pairs_on_grid(std::vector<float> x, std::vector<float> y, pair_ordering ordering)
{
    grid_values read;
    // Ordering comes first because the grid's ends are taken from front and back: ordered x of 1,
    // 2 and 4 give grid points at 1, 2.5 and 4.
    order_pairs(x, y, ordering);
    if (!x.empty()) {
        read.min = x.front();
        read.max = x.back();
    }
    read.values = pairs_on_grid(x, y, read.min, read.max, static_cast<int32_t>(x.size()));
    return read;
}
