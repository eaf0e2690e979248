// The window operations of the simulated and the ellipsometry spectrum: the angle steps and the
// checks of the settings, automatic scaling, the extra curves, plotted data for views, the formula
// parameters, the measured-data actions, the exports with their files, and the locked plots.
#include "spectra/ellipsometry.h"

#include "foundation/modal_dialog.h"
#include "layers/gradient_parameter_dialog.h"
#include "materials/df_list.h"
#include "objects/formats/io_paras.h"
#include "objects/tests/quiet_report_window.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <numbers>

namespace {

// GoogleTest builds a new fixture object for each test, so the spectra, the scripted answers set
// in a test and the folder below are not shared between tests through this class.
class SpectrumWindow : public spectrum_test {
protected:
    void TearDown() override
    {
        // The runner is taken out before the base class cleans up. The runners of these tests are
        // lambdas, and one of them holds a reference to a local counter that is gone once its test
        // body ends.
        install_modal_runner({});
        spectrum_test::TearDown();
    }

    TEllipsometry& new_ellipsometry(float minimum, float maximum, int32_t points)
    {
        auto& made = new_kind<TEllipsometry>("Ellipsometry spectrum");
        // The range is given in nanometers with both ends included: 400 to 800 with 3 points gives
        // 400, 600 and 800.
        made.set_range(minimum, maximum, points, spec_unit_type::nanometer);
        return made;
    }

