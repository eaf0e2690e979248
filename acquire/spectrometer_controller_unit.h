#pragma once

// Tspectrometer_controller: the spectrum window of devices that drive several spectrometer
// channels at once. It keeps the channels' driver windows, switches their readiness together and
// draws an overview into its own picture: the standard grid of every channel's spectrum,
// background and dark spectrum, or the graphic its graphics options choose ("raw signals": the raw
// counts of the first two channels over each other). The options are stored with the
// configuration.

#include "acquire/main_unit.h"

#include <QRect>
#include <QStringList>

#include <vector>

class QAction;
class QWidget;

class Tspectrometer_controller : public Tgeneric_y_field {
    Q_OBJECT

public:
    explicit Tspectrometer_controller(QWidget* owner = nullptr);

    QAction* Graphicsoptions1;
    // The button panel the derived controllers fill.
    QWidget* Panel2;
    // The channels in channel order; the derived controller owns them.
    std::vector<Tmain*> the_spectrometers;
    // Only the first line counts; empty selects the standard grid.
    QStringList graphics_options;
    // The device that owns the controller.
    void* my_boss = nullptr;

    virtual void set_spectrometers_ready();
    virtual void set_spectrometers_not_ready();

    // The options in the text editor; its text becomes the options when it is closed with OK.
    void edit_graphics_options();
    void do_plot(drawing_target& canvas) override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // The panes of the standard grid for n channels in a client area of width by height whose
    // button panel is panel high, row by row (channel window, background, dark); none for a number
    // of channels without a grid.
    static std::vector<QRect> standard_grid_panes(size_t channels, int32_t width, int32_t height, int32_t panel);

private:
    void draw_standard_grid(drawing_target& canvas);
    void draw_raw_signals(drawing_target& canvas);
};
