/*
 * Exercises the list of spectra as a whole: weighted sums over its members, creation by type text,
 * grid edits, formulas that refer to other spectra, storage, duplication, drag and drop, and
 * settings applied across the list. The tests fill the fixture's list with new_spectrum() or
 * new_item() and then call the list, not the single spectrum. User dialogs are scripted: answers
 * are queued beforehand and messages are recorded, so some tests clear the record before the step
 * they judge. Spectra count from 0 in spectrum() and from 1 in grid rows, a difference many of the
 * expected numbers rest on.
 */
#include "spectra/spectra_list.h"

#include "spectra/spectrum_drop_targets.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <initializer_list>

namespace {

class SpectraList : public spectrum_test {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, and
    // the calling test goes on. The file is flushed and closed when saved goes out of scope, so
    // the caller can load it right away.
    static void rewrite(const QString& file, const QByteArray& bytes)
    {
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(bytes);
    }

    // A spectrum of type "None" with a constant value given by its formula.
    TSpectrum_simulation& constant_spectrum(const QString& name, const QString& formula)
    {
        // Nothing is recalculated here, so a test has to call update_data() before it reads the
        // values.
        TSpectrum_simulation& made = new_spectrum();
        made.change_name(name);
        made.spectrum_type = no_quantity;
        made.set_formula(formula);
        return made;
    }
};

}  // namespace

TEST_F(SpectraList, TotalDeviationIsTheWeightedSum)
{
    // An empty list gives neutral answers: no deviation, validation passed, and no object found
    // for a command or a formula term.
    EXPECT_EQ(spectra.deviation(), 0.0f);
    EXPECT_TRUE(spectra.measured_data_validation_ok());
    EXPECT_FALSE(spectra.object_command(QStringLiteral("A"), QStringLiteral("go")));
    float number = 3.0f;
    EXPECT_FALSE(spectra.evaluate_string(QStringLiteral("A"), QStringLiteral("x"), number));

    TSpectrum_simulation& first = new_spectrum();
    TSpectrum_simulation& second = new_spectrum();
    first.fit_deviation = 0.5f;
    second.fit_deviation = 2.0f;
    second.spectrum_weight = 3.0f;
    // 1 * 0.5 + 3 * 2 = 6.5, the first weight being still at its initial 1. The sum is not divided
    // by the total weight, which would give 1.625, so weights of zero need no special case.
    EXPECT_EQ(spectra.deviation(), 6.5f);
    first.spectrum_weight = 0.0f;
    second.spectrum_weight = 0.0f;
    EXPECT_EQ(spectra.deviation(), 0.0f);

    // Each product in extended precision, the sum a single after every addition.
    first.spectrum_weight = 1.0f;
    second.spectrum_weight = 1.0f;
    // Neighbouring single precision numbers just above 1 are about 1.2e-7 apart, so adding 1e-8 is
    // lost when the sum is rounded back to single. A sum kept in higher precision would differ
    // from 1 until the end.
    first.fit_deviation = 1.0f;
    second.fit_deviation = 1e-8f;
    EXPECT_EQ(spectra.deviation(), 1.0f);

    // Limit checks add up the same way: 1 above the upper limit of 0 with weight 1, and the
    // second spectrum at 0 within its limits.
    first.set_formula(QStringLiteral("0.5"));
    first.spectrum_type = no_quantity;
    first.recalc();
    second.spectrum_type = no_quantity;
    second.recalc();
    // The larger weight would magnify a violation wrongly reported for the second spectrum. With
    // none, the sum is 1 * 1 + 3 * 0 = 1.
    second.spectrum_weight = 3.0f;
    EXPECT_EQ(spectra.violation_of_experimental_limits(), 1.0f);
    EXPECT_EQ(spectra.violation_of_confidence_limits(), 1.0f);
    spectra.set_model_errors();
    EXPECT_EQ(spectra.violation_of_confidence_limits(), 0.0f);

    // A failed validation counts only while the spectrum imports measured data. Switching the
    // import off below makes the list valid again although the flag itself stays false.
    first.import_measured_data = true;
    first.measured_data_validation_ok = false;
    EXPECT_FALSE(spectra.measured_data_validation_ok());
    first.import_measured_data = false;
    EXPECT_TRUE(spectra.measured_data_validation_ok());
}