    static QByteArray file_bytes(const QString& path)
    {
        QFile file(path);
        // The file is opened without text translation, so the line ends \r\n can be compared byte
        // by byte. A file that cannot be opened gives the same empty array as an empty file, which
        // is why the refused exports are checked with QFile::exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QTemporaryDir deletes the directory with its files when the fixture is destroyed, so the
    // exports need no cleaning up in the tests.
    QTemporaryDir folder;
};

// Answers the size dialogs of the exports with the texts of their edits.
void answer_sizes(std::vector<QString> texts)
{
    // The texts are captured by value because the runner is called later, after answer_sizes has
    // returned.
    install_modal_runner([texts](QDialog& dialog) {
        // The cast to a reference throws std::bad_cast when another kind of dialog comes up, so an
        // unexpected dialog does not pass unnoticed.
        auto& sizes = dynamic_cast<Tio_paras_1&>(dialog);
        sizes.columnsize->setText(texts[0]);
        sizes.decimals->setText(texts[1]);
        // The xy export asks with the larger dialog, which has the two x edits as well. Its
        // callers must hand over four texts, in the order size, decimals, x size, x decimals; for
        // the standard export two are enough.
        if (auto* xy = dynamic_cast<Tio_paras_2*>(&dialog)) {
            xy->x_columnsize->setText(texts[2]);
            xy->x_decimals->setText(texts[3]);
        }
        return int(QDialog::Accepted);
    });
}

// Keeps the numbers written into the workbook by cell.
class cell_recorder : public quiet_report_window {
public:
    std::map<std::pair<int, int>, long double> cells;
    // Row 4 and column 1 are the cell the export starts from, so the second point of a grid is
    // expected in row 5 and the second quantity in column 3.
    int row() const override { return 4; }
    int col() const override { return 1; }
    void write_cell_number(const QString&, int row, int col, long double number) override
    {
        cells[{row, col}] = number;
    }
    // The index operator of std::map enters a 0 for a cell that was not written. The tests
    // therefore check the number of cells before they read single ones.
    long double at(int row, int col) { return cells[{row, col}]; }
};

}  // namespace

TEST_F(SpectrumWindow, TheAngleStepsStayInsideTheRange)
{
    TSpectrum_simulation& s = new_spectrum();
    // A step is 5 degrees, and one that would leave 0 to 180 is dropped, not cut to the limit: 178
    // up would be 183 and stays 178, while 175 up reaches 180. Likewise 3 down stays 3 and 5 down
    // gives 0.
    const struct {
        const char* text;
        bool up;
        float expected;
    } steps[] = {{"178", true, 178.0f}, {"175", true, 180.0f}, {"3", false, 3.0f},
                 {"5", false, 0.0f},    {"20", true, 25.0f},   {"20", false, 15.0f}};
    for (const auto& step : steps) {
        // The step starts from the text, not from the stored angle: in the second case the stored
        // angle is still 178, yet 175 in the edit leads to 180.
        s.angle_text = QString::fromLatin1(step.text);
        if (step.up)
            s.angle_upClick();
        else
            s.angle_downClick();
        EXPECT_EQ(s.incidence_angle, step.expected) << step.text;
        // The text is written back in the fixed number format, also when the step was dropped.
        EXPECT_EQ(s.angle_text, single_to_string(step.expected, 6, 2));
    }
}

TEST_F(SpectrumWindow, TheSettingsAreCheckedAndFallBack)
{
    TSpectrum_simulation& s = new_spectrum();
    s.angle_text = QStringLiteral("abc");
    s.atr_n_text = QStringLiteral("x");
    // Texts that are no numbers give the fallback values, 0 degrees and an index of 11.7, each
    // with its message on the board.
    s.controls_to_parameters();
    EXPECT_EQ(s.incidence_angle, 0.0f);
    EXPECT_EQ(s.atr_n, 11.7f);
    s.angle_text = QStringLiteral("200");
    s.atr_n_text = QStringLiteral("11.7");
    s.controls_to_parameters();
    // An angle above 180 brings a message but is kept as entered; it does not fall back to 0 as an
    // unreadable text does.
    EXPECT_EQ(s.incidence_angle, 200.0f);
    EXPECT_FALSE(s.flip_stack);
    s.angle_text = QStringLiteral("150");
    s.controls_to_parameters();
    EXPECT_TRUE(s.flip_stack);
    // The board collects the lines of all three calls, so the messages are looked up once at the
    // end.
    const QString board = board_lines().join(u'\n');
    for (const char* message : {"Check angle of incidence!", "Check refractive index of ATR element!",
                                "Error: Angle of incidence larger than 180°!"})
        EXPECT_TRUE(board.contains(QString::fromUtf8(message))) << message;

    // At 200 degrees the light comes from the glass side, 20 degrees off the normal inside it.
    s.angle_text = QStringLiteral("200");
    // Only the text was set to 200, and the stored angle is still 150. The expected value comes
    // out because recalc takes the settings over from the texts first.
    s.recalc();
    const double inside = 20 * std::numbers::pi / 180;
    // Snell's law from the glass of index 1.5 into the outer medium of index 1: 1.5 * sin 20° =
    // 0.513, which is 30.9° outside. The Fresnel formula for s polarization then gives rs = 0.243
    // and a reflectance of about 0.059.
    const double outside = std::asin(1.5 * std::sin(inside));
    const double rs = (1.5 * std::cos(inside) - std::cos(outside)) / (1.5 * std::cos(inside) + std::cos(outside));
    EXPECT_NEAR(s.y_data[0], rs * rs, 1e-6);
}

TEST_F(SpectrumWindow, AutomaticScalingCoversBothSpectra)
{
    TSpectrum_simulation& s = new_spectrum(400.0f, 800.0f, 5);
    s.experiment->set_range(300.0f, 700.0f, 5, spec_unit_type::nanometer);
    s.experiment->y_data = {0.1f, 0.2f, 0.3f, 0.2f, 0.1f};
    s.y_data = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    s.plotpara.x_axis.tick_length = 100.0f;
    s.plotpara.y_axis.len = 2.0f;
    // The x range joins both spectra, 300 to 800, and adds 5 % of its width at each end: 25, hence
    // 275 and 825. The y values run from 0.1 to 0.5, so the margin is 0.02. The tick length and
    // axis length set above are there to show that scaling replaces them.
    s.auto_scale_graphics(true, true);
    EXPECT_FLOAT_EQ(s.plotpara.x_axis.data_min, 275.0f);
    EXPECT_FLOAT_EQ(s.plotpara.x_axis.data_max, 825.0f);
    EXPECT_EQ(s.plotpara.x_axis.tick_length, 0.0f);
    EXPECT_FLOAT_EQ(s.plotpara.y_axis.data_min, 0.08f);
    EXPECT_FLOAT_EQ(s.plotpara.y_axis.data_max, 0.52f);
    EXPECT_EQ(s.plotpara.y_axis.len, 5.0f);

    // Equal values make a range of 1 before the margins.
    s.experiment->y_data.assign(5, 0.5f);
    // With all values at 0.5 the upper end is raised to 1.5, so the axis does not collapse to a
    // width of 0. The margin is then 0.05. The first argument is false, which asks for the y axis
    // alone.
    s.auto_scale_graphics(false, true);
    EXPECT_FLOAT_EQ(s.plotpara.y_axis.data_min, 0.45f);
    EXPECT_FLOAT_EQ(s.plotpara.y_axis.data_max, 1.55f);
}

TEST_F(SpectrumWindow, TheConfidenceCurvesFollowTheMeasurement)
{
    TSpectrum_simulation& s = new_spectrum(400.0f, 800.0f, 3);
    s.experiment->set_range(400.0f, 800.0f, 3, spec_unit_type::nanometer);
    s.experiment->y_data = {0.2f, 0.4f, 0.6f};
    s.experimental_error_upper_limit->set_formula(QStringLiteral("0.05"));
    // The limits are curves of their own, and recalc fills their values from the formula before
    // confidence_curves uses them.
    s.experimental_error_upper_limit->recalc();
    // The lower limit is a signed offset that is added to the measurement, so it has to be
    // negative to lie below it.
    s.experimental_error_lower_limit->set_formula(QStringLiteral("-0.03"));
    s.experimental_error_lower_limit->recalc();
    std::vector<float> upper, lower;
    s.confidence_curves(upper, lower);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(upper[i], s.experiment->y_data[i] + 0.05f, 1e-6f);
        EXPECT_NEAR(lower[i], s.experiment->y_data[i] - 0.03f, 1e-6f);
    }
    s.model_error_max = 0.01f;
    s.model_error_min = -0.02f;
    // The model errors are added to the limits with their signs: at the middle point 0.4 + 0.05 +
    // 0.01 = 0.46 and 0.4 - 0.03 - 0.02 = 0.35.
    s.confidence_curves(upper, lower);
    EXPECT_NEAR(upper[1], 0.46f, 1e-6f);
    EXPECT_NEAR(lower[1], 0.35f, 1e-6f);

