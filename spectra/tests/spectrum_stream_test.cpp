/*
 * Writes spectra into byte arrays with stored, reads them back with load at a chosen generation
 * number, and compares the copy with the original field by field. What a generation does not hold
 * must stay at the value of a freshly made spectrum, so most expectations come in pairs: the
 * stored value or the default. Further tests cover the names and tree nodes of a spectrum's
 * companions and a byte-for-byte comparison with a hex file. Several tests change globals
 * (the_spectra_main_window, the_u_value_factory, use_treeview), so the order of steps around those
 * assignments matters.
 */
#include "spectra/spectrum_simulation.h"

#include "foundation/stream_string.h"
#include "spectra/spectra_main_window.h"
#include "spectra/tests/spectra_stand_ins.h"
#include "spectra/spectrometer_device.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <stdexcept>

namespace {

class SpectrumStream : public spectrum_test {
protected:
    // A spectrum with a value away from its default in every stored field.
    TSpectrum_simulation& changed_spectrum()
    {
        // The list gets its stack before stack(1) is taken from it below. After reading, the copy
        // must point to this very object, not to an equal one.
        stacks.new_layer_stack();
        TSpectrum_simulation& s = new_spectrum(300.0f, 900.0f, 7);
        s.change_name(QStringLiteral("Sample R"));
        s.layer_stack = stacks.stack(1);
        s.set_formula(QStringLiteral("Y*C1"));
        s.weight_formula = QStringLiteral("2");
        s.spectrum_type = transmittance;
        s.polarization_type = 1;
        s.atr_n = 6.25f;
        // Neither flip_stack nor angle_text is assigned in this helper, yet the generation test
        // expects true and "120.00" in the copy. A changed angle here needs both expectations
        // changed with it.
        s.incidence_angle = 120.0f;
        s.target_spectrum->set_formula(QStringLiteral("0.3"));
        s.show_target_spectrum = true;
        s.target_spectrum_pen = 7;
        s.target_spectrum_line_mode = 4;
        s.power_spectrum->set_formula(QStringLiteral("2"));
        s.d = {1.5f, 2, 3, 4, 5, 6};
        s.names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                   QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
        // The entry has to exist before its angle can be set. Positions count from 1: the
        // distribution starts empty, and this single entry is the one addressed by set_angle(1,
        // ...).
        s.angle_distribution->new_item(QString());
        s.angle_distribution->set_angle(1, 12.0f);
        s.difference_flag = true;
        s.difference_pen = 9;
        s.weight_flag = true;
        s.weight_line_mode = 5;
        s.import_measured_data = false;
        // This value does not come back in the generation test, which assigns no device and
        // expects 0. StackPositionAndDevice shows the index surviving together with a device.
        s.spectrometer_spectrum_index = 3;
        s.resolution = 4.5f;
        s.automation_export = true;
        s.automation_export_file = QStringLiteral("out.xy");
        s.automation_export_format = 2;
        s.smooth_after_import = true;
        s.smooth_times = 4;
        s.divide_by_100 = true;
        s.penalty_shape_formula = QStringLiteral("Z*Z");
        s.wvase32_search_string = QStringLiteral("psi");
        s.wvase32_search_angle = 65.0f;
        s.global_peak_search_after_fft_command = QStringLiteral("peaks");
        s.global_peak_search_after_fft = true;
        s.interval_amplitude_base_length = 50.0f;
        s.interval_amplitude_fit = true;
        s.experimental_error_upper_limit->set_formula(QStringLiteral("0.02"));
        s.confidence_range_flag = true;
        s.confidence_range_pen = 6;
        return s;
    }
};

}  // namespace

