#include "hardware/qarn_color_sensor.h"
#include "hardware/qarn_x_y_table.h"
#include "hardware/tests/grbl_fixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// The colour sensors of x and y read red / blue rising linearly with the work position of their
// axis; the function threshold 0.5 lies at 125 (x) and 155 (y).
class qarn_x_y_table_test : public grbl_test {
protected:
    qarn_x_y_table_test()
    {
        daemon->add_color(QStringLiteral("xCS"), colour(0.0f));
        daemon->add_color(QStringLiteral("yCS"), colour(0.0f));
        grbl.set_work_position_key(QStringLiteral("WPos"));
        grbl.set_answer_ok(false);
        grbl.set_observer([this](const fake_grbl::position& work) {
            daemon->set_color(QStringLiteral("xCS"), colour(0.2f + 0.004f * float(work[0] - 50.0)));
            daemon->set_color(QStringLiteral("yCS"), colour(0.4f + 0.002f * float(work[1] - 105.0)));
        });
    }

    static fake_brick_daemon::color_values colour(float red_by_blue)
    {
        const auto red = uint16_t(std::lround(std::clamp(red_by_blue, 0.0f, 6.0f) * 10000.0f));
        return {red, 500, 10000, 100, 20000};
    }

    void add_sensor(const QString& name, const QString& uid)
    {
        auto& sensor = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), name);
        connect_to_daemon(*sensor.the_control, uid);
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        sensor.edit();
    }

    QARN_x_y_table& table_with_sensors()
    {
        add_sensor(QStringLiteral("csx"), QStringLiteral("xCS"));
        add_sensor(QStringLiteral("CSY"), QStringLiteral("yCS"));
        auto& table = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("table"));
        for (QLineEdit* threshold : {table.table_control->sensor_x.function_threshold,
                                     table.table_control->sensor_y.function_threshold})
            threshold->setText(QStringLiteral("0.5"));
        table.table_control->speed_edit->setText(QStringLiteral("500"));
        table.table_control->acceleration_edit->setText(QStringLiteral("20"));
        return table;
    }
};

TEST_F(qarn_x_y_table_test, initialize_sets_speed_and_acceleration_and_homes_both_axes_by_their_sensors)
{
    QARN_x_y_table& table = table_with_sensors();
    table.table_control->initialize();
    wait_for_line(QStringLiteral("G92 x0y0"));
    const fake_grbl::position machine = grbl.machine_position();
    EXPECT_NEAR(machine[0], 125.0, 0.1);
    EXPECT_NEAR(machine[1], 155.0, 0.1);
    EXPECT_NEAR(grbl.work_position()[0], 0.0, 1e-9);
    EXPECT_NEAR(grbl.work_position()[1], 0.0, 1e-9);
    const QStringList moves = commands();
    ASSERT_GE(moves.size(), 5);
    EXPECT_EQ(moves.mid(0, 4), (QStringList{QStringLiteral("$110=500"), QStringLiteral("$111=500"),
                                            QStringLiteral("$120=20"), QStringLiteral("$121=20")}));
    EXPECT_EQ(moves.mid(4), (QStringList{QStringLiteral("x166.7"), QStringLiteral("x125.0"), QStringLiteral("y166.7"),
                                         QStringLiteral("y155.0"), QStringLiteral("G92 x0y0")}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_EQ(daemon->calls(QStringLiteral("xCS")).filter(QStringLiteral("light")).last(), QStringLiteral("light_off"));
    EXPECT_EQ(daemon->calls(QStringLiteral("yCS")).filter(QStringLiteral("light")).last(), QStringLiteral("light_off"));
}

TEST_F(qarn_x_y_table_test, the_search_steps_by_a_third_of_the_range_from_either_side_or_not_at_all)
{
    QARN_x_y_table& table = table_with_sensors();
    table.table_control->Tgrbl_window::initialize();
    grbl.place({125.0, 400.0, 0.0});
    EXPECT_TRUE(table.table_control->search_origin(true));
    EXPECT_TRUE(commands().filter(QRegularExpression(QStringLiteral("^x"))).isEmpty());
    EXPECT_TRUE(table.table_control->search_origin(false));
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("y233.3"), QStringLiteral("y66.6"), QStringLiteral("y155.0")}));
}

TEST_F(qarn_x_y_table_test, a_refused_first_move_goes_straight_to_the_refinement_with_halved_steps)
{
    QARN_x_y_table& table = table_with_sensors();
    table.table_control->Tgrbl_window::initialize();
    table.table_control->safety_checks->setChecked(true);
    for (dialog_answer answer : {dialog_answer::no, dialog_answer::yes, dialog_answer::yes, dialog_answer::yes})
        scripted_dialogs().queue_button(answer);
    EXPECT_TRUE(table.table_control->search_origin(true));
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("x83.3"), QStringLiteral("x166.6"), QStringLiteral("x125.0")}));
    QStringList questions;
    for (const scripted_user_dialogs::shown& box : scripted_dialogs().log)
        if (box.caption == QStringLiteral("Verify next move ..."))
            questions << box.text;
    EXPECT_EQ(questions, (QStringList{QStringLiteral("Go to new position 167?"), QStringLiteral("Go to new position 83?"),
                                      QStringLiteral("Go to new position 167?"), QStringLiteral("Go to new position 125?")}));
}

