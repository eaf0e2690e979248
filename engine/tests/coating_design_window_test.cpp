#include "engine/coating_design_window.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records the members called; the lists are not needed by the callers tested here.
class recording_designer final : public coating_design_window {
public:
    // Only a reference is kept: the list must outlive the designer, and whoever owns it can read
    // the log while the window still exists.
    explicit recording_designer(QStringList& calls) : calls_(calls) {}
    void FormCreate() override { calls_ << "FormCreate"; }
    // A reference must be returned and there is no list to refer to, so an unexpected use stops
    // the test with an exception.
    Tspectra_list& the_spectra() override { throw std::logic_error("no spectra"); }
    Tfit_parameter_list& the_fit_parameters() override { throw std::logic_error("no fit parameters"); }
    QString& sample_description() override { return description_; }
    float& sample_position_x() override { return x_; }
    float& sample_position_y() override { return y_; }
    float& sample_position_z() override { return z_; }
    void update_data() override { calls_ << "update_data"; }
    void update_plot() override { calls_ << "update_plot"; }
    void external_view_update(QImage&) override { calls_ << "external_view_update"; }
    void go_back_to_start() override { calls_ << "go_back_to_start"; }
    bool loadfromfile(const QString& file_name) override
    {
        calls_ << "load " + file_name;
        return true;
    }
    void hide() override { calls_ << "hide"; }
    void show() override { calls_ << "show"; }
    void set_caption(const QString& caption) override { calls_ << "caption " + caption; }
    QWidget* Image1() override { return nullptr; }
    void Image1MouseDown(QMouseEvent&) override {}
    void Image1MouseMove(QMouseEvent&) override {}
    void Image1MouseUp(QMouseEvent&) override {}
    void set_optoplex_corona_connection_string(const QString& text) override { calls_ << "connection " + text; }

private:
    QStringList& calls_;
    QString description_;
    float x_ = 0, y_ = 0, z_ = 0;
};

TEST(coating_design_window, created_through_the_registered_factory_only)
{
    register_coating_design_window_factory({});
    EXPECT_EQ(create_coating_design_window(nullptr), nullptr);
    QStringList calls;
    register_coating_design_window_factory([&calls](QWidget*) {
        auto window = std::make_unique<recording_designer>(calls);
        window->FormCreate();
        return window;
    });
    const auto window = create_coating_design_window(nullptr);
    ASSERT_NE(window, nullptr);
    // The position is handed out by reference, so this assignment writes into the window itself.
    // It leaves no entry in the log, which is why only two calls are expected below.
    window->sample_position_x() = 150.0f;
    window->loadfromfile("prediction.mvd");
    EXPECT_EQ(window->sample_position_x(), 150.0f);
    EXPECT_EQ(calls, (QStringList{"FormCreate", "load prediction.mvd"}));
    // The registered lambda refers to the local list, so it must not stay registered once this
    // test has returned.
    register_coating_design_window_factory({});
}

}  // namespace
