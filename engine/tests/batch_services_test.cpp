// What the batch window and the outside spectrum database windows get from the engine main window.

#include "engine/tests/engine_window_fixture.h"

#include "spectra/optoplex_corona_access_form.h"
#include "spectra/spectra_list.h"

#include <QImage>

namespace {

class batch_services_test : public engine_window_test {};

TEST_F(batch_services_test, view_pictures_reports_and_instances)
{
    build_demo_configuration(*window);
    const QString file = path(QStringLiteral("view.jpg"));
    ASSERT_TRUE(window->batch_save_view_picture(file));
    QImage picture;
    ASSERT_TRUE(picture.load(file, "JPG"));
    EXPECT_GE(picture.width(), 640);
    EXPECT_GE(picture.height(), 480);
    EXPECT_FALSE(window->batch_save_view_picture(path(QStringLiteral("no_folder/view.jpg"))));
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);

    // The engine window keeps no PDF report: "Yes" adds nothing and says nothing.
    window->batch_add_view_to_pdf_report();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(window->batch_outside_instance_count(), 0);
    EXPECT_EQ(window->batch_outside_instance(1), nullptr);
}

TEST_F(batch_services_test, database_windows_owned_by_the_engine_reach_its_spectra_and_sample)
{
    build_demo_configuration(*window);
    Toptoplex_corona_access_form form(window.get());
    spectra_database_owner* owner = dynamic_cast<spectra_database_owner*>(form.parentWidget());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->database_spectra(), window->the_spectra.get());
    owner->set_database_sample(QStringLiteral("Plate: 3, Pos.: 22"), 1.5f, -2.0f, 0.0f);
    EXPECT_EQ(window->sample_description(), "Plate: 3, Pos.: 22");
    EXPECT_FLOAT_EQ(window->sample_position_x(), 1.5f);
    EXPECT_FLOAT_EQ(window->sample_position_y(), -2.0f);
    EXPECT_EQ(owner->devuriraded_spectrum_nicknames(), nullptr);
}

}  // namespace
