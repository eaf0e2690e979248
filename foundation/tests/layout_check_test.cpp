/*
 * Shows windows, grids, charts and painted pictures that hold known layout faults beside sound
 * ones, and checks that the faults are reported and the sound ones are not. Widget windows are
 * built, shown and exposed before check_layout reads them, as sizes and scroll ranges settle when
 * a window is shown. Pictures need no window: they are drawn on a recording_drawing_target and
 * read by check_painted. The case tables compare findings by path and kind, or by kind alone, and
 * leave the details to the failure message. layout_record gathers findings over several looks and
 * sorts out those that a text file allows.
 */
#include "foundation/colours_and_text.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/painted_picture.h"
#include "foundation/tests/file_fixture.h"
#include "foundation/tests/plot_page_fixture.h"
#include "test_support/layout_check.h"

#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace layout_check_cases {

using finding_key = std::pair<QString, QString>;  // path, kind

// A set drops repeats, so a fault reported twice looks like one here; a test that minds has to
// compare the number of findings as well.
std::set<finding_key> keys(const std::vector<layout_finding>& found)
{
    std::set<finding_key> result;
    for (const layout_finding& finding : found)
        result.insert({finding.path, finding.kind});
    return result;
}

// Makes a control with a fixed place in a parent that has no layout. The name is what findings
// call it by, and the parent deletes it.
template <class control>
control* placed(QWidget& parent, const char* name, QRect geometry)
{
    auto* made = new control(&parent);
    made->setObjectName(QString::fromLatin1(name));
    made->setGeometry(geometry);
    return made;
}

// The series has to be in the chart before attachAxis, and both axes have to be in it too; Qt
// attaches nothing otherwise. The chart owns the series from addSeries on.
QLineSeries* series(QChart& chart, const char* name, const QList<QPointF>& points, QValueAxis& x, QValueAxis& y)
{
    auto* line = new QLineSeries;
    line->setName(QString::fromLatin1(name));
    line->append(points);
    chart.addSeries(line);
    line->attachAxis(&x);
    line->attachAxis(&y);
    return line;
}

