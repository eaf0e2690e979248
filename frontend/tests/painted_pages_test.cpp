// The painted pages of the operator window on the demonstration after a run of the line, at the
// window sizes of the installation's monitors: each fault a user saw on these pages is a row, with
// what in the recorded painting shows it.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/line_image.h"
#include "foundation/date_time_value.h"
#include "foundation/plot/font_faces.h"
#include "foundation/plot/painted_picture.h"
#include "foundation/timing.h"
#include "test_support/layout_check.h"

#include <QDateTime>
#include <QLayout>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{

// The last painting of each picture while the test lives.
struct painted_pictures {
    std::map<const QWidget*, std::pair<QSize, std::unique_ptr<recording_drawing_target>>> last;
    // Every painting's picture and size, in order.
    std::vector<std::pair<const QWidget*, QSize>> every;

    painted_pictures()
    {
        picture_painting = [this](const QWidget& shown_in, QSize size) -> drawing_target* {
            every.emplace_back(&shown_in, size);
            auto& [at, drawing] = last[&shown_in];
            at = size;
            drawing = std::make_unique<recording_drawing_target>();
            return drawing.get();
        };
    }
    ~painted_pictures()
    {
        picture_painting = nullptr;
    }
};

// One page as painted at one window size.
struct painted_page {
    QSize size;
    std::shared_ptr<recording_drawing_target> drawing;
    // The operator page's history plot frames, each with whether its axis is a sequence.
    QList<std::pair<QRect, bool>> history_plots;
};

// The x extent of the marks of the data (bars, dots, squares: rectangles at
// most 10 px wide) from x_from to x_to.
std::pair<int, int> marks_extent(const recording_drawing_target& drawing, int x_from, int x_to)
{
    int left = 1 << 30;
    int right = -(1 << 30);
    for (const recorded_primitive& r : drawing.entries(recorded_primitive::kind::rectangle)) {
        const QRect box = r.points.boundingRect();
        if (box.width() > 10 || box.left() < x_from || box.right() > x_to)
            continue;
        left = std::min(left, box.left());
        right = std::max(right, box.right());
    }
    return {left, right};
}

// A row's verdict: empty when the page is sound, else what shows the fault.
using finding_check = std::function<QStringList(const painted_page&)>;

// The layout check's findings of a kind about texts matching the pattern.
finding_check findings(const QString& kind, const QString& texts)
{
    return [kind, texts](const painted_page& page) {
        const QRegularExpression about(u'^' + kind + QStringLiteral(": \"") + texts);
        QStringList found;
        for (const QString& line : painted_faults(*page.drawing, page.size))
            if (about.match(line).hasMatch())
                found << line;
        return found;
    };
}

// The marks of the data spread over at least `share` of the picture's width.
finding_check data_over(double share)
{
    return [share](const painted_page& page) -> QStringList {
        const auto [left, right] = marks_extent(*page.drawing, 0, page.size.width());
        if (right - left > share * page.size.width())
            return {};
        return {QStringLiteral("marks from x %1 to %2 of %3").arg(left).arg(right).arg(page.size.width())};
    };
}

// Each history plot of the operator page on a time axis shows marks over a third of its width at least; one on
// a sequence axis (the last samples there are, at their slots from the left) shows its marks.
QStringList history_plots_filled(const painted_page& page)
{
    QStringList found;
    for (const auto& [frame, sequence] : page.history_plots) {
        const auto [left, right] = marks_extent(*page.drawing, frame.left(), frame.right());
        int marks = 0;
        for (const recorded_primitive& r : page.drawing->entries(recorded_primitive::kind::rectangle))
            marks += frame.contains(r.points.boundingRect()) && r.points.boundingRect().width() <= 10;
        if (sequence ? marks < 2 : !(right - left > frame.width() / 3))
            found << QStringLiteral("plot at x %1..%2: %3 marks from %4 to %5")
                         .arg(frame.left())
                         .arg(frame.right())
                         .arg(marks)
                         .arg(left)
                         .arg(right);
    }
    return found;
}

