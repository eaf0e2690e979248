// The material interpolating n and k tables in a master parameter: tables filed from imports and
// from Woollam alloy files, the interpolation with its clamped ends, the fit parameter and the
// view's menus. The tables live in the stand-in collector here; the spectra tests store and load
// them through the real one.

#include "materials/interpolate_tables.h"

#include "foundation/tests/dialog_test_support.h"
#include "materials/tests/stand_in_collector.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <complex>

namespace interpolate_tables_test {

// Checks a material that rebuilds its dielectric data from stored n and k tables at a master
// parameter. Data reach the tables by filing the material's current spectrum, by importing a file
// or by reading a whole Woollam file; update_data() then writes the interpolated result to
// real_data and imag_data as the square of n + ik. Answers to dialogs are queued in
// scripted_dialogs() before the call that asks for them, and its log shows afterwards what was
// asked. The tables are inspected through the stand_in_collector objects behind n_tables and
// k_tables.
class InterpolateTablesTest : public ::testing::Test {
protected:
    // Answers and log entries are shared by the whole process, so leftovers of an earlier test
    // would be handed to this one.
    void SetUp() override { scripted_dialogs().clear(); }

    // As a member it exists before a test body creates its first material and outlives the
    // materials local to that body.
    stand_in_collector_registration collectors;
    QTemporaryDir dir;