    // X stands for the spectral position and Y for the simulated value there, so the last point at
    // 800 nm gives 800 / 100 + Y = 8 + Y.
    s.weight_formula = QStringLiteral("X/100+Y");
    s.recalc();
    const std::vector<float> weights = s.weight_curve();
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_NEAR(weights[2], 8.0f + s.y_data[2], 1e-5f);
}

TEST_F(SpectrumWindow, PlottedDataForViews)
{
    TSpectrum_simulation& s = new_spectrum(400.0f, 800.0f, 5);
    s.change_name(QStringLiteral("Rspec"));
    s.recalc();
    s.experiment->set_range(400.0f, 800.0f, 2, spec_unit_type::nanometer);
    s.experiment->y_data = {0.25f, 0.75f};
    std::vector<float> values;
    // The name is matched without regard to case or a leading blank. The three requested points
    // are 400, 600 and 800, and 600 is the point with index 2 of the five simulated ones.
    EXPECT_TRUE(s.fill_field(QStringLiteral(" rspec (Simulated)"), 3, 400.0f, 800.0f, spec_unit_type::nanometer,
                             values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[1], s.y_data[2], 1e-6f);
    // The vector is emptied before each call, so values of the previous call cannot pass for new
    // ones.
    values.clear();
    EXPECT_TRUE(s.fill_field(QStringLiteral("Rspec(MEASURED)"), 3, 400.0f, 800.0f, spec_unit_type::nanometer, values));
    // The measurement has points at 400 and 800 only; the value at 600 is interpolated between
    // 0.25 and 0.75.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    values.clear();
    // The result tells whether the name is this spectrum's. An unknown word in the brackets still
    // gives true but fills nothing, so a caller has to check the values as well.
    EXPECT_TRUE(s.fill_field(QStringLiteral("Rspec(other)"), 3, 400.0f, 800.0f, spec_unit_type::nanometer, values));
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(s.fill_field(QStringLiteral("Tspec(simulated)"), 3, 400.0f, 800.0f, spec_unit_type::nanometer,
                              values));
}

TEST_F(SpectrumWindow, FormulaParametersComeBackUntilTheyAreNumbers)
{
    TSpectrum_simulation& s = new_spectrum();
    int rounds = 0;
    // The counter is captured by reference, so the runner can answer the second showing of the
    // dialog differently from the first.
    install_modal_runner([&rounds](QDialog& dialog) {
        auto& parameters = dynamic_cast<Tgradient_parameter_dialog&>(dialog);
        EXPECT_EQ(parameters.windowTitle(), QStringLiteral("Formula parameters"));
        if (++rounds == 1) {
            EXPECT_EQ(parameters.value_edits[0]->text(), QStringLiteral("    1.000000"));
            parameters.formula_editor->setText(QStringLiteral("y*c1"));
            parameters.value_edits[0]->setText(QStringLiteral("2.5"));
            // This text is no number, so accepting the dialog does not end the editing:
            // Param1Click shows it a second time.
            parameters.value_edits[1]->setText(QStringLiteral("two"));
            parameters.name_edits[0]->setText(QString(40, u'n'));
        } else {
            // The valid entries of the first round are kept and shown again in the fixed format;
            // the user has to correct just the wrong one.
            EXPECT_EQ(parameters.value_edits[0]->text(), QStringLiteral("    2.500000"));
            parameters.value_edits[1]->setText(QStringLiteral("3"));
        }
        return int(QDialog::Accepted);
    });
    s.Param1Click();
    EXPECT_EQ(rounds, 2);
    // The formula is stored in capitals, and the name of 40 letters is cut to 30.
    EXPECT_EQ(s.combining_formula, QStringLiteral("Y*C1"));
    EXPECT_EQ(s.d[0], 2.5f);
    EXPECT_EQ(s.d[1], 3.0f);
    EXPECT_EQ(s.names[0], QString(30, u'n'));

    // Rejecting the dialog discards its edits: the 9 typed here does not reach d[0].
    install_modal_runner([](QDialog& dialog) {
        dynamic_cast<Tgradient_parameter_dialog&>(dialog).value_edits[0]->setText(QStringLiteral("9"));
        return int(QDialog::Rejected);
    });
    s.Param1Click();
    EXPECT_EQ(s.d[0], 2.5f);
}

// ---- Ellipsometry ----

TEST_F(SpectrumWindow, MeasuredPsiAndDeltaAreConverted)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    e.change_no_exp_points(3);
    e.psi_exp = {45.0f, 30.0f, 60.0f};
    e.delta_exp = {60.0f, 180.0f, 90.0f};
    // The conversion overwrites the measured arrays in place. At the first point tan 45° = 1 and
    // cos 60° = 0.5, at the second cos 180° = -1.
    e.convert_experimental_data(TEllipsometry::psi_delta_conversion::tan_psi_cos_delta);
    EXPECT_NEAR(e.psi_exp[0], 1.0f, 1e-6f);
    EXPECT_NEAR(e.delta_exp[0], 0.5f, 1e-6f);
    EXPECT_NEAR(e.delta_exp[1], -1.0f, 1e-6f);
    // A second use treats the converted values as degrees again.
    e.convert_experimental_data(TEllipsometry::psi_delta_conversion::tan_psi_cos_delta);
    // The first psi value is now 1 and is read as 1 degree, which is 0.01745 in radians.
    EXPECT_NEAR(e.psi_exp[0], std::tan(0.017453292f), 1e-6f);

    // The angles are set again before each further conversion, because the previous one replaced
    // them.
    e.psi_exp = {45.0f, 30.0f, 60.0f};
    e.delta_exp = {60.0f, 180.0f, 90.0f};
    e.convert_experimental_data(TEllipsometry::psi_delta_conversion::tan_psi_sin_delta);
    EXPECT_NEAR(e.delta_exp[2], 1.0f, 1e-6f);
    e.psi_exp = {45.0f, 30.0f, 60.0f};
    e.delta_exp = {60.0f, 180.0f, 90.0f};
    e.convert_experimental_data(TEllipsometry::psi_delta_conversion::minus_cos_2psi_sin_2psi_cos_delta);
    // At the second point psi is 30° and delta 180°: -cos 60° = -0.5, and sin 60° * cos 180° =
    // -0.866.
    EXPECT_NEAR(e.psi_exp[1], -0.5f, 1e-6f);
    EXPECT_NEAR(e.delta_exp[1], -std::sqrt(3.0f) / 2, 1e-6f);
}