TEST_F(SpectraList, FactoryComparesTypeTextsExactly)
{
    // Case matters: "Layer Mix" is refused, whereas "Layer mix" is a type the list can create. A
    // refused text leaves the list empty and adds one warning, and the empty text leaves two
    // blanks in its message.
    for (const char* refused : {"r,t,atr", "Layer Mix", ""}) {
        spectra.new_item(QString::fromLatin1(refused));
        EXPECT_EQ(spectra.count(), 0);
    }
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Warning: Spectrum of type r,t,atr could not be created!"),
                           QStringLiteral("Warning: Spectrum of type Layer Mix could not be created!"),
                           QStringLiteral("Warning: Spectrum of type  could not be created!")}));
    spectra.new_item(QStringLiteral("R,T,ATR"));
    spectra.new_item(QStringLiteral("R,T,ATR"));
    ASSERT_EQ(spectra.count(), 2);
    // The list hands its layer stacks to the spectrum it creates; without them a new spectrum
    // would have no stack to work on.
    EXPECT_EQ(spectra.spectrum(1)->layer_stack, &stack());
    EXPECT_EQ(spectra.spectrum(1)->layer_stacks, &stacks);
    EXPECT_EQ(spectra.cell_name(1, 3), QStringLiteral("R,T,ATR"));
    spectra.spectrum(0)->change_name(QStringLiteral("Transmittance"));
    // The lookup by name ignores case, unlike the comparison of type texts above.
    EXPECT_EQ(spectra.object_by_name(QStringLiteral("transmittance")), spectra.spectrum(0));
    EXPECT_EQ(spectra.item_name(0), QStringLiteral("Transmittance"));
    // Index 2 is just past the end of two spectra and gives an empty name.
    EXPECT_EQ(spectra.item_name(2), QString());
}

