// The multi-channel controller: readiness of all channels, the standard grid's panes, which
// graphics options draw what, the options editor and the options in the stream.

#include "acquire/spectrometer_controller_unit.h"
#include "foundation/editor.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

class spectrometer_controller_test : public testing::Test {
protected:
    spectrometer_controller_test()
    {
        for (auto& channel : channels)
            controller.the_spectrometers.push_back(&channel);
    }
    // The primitives one drawing of the controller makes.
    size_t primitives_drawn()
    {
        recording_drawing_target canvas;
        controller.do_plot(canvas);
        return canvas.log.size();
    }

    Tmain channels[2];
    Tspectrometer_controller controller;
};

TEST_F(spectrometer_controller_test, readiness_switches_every_channel)
{
    controller.set_spectrometers_ready();
    EXPECT_TRUE(channels[0].spectrometer_ready && channels[1].spectrometer_ready);
    controller.set_spectrometers_not_ready();
    EXPECT_FALSE(channels[0].spectrometer_ready || channels[1].spectrometer_ready);
}

TEST_F(spectrometer_controller_test, the_standard_grid_divides_the_client_area_by_channels)
{
    const std::vector<QRect> two = Tspectrometer_controller::standard_grid_panes(2, 900, 600, 60);
    ASSERT_EQ(two.size(), 6u);
    EXPECT_EQ(two[0], QRect(0, 60, 300, 270));
    EXPECT_EQ(two[2], QRect(600, 60, 300, 270));
    EXPECT_EQ(two[3], QRect(0, 330, 300, 270));
    const std::vector<QRect> three = Tspectrometer_controller::standard_grid_panes(3, 901, 601, 60);
    ASSERT_EQ(three.size(), 9u);
    EXPECT_EQ(three[0], QRect(0, 0, 300, 160));
    EXPECT_EQ(three[8], QRect(600, 320, 300, 160));
    EXPECT_TRUE(Tspectrometer_controller::standard_grid_panes(4, 900, 600, 60).empty());
}

TEST_F(spectrometer_controller_test, graphics_options_choose_what_is_drawn)
{
    const size_t grid = primitives_drawn();
    EXPECT_GT(grid, 0u);
    controller.graphics_options = QStringList{QStringLiteral("raw signals")};
    const size_t raw = primitives_drawn();
    EXPECT_GT(raw, 0u);
    EXPECT_NE(raw, grid);
    EXPECT_EQ(controller.plotpara.pen_data, Tspectrometer_controller().plotpara.pen_data);
    for (const QString& other : {QStringLiteral("raw signals "), QStringLiteral("Raw signals"), QStringLiteral("x")}) {
        controller.graphics_options = QStringList{other};
        EXPECT_EQ(primitives_drawn(), 0u) << other.toStdString();
    }
}

TEST_F(spectrometer_controller_test, the_editor_changes_the_options_only_when_closed_with_ok)
{
    controller.graphics_options = QStringList{QStringLiteral("raw signals")};
    const auto answer = [](int result) {
        return [result](QDialog& dialog) {
            static_cast<Teditor&>(dialog).thelines->setPlainText(QStringLiteral("new\nlines"));
            return result;
        };
    };
    const modal_runner previous = install_modal_runner(answer(QDialog::Rejected));
    controller.edit_graphics_options();
    EXPECT_EQ(controller.graphics_options, QStringList{QStringLiteral("raw signals")});
    install_modal_runner(answer(QDialog::Accepted));
    controller.edit_graphics_options();
    EXPECT_EQ(controller.graphics_options, (QStringList{QStringLiteral("new"), QStringLiteral("lines")}));
    install_modal_runner(previous);
}

TEST_F(spectrometer_controller_test, the_options_travel_with_streams_above_4_78)
{
    for (const float generation : {4.78f, 4.77f}) {
        controller.graphics_options = QStringList{QStringLiteral("raw signals"), QStringLiteral("second")};
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        {
            program_generation_scope written(generation);
            controller.store_config(stream);
        }
        stream.seek(0);
        Tspectrometer_controller loaded;
        loaded.graphics_options = QStringList{QStringLiteral("old")};
        file_object_version = generation;
        loaded.load_config(stream);
        file_object_version = program_object_version;
        EXPECT_TRUE(stream.atEnd());
        EXPECT_EQ(loaded.graphics_options,
                  generation == 4.78f ? controller.graphics_options : QStringList{}) << generation;
    }
}

}  // namespace