TEST_F(SpectrumWindow, DeltaIsForcedIntoItsRange)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    e.change_no_exp_points(6);
    // Whole turns of 360 are added or taken off until the value lies in 0 to 360, both ends
    // included: -725 + 3 * 360 = 355, and 720 stops at 360, not 0. At 1e20 the spacing of float
    // values is far above 360, so taking off a turn changes nothing; the call must still return
    // and leave the value alone.
    e.delta_exp = {-725.0f, 720.0f, 360.0f, 0.0f, -0.5f, 1e20f};
    e.force_delta_range();
    EXPECT_EQ(e.delta_exp, (std::vector<float>{355.0f, 360.0f, 360.0f, 0.0f, 359.5f, 1e20f}));
}

TEST_F(SpectrumWindow, SimulatedDataBecomeTheMeasurement)
{
    materials.add_index(QStringLiteral("Four"), 2.0);
    stack().assign_material_to_bottom_halfspace(QStringLiteral("Four"));
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 201);
    e.incidence_angle = 65.0f;
    // The angle set in the field is brought into the texts first, since recalc takes the settings
    // from there.
    e.parameters_to_controls();
    e.recalc();
    EXPECT_GT(e.fit_deviation, 0.0f);
    // The simulated range, point count and values replace the measured ones. Both curves then
    // agree point by point, so the deviation of the next recalc is exactly 0 and can be compared
    // without a tolerance.
    e.use_simulated_as_measured();
    EXPECT_EQ(e.no_exp_points, 201);
    EXPECT_EQ(e.exp_min, 400.0f);
    EXPECT_EQ(e.exp_max, 800.0f);
    EXPECT_EQ(e.psi_exp, e.y_data);
    e.recalc();
    EXPECT_EQ(e.fit_deviation, 0.0f);
}

