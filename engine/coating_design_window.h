#pragma once

// The coating-design main window of the engine as the operator program uses it: the base of its
// hidden coating-design windows for predictions and inspections. The engine implements it and
// registers a factory for it at start-up; tests register a recording one.
//
// Several such windows live in one process, each with a complete model of its own. The engine's
// implementation makes its window the process-wide engine main window for the length of each call
// that computes, draws or loads, so that every window works on its own model.

#include <QString>

#include <functional>
#include <memory>

class QImage;
class QMouseEvent;
class QWidget;
class Tfit_parameter_list;
class Tspectra_list;

class coating_design_window {
public:
    virtual ~coating_design_window() = default;

    // Builds the complete engine object model; a window with an owner loads no start
    // configuration. The new window becomes the process-wide coating-design main window.
    virtual void FormCreate() = 0;
    // The spectra list (items TSpectrum_simulation) and the fit-parameter list.
    virtual Tspectra_list& the_spectra() = 0;
    virtual Tfit_parameter_list& the_fit_parameters() = 0;
    virtual QString& sample_description() = 0;
    virtual float& sample_position_x() = 0;
    virtual float& sample_position_y() = 0;
    virtual float& sample_position_z() = 0;
    // Recomputes the whole model in the engine's fixed order.
    virtual void update_data() = 0;
    // Redraws the window's current views.
    virtual void update_plot() = 0;
    // When the window has views: the picture is emptied and the views draw themselves on it, the
    // view page's scale taken from the picture's size.
    virtual void external_view_update(QImage& picture) = 0;
    // Loads "empty.mvd" of the program folder when that file exists.
    virtual void go_back_to_start() = 0;
    // False when the file is refused (missing or damaged).
    virtual bool loadfromfile(const QString& file_name) = 0;
    // Hides the window, the last shown object window first.
    virtual void hide() = 0;
    // Shows the window in its normal state (neither minimised nor maximised).
    virtual void show() = 0;
    virtual void set_caption(const QString& caption) = 0;
    // The view picture of the window and its mouse handlers.
    virtual QWidget* Image1() = 0;
    virtual void Image1MouseDown(QMouseEvent& event) = 0;
    virtual void Image1MouseMove(QMouseEvent& event) = 0;
    virtual void Image1MouseUp(QMouseEvent& event) = 0;
    // Puts the text into the connection string of the engine's results SQL access window, creating
    // that window when it does not exist yet.
    virtual void set_optoplex_corona_connection_string(const QString& text) = 0;
};

// The factory the engine registers; owner may be null.
using coating_design_window_factory = std::function<std::unique_ptr<coating_design_window>(QWidget* owner)>;
void register_coating_design_window_factory(coating_design_window_factory factory);
// A new coating-design window; none while no factory is registered.
std::unique_ptr<coating_design_window> create_coating_design_window(QWidget* owner);
// Registers the factory of the engine's own coating-design main window (TMovrel_designer).
void register_movrel_designer_factory();
