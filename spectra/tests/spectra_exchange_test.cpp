/*
 * Checks how a list of spectra trades data with files and reports: generated file names, export
 * and import over the whole list, and the measurement report as text lines and as JSON. The tests
 * build their spectra with named(), because file names and report entries derive from the spectrum
 * name and the exported measurements from the values given there. Imports are checked by a round
 * trip: export, overwrite the values in memory, read back. Where a main window is installed, that
 * step comes last, since the names expected after it differ from those before.
 */
#include "spectra/spectra_exchange.h"

#include "spectra/tests/spectra_stand_ins.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

class SpectraExchange : public spectrum_test {
protected:
    // A spectrum named name whose measured spectrum has the values on 400 ... 500 nm.
    TSpectrum_simulation& named(const QString& name, std::vector<float> measured)
    {
        TSpectrum_simulation& made = new_spectrum(400.0f, 500.0f, 3);
        made.change_name(name);
        // The point count must be read before the next line moves the vector away, as a moved-from
        // vector has no dependable size. Three values lie at 400, 450 and 500 nm.
        made.experiment->set_range(400.0f, 500.0f, int32_t(measured.size()), spec_unit_type::nanometer);
        made.experiment->y_data = std::move(measured);
        return made;
    }
    // Googletest builds a new fixture object for each test, so each has its own folder, which is
    // deleted with its contents when the fixture goes.
    QTemporaryDir folder;
};

}  // namespace

TEST_F(SpectraExchange, AutomaticFileNames)
{
    struct name_case {
        float x, y, z;
        const char* expected;
    };
    // The parts are joined by three underscores and the coordinates are rounded to whole numbers,
    // halves going to the even neighbour: 12.5 gives 12 but 13.5 gives 14, and -2.5 gives -2. The
    // -0.4 must come out as 0 without a minus sign.
    const name_case cases[] = {
        {12.4f, -3.5f, 0.0f, "C/S7___T___12___-4___0.xy"},
        {12.5f, 13.5f, 0.0f, "C/S7___T___12___14___0.xy"},
        {-0.4f, 2.5f, -2.5f, "C/S7___T___0___2___-2.xy"},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(automatic_spectrum_file_name(QStringLiteral("C"), QStringLiteral("S7"), QStringLiteral("T"), c.x, c.y,
                                               c.z, QStringLiteral(".xy")),
                  QString::fromLatin1(c.expected));
    // The spectrum's own name stays as it is; a folder ending in a separator gets a second one.
    EXPECT_EQ(automatic_spectrum_file_name(QStringLiteral("C/"), QStringLiteral("S"), QStringLiteral("R 45°/s"), 0, 0, 0,
                                           QStringLiteral(".csv")),
              QStringLiteral("C//S___R 45°/s___0___0___0.csv"));

    // The automatic workbook file of one spectrum, only inside the main window.
    TSpectrum_simulation& s = named(QStringLiteral("T"), {1, 2, 3});
    // Has to run before the window is installed below: the empty name is the answer for a spectrum
    // outside the main window.
    EXPECT_TRUE(s.filename_for_automatic_spectrum_export(QStringLiteral("xlsx")).isEmpty());
    installed_main_window main(spectra);
    main.window.folder = QStringLiteral("/auto");
    EXPECT_EQ(s.filename_for_automatic_spectrum_export(QStringLiteral("xlsx")),
              QStringLiteral("/auto/S7___T___12___-4___0.xlsx"));
}

TEST_F(SpectraExchange, AutomaticExportAndImport)
{
    TSpectrum_simulation& first = named(QStringLiteral("R"), {0.1f, 0.2f, 0.3f});
    TSpectrum_simulation& second = named(QStringLiteral("T"), {0.4f, 0.5f, 0.6f});
    const QString dir = folder.path();
    // Both formats use the same folder, sample name and position, so only the ending keeps the two
    // files of a spectrum apart.
    spectra.automatic_export_of_measured_spectra(dir, QStringLiteral("S"), 1, 2, 3);
    spectra.automatic_export_of_measured_spectra_to_csv_files(dir, QStringLiteral("S"), 1, 2, 3);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/S___R___1___2___3.xy")));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/S___T___1___2___3.csv")));

    // Only the spectra that import measured data read their files.
    first.import_measured_data = false;
    // The nines differ from what was exported, so a spectrum that was read and one that was
    // skipped can be told apart afterwards.
    first.experiment->y_data = {9, 9, 9};
    second.experiment->y_data = {9, 9, 9};
    spectra.automatic_import_of_measured_spectra(dir, QStringLiteral("S"), 1, 2, 3);
    EXPECT_EQ(first.experiment->y_data, (std::vector<float>{9, 9, 9}));
    EXPECT_EQ(second.experiment->y_data, (std::vector<float>{0.4f, 0.5f, 0.6f}));
    // Overwritten again, because the values just restored from the .xy file would let the CSV
    // check pass even if nothing were read.
    second.experiment->y_data = {9, 9, 9};
    spectra.automatic_import_of_measured_spectra_from_csv_files(dir, QStringLiteral("S"), 1, 2, 3);
    EXPECT_EQ(second.experiment->y_data, (std::vector<float>{0.4f, 0.5f, 0.6f}));

    // The simulated CSV export writes the simulated values, also without measured data.
    first.spectrum_type = no_quantity;
    first.set_formula(QStringLiteral("7"));
    first.recalc();
    first.delete_measurement();
    spectra.automatic_export_of_simulated_spectra_to_csv_files(dir, QStringLiteral("sim"), 0, 0, 0);
    QFile csv(dir + QStringLiteral("/sim___R___0___0___0.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readAll().contains("7.0"));

    // One measured spectrum by 1-based index; other indexes write nothing.
    spectra.export_measured_spectrum_to_text_file(2, dir + QStringLiteral("/two.xy"));
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("/two.xy")));
    // With two spectra, 0 and 3 are the nearest indexes outside the range 1 to 2. Both aim at the
    // same file, so one check afterwards covers both.
    for (const int32_t outside : {0, 3})
        spectra.export_measured_spectrum_to_text_file(outside, dir + QStringLiteral("/none.xy"));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/none.xy")));
}

