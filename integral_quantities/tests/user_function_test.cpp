/*
 * Tests a function of one variable given by a formula, a lookup table or imported data, and the
 * window that edits it. From the function a ladder is built: the x values at which the integral
 * reaches equal steps from 0 to 1, so that a uniformly random position on the ladder yields x with
 * the function as its weight. The first tests check evaluation, ladder, stream and workbook
 * transfer on the object itself. The later ones open the window through edit() or drive it
 * directly, and check what it takes from the function and what it hands back.
 */
#include "integral_quantities/user_function.h"

#include "foundation/byte_stream.h"
#include "foundation/plot/page_transform.h"
#include "foundation/stream_string.h"
#include "integral_quantities/tests/quantity_fixture.h"
#include "integral_quantities/user_function_display.h"
#include "objects/tests/quiet_report_window.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <functional>
#include <numbers>

namespace user_function_test {

using user_function_unit::angle_distribution;
using user_function_unit::user_function;

// Each test starts with a fresh message board and an empty record of dialogs, since several tests
// compare the complete list of messages.
class UserFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        scripted_dialogs().clear();
    }
    void TearDown() override { destroy_message_board(); }

    static QByteArray stored(user_function& f)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        f.store_config(buffer);
        return buffer.data();
    }
    // The bytes come by value because QBuffer works on a QByteArray it can modify and does not
    // own; the copy lives as long as the buffer.
    static void load(user_function& f, QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        f.load_config(buffer);
    }
};

TEST_F(UserFunctionTest, ConstantGivesAnEquidistantLadder)
{
    user_function f;
    f.the_function = QStringLiteral("1");
    f.compute_ladder();
    ASSERT_EQ(f.ladder.size(), 20u);
    // Under a constant weight the integral grows evenly, so entry k of 20 sits at k / 19.
    for (size_t k = 0; k < 20; ++k)
        EXPECT_NEAR(f.ladder[k], static_cast<float>(k) / 19, 1e-6) << k;
    for (int i = 0; i < 50; ++i) {
        const float a = f.a_value();
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 1.0f);
    }
    // Halfway along the ladder is position 9.5, between 9 / 19 and 10 / 19, which interpolates to
    // 0.5.
    EXPECT_NEAR(f.ladder_value(0.5f), 0.5, 1e-6);
}

TEST_F(UserFunctionTest, AngleDistributionLadderFollowsTheSineWeight)
{
    angle_distribution a;
    EXPECT_FALSE(a.active);
    a.compute_ladder();
    ASSERT_EQ(a.ladder.size(), 91u);
    // With sin as the weight on 0 to 90 degrees the normalised integral is 1 - cos, so entry k
    // lies at acos(1 - k / 90). Entry 45 gives acos(0.5) = 60 degrees. The tolerance leaves room
    // for the numerical integration.
    for (size_t k : {10u, 30u, 45u, 70u, 85u}) {
        const double u = static_cast<double>(k) / 90;
        EXPECT_NEAR(a.ladder[k], std::acos(1 - u) * 180 / std::numbers::pi, 0.05) << k;
    }
    EXPECT_NEAR(a.ladder[45], 60, 0.05);
    EXPECT_EQ(a.ladder.front(), 0.0f);
    EXPECT_EQ(a.ladder.back(), 90.0f);
}

