/*
 * Drives the collector through its members, its menu actions and scripted dialogs, and checks the
 * spectrum objects it files in its list. Many of the tests fill the collector's own grid and y
 * data, have that state copied into a new object and then compare the object with what went in.
 * Importing passes through the same grid, so several tests also check that the collector's own
 * range, point count or unit is back afterwards. Dialog answers, logged messages, the clipboard
 * and the control character flag outlive a single test, so tests that compare messages clear the
 * dialogs first and the stream test puts the flag back.
 */
#include "spectra/collector_main.h"

#include "foundation/foundation_startup.h"
#include "foundation/scan_data.h"
#include "materials/vacuum.h"
#include "objects/fields/spectrum_clipboard.h"
#include "objects/tests/field_test_support.h"
#include "spectra/tests/spectrum_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace collector_test {

using field_test_support::generation_guard;
using field_test_support::load;
using field_test_support::stored;

// Writes an x-y text file of the pairs.
QString xy_file(const QTemporaryDir& dir, const QString& name, const QByteArray& lines)
{
    // The path is returned even when the file cannot be opened, which marks the test as failed but
    // does not stop it. The QFile closes on return, so the lines are on disk before the collector
    // reads them.
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    return path;
}

// The y field as a spectrum filed by the collector.
void fill_y_field(Tcollector_main& collector, float minimum, float maximum, std::vector<float> values)
{
    // The qualified name picks the Ty_field version of set_range, whatever the collector's own
    // version adds. The point count must be taken here, before the next line moves the values
    // away.
    collector.Ty_field::set_range(minimum, maximum, int32_t(values.size()), spec_unit_type::nanometer);
    collector.y_data = std::move(values);
}

