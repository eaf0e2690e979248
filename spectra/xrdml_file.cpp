/*
 * Extracts an omega scan from the text of an XRDML file: start and end position and the counts,
 * scaled so that the largest is 1. Reading a file decodes it as UTF-8 and passes it to the text
 * function, which cuts out one section by plain text search and takes the values from between
 * their tags. Every failure gives an empty result; a message appears only for a file that cannot
 * be opened and for a scan without a positive count.
 */
#include "spectra/xrdml_file.h"

#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QFile>

#include <algorithm>

namespace {
namespace xrdml_file_unit {

// The text between the first opening tag and the first closing tag after it; nothing without both.
std::optional<QStringView> between(QStringView text, QStringView opening, QStringView closing)
{
    const qsizetype start = text.indexOf(opening);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + opening.size();
    const qsizetype end = text.indexOf(closing, from);
    if (end < 0)
        return std::nullopt;
    // The result is a view into the given text and is valid only as long as that text exists.
    return text.mid(from, end - from);
}

}  // namespace xrdml_file_unit
}  // namespace

std::optional<xrdml_scan> xrdml_scan_of_text(const QString& text)
{
    using xrdml_file_unit::between;
    const qsizetype section_start = text.indexOf(QStringLiteral("<positions axis=\"Omega\""));
    if (section_start < 0)
        return std::nullopt;
    const qsizetype section_end = text.indexOf(QStringLiteral("</dataPoints>"), section_start);
    if (section_end < 0)
        return std::nullopt;
    // The tags are searched only inside this section, so the same tags of another scan cannot be
    // picked up.
    const QStringView section = QStringView(text).mid(section_start, section_end - section_start);
    const std::optional<QStringView> start = between(section, u"<startPosition>", u"</startPosition>");
    const std::optional<QStringView> end = between(section, u"<endPosition>", u"</endPosition>");
    const std::optional<QStringView> counts = between(section, u"<intensities unit=\"counts\">", u"</intensities>");
    xrdml_scan scan;
    // The missing tags are tested first, since the numbers are read through the optionals.
    if (!start || !end || !counts || !number_from_string(start->toString(), scan.start) ||
        !number_from_string(end->toString(), scan.end))
        return std::nullopt;
    int32_t largest = 0;
    std::vector<int32_t> intensities;
    for (const QStringView item : counts->split(u' ')) {
        int32_t value = 0;
        if (!integer_from_string(item.toString(), value))
            return std::nullopt;
        intensities.push_back(value);
        largest = std::max(largest, value);
    }
    // The largest value starts at 0, so counts that are all 0 or below end here, before the
    // division.
    if (largest == 0) {
        show_message(QStringLiteral("Error: The xrdml file holds no intensity above 0 - nothing imported!"));
        return std::nullopt;
    }
    scan.values.reserve(intensities.size());
    for (const int32_t value : intensities)
        scan.values.push_back(static_cast<float>(static_cast<double>(value) / largest));
    return scan;
}

std::optional<xrdml_scan> read_xrdml_file(const QString& file_name)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        show_message(QStringLiteral("File could not be opened: ") + file_name);
        return std::nullopt;
    }
    return xrdml_scan_of_text(QString::fromUtf8(file.readAll()));
}