TEST_F(SpectraList, WeightColumnTakesNumbersOnly)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    // gridSetEditText() takes the column before the row, cell_name() the row before the column. So
    // (2, 1) here and (1, 2) below both mean the weight of the first spectrum. Text that is no
    // number leaves the weight at 1.
    spectra.gridSetEditText(2, 1, QStringLiteral("abc"));
    EXPECT_EQ(spectrum.spectrum_weight, 1.0f);
    spectra.gridSetEditText(2, 1, QStringLiteral("0.25"));
    EXPECT_EQ(spectrum.spectrum_weight, 0.25f);
    EXPECT_EQ(spectra.cell_name(1, 2), QStringLiteral("   0.250"));
    spectra.gridSetEditText(1, 1, QStringLiteral("Front"));
    EXPECT_EQ(spectrum.name(), QStringLiteral("Front"));
    // Renaming a spectrum also renames its measured spectrum.
    EXPECT_EQ(spectrum.experiment->name(), QStringLiteral("Front: Measured data"));
    // Row 5 has no spectrum behind it. The weight still reads 0.250 further down, so the 2 was not
    // stored in the one spectrum there is.
    spectra.gridSetEditText(2, 5, QStringLiteral("2"));
    QAbstractItemModel& cells = *spectra.grid->model();
    EXPECT_TRUE(cells.flags(cells.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(cells.flags(cells.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(spectra.column_name(2), QStringLiteral("Weight"));
    EXPECT_EQ(spectra.list_view_header(1), QStringLiteral("Spectrum"));
    EXPECT_EQ(spectra.list_view_content(1, 2), QStringLiteral("   0.250"));
    // The weight column starts at 0.6 of the width, where the name column ends.
    EXPECT_EQ(spectra.list_view_column_offset_fraction(2), 0.6f);
    EXPECT_EQ(spectra.list_view_column_width_fraction(1), 0.6f);
    EXPECT_EQ(spectra.list_view_column_alignment(1), -1);
    EXPECT_EQ(spectra.list_view_column_alignment(2), 0);
}

TEST_F(SpectraList, FormulasSeeOnlyTheSpectraAbove)
{
    TSpectrum_simulation& top = constant_spectrum(QStringLiteral("Top"), QStringLiteral("0.3"));
    // The formula uses the spectrum names in capitals and may refer to Bottom, which is created
    // only on the next line.
    TSpectrum_simulation& middle = constant_spectrum(QStringLiteral("Middle"), QStringLiteral("TOP(SIMULATED)+BOTTOM(SIMULATED)"));
    TSpectrum_simulation& bottom = constant_spectrum(QStringLiteral("Bottom"), QStringLiteral("0.5"));
    // The last one's formula refreshes the values of all three above it at every point.
    constant_spectrum(QStringLiteral("Last"), QStringLiteral("1"));
    spectra.update_data();
    // Four spectra with four entries each, in list order: entry 4 * i is the simulated value of
    // spectrum i and the one after it the measured value. So 4 belongs to Middle, 8 and 9 to
    // Bottom, and 16 is the first index outside.
    ASSERT_EQ(spectrum_name_for_equations.size(), 16u);
    EXPECT_EQ(spectrum_name_for_equations[0], QStringLiteral("TOP(SIMULATED)"));
    EXPECT_EQ(spectrum_name_for_equations[9], QStringLiteral("BOTTOM(MEASURED)"));
    // The middle one sees the top's current value and the bottom's from the pass before.
    bottom.set_formula(QStringLiteral("0.7"));
    // Middle is calculated before Bottom, so in this pass it still adds the old 0.5 and gives 0.8.
    // The next pass finds 0.7 and gives 1.0. A changed formula further down the list therefore
    // needs two passes to reach a spectrum above it.
    spectra.update_data();
    EXPECT_FLOAT_EQ(middle.y_data[1], 0.3f + 0.5f);
    spectra.update_data();
    EXPECT_FLOAT_EQ(middle.y_data[1], 0.3f + 0.7f);
    EXPECT_FLOAT_EQ(top.y_data[1], 0.3f);
    EXPECT_EQ(spectra.spectrum_name_for_equations(4), QStringLiteral("MIDDLE(SIMULATED)"));
    // The position is a wavenumber in 1/cm: 1e7 / 550 nm is about 18182. Entry 8 is the simulated
    // value of Bottom.
    EXPECT_FLOAT_EQ(spectra.spectrum_value_for_equations(8, 1e7f / 550.0f), 0.7f);
    EXPECT_EQ(spectra.spectrum_name_for_equations(16), QString());
    EXPECT_EQ(spectra.spectrum_value_for_equations(-1, 1000.0f), 0.0f);
}

TEST_F(SpectraList, ExperimentalErrorLimitsForAllSpectra)
{
    new_spectrum();
    new_spectrum();
    // One answer is queued and the first call uses it up. The second call finds none and counts as
    // cancelled.
    scripted_dialogs().queue_text(QStringLiteral("0.01"));
    spectra.set_experimental_error_limits_for_all_spectra();
    EXPECT_EQ(spectra.experimental_error_formula, QStringLiteral("0.01"));
    for (int32_t i = 0; i < 2; ++i) {
        for (const float value : spectra.spectrum(i)->experimental_error_upper_limit->y_data)
            EXPECT_FLOAT_EQ(value, 0.01f);
        // One formula serves both limits: the upper takes its value, the lower the same value with
        // the sign reversed.
        for (const float value : spectra.spectrum(i)->experimental_error_lower_limit->y_data)
            EXPECT_FLOAT_EQ(value, -0.01f);
    }
    // Cancelled: the formula offered stays.
    spectra.set_experimental_error_limits_for_all_spectra();
    EXPECT_EQ(spectra.experimental_error_formula, QStringLiteral("0.01"));
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Set formula for experimental errors"));
}

TEST_F(SpectraList, StoredListReadsBackAndAnUnknownTypeStopsTheLoad)
{
    TSpectrum_simulation& first = new_spectrum();
    first.change_name(QStringLiteral("Front"));
    first.spectrum_weight = 2.0f;
    new_spectrum().change_name(QStringLiteral("Back"));
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("spectra.q98"));
    ASSERT_TRUE(spectra.savetofile(file));

    Tspectra_list copy;
    // Set before loading, because the loaded spectra get their layer stack from here, as the check
    // on spectrum(1) shows.
    copy.the_layer_stacks = &stacks;
    ASSERT_TRUE(copy.loadfromfile(file));
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.item_name(0), QStringLiteral("Front"));
    EXPECT_EQ(copy.spectrum(0)->spectrum_weight, 2.0f);
    EXPECT_EQ(copy.spectrum(1)->layer_stack, &stack());

    // The second item's type name damaged: the load stops there, the list stays as it was.
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray bytes = saved.readAll();
    saved.close();
    // Each item: its type field, then its stream, which begins with the type once more.
    qsizetype at = -1;
    // The type text stands twice in each item, so hits one and two belong to the first item and
    // the third is the type field of the second. Starting at -1 makes the first search begin at
    // byte 0, and at + 1 steps past the previous hit.
    for (int occurrence = 0; occurrence < 3; ++occurrence)
        at = bytes.indexOf(QByteArray("R,T,ATR"), at + 1);
    ASSERT_GT(at, 0);
    // Replacing a single letter keeps the length, so the data behind it stay where the reader
    // expects them.
    bytes[at] = 'X';
    rewrite(file, bytes);
    scripted_dialogs().clear();
    EXPECT_FALSE(copy.loadfromfile(file));
    // The two spectra are those of the earlier successful load; the failed one neither cleared the
    // list nor added its readable first item.
    EXPECT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.item_name(1), QStringLiteral("Back"));
    EXPECT_TRUE(scripted_dialogs().messages().contains(
        QStringLiteral("Warning: Spectrum of type X,T,ATR could not be created!")));
    EXPECT_TRUE(board_lines().join(u'\n').contains(QStringLiteral("spectrum 2 is of type X,T,ATR")));

    // A file of a younger generation loads nothing.
    QByteArray younger = bytes;
    const float generation = 9.0f;
    // The file begins with its generation as a four-byte float, which is overwritten here in the
    // machine's own byte order.
    std::memcpy(younger.data(), &generation, 4);
    rewrite(file, younger);
    scripted_dialogs().clear();
    EXPECT_FALSE(copy.loadfromfile(file));
    EXPECT_EQ(copy.count(), 2);
    // The damaged type is still in these bytes. That the version error comes first shows that the
    // generation is checked before the items are read.
    ASSERT_FALSE(scripted_dialogs().messages().isEmpty());
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(
        QStringLiteral("Error: Object version in file younger than program version!")));
}