// Each mark of an operator page's history plot lies on the plot's grey strip (its largest rectangle
// filled grey): a dot on the strip's left edge lies on the zoom arrows beside it, one on its top
// edge half on the page.
QStringList history_marks_on_their_strips(const painted_page& page)
{
    constexpr color_ref strip_grey = rgb_color(120, 120, 120);
    const auto rectangles = page.drawing->entries(recorded_primitive::kind::rectangle);
    QStringList found;
    for (const auto& [frame, sequence] : page.history_plots) {
        QRect strip;
        for (const recorded_primitive& r : rectangles)
            if (!r.brush.hollow && r.brush.color == strip_grey && frame.contains(r.points.boundingRect()) &&
                r.points.boundingRect().width() > strip.width())
                strip = r.points.boundingRect();
        for (const recorded_primitive& r : rectangles) {
            const QRect mark = r.points.boundingRect();
            if (mark.width() <= 10 && frame.contains(mark) && !strip.adjusted(-1, -1, 1, 1).contains(mark))
                found << QStringLiteral("mark at %1,%2 %3x%4 beside the strip at %5,%6 %7x%8")
                             .arg(mark.left())
                             .arg(mark.top())
                             .arg(mark.width())
                             .arg(mark.height())
                             .arg(strip.left())
                             .arg(strip.top())
                             .arg(strip.width())
                             .arg(strip.height());
        }
    }
    return found;
}

// The pane labels (turned texts right of the captions) start right under the
// charts: their lowest vertical line.
QStringList labels_under_the_charts(const painted_page& page)
{
    int charts_bottom = 0;
    for (const recorded_primitive& r : page.drawing->entries(recorded_primitive::kind::line))
        if (r.points.size() == 2 && r.points[0].x() == r.points[1].x())
            charts_bottom = std::max({charts_bottom, r.points[0].y(), r.points[1].y()});
    int labels_top = 1 << 30;
    for (const recorded_primitive& r : page.drawing->entries(recorded_primitive::kind::text))
        if (r.font.escapement == 900 && r.points[0].x() > page.size.width() / 10)
            labels_top = std::min(labels_top, r.points[0].y() - int(text_size(r.font, r.text).width()));
    if (labels_top - charts_bottom <= 20)
        return {};
    return {QStringLiteral("labels from y %1, charts end at y %2").arg(labels_top).arg(charts_bottom)};
}

struct finding_row {
    const char* fault;  // as a user saw it
    QStringList tabs;
    QList<QSize> sizes;
    finding_check check;
};

const QSize large(1600, 1000);
const QSize small(1280, 800);
const QString number = QStringLiteral(R"(\s*-?\d+(\.\d+)?")");
const QString time_label = QStringLiteral(R"([^"]*\d\d:\d\d)");

class painted_pages : public demo_installation_test {};