TEST_F(SpectrumStream, BlocksFollowTheGeneration)
{
    // Each flag tells whether the values of one block are expected in the copy at that generation;
    // false means that the defaults are expected instead.
    struct generation_case {
        float generation;
        bool target, power, constants, weight_curve, u_value, wvase32, interval_fit, error_limits, confidence;
    };
    // Once a flag is true it stays true in the later rows, as blocks are added and not dropped.
    // The rows only bracket the start of a block: the power spectrum is absent at 3.81 and present
    // at 5.10, so a start anywhere in between would pass.
    const generation_case cases[] = {
        {1.50f, false, false, false, false, false, false, false, false, false},
        {3.0f, true, false, true, false, false, false, false, false, false},
        {3.81f, true, false, true, true, true, false, false, false, false},
        {5.10f, true, true, true, true, true, true, true, true, true},
        {5.11f, true, true, true, true, true, true, true, true, true},
    };
    TSpectrum_simulation& original = changed_spectrum();
    for (const generation_case& c : cases) {
        SCOPED_TRACE(c.generation);
        // The same generation goes to stored and to load, because the layout of the bytes depends
        // on it. The original is written anew for every row and is not changed between them.
        const QByteArray bytes = stored(original, c.generation);
        TSpectrum_simulation& copy = new_spectrum();
        // Cleared so that a stack found in the copy afterwards can only come from the stream. At
        // 1.50 the pointer must still be null after reading.
        copy.layer_stack = nullptr;
        // A result of 0 means that the reading succeeded. Anything else ends the whole test,
        // including the remaining rows, since comparing a half-read copy would only add noise.
        ASSERT_EQ(load(copy, bytes, c.generation), 0);
        // Only the 1.50 row falls below this limit. It covers the fields that are missing there
        // but present from the 3.0 row on, for which the table has no flag of its own.
        const bool old = c.generation < 1.6f;

        EXPECT_EQ(copy.name(), QStringLiteral("Sample R"));
        EXPECT_EQ(copy.combining_formula, QStringLiteral("Y*C1"));
        EXPECT_EQ(copy.weight_formula, QStringLiteral("2"));
        EXPECT_EQ(copy.spectrum_type, transmittance);
        EXPECT_EQ(copy.polarization_type, 1);
        EXPECT_EQ(copy.atr_n, 6.25f);
        EXPECT_EQ(copy.incidence_angle, 120.0f);
        EXPECT_TRUE(copy.flip_stack);
        EXPECT_EQ(copy.angle_text, QStringLiteral("120.00"));
        EXPECT_EQ(copy.no_points, 7);
        EXPECT_EQ(copy.difference_data.size(), 7u);
        EXPECT_EQ(copy.show_target_spectrum, c.target);
        // The second value of each pair is the default of a new spectrum, here pen 3. The stored
        // value must differ from it, or the row could not tell reading from skipping.
        EXPECT_EQ(copy.target_spectrum_pen, c.target ? 7 : 3);
        EXPECT_EQ(copy.target_spectrum->the_formula, c.target ? QStringLiteral("0.3") : QString());
        EXPECT_EQ(copy.power_spectrum->the_formula, c.power ? QStringLiteral("2") : QString());
        EXPECT_EQ(copy.d[0], c.constants ? 1.5f : 1.0f);
        EXPECT_EQ(copy.names[5], c.constants ? QStringLiteral("F") : QStringLiteral("Noname"));
        EXPECT_EQ(copy.layer_stack, old ? nullptr : stacks.stack(1));
        EXPECT_EQ(copy.angle_distribution->no_entries(), old ? 0 : 1);
        EXPECT_EQ(copy.difference_pen, old ? 2 : 9);
        EXPECT_EQ(copy.weight_flag, c.weight_curve);
        EXPECT_EQ(copy.weight_line_mode, c.weight_curve ? 5 : 1);
        EXPECT_EQ(copy.import_measured_data, old);
        EXPECT_EQ(copy.spectrometer_spectrum_index, 0);
        EXPECT_EQ(copy.resolution, old ? 0.0f : 4.5f);
        EXPECT_EQ(copy.automation_export_file, old ? QString() : QStringLiteral("out.xy"));
        EXPECT_EQ(copy.automation_export_format, old ? 4 : 2);
        EXPECT_EQ(copy.smooth_times, old ? 1 : 4);
        EXPECT_EQ(copy.divide_by_100, !old);
        auto* u_value = dynamic_cast<stand_in_u_value*>(copy.my_u_value.get());
        EXPECT_EQ(u_value->read, c.u_value ? stand_in_u_value::bytes : QByteArray());
        EXPECT_EQ(copy.penalty_shape_formula, c.u_value ? QStringLiteral("Z*Z") : QString());
        EXPECT_EQ(copy.wvase32_search_angle, c.wvase32 ? 65.0f : 0.0f);
        EXPECT_EQ(copy.global_peak_search_after_fft, c.interval_fit);
        EXPECT_EQ(copy.interval_amplitude_base_length, c.interval_fit ? 50.0f : 100.0f);
        EXPECT_EQ(copy.interval_amplitude_fit, c.interval_fit);
        EXPECT_EQ(copy.experimental_error_upper_limit->the_formula, c.error_limits ? QStringLiteral("0.02") : QString());
        EXPECT_EQ(copy.confidence_range_flag, c.confidence);
        EXPECT_EQ(copy.confidence_range_pen, c.confidence ? 6 : 2);
        // The companions' names must follow the name that was read, not the one the copy had
        // before.
        EXPECT_EQ(copy.experiment->name(), QStringLiteral("Sample R: Measured data"));
        EXPECT_EQ(copy.angle_distribution->name(), QStringLiteral("Sample R: Angle distribution"));
    }
}