TEST_F(SpectraList, DuplicateCopiesThroughAPrivateFile)
{
    TSpectrum_simulation& original = new_spectrum(400.0f, 700.0f, 4);
    original.change_name(QStringLiteral("Front"));
    original.d[2] = 4.5f;
    // The chosen grid row counts from 1, so row 1 is spectrum(0). The copy is appended behind it
    // and keeps the name, which leaves two spectra called Front.
    spectra.grid_row = 1;
    spectra.duplicate_item();
    ASSERT_EQ(spectra.count(), 2);
    TSpectrum_simulation& copy = *spectra.spectrum(1);
    EXPECT_EQ(copy.name(), QStringLiteral("Front"));
    EXPECT_EQ(copy.d[2], 4.5f);
    EXPECT_EQ(copy.no_points, 4);
    EXPECT_EQ(copy.layer_stack, &stack());
    // No spectrum belongs to row 5, so nothing is added.
    spectra.grid_row = 5;
    spectra.duplicate_item();
    EXPECT_EQ(spectra.count(), 2);
}

TEST_F(SpectraList, DropsBindTheDraggedSpectrum)
{
    // Stands for the grid of fit parameters and records what a drop creates. It is its own
    // parameter list, so the parameters and the repaint count end up in one object.
    struct fit_parameter_grid : QObject, fit_parameter_grid_drop_target, fit_parameter_list_service {
        std::vector<std::array<int32_t, 5>> made;
        int repaints = 0;
        fit_parameter_list_service& fit_parameter_list() override { return *this; }
        void new_fit_parameter(int32_t mode, int32_t object, int32_t sub, int32_t sub_sub, int32_t parameter) override
        {
            made.push_back({mode, object, sub, sub_sub, parameter});
        }
        void repaint_grid() override { ++repaints; }
        QWidget* open_slider_for_last() override { return nullptr; }
    } fit_grid;
    // Stands for a view page. A drop is first offered to the element under the mouse as a new
    // source, and if that element refuses, parameter views are appended and bound to the spectrum.
    struct view_page : QObject, view_page_drop_target, spectrum_view_page_drop_target {
        int32_t field_view_row = -1;
        generic_keldo_object* shown = nullptr;
        QStringList appended;
        std::vector<std::pair<int32_t, int32_t>> bound;
        // Elements are ten units high below a heading of the same height: y = 35 gives element 2
        // and y = 25 gives element 1.
        int32_t element_at(int32_t, int32_t y) override { return y / 10 - 1; }
        bool set_field_view_source(int32_t element, generic_keldo_object& source) override
        {
            if (element != field_view_row)
                return false;
            shown = &source;
            return true;
        }
        void new_item(const QString& type) override { appended << type; }
        bool set_df_parameter_of_last(int32_t, int32_t) override { return false; }
        bool set_suscept_parameter_of_last(int32_t, int32_t, int32_t) override { return false; }
        bool set_layer_parameter_of_last(int32_t, int32_t) override { return false; }
        bool set_spectrum_parameter_of_last(int32_t spectrum, int32_t parameter) override
        {
            bound.emplace_back(spectrum, parameter);
            return true;
        }
        void repaint_view_grid() override {}
    } page;

    new_spectrum();
    new_spectrum().change_name(QStringLiteral("Back"));
    spectra.grid_row = 2;
    spectra.gridEndDrag(&fit_grid, 0, 0);
    ASSERT_EQ(fit_grid.made.size(), 8u);
    // Grid row 2 is the spectrum with index 1. One drop creates the parameters 1 to 8 for it, with
    // -1 for the two sub-indexes, and repaints the grid once at the end instead of eight times.
    EXPECT_EQ(fit_grid.made.front(), (std::array<int32_t, 5>{3, 1, -1, -1, 1}));
    EXPECT_EQ(fit_grid.made.back(), (std::array<int32_t, 5>{3, 1, -1, -1, 8}));
    EXPECT_EQ(fit_grid.repaints, 1);

    page.field_view_row = 2;
    // y = 35 hits element 2, the field view, which accepts the spectrum. The drop ends there and
    // appends nothing.
    spectra.gridEndDrag(&page, 5, 35);
    EXPECT_EQ(page.shown, spectra.spectrum(1));
    EXPECT_TRUE(page.appended.isEmpty());
    // y = 25 hits element 1, which refuses, so the page gets eight parameter views, bound to the
    // parameters 1 to 8 of spectrum 1.
    spectra.gridEndDrag(&page, 5, 25);
    EXPECT_EQ(page.appended, QStringList(8, QStringLiteral("Parameter view")));
    ASSERT_EQ(page.bound.size(), 8u);
    EXPECT_EQ(page.bound[7], std::make_pair(1, 8));
}