TEST_F(UserFunctionTest, LookupTableAndImportedData)
{
    user_function f;
    f.use_formula = false;
    f.use_lut = true;
    EXPECT_EQ(f.y(2), 0.0f);  // no pairs yet
    // The pairs are sorted by x and each y moves with its x. Between pairs the value is
    // interpolated, 20 at x = 2; outside the range the nearest end value holds, 10 at x = 0 and 30
    // at x = 5.
    ASSERT_TRUE(f.take_lookup_table({3, 1}, {30, 10}));
    EXPECT_EQ(f.lut_x, (std::vector<float>{1, 3}));
    for (const auto& [x, y] : {std::pair{2.0f, 20.0f}, std::pair{0.0f, 10.0f}, std::pair{5.0f, 30.0f}})
        EXPECT_FLOAT_EQ(f.y(x), y) << x;

    ASSERT_TRUE(f.take_lookup_table({3, 1, 2, 7, 5}, {30, 10, 20, 70, 50}));
    EXPECT_EQ(f.lut_x, (std::vector<float>{1, 2, 3, 5, 7}));
    EXPECT_EQ(f.lut_y, (std::vector<float>{10, 20, 30, 50, 70}));
    EXPECT_FLOAT_EQ(f.y(6), 60);
    // One pair is too few. The call returns false and the five earlier pairs stay, as lut_np
    // shows.
    EXPECT_FALSE(f.take_lookup_table({1}, {2}));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: not enough data points to create lookup table!")});
    EXPECT_EQ(f.lut_np, 5);

    f.use_lut = false;
    f.use_imported_data = true;
    // Imported values are spread evenly from min to max, here one per unit of x, so x = 0.5 gives
    // 5. Outside the range the end values hold.
    f.min = 0;
    f.max = 2;
    f.np = 3;
    f.imported_data = {0, 10, 20};
    for (const auto& [x, y] : {std::pair{0.5f, 5.0f}, std::pair{-1.0f, 0.0f}, std::pair{3.0f, 20.0f}})
        EXPECT_FLOAT_EQ(f.y(x), y) << x;
    // With min equal to max there is no spacing to divide by, and the result is 0.
    f.max = 0;
    EXPECT_EQ(f.y(1), 0.0f);
}

TEST_F(UserFunctionTest, LadderFailuresKeepTheOldLadder)
{
    user_function f;
    f.the_function = QStringLiteral("1");
    f.np = 2;
    f.compute_ladder();
    EXPECT_EQ(f.ladder, (std::vector<float>{0, 1}));
    // A single point spans no interval, so the computation stops with a message and the ladder of
    // two entries survives.
    f.np = 1;
    f.compute_ladder();
    f.np = 5;
    // A zero integral cannot be normalised to 1, so this attempt is reported and the old ladder
    // stays as well.
    f.the_function = QStringLiteral("0");
    f.the_func = FunktionsAnalyse(f.the_function);
    f.compute_ladder();
    EXPECT_EQ(f.ladder, (std::vector<float>{0, 1}));
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{QStringLiteral("Ladder computation failed: Number of points <1!"),
                           QStringLiteral("Integration of user-defined function failed. Integral = 0!")}));
    // Without a ladder there is nothing to draw from, and a_value falls back to min.
    user_function none;
    EXPECT_EQ(none.a_value(), none.min);
}

TEST_F(UserFunctionTest, StreamRoundTripAndShortStreams)
{
    user_function f;
    f.the_function = QStringLiteral("2*X");
    f.take_lookup_table({1, 2}, {3, 4});
    f.use_formula = false;
    f.use_imported_data = true;
    f.np = 3;
    f.min = -1;
    f.max = 1;
    f.imported_data = {1, 2, 1};
    f.spectral_unit = 1;
    f.active = false;
    const QByteArray bytes = stored(f);
    user_function back;
    load(back, bytes);
    EXPECT_EQ(back.the_function, f.the_function);
    EXPECT_EQ(back.lut_y, f.lut_y);
    EXPECT_EQ(back.imported_data, f.imported_data);
    EXPECT_EQ(back.display_parameters.title, QStringLiteral("User-defined function"));
    EXPECT_FALSE(back.active);
    EXPECT_EQ(back.spectral_unit, 1);
    // The ladder has np = 3 entries although this test never calls compute_ladder.
    EXPECT_EQ(back.ladder.size(), 3u);
    // Storing the loaded object again must give the same bytes, which also covers stored values
    // not compared one by one above.
    EXPECT_EQ(stored(back), bytes);

    // A pair count and a point count beyond the stream's end are refused before anything is sized.
    QByteArray huge_pairs = bytes;
    QBuffer formula;
    formula.open(QIODevice::WriteOnly);
    save_string_to_stream(f.the_function, formula);
    const auto string_bytes = static_cast<qsizetype>(formula.data().size());
    // The formula string comes first in the stream and the pair count right after it, low byte
    // first. Byte 3 of the count turns 2 into more than two thousand million pairs.
    huge_pairs[string_bytes + 3] = 0x7f;  // high byte of lut_np
    user_function refused;
    EXPECT_THROW(load(refused, huge_pairs), stream_read_error);
    QByteArray huge_points = bytes;
    // Counted from the end because the fields before it vary in length: np is followed by 21
    // bytes, 12 of them the three imported floats. Another number of imported values, or a new
    // field behind np, would move this offset.
    huge_points[bytes.size() - 12 - 9 - 1] = 0x7f;  // high byte of np
    EXPECT_THROW(load(refused, huge_points), stream_read_error);
}