TEST_F(SpectrumStream, FormulaSectionHoldsBothFormulas)
{
    TSpectrum_simulation& original = new_spectrum();
    original.set_formula(QStringLiteral("Y+1"));
    const QByteArray with_empty_weight = stored(original, current_program_object_version);
    // The text is stored with two bytes per character, low byte first, and the carriage return
    // closes the combining formula. The digit 1 is written as \x31 because "\01" would be taken as
    // one octal escape. The length 8 is given because the embedded zeros would otherwise end the
    // array after the Y.
    EXPECT_TRUE(with_empty_weight.contains(QByteArray("Y\0+\0\x31\0\r\0", 8)));

    TSpectrum_simulation& copy = new_spectrum();
    // A leftover value that the empty weight formula in the stream must overwrite; a reader that
    // skips empty text would leave "3" here.
    copy.weight_formula = QStringLiteral("3");
    load(copy, with_empty_weight, current_program_object_version);
    EXPECT_EQ(copy.combining_formula, QStringLiteral("Y+1"));
    EXPECT_EQ(copy.weight_formula, QString());
    EXPECT_EQ(copy.formula(), QStringLiteral("Y+1"));

    // A weight formula follows the carriage return.
    original.weight_formula = QStringLiteral("X");
    // The same copy is read again, this time at the oldest generation tested, so the section has
    // this form there too.
    load(copy, stored(original, 1.5f), 1.5f);
    EXPECT_EQ(copy.combining_formula, QStringLiteral("Y+1"));
    EXPECT_EQ(copy.weight_formula, QStringLiteral("X"));
}

TEST_F(SpectrumStream, StackPositionAndDevice)
{
    stand_in_device device;
    stand_in_main_window window;
    window.list = &spectra;
    window.device = &device;
    // The global points to a local object from here on and has to be reset before the test
    // returns.
    the_spectra_main_window = &window;

    TSpectrum_simulation& original = new_spectrum();
    original.my_spectrometer = &device;
    original.spectrometer_spectrum_index = 4;
    original.layer_stack = nullptr;
    TSpectrum_simulation& copy = new_spectrum();
    load(copy, stored(original, current_program_object_version), current_program_object_version);
    EXPECT_EQ(copy.layer_stack, nullptr);
    // The stream carries the device as a number. Reading puts it into spectrometer_index and
    // leaves my_spectrometer null, so load alone does not connect the copy to a device.
    EXPECT_EQ(copy.spectrometer_index, 2);
    EXPECT_EQ(copy.spectrometer_spectrum_index, 4);
    EXPECT_EQ(copy.my_spectrometer, nullptr);

    // A spectrum outside the main window's lists stores no device.
    TSpectrum_simulation alone;
    alone.my_spectrometer = &device;
    alone.spectrometer_spectrum_index = 4;
    load(copy, stored(alone, current_program_object_version), current_program_object_version);
    // The copy still held 2 and 4 from the reading before, so the zeros show that the absence of a
    // device is written and read, not merely skipped.
    EXPECT_EQ(copy.spectrometer_index, 0);
    EXPECT_EQ(copy.spectrometer_spectrum_index, 0);
    the_spectra_main_window = nullptr;

    // The spectrum refuses the deletion of its stack and its device.
    original.layer_stack = &stack();
    EXPECT_FALSE(original.delete_ok(&stack()));
    // An object the spectrum does not use may go, and without a message: the list below holds just
    // the one from the refused stack.
    EXPECT_TRUE(original.delete_ok(&spectra));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Object cannot be deleted. It is used by the spectrum Dummy name.")});
}