// The grid checked here, 500 to 5000 nm with 200 points, is what later tests compare against to
// show that an import has restored the collector.
TEST(Collector, DefaultsOfANewCollector)
{
    Tcollector_main collector;
    EXPECT_EQ(collector.list->windowTitle(), QStringLiteral("List of spectra"));
    EXPECT_EQ(collector.parameter.top, 200);
    EXPECT_EQ(collector.parameter.left, 205);
    EXPECT_EQ(collector.parameter.height, 4);
    EXPECT_EQ(collector.parameter.mode, 1);
    EXPECT_EQ(collector.parameter.width, 85);
    EXPECT_EQ(collector.legend_pen, 1);
    EXPECT_EQ(collector.min, 500.0f);
    EXPECT_EQ(collector.max, 5000.0f);
    EXPECT_EQ(collector.no_points, 200);
    EXPECT_EQ(collector.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(collector.plotpara.frame_mode, 1);
    EXPECT_EQ(collector.plotpara.grid_line_mode, 3);
    EXPECT_EQ(collector.plotpara.pen_data, 4);
    EXPECT_EQ(collector.plotpara.x_axis.text, QStringLiteral("Wavelength"));
    EXPECT_EQ(collector.plotpara.x_axis.tick_length, 1000.0f);
    EXPECT_EQ(collector.plotpara.y_axis.text, QStringLiteral("Data"));
    EXPECT_EQ(collector.plotpara.y_axis.len, 140.0f);
    EXPECT_EQ(collector.p_axis.name, QStringLiteral("Parameter"));
    EXPECT_EQ(collector.p_axis.text, QStringLiteral("p-axis"));
    EXPECT_EQ(collector.p_axis.offset, 35.0f);
    EXPECT_EQ(collector.phi_i, -45);
    EXPECT_EQ(collector.abstand, 5.0f);
    // The observer sits at distance abstand under the angle phi_i: 5 cos(-45°) is about 3.54 and 5
    // sin(-45°) about -3.54. The height z does not follow from the angle.
    EXPECT_FLOAT_EQ(collector.beobachter.x, float(5.0 * std::cos(-M_PI / 4)));
    EXPECT_FLOAT_EQ(collector.beobachter.y, float(5.0 * std::sin(-M_PI / 4)));
    EXPECT_EQ(collector.beobachter.z, 2.0f);
    EXPECT_EQ(collector.f_mode_bu, 1);
    EXPECT_FALSE(collector.read_data_from_workbook);
}

TEST(Collector, CopiesFileTheYFieldWithCyclingPens)
{
    Tcollector_main collector;
    fill_y_field(collector, 400.0f, 800.0f, {1, 2, 3});
    collector.comment = QStringLiteral("measured");
    // Nine copies are one more than there are pens in the cycle, so the last object shows the
    // return to pen 1 after pen 8.
    for (int i = 0; i < 9; ++i)
        collector.copy_to_new_object(QStringLiteral("file"));
    std::vector<int16_t> pens;
    for (const auto& item : collector.list->spectra)
        pens.push_back(item->color);
    EXPECT_EQ(pens, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
    // This reference is only good until clearlist below empties the list that owns the object.
    const Tspectrum_object& first = *collector.list->spectra[0];
    EXPECT_EQ(first.name, QStringLiteral("no name"));
    EXPECT_EQ(first.comment, QStringLiteral("measured"));
    EXPECT_EQ(first.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(first.min, 400.0f);
    collector.clearlist();
    struct named_case {
        const char* par;
        const char* name;
        float parameter;
    };
    // The second text decides what an object is called. "12.5" reads as a number, so it becomes
    // the parameter and the name falls back to "Column 1"; "sample" is no number, so it becomes
    // the name and the parameter is 0. The filename is "Column 1" in both cases.
    for (const named_case& c : {named_case{"12.5", "Column 1", 12.5f}, named_case{"sample", "sample", 0.0f}}) {
        const Tspectrum_object* item =
            collector.copy_to_new_object_3(QStringLiteral("Column 1"), QString::fromLatin1(c.par));
        EXPECT_EQ(item->name, QString::fromLatin1(c.name));
        EXPECT_EQ(item->filename, QStringLiteral("Column 1"));
        EXPECT_EQ(item->parameter, c.parameter);
    }
    EXPECT_EQ(collector.copy_to_new_object_4(QStringLiteral("f"), QStringLiteral("nick"))->name,
              QStringLiteral("nick"));
    // Replacing the data of an object keeps its name, parameter and pens.
    Tspectrum_object& second = *collector.list->spectra[1];
    // Index 1 is the object made from "sample". Pen 7 is set by hand so that a pen handed out
    // afresh by the cycle would show.
    second.color = 7;
    fill_y_field(collector, 1.0f, 2.0f, {9, 8});
    collector.copy_to_selected_object(1, QStringLiteral("new file"));
    EXPECT_EQ(second.y_data, (std::vector<float>{9, 8}));
    EXPECT_EQ(second.filename, QStringLiteral("new file"));
    EXPECT_EQ(second.name, QStringLiteral("sample"));
    EXPECT_EQ(second.color, 7);
}

// Covers the two ways of importing: "New and import" makes an object for each readable file and
// restores the grid, while the list's "Import" overwrites the selected object.
TEST(Collector, NewAndImportFilesEachFileAndKeepsTheGrid)
{
    scripted_dialogs().clear();
    QTemporaryDir dir;
    Tcollector_main collector;
    // The missing file stands before the last one on purpose: a failed read must be reported
    // without ending the import, so c.txt still has to arrive.
    const QStringList files{
        xy_file(dir, "a.txt", "400 1\n500 2\n600 3\n"),
        xy_file(dir, "b.txt", "400 4\n500 5\n600 6\n"),
        dir.filePath("missing.txt"),
        xy_file(dir, "c.txt", "1000 7\n1500 8\n2000 9\n"),
    };
    // Each import takes its files from a queued dialog answer, so the answer has to be queued
    // before the import starts.
    scripted_dialogs().answers.push_back({dialog_answer::ok, files, 2});
    collector.new_and_import();
    ASSERT_EQ(collector.count(), 3);
    for (int k = 0; k < 3; ++k) {
        const Tspectrum_object& item = *collector.list->spectra[size_t(k)];
        EXPECT_EQ(item.name, QStringLiteral("no name"));
        EXPECT_EQ(item.color, k + 1);
        // The third object comes from files[3], because files[2] does not exist and leaves no
        // object behind.
        EXPECT_EQ(item.filename, files[k < 2 ? k : 3]);
    }
    // interpol takes its position in wavenumbers, so a wavelength in nm is converted with 1e7 /
    // nm: 500 nm is 20000 per cm, where a.txt holds 2. In the same way 1500 nm finds the 8 of
    // c.txt.
    EXPECT_FLOAT_EQ(collector.list->spectra[0]->interpol(1e7f / 500.0f), 2.0f);
    EXPECT_FLOAT_EQ(collector.list->spectra[2]->interpol(1e7f / 1500.0f), 8.0f);
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("Error occured during reading file !")));
    // The files cover 400 to 600 and 1000 to 2000 nm, so the default limits can only be here if
    // the grid was put back after reading.
    EXPECT_EQ(collector.min, 500.0f);
    EXPECT_EQ(collector.max, 5000.0f);
    EXPECT_EQ(collector.no_points, 200);
    EXPECT_EQ(collector.spectral_unit, spec_unit_type::nanometer);

    // With the third row selected the next object lands third.
    collector.list->gridMouseDown(3, 1, Qt::LeftButton);
    scripted_dialogs().answers.push_back({dialog_answer::ok, {files[0]}, 2});
    collector.new_and_import();
    ASSERT_EQ(collector.count(), 4);
    // Grid rows count from 1, so row 3 is spectra[2]. The new object takes that place and the one
    // from c.txt moves on to index 3.
    EXPECT_EQ(collector.list->spectra[2]->filename, files[0]);
    EXPECT_EQ(collector.list->spectra[3]->filename, files[3]);

    // The list's "Import" replaces the selected object's data and leaves the grid at the file's.
    collector.list->gridMouseDown(1, 1, Qt::LeftButton);
    scripted_dialogs().answers.push_back({dialog_answer::ok, {files[3]}, 2});
    collector.list->Import1->trigger();
    EXPECT_EQ(collector.list->spectra[0]->filename, files[3]);
    // Only the data and the filename are replaced; the object keeps the pen it got when it was
    // first filed.
    EXPECT_EQ(collector.list->spectra[0]->color, 1);
    // c.txt starts at 1000 nm. Unlike "New and import", this path does not bring back the
    // collector's 500.
    EXPECT_EQ(collector.min, 1000.0f);
}

TEST(Collector, ClipboardSpectrumBecomesAnObject)
{
    scripted_dialogs().clear();
    Tgeneric_y_field copied;
    // The copied grid is in eV while the collector works in nm, so the checks can tell the
    // object's unit from the collector's. The y values are powers of two with short decimal forms,
    // so they pass through text unchanged and can be compared exactly.
    copied.set_range(1.0f, 3.0f, 3, spec_unit_type::electronvolt);
    copied.y_data = {0.5f, 0.25f, 0.125f};
    QGuiApplication::clipboard()->setText(spectrum_clipboard_text(copied));
    Tcollector_main collector;
    collector.fromclipboard1->trigger();
    ASSERT_EQ(collector.count(), 1);
    const Tspectrum_object& item = *collector.list->spectra[0];
    EXPECT_EQ(item.filename, QStringLiteral("from clipboard"));
    EXPECT_EQ(item.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(item.y_data, (std::vector<float>{0.5f, 0.25f, 0.125f}));
    // The object keeps eV, but the collector returns to its own unit and point count.
    EXPECT_EQ(collector.spectral_unit, spec_unit_type::nanometer);
    EXPECT_EQ(collector.no_points, 200);
    // Text that is no spectrum makes no object.
    QGuiApplication::clipboard()->setText(QStringLiteral("no spectrum"));
    collector.fromclipboard1->trigger();
    EXPECT_EQ(collector.count(), 1);
}

TEST(Collector, ScanFilesGiveOneObjectPerPositionAndSpectrum)
{
    QTemporaryDir dir;
    scan_data scan;
    // Two positions with two spectra each and room for three points a spectrum. The second
    // spectrum uses only two of them, so the import must go by no_points and not by the reserved
    // size.
    ASSERT_TRUE(scan.set_size(2, 2, 3));
    scan.positions = {5, 7};
    scan.x_min = {400.0f, 1000.0f};
    scan.x_max = {600.0f, 1200.0f};
    scan.no_points = {3, 2};
    // Each slot holds its own index, so a value read from the wrong position, spectrum or point
    // shows up as a wrong number.
    for (size_t i = 0; i < scan.spectral_data.size(); ++i)
        scan.spectral_data[i] = float(i);
    const QString path = dir.filePath("traverse.scn");
    ASSERT_TRUE(scan.savetofile(path));
    Tcollector_main collector;
    ASSERT_TRUE(collector.import_scan_file(path));
    // 2 positions times 2 spectra give 4 objects. The first is position 5 with spectrum 0, the
    // last position 7 with spectrum 1.
    ASSERT_EQ(collector.count(), 4);
    const Tspectrum_object& last = *collector.list->spectra[3];
    // The name is built from the file name without its folder, the position and the spectrum
    // number counted from 0, with two spaces between them.
    EXPECT_EQ(last.filename, QStringLiteral("traverse.scn  7  1"));
    EXPECT_EQ(last.no_points, 2);
    EXPECT_EQ(last.min, 1000.0f);
    EXPECT_EQ(last.y_data, (std::vector<float>{float(scan.the_index(1, 1, 0)), float(scan.the_index(1, 1, 1))}));
    EXPECT_EQ(collector.list->spectra[0]->filename, QStringLiteral("traverse.scn  5  0"));
    EXPECT_EQ(collector.no_points, 200);
    scripted_dialogs().clear();
    // A file that cannot be loaded returns false and must leave the four objects as they are.
    EXPECT_FALSE(collector.import_scan_file(dir.filePath("none.scn")));
    EXPECT_EQ(collector.count(), 4);
}

// The engine around a collector: folders, materials, a layer stack and the spectra list.
class collector_engine : public spectrum_test {};

// Adding a simulated spectrum files objects that carry only a name and drawing style, while adding
// a material's n or k files the values themselves.
TEST_F(collector_engine, ExternalObjectsAreDataLessAndNamedAfterTheirSource)
{
    Tcollector_main collector;
    TSpectrum_simulation& spectrum = new_spectrum();
    spectrum.change_name(QStringLiteral("R45"));
    collector.add_external_spectrum(spectrum);
    // The same spectrum is added again under another type. An ordinary spectrum gives two objects,
    // simulated and measured; an ellipsometry spectrum gives four, since psi and delta each need
    // both. That makes the 6 expected below.
    spectrum.type_spec = type_name(QStringLiteral("Ellipsometry spectrum"));
    collector.add_external_spectrum(spectrum);
    struct expected_object {
        const char* name;
        int16_t pen;
        int16_t line_type;
    };
    // The pen tells simulated (1) from measured (2), and the line type tells delta (3) from the
    // others (1).
    const expected_object expected[] = {
        {"R45 (simulated)", 1, 1},        {"R45 (measured)", 2, 1},         {"R45 (psi, simulated)", 1, 1},
        {"R45 (psi, measured)", 2, 1},    {"R45 (delta, simulated)", 1, 3}, {"R45 (delta, measured)", 2, 3},
    };
    ASSERT_EQ(collector.count(), 6);
    for (size_t k = 0; k < 6; ++k) {
        const Tspectrum_object& item = *collector.list->spectra[k];
        EXPECT_EQ(item.name, QString::fromLatin1(expected[k].name));
        EXPECT_EQ(item.color, expected[k].pen);
        EXPECT_EQ(item.line_type, expected[k].line_type);
        EXPECT_FALSE(item.has_data());
    }

    // Refractive index and extinction of a material on its own grid.
    nv_vacuum vacuum(QStringLiteral("vac"));
    collector.clearlist();
    collector.add_external_nv_dielectric_function_n_only(vacuum, QStringLiteral("n of vacuum"), 3.0f);
    collector.add_external_nv_dielectric_function_k_only(vacuum, QStringLiteral("k of vacuum"), 4.0f);
    const Tspectrum_object& n = *collector.list->spectra[0];
    EXPECT_EQ(n.no_points, vacuum.no_points);
    EXPECT_EQ(n.min, vacuum.min);
    EXPECT_EQ(n.parameter, 3.0f);
    // Vacuum has refractive index 1 and no absorption, so n is 1 and k is 0 at every point of the
    // material's grid.
    EXPECT_EQ(n.y_data, std::vector<float>(size_t(vacuum.no_points), 1.0f));
    EXPECT_EQ(collector.list->spectra[1]->y_data, std::vector<float>(size_t(vacuum.no_points), 0.0f));
}

// Uses the collector as materials do, through the collector_service interface, with the concrete
// class needed only to fill in the spectra.
TEST(Collector, ServiceForMaterialsInterpolatesByParameter)
{
    register_collector_service();
    std::unique_ptr<collector_service> service = make_collector();
    // make_collector is global. It is reset as soon as the service exists, so that the factory
    // does not stay registered for tests that run later. The reference cast below throws if the
    // factory made something other than a Tcollector_main.
    make_collector = nullptr;
    auto& collector = dynamic_cast<Tcollector_main&>(*service);
    // The parameters are filed out of order, so the interpolation depends on the sort that
    // follows.
    for (const auto& [parameter, value] : {std::pair{40.0f, 6.0f}, std::pair{10.0f, 1.0f}, std::pair{20.0f, 2.0f}}) {
        fill_y_field(collector, 400.0f, 800.0f, {value, value});
        collector.copy_to_new_object(QStringLiteral("t"))->parameter = parameter;
    }
    service->sort();
    // 30 lies halfway between the neighbours 20 and 40, whose values are 2 and 6, so the result is
    // 2 + 0.5 * (6 - 2) = 4. Both spectra are flat, so the position of 500 nm has no influence as
    // long as it lies within 400 to 800 nm.
    EXPECT_FLOAT_EQ(service->get_interpolated_value(1e7f / 500.0f, 30.0f), 4.0f);
    service->set_range(1.0f, 2.0f, 5, spec_unit_type::electronvolt);
    EXPECT_EQ(collector.plotpara.x_axis.data_max, 2.0f);
    service->clearlist();
    // With no spectra left the service answers 0 instead of failing, so callers cannot tell an
    // empty collector from a true zero.
    EXPECT_EQ(service->get_interpolated_value(1e7f / 500.0f, 30.0f), 0.0f);
}

TEST(Collector, FormulaRecalculatesEveryObjectInItsOwnUnit)
{
    scripted_dialogs().clear();
    Tcollector_main collector;
    fill_y_field(collector, 400.0f, 800.0f, {1, 2, 3});
    collector.copy_to_new_object(QStringLiteral("a"));
    fill_y_field(collector, 1.0f, 2.0f, {5, 5});
    collector.copy_to_new_object(QStringLiteral("b"));
    collector.set_formula(QStringLiteral("X+Y"));
    collector.recalc();
    // X is the object's own x value in its own range: 400 + 1, 600 + 2 and 800 + 3. The second
    // object runs from 1 to 2, which gives 1 + 5 and 2 + 5.
    EXPECT_EQ(collector.list->spectra[0]->y_data, (std::vector<float>{401, 602, 803}));
    EXPECT_EQ(collector.list->spectra[1]->y_data, (std::vector<float>{6, 7}));
    collector.set_formula(QStringLiteral("X+("));
    collector.recalc();
    // A formula that cannot be parsed is reported once, not once for each of the two objects, and
    // the data stays as the last good formula left it.
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error in formula"});
    EXPECT_EQ(collector.list->spectra[1]->y_data, (std::vector<float>{6, 7}));
}

// Stores one collector under three program generations and checks what a fresh collector gets from
// each. A setting that a generation does not hold must end up at its default.
TEST(Collector, StreamGatesAndTheControlCharacterFlag)
{
    const generation_guard guard;
    const bool saved_flag = use_subscript_superscript_control_chars;
    Tcollector_main source;
    fill_y_field(source, 400.0f, 800.0f, {1, 2, 3});
    source.copy_to_new_object(QStringLiteral("kept"))->parameter = 7.0f;
    source.parameter.mode = 2;
    source.legend_pen = 5;
    source.phi_i = -60;
    source.abstand = 7.0f;
    source.p_axis.text = QStringLiteral("Thickness");
    source.read_data_from_workbook = true;
    source.update_data_after_parameter_fluctuation = true;
    source.worksheet = QStringLiteral("Sheet1");
    source.cell_origin = QStringLiteral("B3");
    source.cell_origin_parameters = QStringLiteral("C1");
    use_subscript_superscript_control_chars = true;
    struct generation_case {
        float generation;
        bool legend_pen;
        bool options;
    };
    // 5.24 carries everything, 5.2 lacks the legend pen, and 3.83 lacks the workbook and update
    // options as well.
    for (const generation_case& c :
         {generation_case{5.24f, true, true}, generation_case{5.2f, false, true}, generation_case{3.83f, false, false}}) {
        const QByteArray bytes = stored(source, c.generation);
        // Storing wrote the flag as true. It is turned off here so that only loading can turn it
        // on again.
        use_subscript_superscript_control_chars = false;
        Tcollector_main read;
        // These two values differ from what the stream holds and from the defaults. They must be
        // gone after loading even for 3.83, which has no options to overwrite them with, so
        // loading has to reset them.
        read.read_data_from_batch_control = true;
        read.worksheet = QStringLiteral("old");
        EXPECT_EQ(load(read, bytes, c.generation), 0) << c.generation;
        EXPECT_TRUE(use_subscript_superscript_control_chars);
        EXPECT_TRUE(read.Use_control_characters1->isChecked());
        ASSERT_EQ(read.count(), 1);
        EXPECT_EQ(read.list->spectra[0]->parameter, 7.0f);
        EXPECT_EQ(read.parameter.mode, 2);
        // Without a stored legend pen the collector keeps the 1 it was made with.
        EXPECT_EQ(read.legend_pen, c.legend_pen ? 5 : 1);
        EXPECT_EQ(read.phi_i, -60);
        EXPECT_EQ(read.abstand, 7.0f);
        EXPECT_EQ(read.p_axis.text, QStringLiteral("Thickness"));
        EXPECT_EQ(read.read_data_from_workbook, c.options);
        EXPECT_EQ(read.Read_from_workbook1->isChecked(), c.options);
        EXPECT_FALSE(read.read_data_from_batch_control);
        EXPECT_EQ(read.update_data_after_parameter_fluctuation, c.options);
        EXPECT_EQ(read.worksheet, c.options ? QStringLiteral("Sheet1") : QString());
        EXPECT_EQ(read.cell_origin_parameters, c.options ? QStringLiteral("C1") : QString());
        // The flag is stored from the global, so it must be on before the next round writes its
        // stream.
        use_subscript_superscript_control_chars = true;
    }
    use_subscript_superscript_control_chars = saved_flag;
}

TEST_F(collector_engine, CollectorObjectFilesRoundTrip)
{
    QTemporaryDir dir;
    Tcollector_main source;
    fill_y_field(source, 400.0f, 800.0f, {1, 2, 3});
    // The name is changed after filing, so finding it in the file shows that the object's current
    // state is saved.
    source.copy_to_new_object(QStringLiteral("kept"))->name = QStringLiteral("in file");
    const QString path = dir.filePath("set.col");
    ASSERT_TRUE(source.savetofile(path));
    Tcollector_main read;
    ASSERT_TRUE(read.loadfromfile(path));
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read.list->spectra[0]->name, QStringLiteral("in file"));
    EXPECT_EQ(read.OpenDialog1.filter, QStringLiteral("Collector object|*.col"));
}

TEST(Collector, OptionsAndReReadingWithoutAWorkbook)
{
    scripted_dialogs().clear();
    Tcollector_main collector;
    // The two sources exclude each other: switching one on switches the other off, in the flags as
    // well as in the menu check marks.
    collector.Read_from_workbook1->trigger();
    collector.Read_from_batch_control1->trigger();
    EXPECT_TRUE(collector.read_data_from_batch_control);
    EXPECT_FALSE(collector.read_data_from_workbook);
    collector.Read_from_workbook1->trigger();
    EXPECT_FALSE(collector.read_data_from_batch_control);
    EXPECT_TRUE(collector.Read_from_workbook1->isChecked());
    // Each update stops at the first thing that is missing. This one has no worksheet, the next
    // has a worksheet but no cell origin, and the third has both but is set to batch control, so
    // three calls give three different messages in this order.
    collector.Update1Click();
    collector.worksheet = QStringLiteral("Sheet1");
    collector.Update1Click();
    collector.Read_from_batch_control1->trigger();
    collector.cell_origin = QStringLiteral("A1");
    collector.Update1Click();
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Cannot read from workbook - no worksheet defined.",
                           "Cannot read from workbook - no cell origin defined.", "Sorry - not yet implemented!"}));
    // The text is queued first because the menu action opens an input dialog that takes its answer
    // from the queue.
    scripted_dialogs().queue_text(QStringLiteral("Results"));
    collector.Read_from_worksheet1->trigger();
    EXPECT_EQ(collector.worksheet, QStringLiteral("Results"));
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Worksheet selection"));
    // The list window closes with the collector.
    collector.show();
    collector.Show_list1->trigger();
    EXPECT_TRUE(collector.list->isVisible());
    collector.close();
    EXPECT_FALSE(collector.list->isVisible());
}

}  // namespace collector_test
