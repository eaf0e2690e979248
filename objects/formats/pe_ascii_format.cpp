/*
 * Reads the x-y lines after "#DATA" of a Perkin-Elmer text file. data_pairs collects the lines
 * that convert and reports the others on the message board; the pairs are then ordered, put on a
 * grid and handed to the spectrum. Too few pairs or a missing marker end the import before the
 * spectrum is touched.
 */
#include "objects/formats/pe_ascii_format.h"

#include "foundation/message_board.h"
#include "foundation/user_dialogs.h"
#include "objects/formats/instrument_file.h"
#include "objects/formats/data_lines.h"
#include "objects/formats/spectrum_text.h"

#include <utility>

namespace {
namespace pe_ascii_format_unit {

constexpr qsizetype fewest_points = 3;

// The text as a number, its first comma taken as the decimal point; a text that does not convert
// goes to the message board.
bool converted(QString text, float& value)
{
    // Only the first comma changes, so "1,5" reads as 1.5.
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    if (number_from_piece(text, value))
        return true;
    message_board_message(text + QStringLiteral(" could not be converted to a number."));
    return false;
}

// The pairs of the data lines after "#DATA".
xy_line_pairs data_pairs(const QStringList& lines)
{
    xy_line_pairs pairs;
    // The whole line must equal the marker; import_pe_ascii tests for it in the same way.
    const qsizetype marker = lines.indexOf(QStringLiteral("#DATA"));
    if (marker < 0)
        return pairs;
    for (qsizetype i = marker + 1; i < lines.size(); ++i) {
        const QString line = without_leading(lines[i].left(longest_data_line), u' ');
        if (line.isEmpty())
            continue;
        const qsizetype separator = first_separator(line, QStringLiteral("\t "));
        float x = 0.0f;
        float y = 0.0f;
        if (separator < 0) {
            message_board_message(line + QStringLiteral(" could not be converted to a number."));
            continue;
        }
        // Both numbers must convert before either is stored, which keeps x and y equally long.
        if (!converted(line.left(separator), x) || !converted(without_blanks(line.mid(separator + 1)), y))
            continue;
        pairs.x.push_back(x);
        pairs.y.push_back(y);
    }
    return pairs;
}

}  // namespace pe_ascii_format_unit
}  // namespace

template <class Field>
bool import_pe_ascii(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace pe_ascii_format_unit;
    const QStringList lines = file_lines(file_name);
    if (!lines.contains(QStringLiteral("#DATA"))) {
        show_message(QStringLiteral("Perkin-Elmer ASCII import: the file has no line \"#DATA\":\n\r") + file_name);
        return false;
    }
    xy_line_pairs pairs = data_pairs(lines);
    // Counts the converted pairs, not the lines.
    if (static_cast<qsizetype>(pairs.x.size()) < fewest_points) {
        show_message(QStringLiteral("Warning: not enough data points!"));
        return false;
    }
    take_grid_values(spectrum, ordered_pairs_on_grid(std::move(pairs.x), std::move(pairs.y),
                                                     pair_ordering::reversal_and_sorting));
    // Unlike the two returns above, this path has new values to repair.
    spectrum.remove_nan_data();
    return true;
}

// A further field type needs its own instantiation here.
template bool import_pe_ascii(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_pe_ascii(generic_y_field_impl<nv_generic_field>&, const QString&);
