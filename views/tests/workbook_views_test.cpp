// The workbook graphs, the row histogram and the batch-control views over real workbook windows,
// drawn into pictures.

#include "views/batch_control_views.h"
#include "views/workbook_views.h"

#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/plot/painter_drawing_target.h"
#include "spectra/collector_list.h"
#include "spectra/spectrum_object.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"
#include "views/tests/batch_fixture.h"
#include "views/tests/view_test_elements.h"
#include "views/list_view_editor.h"
#include "views/view_elements.h"
#include "views/workbook_text_view.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace workbook_view_tests {

using view_tests::element_picture;
using view_tests::load_bytes;
using view_tests::stored_bytes;

const QString sheet = QStringLiteral("Data");

// The engine main window as the elements see it.
class engine_stand_in : public QWidget, public workbook_view_owner {
public:
    // Percentages in the sample index commands are taken of this 30, so 50 gives column 15 and 10
    // gives column 3.
    int32_t sample_index = 30;
    // Upper limit for the parameter that the result views can select by clicking.
    int32_t fit_parameters = 3;
    // Declared before batch, which receives its address: members are built in this order and
    // destroyed in reverse, so the window goes before the engine it points to.
    batch_fixture::test_engine batch_engine_stand_in;
    Tbatch_control batch{nullptr, &batch_engine_stand_in};
    int32_t get_sample_index() const override { return sample_index; }
    int32_t no_fit_parameters() const override { return fit_parameters; }
    // The interface is const but hands out a window that callers may change, hence the cast. The
    // window stays owned by this object.
    Tbatch_control* batch_control_window() const override { return const_cast<Tbatch_control*>(&batch); }
};

class workbook_views : public testing::Test {
protected:
    // Runs once before the suite's first test. make looks elements up by their type text and
    // depends on this registration.
    static void SetUpTestSuite() { register_view_elements(); }
    void SetUp() override
    {
        // The scripted answers are shared between tests, so leftovers of an earlier test would
        // otherwise answer this one's boxes.
        scripted_dialogs().clear();
        book.create_sheet(sheet);
    }
    // The pixel factors are global. A test that sets them, as the result view test does, would
    // otherwise pass its scale on to the next one.
    void TearDown() override { reset_pixel_factors(); }

    // Writes the values from (row, col) on, one cell apart: down the column by default, along the
    // row when down is false.
    void write_numbers(int32_t row, int32_t col, std::initializer_list<long double> values, bool down = true)
    {
        for (const long double value : values) {
            book.write_cell_number(sheet, row, col, value);
            (down ? row : col) += 1;
        }
    }
    template <class Element>
    std::unique_ptr<Element> make(const char* type, Treport_window* shown = nullptr)
    {
        // Elements are created through the registry by their type text, so each test also covers
        // that the text leads to the expected class.
        std::unique_ptr<generic_view> made = create_view_element_of_type(QString::fromLatin1(type));
        auto* element = dynamic_cast<Element*>(made.get());
        EXPECT_NE(element, nullptr) << type;
        // Ownership moves from the base pointer to the derived one. Without the release both would
        // delete the same object.
        made.release();
        std::unique_ptr<Element> typed(element);
        // The element keeps plain pointers to the fixture's engine and window, so it must not
        // outlive the test body that holds it.
        typed->the_boss = &engine;
        typed->my_book = shown ? shown : &book;
        // Compiled only for element types that have a worksheet member, which lets one helper
        // serve the others too.
        if constexpr (requires { typed->worksheet; })
            typed->worksheet = sheet;
        return typed;
    }

    Treport_window book;
    engine_stand_in engine;
};

