// Drawing the History tab, as the window does once a second: a group of six channels of one head
// over a store of 30000 records with 30 parameters from 50 heads taking turns over the last 20
// hours, the tab showing one day, so that the walk visits every record and checks it against every
// channel. Beside it the same walk and marks with each parameter looked up by its name for every
// record and channel through the store's cursor, and each colour looked up by the parameter's name.
#include "bench/bench_application.h"
#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/deposition_device.h"
#include "foundation/plot/painter_drawing_target.h"
#include "frontend/history_tab.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_results.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int records = 30000;
constexpr int parameters = 30;
constexpr int channels = 6;
constexpr int heads = 50;
constexpr double hours = 20.0;
constexpr double now = 46000.5;

struct history_bench {
    coating_line line;
    poi_tovra_results results;
    history_settings settings;
    QImage no_picture;
    QImage picture{1200, 700, QImage::Format_RGB32};

    history_bench()
    {
        bench_application();
        auto device = std::make_unique<deposition_device>();
        for (int p = 0; p < parameters; ++p) {
            auto parameter = std::make_unique<a_parameter>();
            parameter->name = QStringLiteral("P%1").arg(p);
            parameter->permanent_target_value = 100.0f;
            parameter->tolerated_min = 95.0f;
            parameter->tolerated_max = 105.0f;
            device->the_parameters.push_back(std::move(parameter));
            results.add_parameter(QStringLiteral("P%1").arg(p));
        }
        line.the_objects.emplace_back(QStringLiteral("DD1"), std::move(device));
        for (int r = 0; r < records; ++r) {
            results.append_result();
            poi_tovra_result& record = *results.current_record;
            record.vn = QStringLiteral("VN%1").arg(r % heads + 1);
            record.pane_index = QString::number(r / 500);
            record.time = now - (records - r) * (hours / 24.0 / records);
            for (int p = 0; p < parameters; ++p)
                record.parameter_value[size_t(p)] = float(90 + (r + p) % 20);
        }
        std::vector<std::pair<QString, QString>> group;
        for (int c = 0; c < channels; ++c)
            group.emplace_back(QStringLiteral("VN1"), QStringLiteral("P%1").arg(c * 5));
        read_history_settings(history_settings_lines({{QStringLiteral("VN1"), 0xC0C0C0, group}}),
                              [this](const QString& p) {
                                  return parameter_limits{line.parameter_value_target_by_name(p),
                                                          line.parameter_value_min_by_name(p),
                                                          line.parameter_value_max_by_name(p)};
                              },
                              settings);
        settings.results_history_time_interval_days = 1.0f;
    }
    ~history_bench() { reset_coating_line_globals(); }
};

history_bench& fixture()
{
    static history_bench the_fixture;
    return the_fixture;
}

// The drawing over the given store.
void draw_over(benchmark::State& state, const poi_tovra_results& results)
{
    history_bench& bench = fixture();
    const history_sources sources{results, bench.line, bench.no_picture, bench.no_picture, 0, 0, now, 0xC0C0C0, {}};
    for (auto _ : state) {
        painter_drawing_target canvas(bench.picture);
        draw_history(canvas, bench.picture.width(), bench.picture.height(), bench.settings, sources);
    }
}

void history_tab_draw(benchmark::State& state)
{
    draw_over(state, fixture().results);
}
BENCHMARK(history_tab_draw)->Unit(benchmark::kMillisecond);

// The same without records: the background's share of the drawing.
void history_tab_background_only(benchmark::State& state)
{
    const poi_tovra_results empty;
    draw_over(state, empty);
}
BENCHMARK(history_tab_background_only)->Unit(benchmark::kMillisecond);

// The reference: the strips' marks only, by the same rules, each value and colour found by name.
void history_tab_marks_naive_reference(benchmark::State& state)
{
    history_bench& bench = fixture();
    history_settings& s = bench.settings;
    poi_tovra_results& results = bench.results;
    const int32_t width = bench.picture.width();
    const int32_t height = bench.picture.height();
    const int32_t l = pixel_round(0.1L * width);
    const int32_t w = pixel_round(0.85L * width);
    const int32_t h = pixel_round(0.95L * height / (channels + 1));
    const int32_t pitch = h + pixel_round(0.95L * height / ((channels - 1) * (long double)(channels + 1)));
    const double interval = s.results_history_time_interval_days;
    const int32_t b = std::clamp(pixel_round(w / 1440.0L / 2 / interval), 2, 8);
    for (auto _ : state) {
        painter_drawing_target canvas(bench.picture);
        int32_t k = 0;
        bool ended = false;
        for (results.last(); !results.eof && k < history_walk_limit && !ended; results.previous(), ++k)
            for (int32_t j = 0; j < channels; ++j) {
                const QString& parameter = s.results_history_parameter[0][size_t(j)];
                const strip_scale scale{s.results_history_mean[0][size_t(j)], 10.0f, s.results_history_factor[0][size_t(j)]};
                const double value = results.parameter_value_by_name(parameter);
                if (results.vn() != s.results_history_vn[0][size_t(j)])
                    continue;
                if (now - results.time() >= interval) {
                    ended = true;
                    continue;
                }
                const double v = scale.clamp(value - scale.target);
                const int32_t ti = scale.height(h, v);
                const int32_t p = pixel_round((now - results.time()) * w / interval);
                const int32_t mid = 13 + j * pitch + h / 2;
                const color_ref colour = bench.line.parameter_color(parameter, float(v + scale.target));
                canvas.select_brush({false, colour});
                canvas.select_pen({ps_solid, 0, 0, colour});
                draw_value_bar(canvas, l + p, l + p + b, mid, ti, bar_style::history_tab);
            }
    }
}
BENCHMARK(history_tab_marks_naive_reference)->Unit(benchmark::kMillisecond);

}  // namespace
