// The data factory: its new grid, the formula over the curves, the transformations of the
// buttons, the FFT power spectrum, the peak-search options, the batch mode on real files and the
// stream with and without C4, and its tool bar at the sizes it is used at.
#include "foundation/byte_stream.h"
#include "foundation/tool_row_layout.h"
#include "objects/data_factory.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"
#include "test_support/layout_check.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace data_factory_test {

using namespace field_test_support;

// The data factory is driven through its formula, buttons and menu entries, with its own values as
// Y, the fields f1 to f3 as the curves C1 to C3 and the spline s1 as C4. Results replace the
// values of the factory itself, so consecutive clicks in a test work on each other's output. Known
// curves such as constants, lines and a cosine make the expected numbers exact or easy to work
// out. Later tests take the factory through files, its stream and its window layout. This helper
// sets range and number of points before the values, because xval turns an index into a position
// on that grid.
void fill(Tgeneric_y_field& field, float min, float max, int32_t points, const std::function<float(float)>& value)
{
    field.min = min;
    field.max = max;
    field.change_no_points(points);
    for (int32_t i = 0; i < points; ++i)
        field.y_data[static_cast<size_t>(i)] = value(field.xval(i));
}

TEST(data_factory, a_new_factory_and_its_formula_over_the_curves)
{
    Ty_field1 factory;
    EXPECT_EQ(factory.windowTitle(), QStringLiteral("Data factory"));
    EXPECT_EQ(factory.no_points, 200);
    EXPECT_EQ(factory.min, 100.0f);
    EXPECT_EQ(factory.max, 900.0f);
    // The starting values lie from 0.5 up to but not including 0.7. The rescaling test further
    // down depends on this range.
    for (const float y : factory.y_data)
        EXPECT_TRUE(y >= 0.5f && y < 0.7f);
    EXPECT_EQ(factory.formula(), QStringLiteral("Y"));
    EXPECT_EQ(factory.plotpara.y_axis.text, QStringLiteral("The data"));
    EXPECT_EQ(factory.f1->plotpara.y_axis.text, QStringLiteral("The data"));
    EXPECT_TRUE(factory.f1->isHidden());
    EXPECT_EQ(factory.s1->windowTitle(), QStringLiteral("C4 (Spline definition)"));
    EXPECT_EQ(factory.peak_search_width, 10.0f);
    EXPECT_EQ(factory.peak_search_min, 500.0f);

    // C1 has 9 points and the factory 200, so the formula has to interpolate the curve at the
    // factory's own positions. A constant 2 makes the result independent of how it does so.
    fill(*factory.f1, 100, 900, 9, [](float) { return 2.0f; });
    // Copied before the click, since the formula writes its result over the values it reads as Y.
    const std::vector<float> before = factory.y_data;
    factory.set_formula(QStringLiteral("Y*C1"));
    factory.SpeedButton3->click();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(factory.y_data[i], 2 * before[i]);
    // C4 is the spline curve: 0 at both ends of its knots.
    factory.set_formula(QStringLiteral("C4+C2+C3"));
    factory.recalc();
    // The first point is at the left end of the spline, where C4 is 0. The sum is 0 only if the
    // new curves C2 and C3 are 0 there as well.
    EXPECT_EQ(factory.y_data[0], 0.0f);
    // X is the wavenumber of the point.
    factory.set_formula(QStringLiteral("X"));
    factory.recalc();
    // Positions count as nanometers, so the first point at 100 gives 1e7 / 100 = 100000.
    EXPECT_NEAR(factory.y_data[0], 1e7f / 100.0f, 1.0f);

    // A formula that does not parse, and values beyond a single, keep the values.
    const std::vector<float> kept = factory.y_data;
    scripted_dialogs().clear();
    factory.set_formula(QStringLiteral("Y*("));
    factory.recalc();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error in formula")});
    // The first value is about 1e5 at this point, so the product is about 1e305. That still fits
    // into a double but not into the single precision values, so the result has to be checked
    // before it is stored.
    factory.set_formula(QStringLiteral("Y*1E300"));
    factory.recalc();
    EXPECT_EQ(factory.y_data, kept);
}

