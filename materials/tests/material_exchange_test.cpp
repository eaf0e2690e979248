#include "materials/material_exchange.h"

#include "foundation/tests/dialog_test_support.h"
#include "objects/tests/complex_field_test_support.h"
#include "objects/tests/quiet_report_window.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace material_exchange_test {

QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& contents)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

// A workbook sheet that keeps every cell written with its decimals.
class recording_workbook final : public quiet_report_window {
public:
    struct cell {
        QString text;
        long double number = 0;
        int decimals = -1;
    };
    QMap<std::pair<int, int>, cell> cells;
    int selected_row = 0;
    int selected_col = 0;

    QString active_sheet_name() const override { return QStringLiteral("Sheet1"); }
    int row() const override { return selected_row; }
    int col() const override { return selected_col; }
    void write_cell_text(const QString&, int r, int c, const QString& text) override { cells[{r, c}] = {text, 0, -1}; }
    void write_cell_number_and_format(const QString&, int r, int c, long double number, int decimals) override
    {
        cells[{r, c}] = {QString(), number, decimals};
    }
    // The cells' rows and columns, in order.
    QList<std::pair<int, int>> places() const { return cells.keys(); }
};

struct recording_book_scope {
    recording_book_scope() { report_window = &book; }
    ~recording_book_scope() { report_window = nullptr; }
    recording_workbook book;
};

// A 3-point material in 1/cm with n 2, k 0 at 1000, n 1, k 1 at 2000 and n 1.5, k 0.1 at 3000.
template <class Material>
void fill_three_points(Material& m)
{
    m.set_range(1000.0f, 3000.0f, 3, spec_unit_type::wavenumber);
    m.real_data = {4.0f, 0.0f, 2.24f};
    m.imag_data = {0.0f, 2.0f, 0.3f};
}

}  // namespace material_exchange_test

using namespace material_exchange_test;

TEST(material_exchange, n_and_k_files_become_eps)
{
    QTemporaryDir dir;
    nv_dielectric_function m(QStringLiteral("m"));
    const QString table = write_file(dir, "nk.txt", "1000 2 0\n2000 1 1\n3000 1.5 0\n");
    ASSERT_TRUE(import_nk_table(m, table, 0));
    EXPECT_EQ(m.no_points, 3);
    EXPECT_EQ(m.real_data, (std::vector<float>{4, 0, 2.25f}));
    EXPECT_EQ(m.imag_data, (std::vector<float>{0, 2, 0}));

    TDielectric_function older;
    const QString sopra = write_file(dir, "film.nk", "3 1000 3000 2\n2 0\n1 1\n1.5 0\n");
    ASSERT_TRUE(import_sopra(older, sopra));
    EXPECT_EQ(older.spectral_unit, spec_unit_type::wavenumber);
    EXPECT_EQ(older.no_points, 3);
    EXPECT_EQ(older.max, 3000.0f);
    EXPECT_EQ(older.real_data, (std::vector<float>{4, 0, 2.25f}));
    EXPECT_EQ(older.imag_data, (std::vector<float>{0, 2, 0}));
}

TEST(material_exchange, failed_imports_leave_the_material_as_it_was)
{
    QTemporaryDir dir;
    nv_dielectric_function m(QStringLiteral("m"));
    fill_three_points(m);
    const auto before = std::tuple(m.min, m.max, m.no_points, m.real_data, m.imag_data);
    const auto unchanged = [&] { return std::tuple(m.min, m.max, m.no_points, m.real_data, m.imag_data) == before; };

    EXPECT_FALSE(import_nk_table(m, dir.filePath("missing.txt"), 0));
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(import_nk_table(m, write_file(dir, "one.txt", "1000 2 0\n"), 0));
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(import_nk_standard(m, write_file(dir, "bad.std", "x\n")));
    EXPECT_TRUE(unchanged());
    EXPECT_FALSE(import_sopra(m, write_file(dir, "short.nk", "3 1000 3000 5\n2 0\n1 1\n")));
    EXPECT_FALSE(import_sopra(m, write_file(dir, "unit.nk", "7 1000 3000 1\n2 0\n1 1\n")));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(scripted_dialogs().messages().filter(QStringLiteral("Input error")).size(), 2);

    // A cancelled import dialog does nothing.
    m.import_command();
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(m.name(), QStringLiteral("m"));
}

TEST(material_exchange, nanocalc_files_with_a_cauchy_model_are_refused)
{
    QTemporaryDir dir;
    const QByteArray rest = "400 2 0\n500 1 1\n600 1.5 0\n";
    nv_dielectric_function m(QStringLiteral("m"));
    fill_three_points(m);
    const std::vector<float> real_before = m.real_data;
    const QString cauchy = write_file(dir, "c.dat", "NanoCalc\nmaterial\nmodel\n Cauchy \n" + rest);
    EXPECT_FALSE(import_nanocalc(m, cauchy, 0));
    EXPECT_EQ(m.real_data, real_before);
    EXPECT_EQ(scripted_dialogs().messages().last(),
              QStringLiteral("Sorry: This file contains a Cauchy model not supported by KELDO at this time ..."));

    const QString words = write_file(dir, "w.dat", "NanoCalc\nmaterial\nmodel\nCauchy x\n" + rest);
    ASSERT_TRUE(import_nanocalc(m, words, 0));
    EXPECT_EQ(m.max, 600.0f);
    EXPECT_EQ(m.real_data, (std::vector<float>{4, 0, 2.25f}));
}

