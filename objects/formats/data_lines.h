#pragma once

// Pieces shared by the readers of plain text tables of x and y values: the line limits, the
// separator search, trimming of one character at either end, the lines of a file and the pass that
// collects the pairs a line test accepts.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How a line fared in a reader's line test.
enum class xy_line_result { accepted, rejected, no_separator };

// A data line counts with its first 255 characters; shorter than 4 it holds no pair.
inline constexpr qsizetype longest_data_line = 255;
inline constexpr qsizetype shortest_data_line = 4;
inline constexpr char16_t no_break_space = 0x00A0;

// Where the first separator of the first kind present in the text stands; -1 when none is.
qsizetype first_separator(const QString& text, const QString& kinds);

// The text without the character c repeated at its start (end).
QString without_leading(const QString& text, char16_t c);
QString without_trailing(const QString& text, char16_t c);
// Without blanks (only the blank character) at both ends.
QString without_blanks(const QString& text);

// The lines of a text file; none when it cannot be read.
QStringList file_lines(const QString& file_name);

// The pairs a line test accepted, in the order of their lines.
struct xy_line_pairs {
    std::vector<float> x;
    std::vector<float> y;
};

using xy_line_test = std::function<xy_line_result(const QString& line, float& x, float& y)>;
// Told of each line without separator.
using separator_report = std::function<void(const QString& line)>;

// Runs the test over the lines, up to the line of the wanted number of accepted pairs (all lines
// when wanted is negative); each line without separator is reported when a report is given.
xy_line_pairs collect_line_pairs(const QStringList& lines, const xy_line_test& test, const separator_report& report,
                                 qsizetype wanted);
