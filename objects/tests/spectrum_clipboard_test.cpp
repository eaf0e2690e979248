// The clipboard text block of spectra: the lines written, pasted back through the real clipboard,
// and the blocks that are refused.
#include "objects/fields/spectrum_clipboard.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace spectrum_clipboard_test {

using namespace spectrum_file_test_support;

// Writes from the older model and pastes into the newer one, so both have to agree on the same
// text block.
TEST(spectrum_clipboard, a_block_written_and_pasted_back)
{
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 402.5f, {1.5f, -0.25f, 12345.678f}, spec_unit_type::micron);
    data_to_clipboard(spectrum);
    const QString text = QGuiApplication::clipboard()->text();
    // The CR LF behind the last value leaves an empty piece after the split, which is why the
    // joined text below ends in a separator.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // 15 lines, each ended by CR LF.
    EXPECT_EQ(lines.join(u'|').toStdString(),
              "KELDO data|x-min| 4.000E+0002|x-max| 4.025E+0002|Number of points|3|Spectral unit|micron|"
              "Number of data columns|1|Data| 1.500E+0000|-2.500E-0001| 1.235E+0004|");

    nv_generic_y_field again(QStringLiteral("again"));
    // Range, point count, values and unit all differ from the written spectrum, so whatever
    // matches afterwards must have come from the text.
    fill(again, 1, 2, {7, 8}, spec_unit_type::nanometer);
    ASSERT_TRUE(data_from_clipboard(again));
    EXPECT_EQ(again.min, spectrum.min);
    EXPECT_EQ(again.max, spectrum.max);
    EXPECT_EQ(again.no_points, 3);
    EXPECT_EQ(again.spectral_unit, spec_unit_type::micron);
    // The text keeps four significant digits: 12345.678 is written as 1.235E+0004 and comes back
    // as 12350, while 1.5 and -0.25 survive unchanged.
    EXPECT_EQ(again.y_data, (std::vector<float>{1.5f, -0.25f, 12350}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(spectrum_clipboard, blocks_refused_or_taken)
{
    // Builds a block with x-max fixed at 3. No line end follows the last value, so the cases taken
    // also show that a final line end is not needed.
    const auto block = [](const QString& head, const QString& x_min, const QString& count, const QString& unit,
                          const QStringList& values) {
        return QStringList{head, "x-min", x_min, "x-max", "3", "Number of points", count, "Spectral unit", unit,
                           "Number of data columns", "1", "Data"}
                   .join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n") + values.join(QStringLiteral("\r\n"));
    };
    // The messages are those expected on the dialogs. A refusal may be silent: of the refused
    // cases, the unreadable x-min alone is reported, with the offending text on a second line.
    struct paste_case {
        const char* what;
        QString text;
        bool taken;
        QStringList messages;
    };
    const std::vector<paste_case> cases = {
        {"\"cm\" names no unit", block("KELDO data", "1", "3", "cm", {"4", "5", "6"}), true, {}},
        {"lines ended by LF alone", block("KELDO data", "1", "3", "nm", {"4", "5", "6"}).replace("\r\n", "\n"), true,
         {}},
        {"lines ended by CR alone", block("KELDO data", "1", "3", "nm", {"4", "5", "6"}).replace("\r\n", "\r"), true,
         {}},
        {"a trailing blank behind the head", block("KELDO data ", "1", "3", "nm", {"4", "5", "6"}), false, {}},
        {"a foreign text", QStringLiteral("400 1\r\n401 2\r\n"), false, {}},
        {"x-min is no number", block("KELDO data", "one", "3", "nm", {"4", "5", "6"}), false,
         {"Problem reading a number from this string:\none"}},
        {"the count is no integer", block("KELDO data", "1", "3.0", "nm", {"4", "5", "6"}), false, {}},
        {"a count of 0", block("KELDO data", "1", "0", "nm", {}), false, {}},
        {"a negative count", block("KELDO data", "1", "-2", "nm", {"4"}), false, {}},
        {"fewer value lines than the count", block("KELDO data", "1", "4", "nm", {"4", "5", "6"}), false, {}},
        {"a value that is no number", block("KELDO data", "1", "3", "nm", {"4", "x", "6"}), false, {}},
        {"a block cut after its head", QStringLiteral("KELDO data\r\nx-min\r\n1"), false, {}},
    };
    for (const paste_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case reported, so that the message list compared below belongs
        // to this case alone.
        scripted_dialogs().clear();
        Tgeneric_y_field spectrum;
        // The starting state shares neither range, count nor unit with the blocks. A refused paste
        // must leave it untouched, even when the fault sits in the last lines, as with the value
        // "x", after the range has already been read.
        fill(spectrum, 10, 20, {7, 8}, spec_unit_type::electronvolt);
        EXPECT_EQ(spectrum_from_clipboard_text(spectrum, c.text), c.taken);
        EXPECT_EQ(scripted_dialogs().messages(), c.messages);
        if (c.taken) {
            EXPECT_EQ(spectrum.y_data, (std::vector<float>{4, 5, 6}));
            EXPECT_EQ(spectrum.min, 1);
            EXPECT_EQ(spectrum.max, 3);
        } else {
            EXPECT_EQ(spectrum.y_data, (std::vector<float>{7, 8}));
            EXPECT_EQ(spectrum.min, 10);
            EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::electronvolt);
        }
    }
    // The loop does not look at the unit of the blocks it takes. An unknown unit text does not
    // refuse the block; it gives the unit none.
    Tgeneric_y_field spectrum;
    spectrum_from_clipboard_text(spectrum, block("KELDO data", "1", "3", "cm", {"4", "5", "6"}));
    EXPECT_EQ(spectrum.spectral_unit, spec_unit_type::none);
}

}  // namespace spectrum_clipboard_test