TEST_F(SpectraExchange, MeasurementReportAndJson)
{
    TSpectrum_simulation& s = named(QStringLiteral("T"), {0.1f, 0.25f, 0.5f});
    // The texts expected below belong to these settings: with 0 decimals for x and 3 for y,
    // spectral positions have two decimals and values eight.
    s.plotpara.x_axis.decimals = 0;
    s.plotpara.y_axis.decimals = 3;

    // The entry already present shows that the call appends to the report instead of replacing it.
    QStringList report{QStringLiteral("header")};
    spectra.add_current_spectra_to_measurement_report(report);
    // Numbers are right-aligned to ten characters: 400.00 has six, so four blanks come before it,
    // and a fifth follows the comma in the bracketed lines. 0.10000000 fills the ten exactly.
    const QStringList expected{QStringLiteral("header"),
                               QStringLiteral("[spectra]"),
                               QString(),
                               QStringLiteral("[spectrum], T"),
                               QStringLiteral("[spectral unit], nm"),
                               QStringLiteral("[number of spectral points], 3"),
                               QStringLiteral("[spectral minimum],     400.00"),
                               QStringLiteral("[spectral maximum],     500.00"),
                               QStringLiteral("[spectral values]"),
                               QStringLiteral("    400.00,0.10000000"),
                               QStringLiteral("    450.00,0.25000000"),
                               QStringLiteral("    500.00,0.50000000"),
                               QStringLiteral("[end spectrum], T"),
                               QString(),
                               QStringLiteral("[end spectra]"),
                               QString()};
    EXPECT_EQ(report, expected);
    // A second call adds the spectra again; nothing is removed.
    spectra.add_current_spectra_to_measurement_report(report);
    EXPECT_EQ(report.count(QStringLiteral("[spectrum], T")), 2);
    EXPECT_EQ(report.count(QStringLiteral("[spectra]")), 1);
    // indexOf() finds the first end marker. As it is second to last, the spectra of the second
    // call went inside the existing block and not behind it.
    EXPECT_EQ(report.indexOf(QStringLiteral("[end spectra]")), report.size() - 2);

    // An empty list still gets both markers.
    Tspectra_list empty;
    QStringList bare;
    empty.add_current_spectra_to_measurement_report(bare);
    EXPECT_EQ(bare, (QStringList{QStringLiteral("[spectra]"), QString(), QStringLiteral("[end spectra]"), QString()}));

    // JSON: pairs in order, texts trimmed; two spectra of one report name give two pairs.
    named(QStringLiteral("T"), {1, 2, 3});
    ordered_json_object json;
    spectra.add_current_spectra_to_json(json);
    ASSERT_EQ(json.pairs().size(), 2u);
    EXPECT_EQ(json.pairs()[0].name, QStringLiteral("T"));
    EXPECT_EQ(json.pairs()[1].name, QStringLiteral("T"));
    // Of the two pairs named T the lookup returns the first: the value 0.25 at 450 nm checked
    // below belongs to the first spectrum, while the second has 2 there.
    const ordered_json_object* first = json.object(QStringLiteral("T"));
    ASSERT_NE(first, nullptr);
    // The order is read from the ordered object itself, since a QJsonObject sorts its keys and
    // could not show it.
    QStringList names;
    for (const auto& pair : first->pairs())
        names << pair.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("spectral unit"), QStringLiteral("number of spectral points"),
                                  QStringLiteral("spectral minimum"), QStringLiteral("spectral maximum"),
                                  QStringLiteral("spectral values")}));
    EXPECT_EQ(*first->text(QStringLiteral("spectral minimum")), QStringLiteral("400.00"));
    const ordered_json_object* values = first->object(QStringLiteral("spectral values"));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(*values->text(QStringLiteral("450.00")), QStringLiteral("0.25000000"));
    // Parsing proves that the output is valid JSON. Both T objects have three points, so the check
    // does not depend on which of them the parser keeps for the repeated key.
    const QJsonObject parsed = QJsonDocument::fromJson(json.to_json()).object();
    EXPECT_EQ(parsed.value(QStringLiteral("T")).toObject().value(QStringLiteral("number of spectral points")).toString(),
              QStringLiteral("3"));

    // Inside the main window the report name is its default name of the spectrum.
    installed_main_window main(spectra);
    // A fresh object, so that pair 0 comes from this call and not from the earlier one.
    ordered_json_object named_json;
    spectra.add_current_spectra_to_json(named_json);
    EXPECT_EQ(named_json.pairs()[0].name, QStringLiteral("Default T"));
}
