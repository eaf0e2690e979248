/*
 * Checks how the fit parameter list writes its values as alternating name and value lines and
 * reads them back. The first test feeds text and string lists to the import, the second looks at
 * the exported text, and the third goes through files, ending with the menu commands and their
 * scripted dialogs. Within a test the parameters keep their values from one import to the next, so
 * later expectations depend on earlier steps.
 */
#include "fitting/fit_parameter_list.h"

#include "fitting/tests/fitting_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace fit_parameter_values_test {

using namespace fitting_test_support;

class FitParameterValuesTest : public fitting_test {
protected:
    // The parameter is bound to no target. The list holds pointers, so the returned reference
    // stays usable while more parameters are added.
    fit_parameter& named(const QString& name, float value)
    {
        fit_parameter& fp = add(target_unbound, -1, -1, -1);
        fp.short_name = name;
        fp.best_value = value;
        return fp;
    }
    // Reads without text translation, so line ends and encoded characters can be compared byte by
    // byte. A file that cannot be opened gives an empty array.
    static QByteArray file_bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FitParameterValuesTest, import_matches_names_exactly_and_takes_whole_numbers_only)
{
    fit_parameter& upper = named(QStringLiteral("Thickness"), 1.0f);
    fit_parameter& lower = named(QStringLiteral("thickness"), 2.0f);
    fit_parameter& other = named(QStringLiteral("Index"), 3.0f);
    fit_parameter& last_name = named(QStringLiteral("Last"), 4.0f);
    fits.fpv_import_from_text(QStringLiteral("Thickness\r\n123.5\r\n"));
    EXPECT_EQ(std::pair(upper.best_value, lower.best_value), std::pair(123.5f, 2.0f));

    // Unknown lines are skipped; "1,5" does not convert, "1.5e-3" does; a value line that is a
    // name takes the line after it; the last line is never a name.
    struct import {
        const char* text;
        float upper;
        float index;
        float last;
    };
    // Rows run in order on the same parameters. In row 2 "Thickness" fails as the value of Index
    // and is then read as a name, taking 7. Row 3 separates lines by a bare CR and leaves
    // Thickness at that 7. In row 4 the leading blank of " 10" is accepted, but "11 " with its
    // trailing blank is not, so Thickness stays 7.
    const import imports[] = {
        {"header\nIndex\n1,5\nThickness\n1.5e-3\n", 0.0015f, 3.0f, 4.0f},
        {"Index\nThickness\n7\n", 7.0f, 3.0f, 4.0f},
        {"Index\r8\rIndex\r9\rLast", 7.0f, 9.0f, 4.0f},
        {"Index\n 10\nThickness\n11 \n", 7.0f, 10.0f, 4.0f},
    };
    for (const import& i : imports) {
        fits.fpv_import_from_text(QString::fromLatin1(i.text));
        EXPECT_EQ(std::tuple(upper.best_value, other.best_value, last_name.best_value),
                  std::tuple(i.upper, i.index, i.last))
            << i.text;
    }
    // A name without a following value line changes nothing; 7 is left from the table.
    fits.fpv_import_from_stringlist({QStringLiteral("Thickness")});
    EXPECT_EQ(upper.best_value, 7.0f);

    // The value is stored as it stands and sent to the target, whatever the factor.
    fit_parameter& master = add(target_master, 0, -1, 1);
    master.factor = 1000.0f;
    fits.fpv_import_from_stringlist({QStringLiteral("A"), QStringLiteral("0.25")});
    EXPECT_EQ(master.best_value, 0.25f);
    EXPECT_EQ(masters.items[0]->the_value, 0.25f);
}

TEST_F(FitParameterValuesTest, export_writes_fifteen_digits_of_the_displayed_single)
{
    named(QStringLiteral("a"), 0.1f);
    // Export writes factor times value, here 2 x 1e-20, while import stores the number unscaled,
    // so a round trip keeps the value only for factor 1.
    named(QStringLiteral("b"), 1e-20f).factor = 2.0f;
    named(QStringLiteral("c"), 123456.0f);
    QStringList lines;
    fits.fpv_export_to_stringlist(lines);
    EXPECT_EQ(lines, (QStringList{"a", "0.100000001490116", "b", "1.99999993653105E-20", "c", "123456"}));
    EXPECT_EQ(fits.fpv_as_text(),
              QStringLiteral("a\r\n0.100000001490116\r\nb\r\n1.99999993653105E-20\r\nc\r\n123456\r\n"));
}

TEST_F(FitParameterValuesTest, files_round_trip_in_the_single_byte_set_and_honour_byte_order_marks)
{
    // 3.4e38 lies just below the largest single and 1e-38 is subnormal, so both ends of the range
    // must survive the decimal text.
    const float values[] = {0.1f, 1.0f / 3.0f, -7.25e-9f, 3.4e38f, 1e-38f, 123.456f, 0.0f};
    std::vector<fit_parameter*> made;
    for (size_t k = 0; k < std::size(values); ++k)
        made.push_back(&named(QStringLiteral("p%1 é").arg(k), values[k]));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("values.fpv"));
    ASSERT_TRUE(fits.fpv_export(path));
    const QByteArray bytes = file_bytes(path);
    // é is the single byte E9 here; UTF-8 would need two.
    EXPECT_TRUE(bytes.startsWith("p0 \xe9\r\n0.100000001490116\r\np1 \xe9\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // 42 is none of the stored values, so a parameter the import missed would show.
    for (fit_parameter* fp : made)
        fp->best_value = 42.0f;
    EXPECT_TRUE(fits.fpv_import(path));
    // One refresh serves all seven values.
    EXPECT_EQ(std::pair(boss.data_updates, boss.plot_updates), std::pair(1, 1));
    for (size_t k = 0; k < std::size(values); ++k)
        EXPECT_EQ(made[k]->best_value, values[k]) << k;

    // A UTF-16 file with its byte-order mark.
    QFile utf16(folder.filePath(QStringLiteral("values.txt")));
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("p0 é\r\n2.5\r\n");
    utf16.write("\xff\xfe", 2);
    // utf16() gives host byte order, which matches the FF FE mark on a little-endian machine; each
    // code unit takes two bytes.
    utf16.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Closing flushes the text before the import opens the file.
    utf16.close();
    EXPECT_TRUE(fits.fpv_import(utf16.fileName()));
    EXPECT_EQ(made[0]->best_value, 2.5f);

    // Files the system refuses are reported; nothing changes.
    EXPECT_FALSE(fits.fpv_import(folder.filePath(QStringLiteral("missing.fpv"))));
    EXPECT_FALSE(fits.fpv_export(folder.filePath(QStringLiteral("no/such/folder/x.fpv"))));
    // One message per refused call.
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
    EXPECT_EQ(made[0]->best_value, 2.5f);

    // The menu commands: the save dialog adds the extension; a cancelled dialog does nothing.
    scripted_dialogs().queue_file(folder.filePath(QStringLiteral("chosen")));
    fits.export_values_to_fpv_file();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("chosen.fpv"))));
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Save configuration to"));
    // Differs from the 2.5 just exported, so the cancelled load and the real one can be told
    // apart.
    made[0]->best_value = 0.0f;
    scripted_dialogs().queue_cancel();
    fits.import_values_from_fpv_file();
    EXPECT_EQ(made[0]->best_value, 0.0f);
    scripted_dialogs().queue_file(folder.filePath(QStringLiteral("chosen.fpv")));
    fits.import_values_from_fpv_file();
    EXPECT_EQ(made[0]->best_value, 2.5f);
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Load configuration from"));
}

}  // namespace fit_parameter_values_test
