/*
 * Creates coating-design windows behind an interface, so that callers need not know the class that
 * implements them. One stored factory joins the two sides: registration sets it and
 * create_coating_design_window calls it, which gives null as long as none is registered. The
 * factory installed by register_movrel_designer_factory wraps a new TMovrel_designer in an adapter
 * that owns it and forwards each call, in many cases inside an engine_window_scope.
 */
#include "engine/coating_design_window.h"

#include "engine/movrel_designer.h"

#include <utility>

namespace {
namespace coating_design_window_unit {

// A static inside the function is built on first use, so registering works even during the
// start-up of another source file. It starts out empty.
coating_design_window_factory& registered()
{
    static coating_design_window_factory factory;
    return factory;
}

// The operator program's view of a coating-design main window it owns.
class movrel_designer_window final : public coating_design_window {
public:
    explicit movrel_designer_window(QWidget* owner) : window_(std::make_unique<TMovrel_designer>(owner)) {}

    void FormCreate() override { window_->FormCreate(); }
    // This and the following accessors return references into the window, which are valid only
    // while the adapter lives.
    Tspectra_list& the_spectra() override { return *window_->the_spectra; }
    Tfit_parameter_list& the_fit_parameters() override { return *window_->fit_parameters; }
    QString& sample_description() override { return window_->sample_description_text; }
    float& sample_position_x() override { return window_->sample_x; }
    float& sample_position_y() override { return window_->sample_y; }
    float& sample_position_z() override { return window_->sample_z; }
    void update_data() override
    {
        // The scope needs a name to last until the method returns; an unnamed one would end before
        // the update starts.
        const engine_window_scope own(*window_);
        window_->update_data();
    }
    void update_plot() override
    {
        const engine_window_scope own(*window_);
        window_->update_plot();
    }
    void external_view_update(QImage& picture) override
    {
        const engine_window_scope own(*window_);
        window_->external_view_update(picture);
    }
    void go_back_to_start() override
    {
        const engine_window_scope own(*window_);
        window_->go_back_to_start();
    }
    bool loadfromfile(const QString& file_name) override
    {
        const engine_window_scope own(*window_);
        return window_->load_old_configuration(file_name);
    }
    void hide() override { window_->hide_window(); }
    // showNormal also brings back a window that was minimised or maximised.
    void show() override { window_->showNormal(); }
    void set_caption(const QString& caption) override { window_->setWindowTitle(caption); }
    QWidget* Image1() override { return window_->Image1; }
    void Image1MouseDown(QMouseEvent& event) override
    {
        const engine_window_scope own(*window_);
        window_->Image1MouseDown(event);
    }
    void Image1MouseMove(QMouseEvent& event) override
    {
        const engine_window_scope own(*window_);
        window_->Image1MouseMove(event);
    }
    void Image1MouseUp(QMouseEvent& event) override
    {
        const engine_window_scope own(*window_);
        window_->Image1MouseUp(event);
    }
    void set_optoplex_corona_connection_string(const QString& text) override
    {
        window_->set_optoplex_corona_connection_string(text);
    }

private:
    std::unique_ptr<TMovrel_designer> window_;
};

}  // namespace coating_design_window_unit
}  // namespace

// Replaces the factory registered before; windows already created are not affected.
void register_coating_design_window_factory(coating_design_window_factory factory)
{
    coating_design_window_unit::registered() = std::move(factory);
}

std::unique_ptr<coating_design_window> create_coating_design_window(QWidget* owner)
{
    const auto& factory = coating_design_window_unit::registered();
    return factory ? factory(owner) : nullptr;
}

void register_movrel_designer_factory()
{
    register_coating_design_window_factory([](QWidget* owner) -> std::unique_ptr<coating_design_window> {
        return std::make_unique<coating_design_window_unit::movrel_designer_window>(owner);
    });
}