// A window of placed controls holding one of each fault beside its sound twin: only the faults are
// found, each once.
TEST(LayoutCheck, FindsCutTextsElidedCellsOverlapsAndChartsOutsideTheirAxesAndNothingElse)
{
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(900, 700);

    placed<QPushButton>(window, "cut_button", {10, 10, 50, 30})->setText(QStringLiteral("A caption far too long"));
    placed<QPushButton>(window, "whole_button", {70, 10, 120, 30})->setText(QStringLiteral("&Start"));
    placed<QLabel>(window, "cut_label", {200, 10, 40, 20})->setText(QStringLiteral("Weighting table not installed"));
    placed<QLabel>(window, "whole_label", {250, 10, 120, 20})->setText(QStringLiteral("Value"));
    QLabel* wrapped = placed<QLabel>(window, "wrapped_label", {380, 10, 100, 120});
    wrapped->setWordWrap(true);
    wrapped->setText(QStringLiteral("a text broken into lines that fit the label's height"));
    // As wide as the wrapped label above, but 16 px high instead of 120: with wrapped text the
    // height decides whether lines are lost.
    QLabel* too_low = placed<QLabel>(window, "too_low_label", {490, 10, 100, 16});
    too_low->setWordWrap(true);
    too_low->setText(QStringLiteral("a text broken into more lines than the label shows"));

    // A button reaching out of its group: the part outside is not shown.
    auto* group = placed<QWidget>(window, "group", {600, 10, 100, 40});
    // Starts at x 40 in a group 100 px wide, so 60 of its 120 px are visible and the caption is
    // cut by the parent, not by the button's own width.
    placed<QPushButton>(*group, "clipped_button", {40, 5, 120, 30})->setText(QStringLiteral("Stability check"));

    // Placed over each other, and stacked in one cell of a grid by intent.
    placed<QPushButton>(window, "lower", {10, 60, 100, 30})->setText(QStringLiteral("Conf"));
    placed<QPushButton>(window, "upper", {60, 70, 100, 30})->setText(QStringLiteral("Learn"));
    // One pixel clear of lower on the right, and its 8 px of height end at y 68, above upper at
    // 70. Near neighbours are not an overlap.
    placed<QPushButton>(window, "beside", {111, 60, 40, 8});
    auto* cell = placed<QWidget>(window, "cell", {450, 320, 200, 60});
    auto* grid = new QGridLayout(cell);
    grid->addWidget(new QLabel(QStringLiteral("under"), cell), 0, 0);
    // The layout gives both labels the same rectangle. They overlap fully, yet sharing a grid cell
    // is taken as meant, so no finding is expected.
    grid->addWidget(new QLabel(QStringLiteral("over"), cell), 0, 0);

    auto* table = placed<QTableWidget>(window, "grid", {10, 140, 400, 150});
    table->setColumnCount(3);
    table->setRowCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("quality_number"), QStringLiteral("Time"), QStringLiteral("Note")});
    // 40 px is too narrow for the header and for the number below it. That makes two findings of
    // different kinds, one for the header section and one for the column.
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 200);
    table->setColumnWidth(2, 60);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("0.123456789")));
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("14 Dec 2026 12:00:00")));
    // Words that wrap into the row's lines are not cut.
    table->setItem(1, 2, new QTableWidgetItem(QStringLiteral("a b")));
    table->setRowHeight(1, 60);

    auto* tabs = placed<QTabWidget>(window, "pages", {420, 140, 300, 150});
    tabs->addTab(new QWidget, QStringLiteral("Results"));

    auto* chart = new QChart;
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setRange(0, 10);
    y->setRange(0, 1);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Both points lie past x 10 and above y 1. The series named inside has one such point too, but
    // its second, (5, 0.5), is within the axes, and one visible point is enough.
    series(*chart, "outside", {{20, 5}, {30, 6}}, *x, *y);
    series(*chart, "inside", {{20, 5}, {5, 0.5}}, *x, *y);
    auto* chart_view = new QChartView(chart, &window);
    chart_view->setObjectName(QStringLiteral("chart"));
    chart_view->setGeometry(10, 300, 400, 300);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::set<finding_key> expected = {
        {QStringLiteral("cut_button"), QStringLiteral("cut text")},
        {QStringLiteral("cut_label"), QStringLiteral("cut text")},
        {QStringLiteral("too_low_label"), QStringLiteral("cut text")},
        {QStringLiteral("group/clipped_button"), QStringLiteral("cut text")},
        {QStringLiteral("lower & upper"), QStringLiteral("overlap")},
        {QStringLiteral("grid/horizontal header section \"quality_number\""), QStringLiteral("cut header")},
        {QStringLiteral("grid column \"quality_number\""), QStringLiteral("elided cell")},
        {QStringLiteral("chart series \"outside\""), QStringLiteral("plot outside")},
    };
    const std::vector<layout_finding> found = check_layout(window);
    QString listed;
    for (const layout_finding& finding : found)
        listed += finding.line() + u'\t' + finding.detail + u'\n';
    EXPECT_EQ(keys(found), expected) << qPrintable(listed);
    // The set comparison above cannot see repeats, so the plain number of findings is checked
    // against the eight expected entries.
    EXPECT_EQ(found.size(), expected.size()) << "each fault once\n" << qPrintable(listed);
}

