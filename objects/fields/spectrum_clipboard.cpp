/*
 * Turns a spectrum into a block of text lines and back, and connects both directions with the
 * clipboard. Writer and reader share only the layout: fixed line positions for range, count and
 * unit, followed by one value per line. The reader parses everything into local variables first
 * and changes the spectrum only when every line has been accepted. The text functions do not need
 * a clipboard and can be used alone.
 */
#include "objects/fields/spectrum_clipboard.h"

#include "foundation/number_text.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {
namespace spectrum_clipboard_unit {

const QString block_head = QStringLiteral("KELDO data");
const QString line_end = QStringLiteral("\r\n");
// Counts the head lines, indices 0 to 11. The reader finds minimum, maximum, count and unit at
// indices 2, 4, 6 and 8, so any change to the list in spectrum_clipboard_text has to be followed
// here and there.
constexpr qsizetype first_value_line = 12;

QString number_text(float value)
{
    return single_to_string(value, 12, -1);
}

}  // namespace spectrum_clipboard_unit
}  // namespace

template <class Field>
QString spectrum_clipboard_text(const generic_y_field_impl<Field>& spectrum)
{
    using namespace spectrum_clipboard_unit;
    QStringList lines{block_head,
                      QStringLiteral("x-min"),
                      number_text(spectrum.min),
                      QStringLiteral("x-max"),
                      number_text(spectrum.max),
                      QStringLiteral("Number of points"),
                      QString::number(spectrum.no_points),
                      QStringLiteral("Spectral unit"),
                      unitstring_from_unit(spectrum.spectral_unit),
                      QStringLiteral("Number of data columns"),
                      QStringLiteral("1"),
                      QStringLiteral("Data")};
    for (int32_t i = 0; i < spectrum.no_points && i < static_cast<int32_t>(spectrum.y_data.size()); ++i)
        lines.append(number_text(spectrum.yval(i)));
    return lines.join(line_end) + line_end;
}

template <class Field>
bool spectrum_from_clipboard_text(generic_y_field_impl<Field>& spectrum, const QString& text)
{
    using namespace spectrum_clipboard_unit;
    // Lines end in CR LF, CR or LF, as other programs write them.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.isEmpty() || lines.front() != block_head)
        return false;
    // Fills a short text up with empty lines so that the fixed indices below exist.
    while (lines.size() < first_value_line)
        lines.append(QString());
    float new_min = 0;
    float new_max = 0;
    int32_t count = 0;
    bool failed = false;
    if (!number_from_string(lines[2], new_min)) {
        show_message(QStringLiteral("Problem reading a number from this string:\n") + lines[2]);
        failed = true;
    }
    // The call stands to the left of ||, so it runs even when an earlier line has failed. Only the
    // minimum reports its failure in a message.
    failed = !number_from_string(lines[4], new_max) || failed;
    failed = !integer_from_string(lines[6], count) || failed;
    const spec_unit_type unit = unit_from_string(lines[8]);
    // More lines than needed are accepted, because the final line end adds an empty one: a block
    // with 3 values needs 15 lines and splits into 16.
    if (failed || count < 1 || lines.size() < first_value_line + count)
        return false;
    // Collected apart from the spectrum, so that a bad value halfway through leaves the old range
    // and values in place.
    std::vector<float> values(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (!number_from_string(lines[first_value_line + i], values[static_cast<size_t>(i)]))
            return false;
    spectrum.set_range(new_min, new_max, count, unit);
    spectrum.y_data = std::move(values);
    return true;
}

template <class Field>
void data_to_clipboard(const generic_y_field_impl<Field>& spectrum)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(spectrum_clipboard_text(spectrum));
}

// False covers a missing clipboard as well as a text that is not a usable block.
template <class Field>
bool data_from_clipboard(generic_y_field_impl<Field>& spectrum)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && spectrum_from_clipboard_text(spectrum, clipboard->text());
}

// Other sources can link only to the field types listed here, since the template bodies are in
// this source file.
template QString spectrum_clipboard_text(const generic_y_field_impl<Tgeneric_field>&);
template QString spectrum_clipboard_text(const generic_y_field_impl<nv_generic_field>&);
template bool spectrum_from_clipboard_text(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool spectrum_from_clipboard_text(generic_y_field_impl<nv_generic_field>&, const QString&);
template void data_to_clipboard(const generic_y_field_impl<Tgeneric_field>&);
template void data_to_clipboard(const generic_y_field_impl<nv_generic_field>&);
template bool data_from_clipboard(generic_y_field_impl<Tgeneric_field>&);
template bool data_from_clipboard(generic_y_field_impl<nv_generic_field>&);