// A sheet of numbers with the selection at row 2, column 3 (from 0).
class cell_book : public quiet_report_window {
public:
    // Keyed by row and column counted from 1. A cell that was never written counts as empty and
    // reads as 0.
    QMap<std::pair<int, int>, long double> cells;
    int row() const override { return 2; }
    int col() const override { return 3; }
    bool cell_is_empty(const QString&, int r, int c) override { return !cells.contains({r, c}); }
    long double read_cell_number(const QString&, int r, int c) override { return cells.value({r, c}); }
    void write_cell_number(const QString&, int r, int c, long double value) override { cells[{r, c}] = value; }
};

TEST_F(UserFunctionTest, LookupTableThroughTheWorkbook)
{
    for (const bool along_row : {false, true}) {
        SCOPED_TRACE(along_row);
        cell_book book;
        const float x[] = {3, 1, 2};
        const float y[] = {30, 10, 20};
        for (int i = 0; i < 3; ++i) {
            // The transfer starts at the selected cell, which is (3, 4) when counted from 1. By
            // column, x runs down column 4 and y down column 5; along the row, x fills row 3 and y
            // row 4.
            book.cells[along_row ? std::pair{3, 4 + i} : std::pair{3 + i, 4}] = x[i];
            book.cells[along_row ? std::pair{4, 4 + i} : std::pair{3 + i, 5}] = y[i];
        }
        user_function f;
        ASSERT_TRUE(f.import_lookup_table(book, along_row));
        EXPECT_EQ(f.lut_x, (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(f.lut_y, (std::vector<float>{10, 20, 30}));

        // Exporting to an empty sheet and importing from it checks that both directions agree on
        // the layout, in either orientation.
        cell_book written;
        f.export_lookup_table(written, along_row);
        user_function back;
        ASSERT_TRUE(back.import_lookup_table(written, along_row));
        EXPECT_EQ(back.lut_y, f.lut_y);

        cell_book single;
        // One filled cell yields fewer than two pairs, so the import is refused and the three
        // pairs already held remain.
        single.cells[{3, 4}] = 1;
        EXPECT_FALSE(back.import_lookup_table(single, along_row));
        EXPECT_EQ(back.lut_np, 3);
    }
}

TEST_F(UserFunctionTest, ReportTexts)
{
    user_function f;
    f.the_function = QStringLiteral("1");
    f.np = 12;
    f.compute_ladder();
    const QString ladder = f.ladder_report();
    EXPECT_TRUE(ladder.startsWith(QStringLiteral("0  0     \n\r1  ")));
    EXPECT_EQ(ladder.count(QStringLiteral("\n\r")), 2);  // after entries 0 and 10
    EXPECT_TRUE(ladder.endsWith(QStringLiteral("11  1     ")));
    const QString values = f.random_values_report();
    EXPECT_EQ(values.count(QStringLiteral("\n\r")), 10);
    EXPECT_TRUE(values.startsWith(QStringLiteral("1 ")));
}

// The user-function window shown modally by edit, worked by the step and closed.
void when_shown(const std::function<void(Tuser_function_display&)>& step)
{
    // The timer has to be started before edit(), which blocks in the modal window's own event
    // loop; a delay of 0 lets the step run as soon as that loop processes events. The step is
    // copied because it runs after this function has returned.
    QTimer::singleShot(0, [step] {
        auto* window = dynamic_cast<Tuser_function_display*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        step(*window);
        window->close();
    });
}

TEST_F(UserFunctionTest, EditShowsTheFunctionAndTakesTheWindowBack)
{
    user_function f;
    f.the_function = QStringLiteral("2*X");
    f.np = 5;
    f.display_parameters.title = QStringLiteral("Mine");
    bool shown = false;
    when_shown([&](Tuser_function_display& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("User function"));
        EXPECT_EQ(window.plotpara.title, QStringLiteral("Mine"));
        EXPECT_EQ(window.formula(), QStringLiteral("2*X"));
        EXPECT_TRUE(window.use_formula_button->isChecked());
        EXPECT_TRUE(window.active_checkbox->isChecked());
        // Five points from 0 to 1 lie 0.25 apart, and 2*X doubles them.
        EXPECT_EQ(window.y_data, (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
        window.set_formula(QStringLiteral("X*X"));
        window.active_checkbox->setChecked(false);
        window.max = 2;
    });
    f.edit();
    // Guards against a callback that never ran, in which case none of its expectations would have
    // been checked.
    ASSERT_TRUE(shown);
    // Closing took the formula in; the ladder follows the new function and range.
    EXPECT_EQ(f.the_function, QStringLiteral("X*X"));
    EXPECT_FLOAT_EQ(f.y(1.5f), 2.25f);
    EXPECT_EQ(f.max, 2.0f);
    EXPECT_FALSE(f.active);
    EXPECT_EQ(f.display_parameters.title, QStringLiteral("Mine"));
    ASSERT_EQ(f.ladder.size(), 5u);
    EXPECT_EQ(f.ladder.back(), 2.0f);
    // An even ladder from 0 to 2 would have 0.5 here. Under X*X the integral grows with the cube,
    // which puts the first quarter near 2 * 0.25^(1/3) = 1.26.
    EXPECT_GT(f.ladder[1], 0.5f);  // weight towards the upper end
}

TEST_F(UserFunctionTest, EditOfImportedDataKeepsTheWindowValues)
{
    user_function f;
    f.use_formula = false;
    f.use_imported_data = true;
    f.min = 0;
    f.max = 2;
    f.np = 3;
    f.imported_data = {0, 10, 20};
    when_shown([](Tuser_function_display& window) {
        EXPECT_TRUE(window.use_imported_data_button->isChecked());
        EXPECT_FALSE(window.use_formula_button->isChecked());
        EXPECT_EQ(window.y_data, (std::vector<float>{0, 10, 20}));
        window.y_data[1] = 4;
        // With imported data the update must leave the edited value alone, since there is no
        // formula to compute it from. Closing the window then copies the values to the function,
        // and y(0.5) lies halfway between 0 and 4.
        window.Update1Click();
        EXPECT_EQ(window.y_data[1], 4.0f);
    });
    f.edit();
    EXPECT_EQ(f.imported_data, (std::vector<float>{0, 4, 20}));
    EXPECT_FLOAT_EQ(f.y(0.5f), 2);

    // Switching to the formula replaces the values at the next recalc.
    when_shown([](Tuser_function_display& window) {
        window.set_formula(QStringLiteral("7"));
        window.use_formula_button->setChecked(true);
    });
    f.edit();
    EXPECT_TRUE(f.use_formula);
    EXPECT_FALSE(f.use_imported_data);
    EXPECT_EQ(f.y(1), 7.0f);
}

TEST_F(UserFunctionTest, WindowImportsThePairsAndDrawsThemOverTheFunction)
{
    cell_book book;
    // Puts the global service back on every way out of the test, a failed ASSERT included. It is
    // declared after the book and so destroyed before it, which keeps the global from pointing at
    // a dead book.
    struct installed {
        report_window_service* saved = report_window;
        ~installed() { report_window = saved; }
    } guard;
    report_window = &book;
    const float x[] = {0.75f, 0.25f};
    const float y[] = {3, 1};
    for (int i = 0; i < 2; ++i) {
        book.cells[{3 + i, 4}] = x[i];
        book.cells[{3 + i, 5}] = y[i];
    }
    user_function f;
    f.np = 5;
    Tuser_function_display window;
    window.my_function = &f;
    window.min = 0;
    window.max = 1;
    window.change_no_points(5);
    window.use_lut_button->setChecked(true);
    const QList<QAction*> items = window.Workbook1->actions();
    ASSERT_GE(items.size(), 6);
    EXPECT_EQ(items[0], window.Importlookuptablefromdatacolumns1);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Import lookup table from data columns"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[4]->text(), QStringLiteral("Export lookup table to data rows"));
    EXPECT_TRUE(items[5]->isSeparator());
    items[0]->trigger();
    EXPECT_TRUE(f.use_lut);
    EXPECT_EQ(f.lut_x, (std::vector<float>{0.25f, 0.75f}));
    // The grid is 0, 0.25, 0.5, 0.75, 1 and the pairs are (0.25, 1) and (0.75, 3). The ends repeat
    // the nearest pair and the middle interpolates to 2.
    EXPECT_EQ(window.y_data, (std::vector<float>{1, 1, 2, 3, 3}));

    book.cells.clear();
    window.Exportlookuptabletodatarows1->trigger();
    EXPECT_EQ(book.cells.value({3, 5}), 0.75L);
    EXPECT_EQ(book.cells.value({4, 4}), 1.0L);

    // The function's line, then one triangle (three lines) per pair into the same frame; the modes
    // come back.
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    pixel_maxx = 600;
    pixel_maxy = 400;
    window.plotpara.line_mode = 1;
    window.plotpara.frame_mode = 1;
    window.plotpara.x_axis.data_min = 0;
    window.plotpara.x_axis.data_max = 1;
    window.plotpara.y_axis.data_min = 0;
    window.plotpara.y_axis.data_max = 4;
    recording_drawing_target plain;
    // Plotting without a function gives the number of lines the curve and frame need on their own.
    // The difference from the second plot is then the triangles alone: two pairs with three sides
    // each.
    window.my_function = nullptr;
    window.do_plot(plain);
    recording_drawing_target canvas;
    window.my_function = &f;
    window.do_plot(canvas);
    const auto sides = canvas.entries(recorded_primitive::kind::line).size() -
                       plain.entries(recorded_primitive::kind::line).size();
    EXPECT_EQ(sides, 6u);
    EXPECT_EQ(window.plotpara.line_mode, 1);
    EXPECT_EQ(window.plotpara.frame_mode, 1);

    // The report (which says that the quiet workbook has no sheet) ends with the ladder and the
    // random values.
    scripted_dialogs().clear();
    f.compute_ladder();
    window.report1Click();
    const QStringList boxes = scripted_dialogs().messages();
    // The boxes are read from the end, as others may come before the ladder and the random values.
    // Checking the size first keeps the index valid.
    ASSERT_GE(boxes.size(), 2);
    EXPECT_EQ(boxes[boxes.size() - 2], f.ladder_report());
    EXPECT_EQ(boxes.back().count(QStringLiteral("\n\r")), 10);
}

}  // namespace user_function_test