TEST(LayoutCheck, FindsAMenuBarFoldedIntoItsExtension)
{
    // Seven menus do not fit into 120 px, and QMenuBar then moves the rest behind an extension
    // button; in 900 px they all fit. Both widths run the same code, so the wide window is the
    // sound twin.
    for (const int width : {120, 900}) {
        SCOPED_TRACE(width);
        QMainWindow window;
        for (const char* menu : {"File", "Edit", "Objects", "Options", "Automation", "Window", "Help"})
            window.menuBar()->addMenu(QString::fromLatin1(menu));
        window.setCentralWidget(new QWidget);
        window.resize(width, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        std::set<finding_key> expected;
        if (width < 300)
            expected.insert({QStringLiteral("QMenuBar"), QStringLiteral("folded menu bar")});
        EXPECT_EQ(keys(check_layout(window)), expected);
    }
}

// Edit boxes narrower than their text, windows a 1280 x 800 screen cannot hold (a window that
// cannot shrink to it, a dialog that opens larger), grid cells that write a double out whole,
// grid cells that write a value rounded to zero with a minus sign, a grid scrolled sideways and a
// grid narrower than its columns beside lists that could give it the room.
// A main window opening larger but able to shrink is sound (the desktop fits it to the screen).
TEST(LayoutCheck, FindsEditBoxesNarrowerThanTheirTextWindowsLargerThanTheScreenAndRawNumbers)
{
    const auto edit = [](QWidget& window, const char* name, int width, const char* text) {
        // The number of children is taken before the new box is made, so the boxes stand at y 10,
        // 40, 70 and so on; at 24 px high they do not overlap.
        placed<QLineEdit>(window, name, {10, 10 + 30 * int(window.children().size()), width, 24})
            ->setText(QString::fromLatin1(text));
    };
    const auto fixed_row = [](QWidget& window, int width) {
        // Without margins the smallest width of the window is that of the fixed panel, which lets
        // a case choose a minimum just above or below 1280 px.
        auto* row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto* panel = new QLabel(QStringLiteral("Temporary target values"), &window);
        panel->setFixedWidth(width);
        row->addWidget(panel);
    };
    // Three columns of 170 px, and a list of short captions.
    const auto wide_grid = [](QWidget& window, QRect geometry) {
        auto* table = placed<QTableWidget>(window, "grid", geometry);
        table->setColumnCount(3);
        table->setRowCount(2);
        table->setHorizontalHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Material"), QStringLiteral("Thickness")});
        for (int c = 0; c < 3; ++c)
            table->setColumnWidth(c, 170);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Halfspace")));
        return table;
    };
    const auto side_list = [](QWidget& window, const char* name, QRect geometry) {
        auto* tree = placed<QTreeWidget>(window, name, geometry);
        tree->setHeaderHidden(true);
        for (const char* caption : {"Coatings", "Gases"})
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(caption)}));
    };
    struct window_case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        std::set<finding_key> expected;
    };
    const window_case cases[] = {
        {"edit boxes",
         [&] {
             auto window = std::make_unique<QWidget>();
             window->resize(400, 300);
             // Four digits need more than 30 px and less than 60. An empty box has no text to
             // lose, however narrow it is.
             edit(*window, "cut_edit", 30, "5000");
             edit(*window, "whole_edit", 60, "5000");
             edit(*window, "long_edit", 100, "/home/operator/tovra/database/products/glass_a/objects.txt");
             edit(*window, "empty_edit", 10, "");
             return window;
         },
         {{QStringLiteral("cut_edit"), QStringLiteral("cut edit")}, {QStringLiteral("long_edit"), QStringLiteral("cut edit")}}},
        {"a window that cannot shrink to the screen",
         [&] {
             auto window = std::make_unique<QWidget>();
             fixed_row(*window, 1290);
             return window;
         },
         {{QStringLiteral("(window)"), QStringLiteral("larger than screen")}}},
        {"a window that can",
         [&] {
             auto window = std::make_unique<QWidget>();
             fixed_row(*window, 1270);
             // Opens at 1303 px, too wide for the screen, but its smallest width is 1270, so it
             // can still be made to fit.
             window->resize(1303, 644);
             return window;
         },
         {}},
        {"a dialog opening taller than the screen",
         [] {
             auto dialog = std::make_unique<QDialog>();
             // This dialog has no contents that would keep it from shrinking. It is reported all
             // the same, because a dialog is judged by the size it opens with, here 857 px against
             // 800.
             dialog->resize(606, 857);
             return std::unique_ptr<QWidget>(std::move(dialog));
         },
         {{QStringLiteral("(window)"), QStringLiteral("larger than screen")}}},
        {"a dialog opening inside it",
         [] {
             auto dialog = std::make_unique<QDialog>();
             dialog->resize(606, 780);
             return std::unique_ptr<QWidget>(std::move(dialog));
         },
         {}},
        {"float columns, written out whole and in their columns' formats",
         [] {
             auto window = std::make_unique<QWidget>();
             window->resize(700, 200);
             auto* table = placed<QTableWidget>(*window, "grid", {10, 10, 680, 150});
             // Title, then the texts of rows 0 and 1. One raw cell is enough to report its column.
             // The two raw values carry 15 and 14 significant digits; the longest of the others,
             // 1234.5699463, has 11, so many decimals alone, even eight as in 10.00000000, do not
             // make a raw number.
             const char* const columns[][3] = {{"Rs_avg", "10.5124340057373", "10.51"},
                                               {"Rs_sigma", "0.00092181924264878", "  0.00092182"},
                                               {"Quality_number", "0.9500000", "1234.5699463"},
                                               {"Position", "10.00000000", "-12345.12"}};
             table->setColumnCount(4);
             table->setRowCount(2);
             for (int c = 0; c < 4; ++c) {
                 table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(columns[c][0])));
                 table->setColumnWidth(c, 160);
                 for (int r = 0; r < 2; ++r)
                     table->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(columns[c][r + 1])));
             }
             return window;
         },
         {{QStringLiteral("grid column \"Rs_avg\""), QStringLiteral("raw number")},
          {QStringLiteral("grid column \"Rs_sigma\""), QStringLiteral("raw number")}}},
        {"values rounding to zero, with a minus sign and without",
         [] {
             auto window = std::make_unique<QWidget>();
             window->resize(500, 200);
             auto* table = placed<QTableWidget>(*window, "grid", {10, 10, 480, 150});
             // A value is a negative zero when its digits are all zero and a minus sign stands
             // before them, padded or not. -0.05 keeps a digit, and so does -0.5E-0003, which is
             // -0.0005; the sign is right there.
             const char* const columns[][3] = {{"Rs_deviation", "     -0.00", "0.00"},
                                               {"Offset", "0", "      -0"},
                                               {"Tilt", "-0.05", "-0.5E-0003"}};
             table->setColumnCount(3);
             table->setRowCount(2);
             for (int c = 0; c < 3; ++c) {
                 table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(columns[c][0])));
                 table->setColumnWidth(c, 140);
                 for (int r = 0; r < 2; ++r)
                     table->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(columns[c][r + 1])));
             }
             return window;
         },
         {{QStringLiteral("grid column \"Rs_deviation\""), QStringLiteral("negative zero")},
          {QStringLiteral("grid column \"Offset\""), QStringLiteral("negative zero")}}},
        {"a grid scrolled sideways",
         [&] {
             auto window = std::make_unique<QWidget>();
             window->resize(500, 200);
             QTableWidget* table = wide_grid(*window, {10, 10, 300, 150});
             // The scroll bar takes its range as the grid is shown.
             window->show();
             // EXPECT and not ASSERT, because ASSERT returns without a value and the lambda has to
             // return the window.
             EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
             // One step to the right is enough to count. The columns take 510 px in a grid of 300,
             // so the bar has a range to move in once the grid is shown.
             table->horizontalScrollBar()->setValue(1);
             return window;
         },
         {{QStringLiteral("grid"), QStringLiteral("scrolled grid")}}},
        {"a grid narrower than its columns between lists wider than their texts",
         [&] {
             auto window = std::make_unique<QWidget>();
             window->resize(1000, 200);
             // Each list has 200 px for two short captions, while the grid between them has 400 px
             // for 510 px of columns. The lists touch the grid on both sides, at x 210 and 610.
             side_list(*window, "stacks", {10, 10, 200, 150});
             wide_grid(*window, {210, 10, 400, 150});
             side_list(*window, "materials", {610, 10, 200, 150});
             return window;
         },
         {{QStringLiteral("grid"), QStringLiteral("squeezed grid")}}},
        {"a grid narrower than its columns between lists that need their room, and a grid that shows "
         "every column",
         [&] {
             auto window = std::make_unique<QWidget>();
             window->resize(1000, 400);
             side_list(*window, "stacks", {10, 10, 100, 150});
             wide_grid(*window, {110, 10, 400, 150});
             side_list(*window, "materials", {510, 10, 100, 150});
             side_list(*window, "under", {10, 200, 300, 150});
             // The second grid has 600 px for its 510 px of columns and wants nothing from the
             // list beside it. It gets a name of its own to tell it from the first in a finding.
             wide_grid(*window, {310, 200, 600, 150})->setObjectName(QStringLiteral("whole"));
             return window;
         },
         {}},
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const std::vector<layout_finding> found = check_layout(*window);
        QString listed;
        for (const layout_finding& finding : found)
            listed += finding.line() + u'\t' + finding.detail + u'\n';
        EXPECT_EQ(keys(found), c.expected) << qPrintable(listed);
    }
}