TEST(material_exchange, import_dialog_follow_up_steps_and_customer_format_3)
{
    QTemporaryDir dir;
    scripted_modal_runner runner;
    const QString file = write_file(dir, "film.txt", "Film A\n1000 2 0\n2000 1 1\n3000 1.5 0\n");
    nv_dielectric_function m(QStringLiteral("m"));
    EXPECT_EQ(m.display_quantity, display_refractive_index);
    m.display_quantity = display_dielectric_function;
    scripted_dialogs().queue_file(file, 9);
    scripted_dialogs().queue_button(dialog_answer::ok);
    m.import_command();
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("open"));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("New material"));
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Type in the name of this material: "));
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Spectral range")});
    EXPECT_EQ(m.name(), QStringLiteral("Film A"));
    EXPECT_EQ(m.plotpara_real.title, QStringLiteral("Film A"));
    EXPECT_EQ(m.comment, QStringLiteral("Data imported from ") + file);
    EXPECT_EQ(m.display_quantity, display_refractive_index);
    EXPECT_EQ(m.imag_data, (std::vector<float>{0, 2, 0}));

    // The script command runs the same dialog; the name typed replaces the file's.
    scripted_dialogs().clear();
    const QString table = write_file(dir, "eps.txt", "500 1 2\n700 3 4\n");
    scripted_dialogs().queue_file(table, 2);
    scripted_dialogs().queue_text(QStringLiteral("glass"));
    EXPECT_TRUE(m.object_command(QStringLiteral("FILM a"), QStringLiteral("import from file")));
    EXPECT_EQ(m.name(), QStringLiteral("glass"));
    EXPECT_EQ(m.real_data, (std::vector<float>{1, 3}));

    EXPECT_TRUE(material_import_filters(false).endsWith(QStringLiteral("|NanoCalc format|*.dat|Customer format 3|*.txt")));
    EXPECT_EQ(material_import_filters(true),
              QStringLiteral("Standard format|*.std|Data table (x, real, imag)|*.txt|SOPRA format|*.nk|"
                             "n and k from standard file|*.std|n and k from data table (x, n, k)|*.txt|"
                             "Customer format 1|*.DATA|Customer format 2|*.nk|Nanocalc format|*.*"));
}

TEST(material_exchange, workbook_exports_and_imports)
{
    recording_book_scope installed;
    recording_workbook& book = installed.book;
    const auto at = [&book](int r, int c) { return book.cells.value({r, c}); };
    book.selected_row = 4;  // row 5 and column 2 of the grid
    book.selected_col = 1;
    nv_dielectric_function m(QStringLiteral("m"));
    fill_three_points(m);
    export_xnk_to_workbook(m);
    QList<std::pair<int, int>> expected;
    for (int r = 6; r <= 9; ++r)
        for (int c = 3; c <= 5; ++c)
            expected.append({r, c});
    EXPECT_EQ(book.places(), expected);
    EXPECT_EQ(at(6, 3).text, QStringLiteral("1/cm"));
    EXPECT_EQ(at(6, 5).text, QStringLiteral("k"));
    EXPECT_EQ(at(7, 3).decimals, 2);
    EXPECT_EQ(at(8, 3).number, 2000.0L);
    EXPECT_EQ(at(7, 4).decimals, 5);
    EXPECT_EQ(at(7, 4).number, 2.0L);
    EXPECT_NEAR(double(at(8, 5).number), 1.0, 1e-6);

    TDielectric_function older;
    fill_three_points(older);
    book.cells.clear();
    export_xnk_to_workbook_sheet(older, QStringLiteral("Sheet1"), 1, 1);
    EXPECT_EQ(at(2, 2).decimals, 4);

    book.cells.clear();
    export_all_to_workbook(m);
    QStringList headings;
    for (int c = 3; c <= 12; ++c)
        headings << book.cells.value({6, c}).text;
    EXPECT_EQ(headings, (QStringList{"1/cm", "e1", "e2", "", "n", "k", "", "alpha [1/cm]", "", "energy loss"}));
    EXPECT_FALSE(book.cells.contains(std::pair(7, 6)));
    EXPECT_EQ(at(9, 4).number, 2.24f);
    EXPECT_EQ(at(9, 4).decimals, 4);
    EXPECT_EQ(at(8, 10).decimals, 2);
    EXPECT_NEAR(double(at(8, 10).number), 4 * 3.14159265 * 2000 * 1.0, 0.1);
    book.cells.clear();
    export_all(older, QStringLiteral("Sheet1"), 1, 1);
    EXPECT_EQ(at(1, 8).text, QStringLiteral("alpha"));
}

TEST(material_exchange, x_n_k_read_from_the_workbook_by_the_script_command)
{
    scripted_modal_runner runner;
    complex_field_test_support::installed_workbook installed;
    auto& book = installed.book;
    const char* rows[][3] = {{"500", "2", "0"}, {"600", "1", "1"}, {"700", "1.5", "0"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            book.cells[{r + 1, c + 1}] = QLatin1String(rows[r][c]);
    nv_dielectric_function m(QStringLiteral("m"));
    EXPECT_TRUE(m.object_command(QStringLiteral("M"), QStringLiteral("import from workbook")));
    EXPECT_EQ(m.no_points, 3);
    EXPECT_EQ(m.real_data, (std::vector<float>{4, 0, 2.25f}));
    EXPECT_EQ(m.imag_data, (std::vector<float>{0, 2, 0}));
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Spectral range")});

    // Too few rows: nothing changes.
    book.cells.clear();
    EXPECT_TRUE(m.object_command(QStringLiteral("m"), QStringLiteral("import from workbook")));
    EXPECT_EQ(m.real_data, (std::vector<float>{4, 0, 2.25f}));
}