TEST_F(painted_pages, show_their_texts_whole_and_apart_and_their_data_spread)
{
    Tfrontend_tovra* const run = window_after_a_run_of_the_line();
    ASSERT_TRUE(run);
    Tfrontend_tovra& w = *run;
    // The run as a line makes it: its results over the last half hour rather
    // than the seconds the simulator took.
    auto& results = w.store.poi_results.results;
    ASSERT_GT(results.size(), 20u);
    const double now = date_time_value(current_date_time());
    for (size_t i = 0; i < results.size(); ++i)
        results[i]->time = now - double(results.size() - i) / results.size() / 48;

    painted_pictures painted;
    const std::map<QString, line_image*> images = {{"History", w.Image1},
                                                   {"Profiles", w.profile_image},
                                                   {"Spectra", w.spectra_image},
                                                   {"Statistics graphs", w.statistics_graphs_image},
                                                   {"Operator 1", w.op_image1}};
    using painted_pages_by_size = std::map<std::pair<QString, int>, painted_page>;
    const auto paint_every_page = [&](painted_pages_by_size& pages) {
        for (const QSize window_size : {large, small})
            for (const auto& [tab, image] : images) {
                w.resize(window_size);
                w.show();
                for (int i = 0; i < w.PageControl->count(); ++i)
                    if (w.PageControl->tabText(i) == tab)
                        w.PageControl->setCurrentIndex(i);
                ASSERT_EQ(w.PageControl->tabText(w.PageControl->currentIndex()), tab);
                QCoreApplication::processEvents();
                w.update_graph();
                if (tab == QStringLiteral("History")) {
                    // The tool panel along the page's top, the picture filling the rest.
                    const QWidget* panel = w.History->findChild<QWidget*>(QStringLiteral("history_tool_panel"));
                    ASSERT_TRUE(panel);
                    EXPECT_EQ(panel->y(), 0) << window_size.width();
                    EXPECT_LE(panel->height(), panel->sizeHint().height()) << window_size.width();
                    EXPECT_LE(w.Image1->y(), panel->height() + w.History->layout()->spacing())
                        << window_size.width();
                    EXPECT_EQ(w.Image1->geometry().bottom(), w.History->height() - 1) << window_size.width();
                }
                auto found = painted.last.find(image);
                ASSERT_NE(found, painted.last.end()) << qPrintable(tab) << " painted";
                painted_page page{found->second.first, std::move(found->second.second), {}};
                if (tab == QStringLiteral("Operator 1"))
                    for (size_t i = 0; i < w.operator_page(1).operator_page_history_position.size(); ++i) {
                        const spectrum_position& p = w.operator_page(1).operator_page_history_position[i];
                        const int32_t mode = w.operator_page(1).operator_page_history_line_mode[i];
                        page.history_plots.append({QRect(int(p.x * page.size.width() / 100), 0,
                                                         int(p.width * page.size.width() / 100), page.size.height()),
                                                   std::abs(mode) >= 10});
                    }
                pages[{tab, window_size.width()}] = std::move(page);
                painted.last.clear();
            }
    };
    painted_pages_by_size pages;
    paint_every_page(pages);
    ASSERT_FALSE(HasFatalFailure());

    // A page's picture is drawn at the size its layout gives it, never at an unplaced image's
    // 100 x 30 before that.
    for (const auto& [image, size] : painted.every)
        EXPECT_GT(size.height(), small.height() / 3)
            << qPrintable(image->objectName()) << " painted at " << size.width() << " x " << size.height();

    const QStringList all = {"History", "Profiles", "Spectra", "Statistics graphs", "Operator 1"};
    const finding_row rows[] = {
        {"Profiles: zoom arrows over the value labels",
         {"Profiles"},
         {large, small},
         findings(QStringLiteral("symbol on text"), number)},
        {"Profiles: zoom arrows and bars over the AVG/SIGMA text",
         {"Profiles"},
         {large, small},
         findings(QStringLiteral("symbol on text"), QStringLiteral("AVG"))},
        {"Profiles: position ticks run together (\"5001000150020002500\")",
         {"Profiles"},
         {large, small},
         findings(QStringLiteral("texts together"), number)},
        {"History: axis captions cut (\"Ag_thicknes\", \"og(quality_number)\")",
         {"History", "Statistics graphs"},
         {large, small},
         findings(QStringLiteral("text outside"), QStringLiteral(R"([^"]*[A-Za-z_)]")"))},
        {"History: the captions of two strips on each other",
         {"History", "Statistics graphs"},
         {large, small},
         findings(QStringLiteral("texts together"), QStringLiteral(R"([^"]*[A-Za-z_)]" / )"))},
        {"History: the last time label cut (\"15 Dec 2\")",
         {"History"},
         {large, small},
         findings(QStringLiteral("text outside"), time_label)},
        {"History: time labels run together",
         {"History"},
         {large, small},
         findings(QStringLiteral("texts together"), time_label)},
        {"History: a young run in the first pixels of an hour-wide axis", {"History"}, {large, small}, data_over(0.5)},
        {"Statistics graphs: pane labels far under the plots",
         {"Statistics graphs"},
         {large, small},
         labels_under_the_charts},
        {"Statistics graphs: the data in 5-8 % of the width", {"Statistics graphs"}, {large, small}, data_over(0.5)},
        {"Operator pages: history plots empty or a sliver", {"Operator 1"}, {large, small}, history_plots_filled},
        {"Operator pages: a line's newest dot on the strip's edge, white on the white zoom arrows; an off-scale "
         "value's dot half above the strip",
         {"Operator 1"},
         {large, small},
         history_marks_on_their_strips},
        {"Every page: a value that rounds to zero written \"-0.00\"",
         all,
         {large, small},
         findings(QStringLiteral("negative zero"), QString())},
        {"History: tick lines drawn through the axis labels",
         {"History"},
         {large, small},
         findings(QStringLiteral("line through text"), QString())},
        {"Spectra: the pane numbers black on the dark boxes, on the tick labels or on each other, curves through "
         "them",
         {"Spectra"},
         {large, small},
         findings(QStringLiteral("(text without contrast|texts together|line through text)"), QString())},
        {"Statistics: the statistics text drawn on the plot's grey without contrast",
         {"Profiles", "Operator 1"},
         {large, small},
         findings(QStringLiteral("text without contrast"), QStringLiteral("AVG"))},
        {"Every page: texts lower than 7 px",
         all,
         {large, small},
         findings(QStringLiteral("text too small"), QString())},
        {"Every page: nothing else the layout check finds",
         all,
         {large, small},
         [](const painted_page& page) { return painted_faults(*page.drawing, page.size); }},
    };
    const auto check_rows = [](const auto& table, const painted_pages_by_size& painted_run, const char* run_name) {
        for (const finding_row& row : table)
            for (const QString& tab : row.tabs)
                for (const QSize size : row.sizes)
                    EXPECT_EQ(row.check(painted_run.at({tab, size.width()})), QStringList())
                        << row.fault << "\n  on " << qPrintable(tab) << " at " << size.width() << " x "
                        << size.height() << ", " << run_name;
    };
    check_rows(rows, pages, "a run of half an hour");

    // A run the line has only begun: its results over the last 20 seconds, read on a clock that
    // stands still while the pages are painted.
    const QDateTime begun = current_date_time();
    const double begun_at = date_time_value(begun);
    for (size_t i = 0; i < results.size(); ++i)
        results[i]->time = begun_at - 20.0 / 86400.0 * double(results.size() - i) / double(results.size());
    const auto wall_clock = install_date_time_source([begun] { return begun; });
    painted_pages_by_size fresh;
    paint_every_page(fresh);
    install_date_time_source(wall_clock);
    ASSERT_FALSE(HasFatalFailure());
    const finding_row fresh_rows[] = {
        // Three quarters of the strips' width, which is 85 % of the picture's.
        {"History: a fresh run's points in the first part of the axis", {"History"}, {large, small}, data_over(0.64)},
        {"History: the time tick lines through the pane labels between the strips",
         {"History"},
         {large, small},
         findings(QStringLiteral("line through text"), QString())},
        {"Operator pages: a fresh run's history plots empty or a sliver",
         {"Operator 1"},
         {large, small},
         history_plots_filled},
        {"Every page: what the layout check finds on a fresh run's pages (time labels of seconds)",
         all,
         {large, small},
         [](const painted_page& page) { return painted_faults(*page.drawing, page.size); }},
    };
    check_rows(fresh_rows, fresh, "a fresh run");

    // The run's values on their targets: a change of 0 % on the operator page, statistics of 0.
    auto& names = w.store.poi_results.parameter_name;
    for (auto& record : results)
        for (int k = 0; k < record->no_parameters() && k < int(names.size()); ++k)
            record->parameter_value[size_t(k)] = w.the_coating_line->parameter_value_target_by_name(names[size_t(k)]);
    painted_pages_by_size on_target;
    paint_every_page(on_target);
    ASSERT_FALSE(HasFatalFailure());
    const finding_row on_target_rows[] = {
        {"Operator pages: a change that rounds to 0 % written \"-0\"",
         {"Operator 1"},
         {large, small},
         findings(QStringLiteral("negative zero"), QString())},
        {"Every page: what the layout check finds on the pages of values on their targets",
         all,
         {large, small},
         [](const painted_page& page) { return painted_faults(*page.drawing, page.size); }},
    };
    check_rows(on_target_rows, on_target, "values on their targets");
}

}  // namespace
