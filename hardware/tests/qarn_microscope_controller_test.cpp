#include "hardware/qarn_microscope_controller.h"
#include "hardware/tests/hardware_fixture.h"

#include <QBuffer>
#include <QPushButton>

namespace {

using qarn_microscope_controller_test = hardware_test;

TEST_F(qarn_microscope_controller_test, keeps_six_names_and_its_homing_buttons_say_they_are_not_there)
{
    auto& from = add<qarn_microscope_controller>(QStringLiteral("QARN microscope controller"), QStringLiteral("scope"));
    auto& to = add<qarn_microscope_controller>(QStringLiteral("QARN microscope controller"), QStringLiteral("copy"));
    EXPECT_TRUE(from.linear_actuator_x.isEmpty());
    EXPECT_EQ(from.controller_form->my_spectrometer_list, &list);
    from.linear_actuator_x = QStringLiteral("ax");
    from.linear_actuator_z = QStringLiteral("az");
    from.overview_camera = QStringLiteral("overview");
    from.microscope_spectrometer = QStringLiteral("spec");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    from.store_config(buffer);
    buffer.seek(0);
    to.load_config(buffer);
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_EQ(to.linear_actuator_x, QStringLiteral("ax"));
    EXPECT_TRUE(to.linear_actuator_y.isEmpty());
    EXPECT_EQ(to.linear_actuator_z, QStringLiteral("az"));
    EXPECT_EQ(to.overview_camera, QStringLiteral("overview"));
    EXPECT_EQ(to.microscope_spectrometer, QStringLiteral("spec"));

    const QList<QPushButton*> homing = to.controller_form->findChildren<QPushButton*>();
    int clicked = 0;
    for (QPushButton* button : homing)
        if (button->text() == QStringLiteral("Homing")) {
            button->click();
            ++clicked;
        }
    EXPECT_EQ(clicked, 3);
    EXPECT_EQ(messages(), QStringList(3, QStringLiteral("not yet implemented")));
    EXPECT_EQ(to.name_of_spectrum(1), QString());
    EXPECT_EQ(to.get_subobject(), to.controller_form.get());
}

}  // namespace