TEST_F(SpectrumWindow, TheStandardExportWritesBothQuantities)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    e.comment = QStringLiteral("three points");
    e.y_data = {0.5f, -1.25f, 2.0f};
    e.delta_sim = {0.125f, 0.75f, -0.5f};
    answer_sizes({QStringLiteral("9"), QStringLiteral("3")});
    const QString path = folder.filePath(QStringLiteral("elli.std"));
    e.export_standard(path);
    // The range comes first, then the number of points and of quantities, the comment and one line
    // per point. Both columns are 9 characters wide with 3 decimals, as answered in the dialog.
    EXPECT_EQ(file_bytes(path), QByteArrayLiteral(" 4.00000000000000E+0002\r\n"
                                                  " 8.00000000000000E+0002\r\n"
                                                  "3 2\r\n"
                                                  "three points\r\n"
                                                  "    0.500    0.125\r\n"
                                                  "   -1.250    0.750\r\n"
                                                  "    2.000   -0.500\r\n"));
    // The accepted sizes are kept in the spectrum.
    EXPECT_EQ(e.y_size, 9);
    EXPECT_EQ(e.y_decimals, 3);

    answer_sizes({QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("0")});
    const QString xy = folder.filePath(QStringLiteral("elli.xy"));
    e.export_xy(xy);
    // The x column is 6 wide without decimals, the others 7 wide with 2. The value 0.125 is an
    // exact half in binary and is written as 0.13, so halves are rounded up here and not to the
    // even digit.
    EXPECT_EQ(file_bytes(xy), QByteArrayLiteral("   400   0.50   0.13\r\n"
                                                "   600  -1.25   0.75\r\n"
                                                "   800   2.00  -0.50\r\n"));
}

