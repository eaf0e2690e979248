#pragma once

// What the readers of other programs' spectrum files share: the check that a file opens, the
// lines of a file for the readers that raise, the refusal of point counts beyond the grid's limit,
// pairs put onto a grid of their own number of points, and the values taken into the spectrum in
// one step, so that a file refused halfway leaves the spectrum as it was.

#include "objects/fields/generic_y_field.h"
#include "objects/formats/xy_resampling.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

inline const QString not_enough_points_message = QStringLiteral("Warning: not enough data points!");
// Where users send the files a reader did not understand.
inline const QString support_address = QStringLiteral("support@tovra.example");

// The most points a file may announce.
inline constexpr int32_t announced_point_limit = large_resampling_limit;

// The text as a number (number_text.h); 0 when it is none.
float number_or_zero(const QString& text);

// Every item of the line, trimmed: element n - 1 is item n of item_from_string_comma,
// item_from_string_semicolon or item_from_string_tab (text_items.h) for that separator.
QStringList items_of(const QString& line, QChar separator);

// True when the file opens for reading; otherwise "File could not be opened: " and its name.
bool file_opens(const QString& file_name);

// A file that holds nothing, or that ends before the data its own fields announce, is no passing
// fault of the disc: the reader shows the format, what is wrong and the file's name, and answers
// false at once.
void report_empty_file(const QString& format, const QString& file_name);
void report_cut_file(const QString& format, const QString& file_name);

// The lines of a text file (string_list_file.h); false after the message of file_opens when it
// does not open.
bool readable_lines(const QString& file_name, QStringList& lines);

// The lines of a text file (string_list_file.h); a file that does not open raises
// std::runtime_error, for the retrying import.
QStringList lines_or_raise(const QString& file_name);

// True when a point count a file announces is at most announced_point_limit; otherwise the
// message "Number of data points>100000. No data imported!".
bool announced_points_fit(double points);

// The pieces of text lines separated by blanks, tabs and line ends, read one after the other the
// way numbers are read from a text file.
class line_tokens {
public:
    line_tokens(const QStringList& lines, qsizetype first_line) : lines_(lines), line_(first_line) {}

    // The next piece; nothing at the end of the lines.
    std::optional<QString> next();
    // The next piece as a number; nothing at the end of the lines or when it is not a number.
    std::optional<float> next_number();
    // Passes the rest of the current line.
    void next_line();
    // The index of the current line.
    qsizetype line() const { return line_; }

private:
    const QStringList& lines_;
    qsizetype line_;
    qsizetype column_ = 0;
};

// Values on an equidistant grid, not yet taken into a spectrum.
struct grid_values {
    float min = 0;
    float max = 0;
    std::vector<float> values;
};

// The pairs ordered, then as many grid points as pairs from the first to the last x.
grid_values ordered_pairs_on_grid(std::vector<float> x, std::vector<float> y, pair_ordering ordering);

// The grid and its values become the spectrum's.
template <class Field>
void take_grid_values(generic_y_field_impl<Field>& spectrum, grid_values&& read)
{
    spectrum.min = read.min;
    spectrum.max = read.max;
    spectrum.change_no_points(static_cast<int32_t>(read.values.size()));
    spectrum.y_data = std::move(read.values);
}