// A formula that moves the data out of the frame rescales the graph to them; one that keeps a point
// inside keeps the frame.
TEST(data_factory, go_rescales_the_graph_when_the_formula_moves_every_value_out_of_it)
{
    Ty_field1 factory;
    factory.show();
    // 0.5 to 0.7 becomes 0.6 to 0.8, still inside the frame from 0 to 1, which therefore stays.
    factory.set_formula(QStringLiteral("Y+0.1"));
    factory.SpeedButton2->click();
    EXPECT_EQ(factory.plotpara.y_axis.data_min, 0.0f);
    EXPECT_EQ(factory.plotpara.y_axis.data_max, 1.0f);
    // The formula works on the result of the first click, so the values now run from 60 to 80 and
    // none is left in the old frame. That is why the lower bound of 50 holds.
    factory.set_formula(QStringLiteral("Y*100"));
    factory.SpeedButton2->click();
    const auto [low, high] = std::minmax_element(factory.y_data.begin(), factory.y_data.end());
    EXPECT_GT(*low, 50.0f);
    EXPECT_LE(factory.plotpara.y_axis.data_min, *low);
    EXPECT_GE(factory.plotpara.y_axis.data_max, *high);
    EXPECT_GT(factory.plotpara.y_axis.data_min, 1.0f) << "the frame follows the data";
}

TEST(data_factory, the_button_transformations)
{
    Ty_field1 factory;
    const auto line = [](float x) { return 3 + 0.5f * x; };
    fill(factory, 100, 900, 200, line);
    // The line has the slope 0.5 throughout. The loop covers the first and last point too, where a
    // derivative has a neighbour on one side only.
    factory.SpeedButton15->click();
    for (const float slope : factory.y_data)
        EXPECT_NEAR(slope, 0.5f, 1e-3f);

    fill(factory, 100, 900, 200, [](float) { return 0.25f; });
    // Smoothing must leave a constant alone, also at the ends, where fewer neighbours are
    // available.
    factory.SpeedButton8->click();
    for (const float y : factory.y_data)
        EXPECT_FLOAT_EQ(y, 0.25f);
    // The three clicks work on each other's result: 1 - 0.25 = 0.75, then 10 to the power of
    // -0.75, about 0.178, then the negative decimal logarithm, which leads back to 0.75.
    factory.SpeedButton6->click();
    EXPECT_FLOAT_EQ(factory.y_data[3], 0.75f);
    factory.SpeedButton5->click();
    EXPECT_FLOAT_EQ(factory.y_data[3], std::pow(10.0f, -0.75f));
    factory.SpeedButton4->click();
    EXPECT_FLOAT_EQ(factory.y_data[3], 0.75f);

    fill(*factory.f1, 100, 900, 9, [](float) { return 0.25f; });
    fill(*factory.f2, 100, 900, 9, [](float) { return 0.5f; });
    // The factory still holds 0.75 from the clicks before, so 0.25 can only come from this click.
    factory.SpeedButton9->click();
    EXPECT_FLOAT_EQ(factory.y_data[10], 0.25f);

    fill(factory, 100, 900, 200, line);
    const float step = 800.0f / 199;
    // Three points become one: 200 / 3 gives 66 whole groups, and the last two points are dropped.
    // A group sits at its middle point, so the range starts at index 1, about 104.02, and ends at
    // index 1 + 3 * 65 = 196, about 887.94.
    factory.SpeedButton7->click();
    ASSERT_EQ(factory.no_points, 66);
    ASSERT_EQ(factory.y_data.size(), 66u);
    EXPECT_FLOAT_EQ(factory.min, 100 + step);
    EXPECT_NEAR(factory.max, 100 + step + 3 * step * 65, 1e-3);
    // On a line the mean of three neighbours equals the middle value, so the new points must still
    // lie on the line. A wrong range would show here as a shift.
    for (int32_t i = 0; i < 66; ++i)
        EXPECT_NEAR(factory.y_data[static_cast<size_t>(i)], line(factory.xval(i)), 1e-3f) << i;

    // Two points: smoothing, differentiation and FFT leave them.
    fill(factory, 100, 900, 2, line);
    const std::vector<float> two = factory.y_data;
    factory.SpeedButton8->click();
    factory.SpeedButton15->click();
    factory.SpeedButton10->click();
    EXPECT_EQ(factory.y_data, two);
    EXPECT_EQ(factory.max, 900.0f);
}

