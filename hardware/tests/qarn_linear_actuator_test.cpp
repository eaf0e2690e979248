#include "hardware/qarn_color_sensor.h"
#include "hardware/qarn_linear_actuator.h"
#include "hardware/reference_search.h"
#include "hardware/tests/grbl_fixture.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class qarn_linear_actuator_test : public grbl_test {
protected:
    qarn_linear_actuator_test()
    {
        grbl.set_work_position_key(QStringLiteral("WPos"));
        grbl.set_answer_ok(false);
    }

    QARN_linear_actuator& actuator(int direction, const QString& sensor_name)
    {
        auto& made = add<QARN_linear_actuator>(QStringLiteral("QARN linear actuator"), QStringLiteral("drive"));
        Tqarn_linear_actuator_form& c = *made.actuator_control;
        c.direction_list->setCurrentIndex(direction - 1);
        c.sensor.name->setText(sensor_name);
        c.controls_to_parameters();
        c.Tgrbl_window::initialize();
        return made;
    }
};

TEST_F(qarn_linear_actuator_test, the_z_axis_moves_reads_its_third_item_and_homes_with_g92_z0)
{
    // red / blue of the sensor rises with z; the threshold 0.1 lies at z = 40.
    daemon->add_color(QStringLiteral("zCS"), {0, 0, 10000, 100, 20000});
    grbl.set_observer([this](const fake_grbl::position& work) {
        const auto red = uint16_t(std::lround(std::clamp(0.05 + 0.005 * (work[2] - 30.0), 0.0, 6.0) * 10000.0));
        daemon->set_color(QStringLiteral("zCS"), {red, 0, 10000, 100, 20000});
    });
    auto& sensor = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), QStringLiteral("csz"));
    connect_to_daemon(*sensor.the_control, QStringLiteral("zCS"));
    runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
    sensor.edit();
    QARN_linear_actuator& drive = actuator(3, QStringLiteral("csz"));
    grbl.place({7.0, 8.0, 0.0});

    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("go to position,3*10")));
    EXPECT_EQ(drive.actuator_control->current_position, 30.0f);
    EXPECT_EQ(drive.actuator_control->position_label->text(), QStringLiteral("Position: 7.000,8.000    Speed:0"));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("homing")));
    wait_for_line(QStringLiteral("G92 z0"));
    EXPECT_NEAR(grbl.machine_position()[2], 40.0, 0.1);
    EXPECT_NEAR(grbl.work_position()[2], 0.0, 1e-9);
    EXPECT_EQ(commands().first(), QStringLiteral("z30.0"));
    EXPECT_EQ(commands().last(), QStringLiteral("G92 z0"));
    EXPECT_TRUE(commands().filter(QRegularExpression(QStringLiteral("^[xy]"))).isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    float number = -1.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("drive"), QStringLiteral("position_mm"), number));
    EXPECT_NEAR(number, 40.0f, 0.1f);
}

TEST_F(qarn_linear_actuator_test, a_function_that_never_crosses_its_threshold_ends_the_search_after_its_moves)
{
    daemon->add_color(QStringLiteral("dark"), {0, 0, 10000, 100, 20000});
    auto& sensor = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), QStringLiteral("flat"));
    connect_to_daemon(*sensor.the_control, QStringLiteral("dark"));
    runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
    sensor.edit();
    grbl.set_feed(1.0e6);
    QARN_linear_actuator& drive = actuator(1, QStringLiteral("flat"));
    drive.actuator_control->homing();
    wait_for_line(QStringLiteral("G92 x0y0"));
    const QStringList moves = commands().filter(QRegularExpression(QStringLiteral("^x")));
    EXPECT_EQ(moves.size(), max_search_moves);
    EXPECT_EQ(moves.first(), QStringLiteral("x166.7"));
    EXPECT_EQ(commands().last(), QStringLiteral("G92 x0y0"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "Search of axis origin failed - move axis manually to the wanted origin and press ok.")});
}

TEST_F(qarn_linear_actuator_test, a_sensor_nobody_carries_fails_the_search_and_the_origin_is_set_where_it_stands)
{
    actuator(1, QStringLiteral("nobody"));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("homing")));
    wait_for_line(QStringLiteral("G92 x0y0"));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("G92 x0y0")});
    EXPECT_EQ(messages(),
              (QStringList{QStringLiteral("Warning! No color sensor in operation!"),
                           QStringLiteral("Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position information!!!"),
                           QStringLiteral("Search of axis origin failed - move axis manually to the wanted origin and press ok.")}));
}

TEST_F(qarn_linear_actuator_test, small_steps_user_position_and_stream)
{
    QARN_linear_actuator& drive = actuator(2, QStringLiteral("cs"));
    Tqarn_linear_actuator_form& c = *drive.actuator_control;
    c.sensor.maximum->setText(QStringLiteral("5"));
    c.controls_to_parameters();
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("set small step width,,3")));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("small step left")));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("small step right")));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Position outside tolerated range - no move!")});
    wait_for_line(QStringLiteral("y3.0"));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("y3.0")});
    c.user_origin = 1.0f;
    float number = 0.0f;
    EXPECT_TRUE(drive.evaluate_request(QStringLiteral("User_position_mm"), number));
    EXPECT_EQ(number, 2.0f);

    auto& copy = add<QARN_linear_actuator>(QStringLiteral("QARN linear actuator"), QStringLiteral("copy"));
    c.opc_tag_position = QStringLiteral("pos");
    round_trip(drive, copy);
    EXPECT_EQ(copy.actuator_control->move_direction, 2);
    EXPECT_EQ(copy.actuator_control->position_maximum, 5.0f);
    EXPECT_EQ(copy.actuator_control->color_sensor_name, QStringLiteral("cs"));
    EXPECT_EQ(copy.actuator_control->opc_tag_position, QStringLiteral("pos"));
    EXPECT_EQ(copy.actuator_control->search_threshold, 0.1f);
    EXPECT_EQ(copy.actuator_control->speed_edit->text(), QStringLiteral("10"));
}

}  // namespace
