#include "acquire/spectrometer_controller_unit.h"

#include "foundation/editor.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/page_transform.h"
#include "foundation/stream_string.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
namespace spectrometer_controller_unit {

constexpr long double options_above = 4.78L;
const QString raw_signals = QStringLiteral("raw signals");
constexpr int16_t channel_1_pen = 4;
constexpr int16_t channel_2_pen = 2;
constexpr int16_t data_only = 0;

// The drawing region of the plot routines, restored when the scope ends.
class drawing_region_scope {
public:
    drawing_region_scope() : x_(pixel_offset_x), y_(pixel_offset_y), w_(pixel_maxx), h_(pixel_maxy) {}
    ~drawing_region_scope()
    {
        pixel_offset_x = x_;
        pixel_offset_y = y_;
        pixel_maxx = w_;
        pixel_maxy = h_;
    }
    drawing_region_scope(const drawing_region_scope&) = delete;
    drawing_region_scope& operator=(const drawing_region_scope&) = delete;

private:
    int32_t x_, y_, w_, h_;
};

}  // namespace spectrometer_controller_unit
}  // namespace

Tspectrometer_controller::Tspectrometer_controller(QWidget* owner) : Tgeneric_y_field(owner)
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(0, Panel2);
    graphics1->addSeparator();
    Graphicsoptions1 = graphics1->addAction(QStringLiteral("Graphics options"));
    connect(Graphicsoptions1, &QAction::triggered, this, [this] { edit_graphics_options(); });
}

void Tspectrometer_controller::set_spectrometers_ready()
{
    for (Tmain* window : the_spectrometers)
        window->spectrometer_ready = true;
}

void Tspectrometer_controller::set_spectrometers_not_ready()
{
    for (Tmain* window : the_spectrometers)
        window->spectrometer_ready = false;
}

void Tspectrometer_controller::edit_graphics_options()
{
    Teditor editor(this);
    editor.thelines->setPlainText(graphics_options.join(QLatin1Char('\n')));
    if (run_modal(editor) == QDialog::Accepted)
        graphics_options = editor.thelines->toPlainText().split(QLatin1Char('\n'));
}

std::vector<QRect> Tspectrometer_controller::standard_grid_panes(size_t channels, int32_t width, int32_t height,
                                                                 int32_t panel)
{
    if (channels != 2 && channels != 3)
        return {};
    const int32_t w = width / 3;
    const int32_t h = channels == 2 ? (height - panel) / 2 : (height - 2 * panel) / 3;
    const int32_t top = channels == 2 ? panel : 0;
    std::vector<QRect> panes;
    for (int32_t row = 0; row < int32_t(channels); ++row)
        for (int32_t column = 0; column < 3; ++column)
            panes.emplace_back(column * w, top + row * h, w, h);
    return panes;
}

void Tspectrometer_controller::do_plot(drawing_target& canvas)
{
    using namespace spectrometer_controller_unit;
    if (graphics_options.join(QLatin1Char('\n')).isEmpty())
        draw_standard_grid(canvas);
    else if (graphics_options.front() == raw_signals)
        draw_raw_signals(canvas);
}

void Tspectrometer_controller::draw_standard_grid(drawing_target& canvas)
{
    using namespace spectrometer_controller_unit;
    if (the_spectrometers.size() == 1) {
        the_spectrometers.front()->do_plot(canvas);
        return;
    }
    const std::vector<QRect> panes = standard_grid_panes(the_spectrometers.size(), width(), height(), Panel2->height());
    const current_dc_scope target(canvas);
    const drawing_region_scope region;
    for (size_t pane = 0; pane < panes.size(); ++pane) {
        Tmain& channel = *the_spectrometers[pane / 3];
        Tgeneric_y_field* shown[] = {&channel, channel.ref.get(), channel.dark.get()};
        Tgeneric_y_field& spectrum = *shown[pane % 3];
        pixel_offset_x = panes[pane].x();
        pixel_offset_y = panes[pane].y();
        pixel_maxx = panes[pane].width();
        pixel_maxy = panes[pane].height();
        spectrum.print_the_paper();
        spectrum.do_plot(canvas);
    }
}

void Tspectrometer_controller::draw_raw_signals(drawing_target& canvas)
{
    using namespace spectrometer_controller_unit;
    if (the_spectrometers.empty())
        return;
    const current_dc_scope target(canvas);
    const int16_t pen = plotpara.pen_data;
    const int16_t frame = plotpara.frame_mode;
    const Tgeneric_y_field& first = *the_spectrometers[0]->raw;
    plotpara.pen_data = channel_1_pen;
    bare_plot({}, first.y_data, true, first.min, first.max, first.no_points, plotpara);
    if (the_spectrometers.size() > 1) {
        const Tgeneric_y_field& second = *the_spectrometers[1]->raw;
        plotpara.frame_mode = data_only;
        plotpara.pen_data = channel_2_pen;
        bare_plot({}, second.y_data, true, second.min, second.max, second.no_points, plotpara);
    }
    plotpara.pen_data = pen;
    plotpara.frame_mode = frame;
}

void Tspectrometer_controller::store_config(QIODevice& stream)
{
    Tgeneric_y_field::store_config(stream);
    if (generation_above(program_object_version, spectrometer_controller_unit::options_above))
        save_string_to_stream(graphics_options.join(QLatin1Char('\n')), stream);
}

void Tspectrometer_controller::load_config(QIODevice& stream)
{
    const float generation = file_object_version;
    Tgeneric_y_field::load_config(stream);
    graphics_options.clear();
    if (generation_above(generation, spectrometer_controller_unit::options_above)) {
        QString text;
        load_string_from_stream(text, stream);
        if (!text.isEmpty())
            graphics_options = text.split(QLatin1Char('\n'));
    }
}