TEST_F(SpectrumWindow, ARefusedExportWritesNothing)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    const int16_t size = e.y_size;
    // A column size must be a whole number: 9.5 refuses the export even though the dialog was
    // accepted. Cancelling the dialog below leads to the same warning.
    answer_sizes({QStringLiteral("9.5"), QStringLiteral("3")});
    const QString path = folder.filePath(QStringLiteral("none.std"));
    e.export_standard(path);
    install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    e.export_xy(folder.filePath(QStringLiteral("none.xy")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("none.xy"))));
    // The refused entry does not replace the stored column size either.
    EXPECT_EQ(e.y_size, size);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: no output to file!"), QStringLiteral("Warning: no output to file!")}));
}

TEST_F(SpectrumWindow, WorkbookExportsOfBothGrids)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    e.y_data = {1.0f, 2.0f, 3.0f};
    e.delta_sim = {4.0f, 5.0f, 6.0f};
    // The measured grid differs from the simulated one in range and count, so the two exports can
    // be told apart.
    e.exp_min = 500.0f;
    e.exp_max = 600.0f;
    e.change_no_exp_points(2);
    e.psi_exp = {7.0f, 8.0f};
    e.delta_exp = {9.0f, 10.0f};
    cell_recorder simulated;
    e.export_workbook(simulated, false);
    // Three points with position and two quantities make 9 cells in rows 4 to 6; the measured grid
    // has two points and 6 cells. Row 5 holds 600 in both, as the middle of 400 to 800 and as the
    // end of 500 to 600.
    EXPECT_EQ(simulated.cells.size(), 9u);
    EXPECT_EQ(simulated.at(5, 1), 600.0L);
    EXPECT_EQ(simulated.at(5, 2), 2.0L);
    EXPECT_EQ(simulated.at(6, 3), 6.0L);
    cell_recorder measured;
    e.export_workbook(measured, true);
    EXPECT_EQ(measured.cells.size(), 6u);
    EXPECT_EQ(measured.at(5, 1), 600.0L);
    EXPECT_EQ(measured.at(5, 3), 10.0L);
}

TEST_F(SpectrumWindow, TheSecondPlotFollowsWhenLocked)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    set_axis_scale(e.plotpara.y_axis, {0.0f, 4.0f, 1.0f, 1});
    set_axis_scale(e.plotpara_delta.y_axis, {-1.0f, 1.0f, 0.5f, 1});
    e.lock_graphics = false;
    // One step up moves the y range by one tick, from 0 to 1 at its lower end. Unlocked, the
    // second plot stays where it is.
    e.pan(0, 1);
    EXPECT_EQ(e.plotpara.y_axis.data_min, 1.0f);
    EXPECT_EQ(e.plotpara_delta.y_axis.data_min, -1.0f);
    // Rescaling brings the second plot's axes in line with the first even though the plots are not
    // locked.
    e.rescale_graph(100, 0, 100, 0);
    EXPECT_EQ(e.plotpara_delta.y_axis.data_min, e.plotpara.y_axis.data_min);
    EXPECT_EQ(e.plotpara_delta.x_axis.data_max, e.plotpara.x_axis.data_max);

    e.lock_graphics = true;
    // The second plot gets an x range of its own, so that it shows which operations copy x: the
    // vertical pan does not, the zoom does.
    set_axis_scale(e.plotpara_delta.x_axis, {0.0f, 1.0f, 0.5f, 1});
    e.pan(0, -1);
    EXPECT_EQ(e.plotpara_delta.y_axis.data_max, e.plotpara.y_axis.data_max);
    // Moving up or down leaves the second plot's x range.
    EXPECT_EQ(e.plotpara_delta.x_axis.data_max, 1.0f);
    e.key_zoom();
    EXPECT_EQ(e.plotpara_delta.x_axis.data_max, e.plotpara.x_axis.data_max);

    e.exp_min = 300.0f;
    e.exp_max = 700.0f;
    e.y_data = {0.1f, 0.2f, 0.3f};
    e.delta_sim = {-0.5f, 0.0f, 0.5f};
    // The arrays are filled to the current number of measured points, so that count and data
    // agree.
    e.psi_exp.assign(size_t(e.no_exp_points), 0.2f);
    e.delta_exp.assign(size_t(e.no_exp_points), 0.9f);
    // The y range covers psi and delta, simulated and measured: -0.5 to 0.9, with a margin of 5 %
    // of 1.4, which is 0.07. In x it joins 400 to 800 with 300 to 700 and adds 25 at each end.
    e.auto_scale_graphics(true, true);
    EXPECT_FLOAT_EQ(e.plotpara.x_axis.data_min, 275.0f);
    EXPECT_FLOAT_EQ(e.plotpara.x_axis.data_max, 825.0f);
    EXPECT_FLOAT_EQ(e.plotpara.y_axis.data_min, -0.57f);
    EXPECT_FLOAT_EQ(e.plotpara.y_axis.data_max, 0.97f);
    EXPECT_EQ(e.plotpara_delta.y_axis.data_max, e.plotpara.y_axis.data_max);
    EXPECT_EQ(e.plotpara_delta.x_axis.data_min, e.plotpara.x_axis.data_min);
}