TEST_F(workbook_views, a_label_in_the_first_x_cell_names_the_axes_and_the_values_start_one_row_later)
{
    book.write_cell_text(sheet, 1, 1, QStringLiteral("Wavelength"));
    book.write_cell_text(sheet, 1, 2, QStringLiteral("Reflectance"));
    write_numbers(2, 1, {400, 500, 600});
    write_numbers(2, 2, {0.1L, 0.2L, 0.3L});
    auto graph = make<workbook_col_view>("Workbook graph (columns)");
    // The end row counts from the sheet's top, label row included: rows 1 to 4 hold one label and
    // three values.
    graph->x_end_row = 4;
    element_picture(*graph, 400, 300);
    // The flag, the axis texts and the data are checked after the picture because drawing is what
    // reads the cells.
    EXPECT_TRUE(graph->labels_in_first_row);
    EXPECT_EQ(graph->plotpara.x_axis.text, QStringLiteral("Wavelength"));
    EXPECT_EQ(graph->plotpara.y_axis.text, QStringLiteral("Reflectance"));
    EXPECT_EQ(graph->x_data, (std::vector<float>{400, 500, 600}));
    EXPECT_EQ(graph->y_data, (std::vector<float>{0.1f, 0.2f, 0.3f}));

    // The row graph: labels in the first column, curve names from it.
    write_numbers(10, 2, {1, 2, 3}, false);
    write_numbers(11, 2, {5, 6, 7}, false);
    write_numbers(12, 2, {8, 9, 10}, false);
    book.write_cell_text(sheet, 10, 1, QStringLiteral("x"));
    book.write_cell_text(sheet, 11, 1, QStringLiteral("first"));
    book.write_cell_text(sheet, 12, 1, QStringLiteral("second"));
    // Left column, top row, right column, bottom row: columns 1 to 4 of rows 10 to 12. Row 10
    // gives the x values, rows 11 and 12 one curve each.
    book.set_selection(1, 10, 4, 12);
    auto rows = make<workbook_row_view>("Workbook graph (rows)");
    // Unlike the column graph, a row graph made on several rows has its curves at once, without an
    // edit.
    rows->initialize();
    ASSERT_TRUE(rows->multiple);
    ASSERT_EQ(rows->list->no_spectra(), 2);
    element_picture(*rows, 400, 300);
    EXPECT_EQ(rows->x_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(rows->list->spectrum(0)->name, QStringLiteral("first"));
    EXPECT_EQ(rows->list->spectrum(1)->y_data, (std::vector<float>{8, 9, 10}));

    // A range that ends before it starts reads and draws nothing.
    graph->x_end_row = 0;
    // Drawn again after the range changed, so the three values of the first picture must be
    // dropped and not kept.
    const QImage empty = element_picture(*graph, 400, 300);
    EXPECT_TRUE(graph->x_data.empty());
    EXPECT_EQ(empty.pixel(200, 150), QColor(Qt::white).rgb());
}

TEST_F(workbook_views, a_column_graph_made_on_several_columns_draws_one_curve_until_edited)
{
    write_numbers(2, 2, {1, 2, 3, 4, 5});
    book.set_selection(2, 2, 4, 6);
    auto graph = make<workbook_col_view>("Workbook graph (columns)");
    graph->initialize();
    // Of the selected columns 2 to 4 the first becomes x and the rest, 3 to 4, the curves. The
    // rows 2 to 6 are taken as they are.
    EXPECT_EQ((std::array{graph->x_start_row, graph->x_end_row, graph->x_start_col, graph->y_start_col,
                          graph->y_end_col}),
              (std::array{2, 6, 2, 3, 4}));
    EXPECT_EQ(graph->worksheet, sheet);
    EXPECT_FALSE(graph->multiple);
    EXPECT_EQ(graph->list->no_spectra(), 0);
    // Edited with the ranges as they are (every box cancelled): two curves named 1 and 2, all on.
    graph->display_text = true;
    // No answer is queued, so the ranges stay. The edit still has to notice that the curve columns
    // 3 to 4 are two and fill the list.
    graph->edit();
    EXPECT_TRUE(graph->multiple);
    ASSERT_EQ(graph->list->no_spectra(), 2);
    // Without labels a curve is named by its number counted from 1, so index 1 is called 2.
    EXPECT_EQ(graph->list->spectrum(1)->name, QStringLiteral("2"));
    EXPECT_TRUE(graph->list->spectrum(1)->active);
}

TEST_F(workbook_views, editing_a_graph_of_several_curves_asks_for_the_legend_after_its_curve_list_closed)
{
    write_numbers(2, 2, {1, 2, 3, 4, 5});
    book.set_selection(2, 2, 4, 6);
    auto graph = make<workbook_col_view>("Workbook graph (columns)");
    graph->initialize();
    graph->display_text = false;
    QStringList dialogs_run;
    // Starts as true so that the test also fails when the legend dialog never runs.
    bool list_shown_at_legend = true;
    // The runner stands in for modal dialogs and refuses each one, noting its title. It captures
    // locals by reference, so the former runner must be back before this test ends.
    const modal_runner replaced = install_modal_runner([&](QDialog& dialog) {
        dialogs_run << dialog.windowTitle();
        if (dialog.windowTitle() == QStringLiteral("Legend parameters"))
            list_shown_at_legend = graph->list->isVisible();
        return int(QDialog::Rejected);
    });
    bool list_was_modal = false;
    // The curve list does not go through the runner: edit waits while it is open. The timer fires
    // during that wait, notes the list's state and closes it so that edit can go on to the legend.
    QTimer::singleShot(500, [&] {
        list_was_modal = graph->list->isVisible() && graph->list->windowModality() == Qt::ApplicationModal;
        graph->list->close();
    });
    graph->edit();
    install_modal_runner(replaced);
    EXPECT_TRUE(list_was_modal);
    EXPECT_EQ(dialogs_run.last(), QStringLiteral("Legend parameters"));
    EXPECT_FALSE(list_shown_at_legend);
}

TEST_F(workbook_views, more_than_fifty_curves_have_no_legend_and_a_first_curve_off_no_frame)
{
    auto graph = make<workbook_row_view>("Workbook graph (rows)");
    graph->y_start_row = 2;
    // Rows 2 to 52 are 51 curves, one more than the legend takes.
    graph->y_end_row = 52;
    graph->update_curves();
    ASSERT_EQ(graph->list->no_spectra(), 51);
    // 7 is a marker: preparing the legend would overwrite it, so finding it again after drawing
    // shows that the step was left out.
    graph->parameter.active.fill(7);
    element_picture(*graph, 400, 300);
    EXPECT_EQ(graph->parameter.active[0], 7) << "the legend was not prepared";

    graph->y_end_row = 3;
    // The list follows the range only through this call; rows 2 to 3 bring it from 51 curves down
    // to two.
    graph->update_curves();
    graph->list->spectrum(0)->active = false;
    graph->parameter.mode = 0;
    const QImage without_frame = element_picture(*graph, 400, 300);
    // Nothing but this flag changes between the two pictures, so their difference comes from the
    // first curve being on.
    graph->list->spectrum(0)->active = true;
    const QImage with_frame = element_picture(*graph, 400, 300);
    EXPECT_NE(without_frame, with_frame);
    // Curve 2 holds only zeros on the x axis; with curve 1 off nothing of the frame is drawn.
    int dark_without = 0;
    for (int y = 0; y < without_frame.height(); ++y)
        for (int x = 0; x < without_frame.width(); ++x)
            dark_without += qGray(without_frame.pixel(x, y)) < 128;
    int dark_with = 0;
    for (int y = 0; y < with_frame.height(); ++y)
        for (int x = 0; x < with_frame.width(); ++x)
            dark_with += qGray(with_frame.pixel(x, y)) < 128;
    // The frame must make up more than three quarters of the dark pixels. Being strict, the
    // comparison also fails when both pictures are blank.
    EXPECT_LT(dark_without, dark_with / 4);
}

TEST_F(workbook_views, the_histogram_counts_into_channels_by_truncation)
{
    // min 0, max 10, 5 channels of width 2.
    write_numbers(3, 1, {10, -1.5L, 0, 3.9L, 9.99L, 4, -2.5L}, false);
    auto histogram = make<workbook_row_histogram>("Workbook histogram (rows)");
    histogram->x_start_row = 1;
    histogram->x_start_col = 1;
    histogram->x_end_col = 7;
    histogram->y_start_row = 3;
    histogram->histogram_min_value = 0;
    histogram->histogram_max_value = 10;
    histogram->histogram_no_channels = 5;
    element_picture(*histogram, 400, 300);
    // Each x value is the middle of its channel: the first runs from 0 to 2 and stands at 1.
    EXPECT_EQ(histogram->x_data, (std::vector<float>{1, 3, 5, 7, 9}));
    // The channel is (value - 0) / 2 cut towards zero. So -1.5 gives -0.75 and lands in channel 0
    // beside the 0, while -2.5 gives -1 and is dropped. 3.9 goes to channel 1, 4 to 2 and 9.99 to
    // 4; 10 gives 5, one past the end, and is dropped.
    EXPECT_EQ(histogram->y_data, (std::vector<float>{2, 1, 1, 0, 1}));
    // The highest count is 2; the axis reaches beyond it so that the tallest bar stays clear of
    // the top.
    EXPECT_FLOAT_EQ(histogram->plotpara.y_axis.data_max, 3.0f);

    // Limits that are equal or reversed give a channel width of zero or less, and the last two
    // cases have no channels. Each must still draw without counting; an empty y_data passes as
    // well.
    for (const auto& [minimum, maximum, channels] : {std::tuple{5.0f, 5.0f, 4}, std::tuple{5.0f, 1.0f, 4},
                                                     std::tuple{0.0f, 10.0f, 0}, std::tuple{0.0f, 10.0f, -3}}) {
        histogram->histogram_min_value = minimum;
        histogram->histogram_max_value = maximum;
        histogram->histogram_no_channels = channels;
        element_picture(*histogram, 400, 300);
        for (const float count : histogram->y_data)
            EXPECT_EQ(count, 0.0f);
    }
}

TEST_F(workbook_views, the_histogram_asks_again_for_a_channel_count_it_cannot_draw)
{
    auto histogram = make<workbook_row_histogram>("Workbook histogram (rows)");
    histogram->display_text = true;
    // The two ranges and the limits as they are, then counts until one is drawable.
    for (int i = 0; i < 4; ++i)
        scripted_dialogs().queue_cancel();
    // Too many, too few and not a number are each refused and asked again; only 25 ends the loop.
    for (const char* typed : {"2000000000", "0", "many", "25"})
        scripted_dialogs().queue_text(QString::fromLatin1(typed));
    histogram->edit();
    EXPECT_EQ(histogram->histogram_no_channels, 25);
    // An empty queue shows that the three refused answers were really taken one after the other.
    EXPECT_TRUE(scripted_dialogs().answers.empty());

    // Cancelled, the box keeps the channels.
    for (int i = 0; i < 5; ++i)
        scripted_dialogs().queue_cancel();
    // The fifth cancel meets the channel box and must end the asking, where an unusable text would
    // repeat it.
    histogram->edit();
    EXPECT_EQ(histogram->histogram_no_channels, 25);
}

TEST_F(workbook_views, commands_take_columns_from_the_sample_index_and_the_batch_controls_last_column)
{
    auto rows = make<workbook_row_view>("Workbook graph (rows)");
    // 0 and 50 percent of sample index 30 give the axis 0 to 15. Columns count from 1, so the
    // start column is raised from 0 to 1 while the axis keeps its 0.
    EXPECT_TRUE(rows->execute_command(QStringLiteral("use sample index as x value, 0, 50")));
    EXPECT_FLOAT_EQ(rows->plotpara.x_axis.data_min, 0.0f);
    EXPECT_FLOAT_EQ(rows->plotpara.x_axis.data_max, 15.0f);
    EXPECT_EQ(std::pair(rows->x_start_col, rows->x_end_col), std::pair(1, 15));
    // An argument that is no number does not refuse the command: as a column it becomes 0, as an
    // axis limit in the next command NaN.
    EXPECT_TRUE(rows->execute_command(QStringLiteral("set columns, 3, x")));
    EXPECT_EQ(std::pair(rows->x_start_col, rows->x_end_col), std::pair(3, 0));
    EXPECT_TRUE(rows->execute_command(QStringLiteral("set graph x range, 1, y, 0.5, 2")));
    EXPECT_TRUE(std::isnan(rows->plotpara.x_axis.data_max));
    EXPECT_EQ(rows->plotpara.x_axis.decimals, 2);
    // Only the batch-control views know this command; here it must be reported as not handled.
    EXPECT_FALSE(rows->execute_command(QStringLiteral("compute columns, 0, 100")));

    Tbatch_control& batch = engine.batch;
    batch.create_sheet(QStringLiteral("Results"));
    // Fills columns 1 to 12, so 12 is the last column that the percentages below refer to.
    for (int32_t col = 1; col <= 12; ++col)
        batch.write_cell_number(QStringLiteral("Results"), 2, col, col);
    auto batch_rows = make<batch_control_row_view>("Batch control graph (rows)", &batch);
    EXPECT_TRUE(batch_rows->execute_command(QStringLiteral("compute columns, 0, 100")));
    EXPECT_FLOAT_EQ(batch_rows->plotpara.x_axis.data_max, 12.0f);
    EXPECT_EQ(std::pair(batch_rows->x_start_col, batch_rows->x_end_col), std::pair(1, 12));
    auto histogram = make<batchcontrol_row_histogram>("Batch control histogram (rows)", &batch);
    // 10 percent of 12 columns is 1.2, which becomes column 1.
    EXPECT_TRUE(histogram->execute_command(QStringLiteral("compute columns, 10, 100")));
    EXPECT_EQ(std::pair(histogram->x_start_col, histogram->x_end_col), std::pair(1, 12));
    // This one goes by the sample index again, 10 and 50 percent of 30, and may pass the sheet's
    // last filled column 12.
    EXPECT_TRUE(histogram->execute_command(QStringLiteral("use sample index to select columns, 10, 50")));
    EXPECT_EQ(std::pair(histogram->x_start_col, histogram->x_end_col), std::pair(3, 15));
}

TEST_F(workbook_views, streams_round_trip_with_the_display_gate_and_fail_when_short)
{
    auto graph = make<workbook_col_view>("Workbook graph (columns)");
    graph->y_end_col = 4;
    graph->update_curves();
    graph->worksheet = QStringLiteral("Sheet 2");
    graph->parameter.top = 33;
    graph->display_text = true;
    QByteArray bytes;
    {
        // The scope sets the generation that streams are written in and ends before the reading,
        // which is told the generation separately.
        const program_generation_scope generation(3.23f);
        bytes = stored_bytes(*graph);
    }
    auto read = make<workbook_col_view>("Workbook graph (columns)");
    load_bytes(*read, bytes, 3.23f);
    EXPECT_TRUE(read->display_text);
    EXPECT_TRUE(read->multiple);
    EXPECT_EQ(read->list->no_spectra(), 3);
    EXPECT_EQ(read->worksheet, QStringLiteral("Sheet 2"));
    EXPECT_EQ(read->parameter.top, 33);
    // Both are stored in the current generation here; equal sizes show that the loaded graph
    // writes as much as its source.
    EXPECT_EQ(stored_bytes(*read).size(), stored_bytes(*graph).size());

    {
        const program_generation_scope generation(3.22f);
        bytes = stored_bytes(*graph);
    }
    // The element still holds true from the first load, so false shows that an older stream resets
    // the flag and does not leave it alone.
    load_bytes(*read, bytes, 3.22f);
    EXPECT_FALSE(read->display_text);

    auto histogram = make<workbook_row_histogram>("Workbook histogram (rows)");
    histogram->histogram_no_channels = 17;
    const QByteArray whole = stored_bytes(*histogram);
    auto back = make<workbook_row_histogram>("Workbook histogram (rows)");
    load_bytes(*back, whole, current_program_object_version);
    EXPECT_EQ(back->histogram_no_channels, 17);
    // Six bytes short, the stream ends inside the element's data. Loading must throw and not carry
    // on with values it never read.
    QByteArray cut = whole.left(whole.size() - 6);
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_ANY_THROW(back->load_config(buffer));
}

TEST_F(workbook_views, result_views_step_through_the_parameters_and_count_the_samples)
{
    Tbatch_control& batch = engine.batch;
    const QString reference = QStringLiteral("Reference");
    const QString results = QStringLiteral("Results");
    batch.create_sheet(reference);
    batch.create_sheet(results);
    batch.write_cell_text(reference, 1, 2, QStringLiteral("S1"));
    // Column 3 has no name, so counting the samples stops after S1 and this one is not reached:
    // the count below is 1.
    batch.write_cell_text(reference, 1, 4, QStringLiteral("S3"));
    batch.write_cell_text(reference, 4, 1, QStringLiteral("Fit deviation"));
    // Parameter n stands n rows below this heading, so Thickness in row 8 is parameter 1.
    batch.write_cell_text(reference, 7, 1, QStringLiteral("Parameters"));
    batch.write_cell_text(reference, 8, 1, QStringLiteral("Thickness"));
    batch.write_cell_number(reference, 8, 2, 80);
    batch.write_cell_number(results, 8, 2, 85);
    batch.write_cell_number(reference, 4, 2, 0.5L);
    batch.write_cell_number(results, 4, 2, 0.25L);
    auto view = make<batch_control_reference_view>("Batch control check results", &batch);
    view->top = 0;
    view->height = 10000;
    // Clicks are in pixels and nothing has been drawn yet, so the scale is set by hand. The view
    // fills the height of 300 pixels, which puts the border between its halves at 150.
    set_pixel_factors(400, 300);
    // Upper half: on to parameter 2, limited to the three fit parameters.
    for (int i = 0; i < 4; ++i)
        view->click(5, 10, false);
    EXPECT_EQ(view->selected_fit_parameter, 3);
    for (int i = 0; i < 5; ++i)
        view->click(5, 290, false);
    // Five steps back from 3 stop at 0, which stands for the fit deviation and not for a
    // parameter.
    EXPECT_EQ(view->selected_fit_parameter, 0);
    EXPECT_EQ(view->number_of_samples, 1);
    EXPECT_EQ(view->fit_deviation_row, 4);
    // No picture is drawn before these checks: the click itself reads both sheets.
    EXPECT_EQ(view->ref_data, std::vector<float>{0.5f});
    EXPECT_EQ(view->y_data, std::vector<float>{0.25f});
    EXPECT_EQ(view->plotpara.title, QStringLiteral("Fit deviation"));
    view->click(5, 10, false);
    EXPECT_EQ(view->plotpara.title, QStringLiteral("Thickness"));
    EXPECT_EQ(view->plotpara.y_axis.text, QStringLiteral("Fit parameter #1"));
    // The axis spans both sheets, from the reference value 80 to the result 85, with 0.15 to spare
    // at each end.
    EXPECT_FLOAT_EQ(view->plotpara.y_axis.data_min, 80.0f - 0.15f);
    EXPECT_FLOAT_EQ(view->plotpara.y_axis.data_max, 85.0f + 0.15f);
    EXPECT_FLOAT_EQ(view->plotpara.x_axis.data_max, 2.0f);
    view->rescale(50, 50, 100, 0);
    // The axis that ended at 2 now runs from 0.5 to 1.5, half as wide around sample 1.
    EXPECT_FLOAT_EQ(view->plotpara.x_axis.data_min, 0.5f);
    EXPECT_FLOAT_EQ(view->plotpara.x_axis.data_max, 1.5f);

    // Without the labels the search ends at the sheet's last row and nothing is read.
    auto results_view = make<batch_control_results_view>("Batch control results view", &batch);
    results_view->selected_fit_parameter = 2;
    // The results sheet has numbers in rows 4 and 8 but no texts in column 1; those are on the
    // reference sheet only.
    results_view->auto_scale_graph();
    EXPECT_TRUE(results_view->y_data.empty());
    element_picture(*results_view, 400, 300);
}

TEST_F(workbook_views, a_workbook_text_of_one_cell_fills_its_frame_and_old_streams_take_the_range_from_the_name)
{
    book.write_cell_number(sheet, 2, 3, 7);
    auto text = make<workbook_text_view>("Workbook text");
    text->range_definition = sheet + QStringLiteral(" (C2:C2)");
    text->the_color = 0;
    // The frame covers the whole page, so cell and picture are both 200 x 100 pixels and 2 % of
    // the width is 4 pixels.
    view_tests::set_frame(*text, 0, 0, 10000, 10000);
    const QImage picture = element_picture(*text, 200, 100);
    EXPECT_EQ((std::array{text->start_row, text->start_col, text->end_row, text->end_col}), (std::array{2, 3, 2, 3}));
    // One digit 70 pixels high, its right end 2 % of the cell before the frame's right edge.
    int leftmost = picture.width();
    int rightmost = -1;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GT(leftmost, 100);
    EXPECT_LE(rightmost, 196);
    // Also catches a picture without a digit, where rightmost is still -1.
    EXPECT_GT(rightmost, 180);

    // Style 1 over the whole frame.
    text->display_mode = 1;
    text->background_color = rgb_color(0, 0, 255);
    EXPECT_EQ(view_tests::pixel_colour(element_picture(*text, 200, 100), 5, 5), rgb_color(0, 0, 255));

    // The name now gives another range than range_definition, so the loads below show which of the
    // two was used.
    text->object_name = QStringLiteral("Data (A1:B2)");
    QByteArray bytes;
    {
        const program_generation_scope generation(5.2f);
        bytes = stored_bytes(*text);
    }
    auto read = make<workbook_text_view>("Workbook text");
    load_bytes(*read, bytes, 5.2f);
    EXPECT_EQ(read->range_definition, QStringLiteral("Data (A1:B2)"));
    // The older stream has no style either, so it comes back as 0 although the stored element has
    // 1.
    EXPECT_EQ(read->display_mode, 0);
    load_bytes(*read, stored_bytes(*text), current_program_object_version);
    // In the current generation the stored range wins, even though the name still says A1:B2.
    EXPECT_EQ(read->range_definition, sheet + QStringLiteral(" (C2:C2)"));
    EXPECT_EQ(read->display_mode, 1);
    EXPECT_EQ(read->background_color, rgb_color(0, 0, 255));
}

TEST_F(workbook_views, the_workbook_texts_settings_take_the_range_and_warn_of_a_missing_sheet)
{
    auto text = make<workbook_text_view>("Workbook text");
    QString typed = sheet + QStringLiteral(" (B3:D7)");
    // Captures typed by reference, so the second edit enters the text assigned later without a new
    // runner.
    const modal_runner former = install_modal_runner([&typed](QDialog& dialog) {
        // A cast to a reference throws when another dialog turns up, so the test cannot pass on
        // the wrong one.
        auto& editor = dynamic_cast<Tlist_view_editor&>(dialog);
        editor.style_selector->setCurrentIndex(2);
        editor.Title_editor->setText(typed);
        return int(QDialog::Accepted);
    });
    text->edit();
    // B3:D7 read as rows 3 to 7 and columns 2 to 4.
    EXPECT_EQ((std::array{text->start_row, text->start_col, text->end_row, text->end_col}), (std::array{3, 2, 7, 4}));
    EXPECT_EQ(text->display_mode, 2);
    EXPECT_EQ(text->range_definition, typed);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    typed = QStringLiteral("Missing (A1:A2)");
    text->edit();
    install_modal_runner(former);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Warning: Missing (A1:A2) is not a valid workbook range!")});
}

}  // namespace workbook_view_tests
