#pragma once

// An engine main window for the tests of the materials and the layers: it records what it is
// asked and registers itself in the_boss while it lives.

#include "materials/engine_main_window_service.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class recording_fit_parameter_list : public fit_parameter_list_service {
public:
    // mode, object, sub-object, sub-sub-object, parameter.
    std::vector<std::array<int32_t, 5>> created;
    int32_t repaints = 0;

    void new_fit_parameter(int32_t mode, int32_t object, int32_t sub_object, int32_t sub_sub_object,
                           int32_t parameter) override
    {
        created.push_back({mode, object, sub_object, sub_sub_object, parameter});
    }
    void repaint_grid() override { ++repaints; }
    // Each slider opened is a plain window, kept here.
    std::vector<std::unique_ptr<QWidget>> sliders;
    QWidget* open_slider_for_last() override
    {
        sliders.push_back(std::make_unique<QWidget>());
        sliders.back()->resize(200, 60);
        return sliders.back().get();
    }
};

class engine_main_window_double : public engine_main_window_service {
public:
    engine_main_window_double() : former_(the_boss) { the_boss = this; }
    ~engine_main_window_double() override { the_boss = former_; }
    engine_main_window_double(const engine_main_window_double&) = delete;
    engine_main_window_double& operator=(const engine_main_window_double&) = delete;

    recording_fit_parameter_list fit_parameters;
    QString user;
    int32_t data_updates = 0;
    int32_t plot_updates = 0;
    int32_t database_picks = 0;
    // "kind x y" per view element created, and the source of the last one.
    QStringList view_elements;
    generic_keldo_object* last_view_source = nullptr;
    QStringList fit_options;

    fit_parameter_list_service& the_fit_parameters() override { return fit_parameters; }
    QString username() const override { return user; }
    void update_data() override { ++data_updates; }
    void update_plot() override { ++plot_updates; }
    float fit_deviation() override { return 0.0f; }
    void create_view_element(const QString& kind, generic_keldo_object* source, int32_t x, int32_t y) override
    {
        view_elements << kind + u' ' + QString::number(x) + u' ' + QString::number(y);
        last_view_source = source;
    }
    void apply_fit_option_to_last_fitparameter(const QString& option) override { fit_options << option; }
    QString select_material_from_database() override
    {
        ++database_picks;
        return {};
    }
    void show_fit_label(const QString&) override {}
    void grid_test(float, float, int32_t, int32_t) override {}
    void start_fit() override {}
    bool fit_running() override { return false; }
    bool fit_stopped_by_user() override { return false; }
    void set_model_errors() override {}
    float violation_of_confidence_limits() override { return 0.0f; }
    bool function_evaluation(const QString&, float&) override { return false; }

private:
    engine_main_window_service* former_;
};
