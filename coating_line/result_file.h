#pragma once

// The result text file an analysis program writes for every analysed measurement: name and value
// lines of the parameters, the separator "---" on an even line, then quality number, quality
// string, time, measuring head, pane index and the x, y and z positions, one per line. The whole
// file is parsed and checked here before anything of it is filed, so that a record is either
// filed complete or not at all.

#include "coating_line/product_folders.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

struct result_file_content {
    // The file's lines as read, and the index of the separator line among them.
    QStringList lines;
    qsizetype separator = -1;
    struct parameter_value {
        QString name;
        QString value_text;
        float value = 0.0f;
    };
    // Pairs before the separator whose value converts to a number, in file order.
    std::vector<parameter_value> parameters;
    // Each field is there exactly when its line is.
    std::optional<float> quality_number;
    std::optional<QString> quality_string;
    std::optional<QString> time_text;
    std::optional<double> time;
    std::optional<QString> vn;
    std::optional<QString> pane_index;
    // The line texts as they stand and the positions stored for them: no_position for an empty
    // line, 0 for a text that is no integer.
    std::optional<QString> position_text[3];
    std::optional<int32_t> position[3];
    // The y line as a decimal number (0 when it is none); absent when there is no y line.
    std::optional<float> working_y;
    // "Error reading results", "No analysis" or "OK".
    QString status;
    // The position texts that are not empty and no integer, stored as 0.
    QStringList inexact_positions;
};

enum class result_file_verdict { valid, invalid, no_separator };

// Parses the lines of a result file. valid fills content; otherwise reason says what is wrong
// (a quality number that is no number, an empty quality string, time, measuring head or pane
// index, a time that is no date-time, or no separator on an even line).
result_file_verdict parse_result_file(const QStringList& lines, result_file_content& content, QString& reason);
