#include "coating_line/result_file.h"

#include "foundation/basics_extension.h"
#include "foundation/date_time_value.h"
#include "foundation/number_text.h"

namespace {
namespace result_file_unit {

const QString separator = QStringLiteral("---");
const char* const required_line_names[] = {"quality string", "time", "measuring head", "pane index"};
const char* const position_names[] = {"x", "y", "z"};

qsizetype separator_line(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); i += 2)
        if (lines[i] == separator)
            return i;
    return -1;
}

}  // namespace result_file_unit
}  // namespace

result_file_verdict parse_result_file(const QStringList& lines, result_file_content& content, QString& reason)
{
    using namespace result_file_unit;
    content = result_file_content();
    const qsizetype s = separator_line(lines);
    if (s < 0) {
        reason = QStringLiteral("no separator \"---\" after the name and value lines");
        return result_file_verdict::no_separator;
    }
    content.lines = lines;
    content.separator = s;
    const auto line = [&](qsizetype offset) -> std::optional<QString> {
        if (s + offset < lines.size())
            return lines[s + offset];
        return std::nullopt;
    };

    if (const auto text = line(1)) {
        float value = 0.0f;
        if (!number_from_string(*text, value)) {
            reason = QStringLiteral("the quality number \"") + *text + QStringLiteral("\" is no number");
            return result_file_verdict::invalid;
        }
        content.quality_number = value;
    }
    for (qsizetype k = 0; k < 4; ++k) {
        if (const auto text = line(2 + k); text && text->isEmpty()) {
            reason = QStringLiteral("the ") + QLatin1String(required_line_names[k]) + QStringLiteral(" line is empty");
            return result_file_verdict::invalid;
        }
    }
    content.quality_string = line(2);
    content.time_text = line(3);
    if (content.time_text) {
        try {
            content.time = date_time_from_string(*content.time_text);
        } catch (const conversion_error&) {
            reason = QStringLiteral("the time \"") + *content.time_text + QStringLiteral("\" is no date and time");
            return result_file_verdict::invalid;
        }
    }
    content.vn = line(4);
    content.pane_index = line(5);

    for (qsizetype i = 0; i + 1 < s; i += 2) {
        float value = 0.0f;
        if (number_from_string(lines[i + 1], value))
            content.parameters.push_back({lines[i], lines[i + 1], value});
    }
    for (int k = 0; k < 3; ++k) {
        const auto text = line(6 + k);
        if (!text)
            continue;
        content.position_text[k] = *text;
        int32_t value = 0;
        if (text->isEmpty()) {
            value = no_position;
        } else if (!integer_from_string(*text, value)) {
            value = 0;
            content.inexact_positions << QLatin1String(position_names[k]) + QStringLiteral(" = ") + *text;
        }
        content.position[k] = value;
    }
    if (const auto y = line(7)) {
        float value = 0.0f;
        content.working_y = number_from_string(*y, value) ? value : 0.0f;
    }
    if (lines.size() < s + 8)
        content.status = QStringLiteral("Error reading results");
    else if (content.quality_string == QStringLiteral("Invalid data"))
        content.status = QStringLiteral("No analysis");
    else
        content.status = QStringLiteral("OK");
    reason.clear();
    return result_file_verdict::valid;
}