TEST(data_factory, fft_power_of_the_values_and_of_c1)
{
    Ty_field1 factory;
    fill(factory, 100, 900, 200, [](float) { return 1.0f; });
    factory.SpeedButton10->click();
    // The 200 values are brought to 512 points and the lower half of the spectrum is kept, which
    // gives 256.
    ASSERT_EQ(factory.no_points, 256);
    EXPECT_EQ(factory.min, 0.0f);
    // The end of the frequency axis is half the inverse of the resampled step: the step is 800 /
    // 511, so the end is 511 / (2 * 800) = 0.319375.
    EXPECT_FLOAT_EQ(factory.max, 0.319375f);
    // The power is the squared sum without division by the number of points, so a constant 1 gives
    // 512 * 512 = 262144. Padding the 200 values with zeros would give only 200 * 200, and would
    // spread power into bin 5.
    EXPECT_NEAR(factory.y_data[0], 512.0f * 512.0f, 1.0f);
    EXPECT_NEAR(factory.y_data[5], 0.0f, 1e-2f);

    // A cosine of 32 periods over C1's 512 resampled points peaks at bin 32 with (N/2)^2.
    fill(*factory.f1, 0, 511, 512, [](float x) { return std::cos(2 * 3.14159265f * 32 * x / 512); });
    factory.SpeedButton14->click();
    ASSERT_EQ(factory.no_points, 256);
    // The tolerance is 2 percent of 65536, about 1311. Bin 20 must stay below 1, so next to
    // nothing may leak away from the peak.
    EXPECT_NEAR(factory.y_data[32], 256.0f * 256.0f, 0.02f * 256 * 256);
    EXPECT_LT(factory.y_data[20], 1.0f);
    EXPECT_FLOAT_EQ(factory.max, 511.0f / (2 * 511));
}

TEST(data_factory, peak_search_options_ask_until_a_number)
{
    Ty_field1 factory;
    scripted_dialogs().clear();
    // abc is no number, so the same question comes again and takes 600. The two log entries are
    // these two questions.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_text(QStringLiteral("600"));
    factory.PositionrangeMinimum1->trigger();
    EXPECT_EQ(factory.peak_search_min, 600.0f);
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Peak search"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Position range minimum:"));
    // A cancelled box keeps the value.
    factory.Heightthreshold1->trigger();
    EXPECT_EQ(factory.peak_height_threshold, 0.0f);
    scripted_dialogs().clear();
    factory.SpeedButton17->click();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
}

TEST(data_factory, batch_mode_writes_a_processed_spc_beside_each_file)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Tgeneric_y_field source;
    QStringList files;
    for (const char* name : {"a", "b"}) {
        // File a holds x / 1000 and file b the same plus 1, so results written under the wrong
        // name would be noticed.
        fill(source, 400, 800, 5, [name](float x) { return x / 1000 + (name[0] == 'b' ? 1.0f : 0.0f); });
        const QString path = dir.filePath(QLatin1String(name) + QStringLiteral(".std"));
        source.export_standard_2(path);
        files << path;
    }
    // The missing file stands between the two good ones, so b is processed only if the run goes on
    // after the failure.
    files.insert(1, dir.filePath(QStringLiteral("missing.std")));
    Ty_field1 factory;
    // The factory gets the grid of the files, so C1 is read at the file's own points and needs no
    // interpolation between them.
    fill(factory, 400, 800, 5, [](float) { return 1.0f; });
    // The batch loads a file into C1 before it applies the formula, so the formula has to name C1
    // for the file to count. At 400 file a has 0.4 and must give 0.8, and file b has 1.4 and must
    // give 2.8.
    factory.set_formula(QStringLiteral("C1*2"));
    scripted_dialogs().clear();
    scripted_dialogs().answers.push_back({dialog_answer::ok, files, 1});
    factory.Processmanyinputfiles1->trigger();
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("File not processed: ") + files[1]));
    for (const char* name : {"a", "b"}) {
        const QString written = dir.filePath(QLatin1String(name) + QStringLiteral("_processed.spc"));
        ASSERT_TRUE(QFile::exists(written)) << name;
        Tgeneric_y_field read;
        read.import_spc(written);
        ASSERT_EQ(read.no_points, 5);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_NEAR(read.y_data[static_cast<size_t>(i)],
                        2 * (read.xval(i) / 1000 + (name[0] == 'b' ? 1.0f : 0.0f)), 1e-4f)
                << name;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing_processed.spc"))));
}

