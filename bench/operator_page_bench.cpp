// Drawing an operator page, as the window does once a second: 20 numbers and 4 quality strings
// over a results table of 10000 records with 30 parameters. Half the numbers ask for a position
// no record has, so their search walks all 10000 records. Beside it the same page drawn with a
// search that looks the parameter up by name for every record through the table's cursor.
#include "bench/bench_application.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "foundation/number_text.h"
#include "foundation/plot/painter_drawing_target.h"
#include "frontend/operator_number_layouts.h"
#include "frontend/tovra_main.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The reference search stops after a literal 10000 records, so a larger table here would leave its
// oldest records unvisited by that search.
constexpr int records = 10000;
// This has to stay above the count of numbers, because number n on the page shows parameter Pn: P1
// to P20 out of the columns P0 to P29.
constexpr int parameters = 30;
constexpr int numbers = 20;
constexpr int quality_strings = 4;

// The window is drawn from but not started up, so the constructor supplies by hand what the page
// reads: the path globals, a line with one device, the filled results table and the page settings.
// The base folder is declared first and is therefore removed last, after the window has gone.
struct bench_window {
    QTemporaryDir base;
    std::unique_ptr<Tfrontend_tovra> window;
    QImage picture{1200, 700, QImage::Format_RGB32};

    bench_window()
    {
        // The application has to exist before the window, which is a widget, is constructed.
        bench_application();
        tovra_path = base.path() + u'/';
        product = QStringLiteral("bench");
        QDir().mkpath(base.path() + QStringLiteral("/database/products/bench"));
        // The window without its start-up: only the line, the store and the page are drawn from.
        window = std::make_unique<Tfrontend_tovra>(base.path() + QStringLiteral("/tovra"));
        window->the_coating_line = std::make_unique<coating_line>();
        // The device's parameters carry the same names as the result columns, and the target of
        // 100 is the one the reference drawing passes to its layouts.
        auto device = std::make_unique<deposition_device>();
        poi_tovra_results& results = window->store.poi_results;
        results.clear();
        for (int p = 0; p < parameters; ++p) {
            auto parameter = std::make_unique<a_parameter>();
            parameter->name = QStringLiteral("P%1").arg(p);
            parameter->permanent_target_value = 100.0f;
            device->the_parameters.push_back(std::move(parameter));
            // Columns are added before any record is appended, since the fill below writes slots 0
            // to 29 of each record's values.
            results.add_parameter(QStringLiteral("P%1").arg(p));
        }
        window->the_coating_line->the_objects.emplace_back(QStringLiteral("DD1"), std::move(device));
        for (int r = 0; r < records; ++r) {
            results.append_result();
            poi_tovra_result& record = *results.current_record;
            // Four VN lines times ten positions make one pane of 40 records, so the table holds
            // panes 0 to 249. Record 9999, for example, is VN4, pane 249, position 2499 % 10 * 200
            // = 1800.
            record.vn = QStringLiteral("VN%1").arg(r % 4 + 1);
            record.pane_index = QString::number(r / 40);
            record.position_y = (r / 4) % 10 * 200;
            record.quality_string = QStringLiteral("OK");
            for (int p = 0; p < parameters; ++p)
                record.parameter_value[size_t(p)] = float(90 + (r + p) % 20);
        }
        operator_page_data& page = window->operator_page_1;
        // Settings alternate between a key and its value, so every key appended must be followed
        // by exactly one value.
        QStringList lines{QStringLiteral("Number of numbers"), QString::number(numbers),
                          QStringLiteral("Number of quality strings"), QString::number(quality_strings)};
        // Odd numbers ask for 777, which no record can have because positions are multiples of
        // 200, so their search runs to the oldest record. Even numbers ask for 0 to 2000, which
        // covers every position, so their search ends after the newest pane.
        for (int n = 1; n <= numbers; ++n) {
            const QString key = QStringLiteral("Number %1").arg(n);
            lines << key + QStringLiteral(" VN") << QStringLiteral("VN%1").arg(n % 4 + 1)
                  << key + QStringLiteral(" parameter") << QStringLiteral("P%1").arg(n)
                  << key + QStringLiteral(" display mode") << QStringLiteral("4")
                  << key + QStringLiteral(" digits") << QStringLiteral("2") << key + QStringLiteral(" y")
                  << QString::number(4 * n) << key + QStringLiteral(" height") << QStringLiteral("3")
                  << key + QStringLiteral(" position minimum") << (n % 2 ? QStringLiteral("777") : QStringLiteral("0"))
                  << key + QStringLiteral(" position maximum")
                  << (n % 2 ? QStringLiteral("-100000") : QStringLiteral("2000"));
        }
        for (int q = 1; q <= quality_strings; ++q)
            lines << QStringLiteral("Quality string %1 VN").arg(q) << QStringLiteral("VN%1").arg(q);
        page.read_settings(lines);
        // The pointer refers to a member of the window itself, so it stays valid as long as the
        // window does.
        window->this_operator_page = &page;
    }
    ~bench_window()
    {
        // The window is destroyed while the globals it was built under still hold their values;
        // only then are they reset.
        window.reset();
        reset_coating_line_globals();
    }
};