TEST_F(SpectraList, WholeListRangesAndEmissivity)
{
    new_spectrum();
    new_spectrum();
    spectra.set_all_ranges(1.0f, 2.0f, 5, spec_unit_type::electronvolt);
    // Changing one end of the range must keep the other end, the five points and the unit set
    // before.
    spectra.set_all_range_min(0.5f);
    spectra.set_all_range_max(3.0f);
    for (int32_t i = 0; i < 2; ++i) {
        const TSpectrum_simulation& s = *spectra.spectrum(i);
        EXPECT_EQ(s.min, 0.5f);
        EXPECT_EQ(s.max, 3.0f);
        EXPECT_EQ(s.no_points, 5);
        EXPECT_EQ(s.spectral_unit, spec_unit_type::electronvolt);
        EXPECT_EQ(s.y_data.size(), 5u);
    }
    spectra.set_all_no_points(9);
    // A new point count also resizes the data derived from the spectrum, not just its own values.
    EXPECT_EQ(spectra.spectrum(1)->difference_data.size(), 9u);
    spectra.spectrum(1)->change_name(QStringLiteral("Coating"));
    // The spectrum is found by name without regard to case, and the position 2 is stored as text.
    spectra.set_emissivity(QStringLiteral("coating"), 2, 0.04f);
    const auto& u_value = dynamic_cast<const stand_in_u_value&>(*spectra.spectrum(1)->my_u_value);
    EXPECT_EQ(u_value.emissivity_position, QStringLiteral("2"));
    EXPECT_EQ(u_value.emissivity, 0.04f);

    spectra.set_divide_by_a00_option_for_all();
    // Joined by "and" here and by "or" below, so that one spectrum left out fails the check in
    // either direction.
    EXPECT_TRUE(spectra.spectrum(0)->divide_by_100 && spectra.spectrum(1)->divide_by_100);
    spectra.remove_divide_by_a00_option_for_all();
    EXPECT_FALSE(spectra.spectrum(0)->divide_by_100 || spectra.spectrum(1)->divide_by_100);

    // Only namesakes copy their data to the clipboard.
    EXPECT_FALSE(spectra.export_data_to_clipboard(QStringLiteral("Front")));
    EXPECT_TRUE(spectra.export_data_to_clipboard(QStringLiteral("COATING")));
    EXPECT_TRUE(board_lines().isEmpty());
}

