// Comma separated spectrum files: the lines written with the format dialog's widths, with the
// fixed widths of the dialog-free writer, and nothing written when the dialog is refused.
#include "foundation/modal_dialog.h"
#include "objects/formats/csv_xlsx_format.h"
#include "objects/formats/io_paras.h"
#include "objects/report_window_service.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace csv_format_test {

using namespace spectrum_file_test_support;

// Comma separated and workbook export of spectra is checked here against exact bytes and file
// listings. The expected lines come first from the function that builds the contents in memory,
// then from the fixed-width writer, then from the writer that asks a format dialog, which a
// scripted runner fills in. A refused dialog must leave an existing file alone, and a workbook
// request without a window maker must create no file. The tests write into a scratch folder owned
// by the fixture.
class csv_format : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString file(const QString& name) const { return scratch.path() + u'/' + name; }

    // googletest builds a new fixture for each test, so the folder starts empty, which the checks
    // of its whole listing rely on. QTemporaryDir deletes it with the fixture.
    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/csv-format-XXXXXX")};
};

TEST_F(csv_format, lines_of_the_writers)
{
    // The arguments after the values are width and decimals for x, then for y. Width 10 with 5
    // decimals pads 400.00000, nine characters, with one blank.
    EXPECT_EQ(csv_file_contents(400, 402, std::vector<float>{1, 0.5f, -2}, 10, 5, 10, 5),
              QByteArray(" 400.00000,   1.00000\r\n 401.00000,   0.50000\r\n 402.00000,  -2.00000\r\n"));
    // Widths too small for the number are not cut; the x positions are singles.
    EXPECT_EQ(csv_file_contents(0.1f, 0.3f, std::vector<float>{12345, NAN, 3}, 1, 1, 2, 0),
              QByteArray("0.1,12345\r\n0.2,Nan\r\n0.3, 3\r\n"));

    // The fixed widths are 12 characters with 6 decimals. x_size is set to 4 beforehand to show
    // that this writer neither uses the widths stored in the spectrum nor changes them.
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 402, {1, 0.5f, -2});
    spectrum.x_size = 4;
    export_csv_2(spectrum, file(QStringLiteral("fixed.csv")));
    EXPECT_EQ(file_bytes(file(QStringLiteral("fixed.csv"))),
              QByteArray("  400.000000,    1.000000\r\n  401.000000,    0.500000\r\n  402.000000,   -2.000000\r\n"));
    EXPECT_EQ(spectrum.x_size, 4);
    EXPECT_EQ(entries(scratch.path()), QStringList{"fixed.csv"});
}

TEST_F(csv_format, the_format_dialog)
{
    nv_generic_y_field spectrum(QStringLiteral("s"));
    fill(spectrum, 1000, 1001, {12.34567f, 0.5f});
    const QString path = file(QStringLiteral("out.csv"));
    QStringList answers{"6", "1", "7", "2"};
    // The runner captures the answers by reference, so the later change of answers[3] reaches the
    // next dialog without installing another runner.
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& format = dynamic_cast<Tio_paras_2&>(dialog);
        format.x_columnsize->setText(answers[0]);
        format.x_decimals->setText(answers[1]);
        format.columnsize->setText(answers[2]);
        format.decimals->setText(answers[3]);
        return int(QDialog::Accepted);
    });
    export_csv(spectrum, path);
    // x has width 6 with 1 decimal, so 1000.0 just fits; y has width 7 with 2 decimals, so
    // 12.34567 becomes 12.35 behind two blanks.
    EXPECT_EQ(file_bytes(path), QByteArray("1000.0,  12.35\r\n1001.0,   0.50\r\n"));
    EXPECT_EQ(spectrum.y_size, 7);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // 2.5 is no whole number of decimals, so an accepted dialog is refused just like the rejected
    // one after it. Both calls warn once, and the file keeps its old bytes.
    answers[3] = QStringLiteral("2.5");
    ASSERT_TRUE(write_file(path, "old"));
    export_csv(spectrum, path);
    install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    export_csv(spectrum, path);
    install_modal_runner(previous);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Warning: no output to file!", "Warning: no output to file!"}));
    EXPECT_EQ(file_bytes(path), QByteArray("old"));
}

TEST_F(csv_format, workbook_files_without_a_workbook_window)
{
    // The object tests run without the views subsystem, which makes the workbook windows.
    ASSERT_FALSE(make_private_report_window);
    const fresh_message_board board;
    Tgeneric_y_field spectrum;
    fill(spectrum, 400, 402, {1, 2, 3});
    EXPECT_FALSE(export_xlsx(spectrum, file(QStringLiteral("s.xlsx"))));
    EXPECT_TRUE(entries(scratch.path()).isEmpty());
    EXPECT_EQ(board.lines(), QStringList{"Error - file not exported!"});
    // Import reports the same situation by an exception instead of a message, and the values
    // filled in above must survive it.
    EXPECT_THROW(import_xlsx(spectrum, file(QStringLiteral("s.xlsx"))), std::runtime_error);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3}));
}

}  // namespace csv_format_test