TEST(data_factory, the_stream_holds_the_curves_and_c4_when_present)
{
    const generation_guard guard;
    Ty_field1 writer;
    fill(*writer.f1, 100, 900, 9, [](float x) { return x; });
    fill(*writer.f3, 200, 300, 3, [](float) { return 7.0f; });
    // A new spline has 1 at this knot, which the last check of this test relies on. 0.25 therefore
    // tells a loaded C4 from an untouched one.
    writer.s1->g_y[1] = 0.25f;
    writer.s1->update_spline_field();
    writer.set_formula(QStringLiteral("Y+C1"));
    const QByteArray bytes = stored(writer, current_program_object_version);

    Ty_field1 reader;
    EXPECT_EQ(load(reader, bytes, current_program_object_version), 0);
    EXPECT_EQ(reader.formula(), QStringLiteral("Y+C1"));
    EXPECT_EQ(reader.f1->y_data, writer.f1->y_data);
    EXPECT_EQ(reader.f3->max, 300.0f);
    EXPECT_EQ(reader.s1->g_y[1], 0.25f);
    EXPECT_EQ(reader.y_data, writer.y_data);
    // Storing the loaded factory again must give the same bytes, which also covers members that
    // are not compared one by one above.
    EXPECT_EQ(stored(reader, current_program_object_version), bytes);

    // Without C4 the configuration still loads and C4 stays as it was.
    const QByteArray c4 = stored(*writer.s1, current_program_object_version);
    Ty_field1 older;
    EXPECT_EQ(load(older, bytes.left(bytes.size() - c4.size()), current_program_object_version), 0);
    EXPECT_EQ(older.f3->max, 300.0f);
    EXPECT_EQ(older.s1->g_y[1], 1.0f);
}

TEST(data_factory, tool_bar_shows_whole_buttons_apart_and_offers_the_rest_behind_its_overflow_button)
{
    Ty_field1 factory;
    // isVisible is true only for widgets in a shown window, so without this call the visibility
    // checks below could not hold.
    factory.show();
    // SpeedButton2, the Go button, is not in the list because it belongs to the formula editor and
    // is checked together with it.
    const QList<QToolButton*> buttons{factory.SpeedButton3,  factory.SpeedButton4,  factory.SpeedButton5,
                                      factory.SpeedButton6,  factory.SpeedButton7,  factory.SpeedButton8,
                                      factory.SpeedButton9,  factory.SpeedButton10, factory.SpeedButton11,
                                      factory.SpeedButton12, factory.SpeedButton13, factory.SpeedButton14,
                                      factory.SpeedButton15, factory.SpeedButton16, factory.SpeedButton17};
    auto* laid_out = dynamic_cast<tool_row_layout*>(factory.Panel2->layout());
    ASSERT_NE(laid_out, nullptr);
    ASSERT_NE(laid_out->overflow_menu(), nullptr);
    tool_row_layout& row = *laid_out;
    // The list is built before the first resize, so factory.size() is the size the window opens
    // with.
    for (const QSize size : {factory.size(), QSize(1280, 800), QSize(1600, 1000)}) {
        EXPECT_EQ(layout_faults_at(factory, size), QStringList());
        // Every button is in the row or in the overflow menu, never in both.
        QMenu& more = *row.overflow_menu();
        // Emitting the signal takes the place of opening the menu, so that its entries match the
        // present width before they are read.
        emit more.aboutToShow();
        QStringList offered;
        for (const QAction* entry : more.actions())
            offered.append(entry->text());
        for (QToolButton* button : buttons)
            EXPECT_NE(button->isVisible(), offered.contains(button->text())) << button->text().toStdString();
        // The formula editor stays in the row while any button can make room for it, "Go!" beside it.
        EXPECT_TRUE(factory.formula_editor->isVisible());
        // QRect::right() is the last column inside the rectangle, so one more is the first column
        // after the editor: the button follows without a gap.
        EXPECT_EQ(factory.SpeedButton2->x(), factory.formula_editor->geometry().right() + 1);
    }
    // A longer formula widens its box: the buttons after it fold into the overflow menu.
    factory.set_formula(QStringLiteral("(C1+C2+C3)/3*(1+0.05*SIN(X/100))-Y*EXP(-X/2500)"));
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        EXPECT_EQ(layout_faults_at(factory, size), QStringList());
        EXPECT_TRUE(factory.formula_editor->isVisible());
    }
    // Narrower than its buttons, the window offers the rest in the overflow menu, which starts them as they do.
    factory.resize(450, 400);
    // Resizing may only post the layout request. Delivering it here makes the visibility checked
    // next belong to the new width.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(row.overflow_button()->isVisible());
    ASSERT_FALSE(factory.SpeedButton6->isVisible());
    factory.set_formula(QStringLiteral("Y"));
    std::fill(factory.y_data.begin(), factory.y_data.end(), 0.25f);
    QMenu& more = *row.overflow_menu();
    emit more.aboutToShow();
    // SpeedButton6 is hidden at this width, so its function is reached through the entry of the
    // same text. 1 - 0.25 = 0.75 shows that the entry does what the button does.
    for (QAction* entry : more.actions())
        if (entry->text() == QStringLiteral("1-Y"))
            entry->trigger();
    EXPECT_EQ(factory.y_data.front(), 0.75f);
}

}  // namespace data_factory_test