TEST_F(qarn_x_y_table_test, the_user_origin_is_asked_until_it_is_a_number)
{
    auto& table = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("table"));
    for (const char* answer : {"abc", "3", "4.5"})
        scripted_dialogs().queue_text(QString::fromLatin1(answer));
    table.table_control->set_user_origin_dialog();
    EXPECT_EQ(table.table_control->user_origin_x, 3.0f);
    EXPECT_EQ(table.table_control->user_origin_y, 4.5f);
}

TEST_F(qarn_x_y_table_test, a_missing_sensor_stops_the_search_before_any_move_and_homing_sets_the_origin)
{
    add_sensor(QStringLiteral("csx"), QStringLiteral("xCS"));
    auto& table = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("table"));
    table.table_control->Tgrbl_window::initialize();
    EXPECT_TRUE(list.object_command(QStringLiteral("table"), QStringLiteral("homing")));
    wait_for_line(QStringLiteral("G92 x0y0"));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("G92 x0y0")});
    const QString warning =
        QStringLiteral("Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position information!!!");
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Warning! No color sensor for y-direction in operation!"), warning,
                                       QStringLiteral("Warning! No color sensor for y-direction in operation!"), warning}));
}

TEST_F(qarn_x_y_table_test, status_replies_without_position_or_speed_store_nothing)
{
    auto& table = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("table"));
    Tqarn_x_y_table_form& c = *table.table_control;
    struct reply_case {
        const char* text;
        const char* label;
        float x, y;
    };
    for (const reply_case& r : {reply_case{"<Idle|WPos:1.500,2.000,3.000|FS:0,0>", "Position: 1.500,2.000    Speed:0", 1.5f, 2.0f},
                                {"<Run|WPos:4.000,5.000,3.000", "No speed info", 1.5f, 2.0f},
                                {"<Run|MPos:4.000,5.000,3.000|FS:0,0", "No position info", 1.5f, 2.0f},
                                {"ok\r\n<Idle|WPos:9.000,9.000,3.000|FS:0,0>", "No position info", 1.5f, 2.0f}}) {
        c.analyze_direct_response(QString::fromLatin1(r.text));
        EXPECT_EQ(c.position_label->text(), QString::fromLatin1(r.label)) << r.text;
        EXPECT_EQ(c.current_position_x, r.x) << r.text;
        EXPECT_EQ(c.current_position_y, r.y) << r.text;
    }
    c.user_origin_x = 1.0f;
    c.set_position_label();
    EXPECT_EQ(c.position_label->text(), QStringLiteral("   0.50    2.00"));
    float number = 0.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("table"), QStringLiteral("User_position_x_mm"), number));
    EXPECT_EQ(number, 0.5f);
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("table"), QStringLiteral("position_y_mm"), number));
    EXPECT_EQ(number, 2.0f);
}

TEST_F(qarn_x_y_table_test, small_steps_stay_within_the_tolerated_range)
{
    auto& table = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("table"));
    Tqarn_x_y_table_form& c = *table.table_control;
    c.Tgrbl_window::initialize();
    EXPECT_TRUE(list.object_command(QStringLiteral("table"), QStringLiteral("set small step width,,2")));
    for (const char* step : {"small step left", "small step right", "small step up", "small step down"})
        EXPECT_TRUE(list.object_command(QStringLiteral("table"), QString::fromLatin1(step)));
    EXPECT_EQ(messages(), QStringList(4, QStringLiteral("Position outside tolerated range - no move!")));
    c.small_step_width = 0.0f;
    c.small_step_right();
    c.sensor_x.maximum->setText(QStringLiteral("10"));
    c.sensor_y.minimum->setText(QStringLiteral("-10"));
    c.controls_to_parameters();
    c.small_step_width = 4.0f;
    c.small_step_right();
    c.small_step_down();
    c.small_step_left();
    wait_for_line(QStringLiteral("x0.0y-4.0"));
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("x0.0y0.0"), QStringLiteral("x4.0y0.0"), QStringLiteral("x4.0y-4.0"),
                                       QStringLiteral("x0.0y-4.0")}));
    EXPECT_EQ(messages().size(), 4);
}

TEST_F(qarn_x_y_table_test, the_stream_keeps_the_settings)
{
    auto& from = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("a"));
    auto& to = add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("b"));
    from.table_control->home_position_y = 7.0f;
    from.table_control->opc_tag_ready = QStringLiteral("ready");
    from.table_control->sensor_y.name->setText(QStringLiteral("left"));
    from.table_control->sensor_x.range->setText(QStringLiteral("250"));
    from.table_control->glass_position_y_mm_offset = 12.0f;
    round_trip(from, to);
    const Tqarn_x_y_table_form& c = *to.table_control;
    EXPECT_EQ(c.home_position_y, 7.0f);
    EXPECT_EQ(c.home_label->text(), QStringLiteral("0 / 7"));
    EXPECT_EQ(c.opc_tag_ready, QStringLiteral("ready"));
    EXPECT_EQ(c.color_sensor_y_name, QStringLiteral("left"));
    EXPECT_EQ(c.position_range_x, 250.0f);
    EXPECT_EQ(c.sensor_x.range->text(), QStringLiteral("       250"));
    EXPECT_EQ(c.glass_position_y_mm_offset, 12.0f);
    EXPECT_EQ(c.glass_position_x_mm_factor, 0.00390625f);
}

}  // namespace