bench_window& fixture()
{
    // Built on the first call and shared by the four benchmarks, so the 10000 records are filled
    // once and outside the timed loops.
    static bench_window the_fixture;
    return the_fixture;
}

void operator_page_draw(benchmark::State& state)
{
    bench_window& bench = fixture();
    for (auto _ : state) {
        // Both drawing benchmarks clear the picture inside the timed loop, so this cost is the
        // same on each side of the comparison.
        bench.picture.fill(Qt::white);
        painter_drawing_target canvas(bench.picture);
        bench.window->draw_operator_page(canvas, bench.picture.width(), bench.picture.height());
    }
}
BENCHMARK(operator_page_draw)->Unit(benchmark::kMillisecond);

// The reference search: the table's cursor stepped back record by record, the parameter's value
// looked up by its name in each record visited.
bool naive_latest_value(poi_tovra_results& results, const QString& parameter, const QString& vn,
                        const QString& position_info, float& value, QString& pane_id)
{
    // The limits are inclusive; an upper limit of no_position turns the request into an exact
    // match with the lower one.
    int32_t lo = 0, hi = 0;
    if (!positions_from_position_string(position_info, lo, hi) || results.no_results() == 0)
        return false;
    results.last();
    float sum = 0.0f;
    int32_t count = 0;
    for (int searched = 0; searched < 10000 && !results.eof; ++searched, results.previous()) {
        // The lookup by name comes before the VN test, so each record visited pays for it,
        // including the three in four that belong to another VN. Moving it down would change what
        // the reference measures.
        const float record_value = results.parameter_value_by_name(parameter);
        if (results.vn() != vn)
            continue;
        const int32_t y = results.position_y();
        if (hi == no_position) {
            // A record without a value does not end the search; an older one at the same position
            // may still supply it.
            if (y == lo && !std::isnan(record_value)) {
                value = record_value;
                pane_id = results.pane_index();
                return true;
            }
        } else if (y >= lo && y <= hi) {
            // The first value found fixes the pane, and later values count only while they belong
            // to it. Number 2 (P2, VN3) starts at record 9998, averages the ten records down to
            // 9962 with values 90, 106, 102, 98 and 94 twice over, and gets 98.
            if (count == 0 && !std::isnan(record_value)) {
                pane_id = results.pane_index();
                sum = record_value;
                count = 1;
            } else if (count > 0 && results.pane_index() != pane_id) {
                // The pane is compared before the value is tested, so an older pane ends the
                // average even when its record holds no value.
                break;
            } else if (count > 0 && !std::isnan(record_value)) {
                sum += record_value;
                ++count;
            }
        }
    }
    // With nothing found, the caller's value is left untouched and the result is false.
    if (count > 0)
        value = sum / float(count);
    return count > 0;
}