class LayoutRecord : public plot_page_fixture {
protected:
    QString allowances(const QByteArray& text)
    {
        const QString name = folder.filePath(QStringLiteral("allowances.txt"));
        EXPECT_TRUE(file_fixture::write_file(name, text));
        return name;
    }

    QTemporaryDir folder;
};

// The graphs drawn since the last look are looked at with the next window, once; an allowance
// matches by its wildcards, and a line without a reason is a problem of the file.
TEST_F(LayoutRecord, CountsGraphsDrawnOutsideToTheNextWindowAndMatchesTheAllowances)
{
    layout_record record(allowances("# comment\n"
                                    "(any window)\tgraph*\tplot outside\tdrawn so on purpose\n"
                                    "QWidget*\tcut_*\tcut text\n"));
    ASSERT_EQ(record.file_problems().size(), 1);
    EXPECT_TRUE(record.file_problems().front().endsWith(QStringLiteral(":3: not four tab-separated fields with a reason")))
        << qPrintable(record.file_problems().front());

    xy_plotparameter_object inside = plot_page::graph(0, 10, 0, 1, 1, 1);
    inside.title = QStringLiteral("inside");
    xy_plotparameter_object outside = plot_page::graph(0, 10, 0, 1, 1, 1);
    outside.title = QStringLiteral("outside");
    const std::vector<float> xs = {20, 30};
    const std::vector<float> ys = {0.5, 0.5};
    // Drawn after the record was made and before any window is looked at. Its x values, 20 and 30,
    // lie beyond an axis that ends at 10.
    bare_plot(xs, ys, false, 0, 0, 2, outside);
    bare_plot({}, ys, true, 2, 3, 2, inside);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Spectra"));
    window.resize(300, 200);
    placed<QLabel>(window, "cut_label", {10, 10, 20, 20})->setText(QStringLiteral("a label too long"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    record.look_at(window);
    // Drawn before the look: not counted again.
    record.look_at(window);

    EXPECT_EQ(record.windows(), QStringList{QStringLiteral("QWidget \"Spectra\"")});
    // The rejected third line would have covered cut_label, but a line without a reason allows
    // nothing, so the finding stays. The width needed depends on the font and is taken from the
    // label itself.
    EXPECT_EQ(record.unallowed(), QStringList{QStringLiteral("QWidget \"Spectra\"\tcut_label\tcut text\t(\"a label too long\" "
                                                             "needs %1 px, has 20)")
                                                  .arg(window.findChild<QLabel*>()->sizeHint().width())});
    const QString table = record.table();
    // An allowed finding is still listed, with its reason after the arrow. A graph belongs to no
    // widget here, so it is put down to the window looked at next.
    EXPECT_TRUE(table.contains(QStringLiteral("(any window)\tgraph \"outside\"\tplot outside\tall 2 "
                                              "points outside the axes, drawn before a "
                                              "look at QWidget \"Spectra\"\t-> drawn so on purpose")))
        << qPrintable(table);
    EXPECT_FALSE(table.contains(QStringLiteral("\"inside\""))) << qPrintable(table);
}

// A picture 400 x 300 drawn by `draw` on the recording in a readable font.
const recording_drawing_target& painted(recording_drawing_target& canvas,
                                        const std::function<void(drawing_target&)>& draw)
{
    // Each picture starts from an empty recording, a font 14 px high and text without a ground of
    // its own; the draw function may change these settings afterwards.
    canvas.clear();
    logical_font font;
    font.height = 14;
    canvas.select_font(font);
    canvas.set_background_transparent(true);
    draw(canvas);
    return canvas;
}

// A list in the order of the findings, repeats included, so a case that expects one kind also
// expects it once. The size is that of the picture the cases draw for; positions past 400 or 300
// are outside.
QStringList painted_kinds(const recording_drawing_target& canvas)
{
    QStringList kinds;
    for (const layout_finding& finding :
         check_painted(canvas, QSize(400, 300), QStringLiteral("w"), QStringLiteral("p")))
        kinds << finding.kind;
    return kinds;
}

// Each fault of a painted page beside its sound twin: only the faults are found.
TEST(LayoutCheck, FindsTextsOutsideTogetherUnderSymbolsAndTooSmallInPaintedPictures)
{
    const auto arrow = [](drawing_target& c, int x, int y) {
        c.polygon(QPolygon({QPoint(x, y), QPoint(x - 8, y + 16), QPoint(x + 8, y + 16)}));
    };
    struct painted_case {
        const char* name;
        std::function<void(drawing_target&)> draw;
        QStringList kinds;
    };
    const painted_case cases[] = {
        {"tick labels apart",
         [](drawing_target& c) {
             c.text_out(10, 100, QStringLiteral("500"));
             // The second label starts 10 px after the end of the first. Positions come from
             // text_extent, so the gap does not depend on the font in use.
             c.text_out(20 + c.text_extent(QStringLiteral("500")).width(), 100, QStringLiteral("1000"));
         },
         {}},
        {"tick labels run together",
         [](drawing_target& c) {
             c.text_out(10, 100, QStringLiteral("500"));
             c.text_out(10 + c.text_extent(QStringLiteral("500")).width(), 100, QStringLiteral("1000"));
         },
         {QStringLiteral("texts together")}},
        {"a caption whose unit has a letter of the symbol font",
         [](drawing_target& c) {
             logical_font font = c.font();
             c.text_out(10, 100, QStringLiteral("z ["));
             int x = 10 + c.text_extent(QStringLiteral("z [")).width();
             font.face_name = QStringLiteral("Symbol");
             c.select_font(font);
             c.text_out(x, 100, QStringLiteral("m"));
             // Each piece is measured while its own font is still selected; after select_font the
             // extent would be that of another face. The three pieces touch like the labels run
             // together above, yet they are one caption in changing fonts.
             x += c.text_extent(QStringLiteral("m")).width();
             font.face_name = QString();
             c.select_font(font);
             c.text_out(x, 100, QStringLiteral("m]"));
         },
         {}},
        {"a caption reading upwards inside",
         [](drawing_target& c) { rotated_textout(c, QStringLiteral("Ag_thickness"), 5, 150, 90); },
         {}},
        {"a caption reading upwards over the top",
         [](drawing_target& c) { rotated_textout(c, QStringLiteral("Ag_thickness"), 5, 10, 90); },
         {QStringLiteral("text outside")}},
        {"a time label past the right edge",
         [](drawing_target& c) { c.text_out(380, 280, QStringLiteral("15 Dec 2026")); },
         {QStringLiteral("text outside")}},
        {"an arrow beside a label",
         [&](drawing_target& c) {
             c.text_out(10, 50, QStringLiteral("5.00"));
             // The left corner of the arrow is 8 px from its tip, so 12 px stay free between it
             // and the end of the text: (20 + width + 10 - 8) - (10 + width).
             arrow(c, 20 + c.text_extent(QStringLiteral("5.00")).width() + 10, 45);
         },
         {}},
        {"an arrow on a label",
         [&](drawing_target& c) {
             c.text_out(10, 50, QStringLiteral("5.00"));
             arrow(c, 20, 45);
         },
         {QStringLiteral("symbol on text")}},
        {"a text on its light plot area, a bar beside it",
         [](drawing_target& c) {
             c.select_brush({false, 0xe6e6e6});
             // A filled rectangle around a text is its ground, not a symbol on it. The narrow bar
             // starts at y 100, below the text line at 60.
             c.rectangle(50, 50, 350, 250);
             c.select_brush({false, 0x00ff00});
             c.rectangle(300, 100, 306, 240);
             c.text_out(60, 60, QStringLiteral("AVG:  5.00   SIGMA:  0.10"));
         },
         {}},
        {"a black text on a mid grey plot area",
         [](drawing_target& c) {
             c.select_brush({false, 0x787878});
             c.rectangle(50, 50, 350, 250);
             c.text_out(60, 60, QStringLiteral("AVG:  5.00   SIGMA:  0.10"));
         },
         {QStringLiteral("text without contrast")}},
        {"a white text on it, a red one on white",
         [](drawing_target& c) {
             c.select_brush({false, 0x787878});
             c.rectangle(50, 50, 350, 250);
             c.set_text_color(0xffffff);
             c.text_out(60, 60, QStringLiteral("AVG:  5.00   SIGMA:  0.10"));
             // Colours have red in the lowest byte, so 0x0000ff is red. The text at y 270 is below
             // the plot area, which ends at 250, and stands on the white page.
             c.set_text_color(0x0000ff);
             c.text_out(60, 270, QStringLiteral("12.00"));
         },
         {}},
        {"a bar through a text",
         [](drawing_target& c) {
             c.select_brush({false, 0x00ff00});
             c.rectangle(100, 55, 106, 240);
             c.text_out(60, 60, QStringLiteral("AVG:  5.00   SIGMA:  0.10"));
         },
         {QStringLiteral("symbol on text")}},
        {"marks of data spread over their plot",
         [](drawing_target& c) {
             c.select_brush({false, 0x787878});
             c.rectangle(50, 50, 350, 250);
             c.select_brush({false, 0x00ff00});
             for (const int x : {60, 150, 240, 330})
                 c.rectangle(x, 120, x + 6, 150);
         },
         {}},
        {"marks of data in the first pixels of their plot (a young run on an hour-wide axis)",
         [](drawing_target& c) {
             c.select_brush({false, 0x787878});
             c.rectangle(50, 50, 350, 250);
             c.select_brush({false, 0x00ff00});
             // The marks take x 52 to 74, within the first 24 of the plot's 300 px, with the rest
             // left empty; in the case before they reach from 60 to 336.
             for (const int x : {52, 58, 64, 70})
                 c.rectangle(x, 120, x + 4, 150);
         },
         {QStringLiteral("data squeezed")}},
        {"a statistics text with a value rounded to zero",
         [](drawing_target& c) { c.text_out(10, 100, QStringLiteral("AVG:  0.00   SIGMA: -0.05")); },
         {}},
        {"a statistics text with a value rounded to zero and its minus sign",
         [](drawing_target& c) { c.text_out(10, 100, QStringLiteral("AVG: -0.00   SIGMA:  0.05")); },
         {QStringLiteral("negative zero")}},
        {"a tick line ending beside its label, a pane line along a label's first letter",
         [](drawing_target& c) {
             c.text_out(10, 100, QStringLiteral("  12.50"));
             const int right = 10 + c.text_extent(QStringLiteral("  12.50")).width();
             const int middle = 100 + c.text_extent(QStringLiteral("0")).height() / 2;
             c.move_to(right + 2, middle);
             c.line_to(390, middle);
             c.text_out(200, 20, QStringLiteral("17"));
             // The upright line has the same x as the left edge of the label, so it touches the
             // box without going through the digits.
             c.move_to(200, 10);
             c.line_to(200, 290);
         },
         {}},
        {"a tick line through the label's digits",
         [](drawing_target& c) {
             c.text_out(10, 100, QStringLiteral("  12.50"));
             const int middle = 100 + c.text_extent(QStringLiteral("0")).height() / 2;
             c.move_to(10 + c.text_extent(QStringLiteral("  12")).width(), middle);
             c.line_to(390, middle);
         },
         {QStringLiteral("line through text")}},
        {"a time tick line through a caption reading upwards",
         [](drawing_target& c) {
             rotated_textout(c, QStringLiteral("Ag_thickness"), 100, 150, 90);
             const QRectF across = QRectF(95, 60, 30, 120);
             for (int x = int(across.left()); x < across.right(); x += 4) {
                 c.move_to(x, 0);
                 c.line_to(x, 300);
             }
         },
         {QStringLiteral("line through text")}},
        {"a curve under a statistics text on its own white ground, on a grey plot area",
         [](drawing_target& c) {
             c.select_brush({false, 0x787878});
             c.rectangle(50, 50, 350, 250);
             // The curve peaks at (150, 62), where the text will be. Drawn first, it is covered by
             // the text's opaque white ground; in the other order it would cross the letters.
             c.polyline(QPolygon({QPoint(50, 140), QPoint(150, 62), QPoint(250, 140)}));
             c.set_background_color(0xffffff);
             c.set_background_transparent(false);
             c.text_out(100, 60, QStringLiteral("AVG:  5.00   SIGMA:  0.10"));
         },
         {}},
        {"a curve through a pane number",
         [](drawing_target& c) {
             c.text_out(100, 100, QStringLiteral("12"));
             // Enters the label's box at (100, 108) and rises through it to the right. The text
             // has no ground of its own here, and the curve is drawn on top.
             c.polyline(QPolygon({QPoint(50, 140), QPoint(100, 108), QPoint(150, 60)}));
         },
         {QStringLiteral("line through text")}},
        {"a one-digit label, narrower than high",
         [](drawing_target& c) { c.text_out(10, 100, QStringLiteral("3")); },
         {}},
        {"a caption reading upwards in letters 5 px high",
         [](drawing_target& c) {
             logical_font small = c.font();
             small.height = 5;
             c.select_font(small);
             // Turned by 90 degrees, the height of the letters lies along x. Judged by the height
             // of its box, this long caption would pass as large.
             rotated_textout(c, QStringLiteral("Ag_thickness"), 5, 150, 90);
         },
         {QStringLiteral("text too small")}},
        {"tick labels 5 px high",
         [](drawing_target& c) {
             logical_font small = c.font();
             small.height = 5;
             c.select_font(small);
             c.text_out(10, 100, QStringLiteral("500"));
         },
         {QStringLiteral("text too small")}},
    };
    for (const painted_case& c : cases) {
        recording_drawing_target canvas;
        painted(canvas, c.draw);
        EXPECT_EQ(painted_kinds(canvas), c.kinds) << c.name << "\n"
                                                  << qPrintable(painted_faults(canvas, QSize(400, 300)).join(u'\n'));
    }
}

// A picture painted while the record lives is checked with the window that shows it, by its place.
TEST_F(LayoutRecord, ChecksThePicturesPaintedInTheWindowLookedAt)
{
    // Just a comment in the file, so nothing is allowed and each finding shows up as unallowed.
    layout_record record(allowances("# none\n"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pages"));
    window.resize(400, 300);
    QWidget* page = placed<QWidget>(window, "page", {0, 0, 400, 300});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With a record alive the hook must be set. It is checked before the next line, which calls
    // through it.
    ASSERT_TRUE(picture_painting);
    drawing_target* copy = picture_painting(*page, QSize(400, 300));
    ASSERT_NE(copy, nullptr);
    // 10 px are left before the right edge at 400, too few for four digits.
    copy->text_out(390, 10, QStringLiteral("1000"));
    record.look_at(window);
    ASSERT_EQ(record.unallowed().size(), 1);
    EXPECT_TRUE(record.unallowed().front().startsWith(
        QStringLiteral("QWidget \"Pages\"\tpage picture text \"1000\"\ttext outside")))
        << qPrintable(record.unallowed().front());
}

}  // namespace layout_check_cases