// Kinds whose window has no use for a control of the simulated spectrum hide it: the angle scans
// their angle of incidence, the stack averages the one stack.
TEST_F(SpectraList, KindsHideTheControlsTheyHaveNoUseFor)
{
    struct hidden_case {
        const char* type;
        bool angle_hidden;
        bool stack_hidden;
    };
    const hidden_case cases[] = {
        {"R,T,ATR", false, false},
        {"Angle scan", true, false},
        {"XRR", true, false},
        {"Layer mix", false, true},
        {"Ellipsometry stack average", false, true},
    };
    for (const hidden_case& c : cases) {
        spectra.new_item(QString::fromLatin1(c.type));
        // new_item() appends, so the spectrum of this case is the last one in the growing list.
        const spectrum_head_panel& head = spectra.spectrum(spectra.count() - 1)->head_panel;
        // The five angle controls must be hidden or shown together. isHidden() reports an explicit
        // hide even though the window is not on screen, where isVisible() would be false for all
        // of them.
        for (const QWidget* angle : std::initializer_list<const QWidget*>{
                 head.angle_of_incidence_caption, head.angle_caption, head.angle_editor, head.angle_up,
                 head.angle_down})
            EXPECT_EQ(angle->isHidden(), c.angle_hidden) << c.type;
        EXPECT_EQ(head.layer_stack_caption->isHidden(), c.stack_hidden) << c.type;
        EXPECT_EQ(head.stack_name->isHidden(), c.stack_hidden) << c.type;
    }
}
