#pragma once

// The operator program's coating-design window ("TOVRA"): a coating-design main window of the
// engine that takes the spectra of a measuring head into its own spectra, either those the head
// kept for the prediction or those it stored for one measurement. Everything else is the engine
// window's own, reached through the window this one wraps.

#include "engine/coating_design_window.h"

#include <QString>

#include <cstdint>
#include <memory>

class coating_line;
class varnel;

class Ttovra_zuna final : public coating_design_window {
public:
    explicit Ttovra_zuna(std::unique_ptr<coating_design_window> window);

    // A new window of the registered kind, created with its owner (the whole engine model, no start
    // configuration) and captioned "TOVRA"; not shown. None while no kind is registered.
    static std::unique_ptr<Ttovra_zuna> create(QWidget* owner);

    // Every spectrum, in list order, takes the prediction buffer of the head's spectrum of the same
    // name and runs its after-import action; then the sample positions. Nothing at all when the
    // line has no measuring head of exactly that name.
    void get_spectra_from_coating_line(const coating_line& line, const QString& vn, int32_t x, int32_t y,
                                       int32_t z);
    // Every spectrum whose "Import measured data" is checked imports the x-y file the head stored for
    // the pane and position and runs its after-import action; then the sample positions. Nothing at
    // all without such a head.
    void get_historic_spectra_from_coating_line(const coating_line& line, const QString& vn, const QString& pane,
                                                int32_t x, int32_t y, int32_t z);

    // ---- The engine window's own ----
    void FormCreate() override { window_->FormCreate(); }
    Tspectra_list& the_spectra() override { return window_->the_spectra(); }
    Tfit_parameter_list& the_fit_parameters() override { return window_->the_fit_parameters(); }
    QString& sample_description() override { return window_->sample_description(); }
    float& sample_position_x() override { return window_->sample_position_x(); }
    float& sample_position_y() override { return window_->sample_position_y(); }
    float& sample_position_z() override { return window_->sample_position_z(); }
    void update_data() override { window_->update_data(); }
    void update_plot() override { window_->update_plot(); }
    void external_view_update(QImage& picture) override { window_->external_view_update(picture); }
    void go_back_to_start() override { window_->go_back_to_start(); }
    bool loadfromfile(const QString& file_name) override { return window_->loadfromfile(file_name); }
    void hide() override { window_->hide(); }
    void show() override { window_->show(); }
    void set_caption(const QString& caption) override { window_->set_caption(caption); }
    QWidget* Image1() override { return window_->Image1(); }
    void Image1MouseDown(QMouseEvent& event) override { window_->Image1MouseDown(event); }
    void Image1MouseMove(QMouseEvent& event) override { window_->Image1MouseMove(event); }
    void Image1MouseUp(QMouseEvent& event) override { window_->Image1MouseUp(event); }
    void set_optoplex_corona_connection_string(const QString& text) override
    {
        window_->set_optoplex_corona_connection_string(text);
    }

private:
    std::unique_ptr<coating_design_window> window_;

    void set_sample_positions(int32_t x, int32_t y, int32_t z);
};