TEST_F(SpectrumWindow, TheCursorReadsEitherPlot)
{
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    // The position is given as a fraction of the page with y counted from the top, and the text
    // holds both coordinates separated by a comma.
    const QString inside_first = e.cursor_position(0.5f, 0.5f);
    EXPECT_FALSE(inside_first.isEmpty());
    EXPECT_TRUE(inside_first.contains(u','));
    // Near the top of the page the point lies above the first plot; a taller second plot reads it.
    set_axis_scale(e.plotpara_delta.y_axis, {-1.5f, 1.5f, 0.2f, 1});
    EXPECT_EQ(e.cursor_position(0.5f, 0.02f), QString());
    e.plotpara_delta.y_axis.len = 1.2f * e.plotpara.y_axis.len;
    const QString inside_second = e.cursor_position(0.5f, 0.02f);
    EXPECT_FALSE(inside_second.isEmpty());
    // The point is read on the second plot's scale: it lies close to the upper end of the axis,
    // which is 1.5.
    EXPECT_TRUE(inside_second.contains(QStringLiteral(", 1.4"))) << inside_second.toStdString();
}

TEST_F(SpectrumWindow, PseudoConstantsBecomeANewMaterial)
{
    // The test uses a material list and stack of its own. The list is declared first, so it is
    // destroyed after the stack that points to it.
    Tdf_list list;
    Tlayer_controller substrate_stack;
    substrate_stack.the_df_list = &list;
    for (int k = 0; k < 2; ++k) {
        substrate_stack.grid_row = 0;
        substrate_stack.new_item(QStringLiteral("Halfspace"));
    }
    TEllipsometry& e = new_ellipsometry(400.0f, 800.0f, 3);
    e.layer_stack = &substrate_stack;
    e.incidence_angle = 70.0f;
    e.parameters_to_controls();
    // The count is compared with its value before, so the test does not depend on what a new list
    // already holds.
    const int32_t before = list.count();

    // A cancelled name gives the proposed one.
    scripted_dialogs().queue_cancel();
    e.pseudo_optical_constants(true);
    ASSERT_EQ(list.count(), before + 1);
    EXPECT_TRUE(list.object_exists(QStringLiteral("Ellipsometry result")));
    // With true the new material is also assigned to the lower halfspace, entry 1. The call with
    // false below adds its material to the list and leaves the stack as it is.
    EXPECT_EQ(dynamic_cast<simple_layer&>(*substrate_stack.entry(1)).material_name(),
              QStringLiteral("Ellipsometry result"));

    scripted_dialogs().queue_text(QStringLiteral("Pseudo"));
    e.pseudo_optical_constants(false);
    EXPECT_TRUE(list.object_exists(QStringLiteral("Pseudo")));
    EXPECT_EQ(dynamic_cast<simple_layer&>(*substrate_stack.entry(1)).material_name(),
              QStringLiteral("Ellipsometry result"));

    // Other types give the exchange object's message and nothing else.
    e.spectrum_type = sin_2psi_cos_sin_delta;
    const int32_t made = list.count();
    e.pseudo_optical_constants(true);
    EXPECT_EQ(list.count(), made);
    EXPECT_TRUE(scripted_dialogs().messages().last().startsWith(QStringLiteral("Error: The current settings")));
}