    // Returns the full path. Opening for writing empties an existing file, so a name can be used
    // again, and the QFile destructor closes the file on return, so its contents are complete
    // before the material reads them.
    QString write_file(const QString& name, const QByteArray& contents)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
};

// The reference cast throws std::bad_cast if the material got a collector of another class.
stand_in_collector& tables_of(const std::unique_ptr<collector_service>& collector)
{
    return dynamic_cast<stand_in_collector&>(*collector);
}

// The material's current data set to n + ik at every point of 3 points from 1000 to 3000 1/cm.
void hold_nk(nv_interpolate_tables& m, float n, float k)
{
    // Sets the grid first, because the fills below only cover the points that the data already
    // have.
    m.set_range(1000, 3000, 3, spec_unit_type::wavenumber);
    // The material holds eps and not n and k. For n 1.5 and k 0.5 this is 2.25 - 0.25 = 2 for the
    // real part and 2 * 1.5 * 0.5 = 1.5 for the imaginary part.
    const std::complex<float> eps = std::complex<float>(n, k) * std::complex<float>(n, k);
    std::fill(m.real_data.begin(), m.real_data.end(), eps.real());
    std::fill(m.imag_data.begin(), m.imag_data.end(), eps.imag());
}

// Files n + ik as a table at the parameter typed.
void file_table(nv_interpolate_tables& m, float n, float k, const QString& parameter)
{
    hold_nk(m, n, k);
    // The call below asks for the parameter, so the answer has to be waiting.
    scripted_dialogs().queue_text(parameter);
    // A failed ASSERT only leaves this helper; the calling test carries on.
    ASSERT_TRUE(m.shift_imported_data_to_n_and_k_tables(QStringLiteral("table ") + parameter));
}

TEST_F(InterpolateTablesTest, NewMaterialShowsNAndKWithOneFitParameterAndNoTables)
{
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    EXPECT_EQ(m.type_spec.text(), QStringLiteral("Interpolate n and k tables"));
    EXPECT_EQ(m.required_object_generation, 3.91f);
    EXPECT_EQ(m.display_quantity, display_refractive_index);
    EXPECT_EQ(m.master_parameter, 0.0f);
    EXPECT_TRUE(m.master_parameter_name.isEmpty());

    m.master_parameter_name = QStringLiteral("x");
    EXPECT_EQ(m.no_of_fit_parameters(), 1);
    EXPECT_EQ(m.name_of_fit_parameter(1), QStringLiteral("Alloy: x"));
    // The index is not checked: 7 sets the master parameter just as 1 would, though there is only
    // one fit parameter.
    m.set_fit_parameter(7, 0.625f);
    // Starts at -1 so that a call which leaves it unwritten fails the check below.
    int32_t decimals = -1;
    float value = 0;
    m.get_fit_parameter(1, decimals, value);
    EXPECT_EQ(value, 0.625f);
    EXPECT_GE(decimals, 0);

    // No tables: vacuum, n = 1 and k = 0 everywhere.
    hold_nk(m, 2, 1);
    m.update_data();
    EXPECT_EQ(m.real_data, (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(m.imag_data, (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(m.data_changed);
}

TEST_F(InterpolateTablesTest, TablesInterpolateInTheParameterAndClampAtTheEnds)
{
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    file_table(m, 1.5f, 0, QStringLiteral("0"));
    EXPECT_EQ(m.master_parameter, 0.0f);
    // A single table: the master parameter has no effect.
    m.master_parameter = 5;
    m.update_data();
    EXPECT_FLOAT_EQ(m.real_data[1], 2.25f);

    file_table(m, 2.5f, 0, QStringLiteral("1"));
    // Filing a table also moves the master parameter to that table's value.
    EXPECT_EQ(m.master_parameter, 1.0f);
    EXPECT_EQ(tables_of(m.n_tables).spectra.size(), 2u);
    EXPECT_EQ(tables_of(m.k_tables).spectra[1].name, QStringLiteral("table 1"));
    // At 0.25 the result is 1.5 + 0.25 * (2.5 - 1.5) = 1.75 and eps is 3.0625. Interpolating eps
    // itself would give 2.25 + 0.25 * 4 = 3.25, so the case also shows that n is what gets
    // interpolated. The values -1 and 3 lie outside the tables and take the nearer end; 1 and 0
    // meet a table exactly.
    const struct {
        float parameter;
        float n;
    } cases[] = {{0.25f, 1.75f}, {-1, 1.5f}, {3, 2.5f}, {1, 2.5f}, {0, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        m.master_parameter = c.parameter;
        m.update_data();
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(m.real_data[size_t(i)], c.n * c.n);
            EXPECT_EQ(m.imag_data[size_t(i)], 0.0f);
        }
    }

    // n 2 and k 1 give eps 3 + 4i.
    nv_interpolate_tables absorbing(QStringLiteral("Absorbing"));
    file_table(absorbing, 2, 1, QStringLiteral("0.5"));
    // Overwrites the data with something else, so the values checked below can only come from the
    // tables.
    hold_nk(absorbing, 7, 7);
    absorbing.update_data();
    EXPECT_FLOAT_EQ(absorbing.real_data[0], 3.0f);
    EXPECT_FLOAT_EQ(absorbing.imag_data[2], 4.0f);
}

TEST_F(InterpolateTablesTest, TheParameterIsAskedUntilItIsANumberAndCancelFilesNothing)
{
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    hold_nk(m, 2, 0);
    scripted_dialogs().queue_text(QStringLiteral("half"));
    scripted_dialogs().queue_text(QStringLiteral("0.5"));
    ASSERT_TRUE(m.shift_imported_data_to_n_and_k_tables(QStringLiteral("first")));
    // The refused "half" and the accepted "0.5" each leave an entry. ASSERT stops the test here if
    // there are fewer, before the log is indexed.
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Alloy"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter master parameter of new n and k table: "));
    EXPECT_EQ(m.master_parameter, 0.5f);
    const auto& table = tables_of(m.n_tables).spectra.at(0);
    EXPECT_EQ(table.parameter, 0.5f);
    EXPECT_EQ(table.y, (std::vector<float>{2, 2, 2}));

    scripted_dialogs().queue_cancel();
    EXPECT_FALSE(m.shift_imported_data_to_n_and_k_tables(QStringLiteral("second")));
    // The cancel must leave both collectors alone; a table in only one of them would break the
    // pairing of n and k.
    EXPECT_EQ(tables_of(m.n_tables).spectra.size(), 1u);
    EXPECT_EQ(tables_of(m.k_tables).spectra.size(), 1u);
}

TEST_F(InterpolateTablesTest, ANewTableIsImportedIntoTheMaterialAndFiledUnderTheFileName)
{
    // The import opens the modal "Spectral range" dialog. The runner has to exist by then to take
    // it, and no step is queued for it.
    scripted_modal_runner runner;
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    const QString file = write_file("film.txt", "1000 2 0\n2000 1 1\n3000 1.5 0\n");
    // The number queued with the file selects the import format. The columns here are position, n
    // and k.
    scripted_dialogs().queue_file(file, 5);
    scripted_dialogs().queue_text(QStringLiteral("0.3"));
    m.import_new_table();
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Spectral range")});
    ASSERT_EQ(tables_of(m.n_tables).spectra.size(), 1u);
    EXPECT_EQ(tables_of(m.n_tables).spectra[0].name, file);
    EXPECT_EQ(tables_of(m.n_tables).spectra[0].y, (std::vector<float>{2, 1, 1.5f}));
    EXPECT_EQ(tables_of(m.k_tables).spectra[0].y, (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(m.master_parameter, 0.3f);

    // Customer format 3 names the table after the name in its first line.
    const QString named = write_file("named.txt", "Film B\n1000 3 0\n3000 3 0\n");
    scripted_dialogs().queue_file(named, 9);
    scripted_dialogs().queue_text(QStringLiteral("0.1"));
    m.import_new_table();
    ASSERT_EQ(tables_of(m.n_tables).spectra.size(), 2u);
    // The second import comes first: the tables are kept in order of their parameter, and 0.1 goes
    // before 0.3.
    EXPECT_EQ(tables_of(m.n_tables).spectra[0].name, QStringLiteral("Film B"));
}

TEST_F(InterpolateTablesTest, AWoollamFileReplacesAllTables)
{
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    // A table with a parameter that the file does not contain, so the count of two below shows
    // that it was removed.
    file_table(m, 9, 0, QStringLiteral("4"));
    const QString file = write_file("alloy.txt",
                                    "Alloy file\nsecond line\neV\nnk \n 2\n0.0 1.0\n\n"
                                    "1.0 1.5 0.1\n2.0 1.6 0.2\n3.0 1.7 0.3\n\n"
                                    "1.0 2.5 1.1\n2.0 2.6 1.2\n3.0 2.7 1.3\n");
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::yes);
    m.import_all_tables_from_woollam_file(file);
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Import n and k tables"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Do you want to import all tables from the file ") +
                                                  file + QStringLiteral("?  This will erase all current data ..."));
    // The question counts as a message, so one means that no error followed it.
    EXPECT_TRUE(scripted_dialogs().messages().size() == 1);
    EXPECT_EQ(m.spectral_unit, spec_unit_type::electronvolt);
    const auto& n = tables_of(m.n_tables).spectra;
    const auto& k = tables_of(m.k_tables).spectra;
    ASSERT_EQ(n.size(), 2u);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(n[0].name, QStringLiteral("Set 1"));
    EXPECT_EQ(n[1].name, QStringLiteral("Set 2"));
    EXPECT_EQ(n[1].parameter, 1.0f);
    EXPECT_EQ(n[0].unit, spec_unit_type::electronvolt);
    // n and k come back from eps, so to single precision.
    EXPECT_NEAR(n[0].y[1], 1.6f, 1e-4);
    EXPECT_NEAR(k[1].y[2], 1.3f, 1e-4);
    // The material is recomputed from the tables at its master parameter.
    m.master_parameter = 0.5f;
    // Halfway between the two tables the middle row has n = (1.6 + 2.6) / 2 = 2.1 and k = (0.2 +
    // 1.2) / 2 = 0.7. That gives eps = 3.92 + 2.94i.
    m.update_data();
    const std::complex<float> nk(2.1f, 0.7f);
    EXPECT_NEAR(m.real_data[1], (nk * nk).real(), 1e-3);
    EXPECT_NEAR(m.imag_data[1], (nk * nk).imag(), 1e-3);
}

TEST_F(InterpolateTablesTest, ADamagedWoollamFileIsReportedByItsLineAndChangesNothing)
{
    const QByteArray good_tail = "1.0 1.5 0.1\n2.0 1.6 0.2\n\n1.0 2.5 1.1\n2.0 2.6 1.2\n";
    const struct {
        QByteArray contents;
        QString message;
    } cases[] = {
        {"a\nb\neV\nN K\n2\n0 1\n\n" + good_tail,
         QStringLiteral("Error reading line 4 of Woollam file\n\rShould be: NK\n\rIs: N K")},
        {"a\nb\neV\nNK\n0\n0 1\n\n" + good_tail, QStringLiteral("Error reading line 5 of Woollam file")},
        {"a\nb\neV\nNK\ntwo\n0 1\n\n" + good_tail, QStringLiteral("Error reading line 5 of Woollam file")},
        {"a\nb\neV\nNK\n2\n0 x\n\n" + good_tail, QStringLiteral("Error reading line 6 of Woollam file")},
        {"a\nb\nfurlongs\nNK\n2\n0 1\n\n" + good_tail, QStringLiteral("Error reading line 3 of Woollam file")},
        {"a\nb\neV\nNK\n3\n0 1 2\n\n" + good_tail, QStringLiteral("Error reading line 13 of Woollam file")},
        {"a\nb\neV\nNK\n2\n0 1\n\n1.0 1.5 0.1\n2.0 one 0.2\n\n1.0 2.5 1.1\n2.0 2.6 1.2\n",
         QStringLiteral("Error reading line 9 of Woollam file")},
        {"a\nb\neV\nNK\n", QStringLiteral("Error reading line 5 of Woollam file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents.toStdString());
        nv_interpolate_tables m(QStringLiteral("Alloy"));
        file_table(m, 1.5f, 0.5f, QStringLiteral("4"));
        // Copied after filing and before the import, to show that a failed import leaves the data
        // as they were.
        const std::vector<float> real = m.real_data;
        scripted_dialogs().clear();
        scripted_dialogs().queue_button(dialog_answer::yes);
        m.import_all_tables_from_woollam_file(write_file("bad.txt", c.contents));
        // Entry 0 is the question and entry 1 the error. value() returns an empty string if there
        // is no second entry, so a missing report fails the comparison instead of indexing past
        // the end.
        EXPECT_EQ(scripted_dialogs().messages().value(1), c.message);
        ASSERT_EQ(tables_of(m.n_tables).spectra.size(), 1u);
        EXPECT_EQ(tables_of(m.k_tables).spectra[0].name, QStringLiteral("table 4"));
        EXPECT_EQ(m.real_data, real);
        // In most of these files the unit eV is read before the damage is met. That the unit is
        // still wavenumber shows that nothing is applied until the file has been read through.
        EXPECT_EQ(m.spectral_unit, spec_unit_type::wavenumber);
    }

    // No to the question: nothing is read.
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    file_table(m, 1.5f, 0.5f, QStringLiteral("4"));
    scripted_dialogs().clear();
    scripted_dialogs().queue_button(dialog_answer::no);
    // This file is well formed, with one table of two rows, so only the answer can be what keeps
    // it out.
    m.import_all_tables_from_woollam_file(write_file("bad.txt", "a\nb\neV\nNK\n1\n0\n\n1 2 3\n2 2 3\n"));
    EXPECT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(tables_of(m.n_tables).spectra.size(), 1u);
}

TEST_F(InterpolateTablesTest, TheViewMenusEditTheMasterParameterAndShowTheTables)
{
    nv_interpolate_tables m(QStringLiteral("Alloy"));
    // The window is fetched from the material after it has been shown.
    m.show();
    auto* view = dynamic_cast<Tv_interpolate_tables*>(m.object_window());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Range1->isVisible());
    EXPECT_EQ(view->Masterparameter1->title(), QStringLiteral("Master parameter"));
    EXPECT_EQ(view->AllnandKtables1->text(), QStringLiteral("All n and k tables from a single Woollam file"));

    m.master_parameter = 0.25f;
    // The menu command repeats its question after a text that is not a number, as filing a table
    // does.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_text(QStringLiteral("0.75"));
    view->setvalue1->trigger();
    EXPECT_EQ(m.master_parameter, 0.75f);
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter master parameter: "));
    // A cancel ends the question and keeps the 0.75 set before.
    scripted_dialogs().queue_cancel();
    view->setvalue1->trigger();
    EXPECT_EQ(m.master_parameter, 0.75f);

    m.master_parameter_name = QStringLiteral("x");
    // The name is handled the same way: a cancel keeps "x" and does not clear it.
    scripted_dialogs().queue_cancel();
    view->changename1->trigger();
    EXPECT_EQ(m.master_parameter_name, QStringLiteral("x"));
    scripted_dialogs().queue_text(QStringLiteral("Al content"));
    view->changename1->trigger();
    EXPECT_EQ(m.master_parameter_name, QStringLiteral("Al content"));
    EXPECT_EQ(scripted_dialogs().log.back().text, QStringLiteral("Enter master parameter name: "));

    // Each command shows its own collector, with a caption made from the material's name. The
    // counts of one below show that neither command opens the other's window as well.
    view->n1->trigger();
    view->k1->trigger();
    EXPECT_EQ(tables_of(m.n_tables).caption, QStringLiteral("Alloy: n tables"));
    EXPECT_EQ(tables_of(m.k_tables).caption, QStringLiteral("Alloy: k tables"));
    EXPECT_EQ(tables_of(m.n_tables).times_shown, 1);
    EXPECT_EQ(tables_of(m.k_tables).times_shown, 1);
    m.hide();
}

}  // namespace interpolate_tables_test