void operator_page_draw_naive_reference(benchmark::State& state)
{
    bench_window& bench = fixture();
    operator_page_data& page = bench.window->operator_page_1;
    poi_tovra_results& results = bench.window->store.poi_results;
    const int32_t width = bench.picture.width();
    const int32_t height = bench.picture.height();
    for (auto _ : state) {
        bench.picture.fill(Qt::white);
        painter_drawing_target canvas(bench.picture);
        canvas.set_background_transparent(true);
        for (int32_t i = 0; i < page.operator_page_no_numbers; ++i) {
            number_item_values item;
            item.info = page.operator_page_number_position[size_t(i)];
            // The limits are turned into text here and parsed again by the search, once for each
            // number drawn.
            const QString position =
                position_info_string_from_positions(page.operator_page_number_vn_position_min[size_t(i)],
                                                    page.operator_page_number_vn_position_max[size_t(i)]);
            item.found = naive_latest_value(results, page.operator_page_parameter[size_t(i)],
                                            page.operator_page_vn[size_t(i)], position, item.value, item.pane_id);
            // The number is formatted to a width of 10 with two digits, then stripped of its
            // padding; a failed search shows dashes.
            item.value_string = item.found ? single_to_string(item.value, 10, 2).trimmed() : QStringLiteral("---");
            item.name = page.operator_page_parameter[size_t(i)];
            item.target = 100.0f;
            item.width = width;
            item.height = height;
            // Layout 4 and the two digits above repeat the display mode and digits written into
            // the page settings; change them together.
            draw_number_layout(canvas, 4, item);
        }
        // The last four records are VN1 to VN4, so each of these searches ends within four steps:
        // VN4 at once, VN1 at the fourth.
        for (int32_t i = 0; i < page.operator_page_no_quality_strings; ++i)
            for (results.last(); !results.eof; results.previous())
                if (results.vn() == page.operator_page_quality_vn[size_t(i)]) {
                    canvas.text_out(600, 600, results.quality_string());
                    break;
                }
    }
}
BENCHMARK(operator_page_draw_naive_reference)->Unit(benchmark::kMillisecond);

// The 20 searches of the page alone, with the column resolved once per search and with the name
// looked up for every record.
template <class Search>
void page_searches(benchmark::State& state, Search search)
{
    bench_window& bench = fixture();
    operator_page_data& page = bench.window->operator_page_1;
    for (auto _ : state)
        for (int32_t i = 0; i < page.operator_page_no_numbers; ++i) {
            const size_t n = size_t(i);
            // Building the position text is timed in both variants, so it does not favour either.
            const QString position = position_info_string_from_positions(page.operator_page_number_vn_position_min[n],
                                                                          page.operator_page_number_vn_position_max[n]);
            float value = 0.0f;
            QString pane;
            benchmark::DoNotOptimize(
                search(page.operator_page_parameter[n], page.operator_page_vn[n], position, value, pane));
        }
}

void operator_page_searches(benchmark::State& state)
{
    page_searches(state, [](const QString& parameter, const QString& vn, const QString& position, float& value,
                            QString& pane) {
        // The window's own search, called with the same arguments as the reference and without any
        // drawing.
        return fixture().window->latest_value(parameter, vn, position, value, pane);
    });
}
BENCHMARK(operator_page_searches)->Unit(benchmark::kMillisecond);

void operator_page_searches_naive_reference(benchmark::State& state)
{
    page_searches(state, [](const QString& parameter, const QString& vn, const QString& position, float& value,
                            QString& pane) {
        // Each call moves the table's shared cursor, but the search starts by going to the last
        // record, so no call depends on where the previous one stopped.
        return naive_latest_value(fixture().window->store.poi_results, parameter, vn, position, value, pane);
    });
}
BENCHMARK(operator_page_searches_naive_reference)->Unit(benchmark::kMillisecond);

}  // namespace