TEST_F(SpectrumStream, WithoutUValueComputationYoungGenerationsAreRefused)
{
    TSpectrum_simulation& original = new_spectrum();
    // Written while the factory is still set, because storing this generation needs a U-value
    // object. The bytes are then used to show that reading fails as well.
    const QByteArray bytes = stored(original, current_program_object_version);
    // Affects only spectra made from here on: lonely and other get no U-value object, while
    // original keeps the one it has.
    the_u_value_factory = nullptr;
    TSpectrum_simulation lonely;
    EXPECT_EQ(lonely.my_u_value, nullptr);
    EXPECT_THROW(stored(lonely, current_program_object_version), std::runtime_error);
    EXPECT_THROW(load(lonely, bytes, current_program_object_version), std::runtime_error);
    // Each of the two refusals leaves one line on the board besides throwing.
    EXPECT_EQ(board_lines().size(), 2);
    // Older generations hold no U-value object.
    lonely.d[0] = 7.0f;
    TSpectrum_simulation other;
    // Generation 3.0 lies before the U-value block, so writing and reading both work without the
    // factory. The 7 differs from the default 1 and proves that the constants were really
    // transferred.
    EXPECT_EQ(load(other, stored(lonely, 3.0f), 3.0f), 0);
    EXPECT_EQ(other.d[0], 7.0f);
}

TEST_F(SpectrumStream, RenamingNamesTheCompanions)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    spectrum.change_name(QStringLiteral("Glass R"));
    EXPECT_EQ(spectrum.experiment->name(), QStringLiteral("Glass R: Measured data"));
    EXPECT_EQ(spectrum.polarization_field->name(), QStringLiteral("Glass R: User-defined polarization"));
    EXPECT_EQ(spectrum.reference_field->name(), QStringLiteral("Glass R: Reference"));
    EXPECT_EQ(spectrum.target_spectrum->name(), QStringLiteral("Glass R: Target spectrum"));
    EXPECT_EQ(spectrum.power_spectrum->name(), QStringLiteral("Glass R: Power spectrum"));
    EXPECT_EQ(spectrum.angle_distribution->name(), QStringLiteral("Glass R: Angle distribution"));
    EXPECT_EQ(spectrum.experimental_error_lower_limit->name(), QStringLiteral("Glass R: Experimental error lower limit"));
    EXPECT_EQ(spectrum.experimental_error_upper_limit->name(), QStringLiteral("Glass R: Experimental error upper limit"));
    // Names for equations are in capitals and carry the kind of curve in parentheses. An index
    // beyond the known curves, here 5, gives an empty string instead of failing.
    EXPECT_EQ(spectrum.spectrum_name_for_equations(0), QStringLiteral("GLASS R(SIMULATED)"));
    EXPECT_EQ(spectrum.spectrum_name_for_equations(4), QStringLiteral("GLASS R(POWER)"));
    EXPECT_EQ(spectrum.spectrum_name_for_equations(5), QString());
}

// The whole stream of a spectrum as created, with the stand-in U-value bytes in their row: any
// change of a row, a default or a companion's section shows here.
TEST_F(SpectrumStream, DefaultSpectrumBytes)
{
    // The file is looked up beside this source through __FILE__, so the source tree must be
    // reachable where the test runs.
    QFile golden(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("default_spectrum.hex")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray::fromHex(golden.readAll().replace('\n', QByteArray()));
    // Made directly and not by new_spectrum, so that nothing set by the fixture's helper gets into
    // the bytes.
    TSpectrum_simulation spectrum;
    // A deliberate change of the stream makes this fail until the hex file is written anew.
    EXPECT_EQ(stored(spectrum, current_program_object_version), expected);
    EXPECT_TRUE(expected.contains(stand_in_u_value::bytes));
}

TEST_F(SpectrumStream, TreeNodesOfTheCompanionsInOrder)
{
    // The flag is global and would otherwise leak into the tests that run later; it is put back at
    // the end.
    const bool saved = use_treeview;
    use_treeview = true;
    QTreeWidget tree;
    auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Spectra")});
    TSpectrum_simulation& spectrum = new_spectrum();
    spectrum.change_name(QStringLiteral("R"));
    spectrum.create_treeview_item(root);
    QStringList children;
    for (int k = 0; k < spectrum.my_tree_node->childCount(); ++k)
        children << spectrum.my_tree_node->child(k)->text(0);
    // The order is part of the check: the power spectrum comes after the angle distribution here.
    // The parentheses around the list keep the macro from splitting it at its commas.
    EXPECT_EQ(children, (QStringList{QStringLiteral("R: Measured data"), QStringLiteral("R: User-defined polarization"),
                                     QStringLiteral("R: Reference"), QStringLiteral("R: Target spectrum"),
                                     QStringLiteral("R: Angle distribution"), QStringLiteral("R: Power spectrum"),
                                     QStringLiteral("R: Experimental error lower limit"),
                                     QStringLiteral("R: Experimental error upper limit")}));
    use_treeview = saved;
}
