#include "hardware/grbl_actuator.h"
#include "hardware/tests/grbl_fixture.h"

#include "foundation/basics_extension.h"
#include "foundation/object_generation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

class grbl_actuator_test : public grbl_test {
protected:
    GRBL_actuator& connected_actuator()
    {
        auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
        EXPECT_TRUE(list.object_command(QStringLiteral("Drive "), QStringLiteral("Initialize")));
        EXPECT_TRUE(actuator.grbl_control->my_comport.connected());
        return actuator;
    }
};

TEST_F(grbl_actuator_test, moves_go_out_in_their_three_forms)
{
    GRBL_actuator& actuator = connected_actuator();
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    c.go_to_position({20.0f, 5.5f, 0.0f});
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("go to position,10,,2")));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("Move to position,2*3,1.5,")));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("go and wait for arrival,10,,2")));
    EXPECT_EQ(c.status_label->text(), QStringLiteral("Status: Idle"));
    const QStringList lines = sent();
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{QStringLiteral("x20.0y5.5z0.0"), QStringLiteral("X10.00Z2.00"),
                                            QStringLiteral("X6.00Y1.50"), QStringLiteral("X10Z2")}));
    EXPECT_EQ(lines.mid(4), QStringList(lines.size() - 4, QStringLiteral("?")));
    EXPECT_EQ(c.current_position.x, 10.0f);
    EXPECT_EQ(c.current_position.z, 2.0f);
    float number = 0.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("drive"), QStringLiteral("Position_z"), number));
    EXPECT_EQ(number, 2.0f);
    EXPECT_FALSE(actuator.evaluate_request(QStringLiteral("position"), number));
}

TEST_F(grbl_actuator_test, a_position_that_is_no_formula_is_refused)
{
    GRBL_actuator& actuator = connected_actuator();
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("go to position,1e3000,2,")));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("go to position,(,2,")));
    EXPECT_EQ(messages().size(), 2);
    EXPECT_NE(messages().value(0).indexOf(QStringLiteral("\"1e3000\" gives no position")), -1);
    actuator.grbl_control->send_command(QStringLiteral("$$"));
    wait_for_lines(1);
    EXPECT_EQ(commands().value(0), QStringLiteral("$$"));
}

TEST_F(grbl_actuator_test, status_reports_are_read_by_their_character_positions)
{
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    struct report_case {
        const char* text;
        const char* status;
        const char* position;
        float x, speed;
    };
    for (const report_case& r :
         {report_case{"<Idle|MPos:1.000,2.000,3.000|FS:0,0>", "Status: Idle", "Position:   1.0,  2.0,  3.0    Speed:0", 1.0f, 0.0f},
          {"<Run|MPos:4.500,2.000,3.000|FS:600,0>", "Status: Moving", "Position:   4.5,  2.0,  3.0    Speed:600", 4.5f, 600.0f},
          {"ok\r\n<Idle|MPos:9.000,9.000,9.000|FS:0,0>", "Status: Moving", "Position:   4.5,  2.0,  3.0    Speed:600", 4.5f, 600.0f},
          {"<Hold:0|MPos:9.000,9.000,9.000|FS:0,0>", "Status: Moving", "Position:   4.5,  2.0,  3.0    Speed:600", 4.5f, 600.0f},
          {"<Alarm|MPos:9.000,9.000,9.000|FS:0,0>", "Status: Moving", "Position:   4.5,  2.0,  3.0    Speed:600", 4.5f, 600.0f},
          {"<Run|MPos:7.000,2.000,3.000|FS:300>", "Status: Moving", "Position:   7.0,  2.0,  3.0    Speed:300>", 7.0f, 0.0f},
          {"<Idle|MPos:8.000,2.000,3.000", "Status: Idle", "Position:   7.0,  2.0,  3.0    Speed:300>", 7.0f, 0.0f}}) {
        c.analyze_direct_response(QString::fromLatin1(r.text));
        EXPECT_EQ(c.status_label->text(), QString::fromLatin1(r.status)) << r.text;
        EXPECT_EQ(c.position_label->text(), QString::fromLatin1(r.position)) << r.text;
        EXPECT_EQ(c.current_position.x, r.x) << r.text;
        EXPECT_EQ(c.current_speed, r.speed) << r.text;
    }
}

TEST_F(grbl_actuator_test, homing_origin_and_parameter_lines)
{
    GRBL_actuator& actuator = connected_actuator();
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    c.home_x_box->setChecked(true);
    c.home_z_box->setChecked(true);
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("homing")));
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("set origin")));
    c.grbl_parameters->setPlainText(QStringLiteral("$110=500\n/ rate of x\n\n* done"));
    const uint32_t before = ticks.source().now;
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("send grbl parameters")));
    EXPECT_EQ(ticks.source().now - before, 100u);
    wait_for_lines(6);
    Delay(10);
    EXPECT_EQ(commands(), (QStringList{QStringLiteral("$H"), QStringLiteral("$HX"), QStringLiteral("$HZ"),
                                       QStringLiteral("G92 x0y0z0"), QStringLiteral("$110=500"), QString()}));
    // The receive event logs the controller's "ok" replies.
    EXPECT_TRUE(c.reception->toPlainText().contains(QStringLiteral("ok")));
}

TEST_F(grbl_actuator_test, waits_for_response_only_after_a_command_and_then_time_out)
{
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    uint32_t before = ticks.source().now;
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("wait for response,300")));
    EXPECT_EQ(ticks.source().now, before);
    EXPECT_TRUE(c.reception->toPlainText().isEmpty());
    c.send_command(QStringLiteral("$$"));
    before = ticks.source().now;
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("wait for response,300")));
    EXPECT_GE(ticks.source().now - before, 300u);
    EXPECT_LE(ticks.source().now - before, 400u);
    EXPECT_EQ(log_lines(*c.reception).last(), QStringLiteral("Time out occurred ..."));
}

TEST_F(grbl_actuator_test, the_reply_log_shrinks_to_9999_lines_at_its_10001st)
{
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    for (int i = 1; i <= 10000; ++i)
        c.send_command(QString::number(i));
    EXPECT_EQ(c.reception->document()->blockCount(), 10000);
    c.send_command(QStringLiteral("10001"));
    EXPECT_EQ(c.reception->document()->blockCount(), 9999);
    EXPECT_EQ(c.reception->document()->firstBlock().text(), QStringLiteral("3"));
    EXPECT_EQ(c.reception->document()->lastBlock().text(), QStringLiteral("10001"));
}

TEST_F(grbl_actuator_test, a_silent_controller_ends_the_status_read_and_the_arrival_wait)
{
    pty_peer silent(nullptr);
    silent.map_entry(QStringLiteral("COM7"));
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    c.port_list->setCurrentIndex(6);
    c.initialize();
    const uint32_t before = ticks.source().now;
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("go and wait for arrival,1,2,3")));
    EXPECT_GE(ticks.source().now - before, 60000u);
    EXPECT_EQ(log_lines(*c.reception).last(), QStringLiteral("Time out occurred ..."));
    float number = 0.0f;
    EXPECT_TRUE(actuator.evaluate_request(QStringLiteral("error_code"), number));
    EXPECT_EQ(number, 2.0f);
}

TEST_F(grbl_actuator_test, a_port_without_device_is_reported_and_leaves_the_window_closed)
{
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    Tgrbl_actuator_form& c = *actuator.grbl_control;
    c.port_list->setCurrentIndex(20);
    EXPECT_TRUE(list.object_command(QStringLiteral("drive"), QStringLiteral("initialize")));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_NE(messages().at(0).indexOf(QStringLiteral("has no device")), -1);
    EXPECT_TRUE(c.initialize_button->isEnabled());
    EXPECT_FALSE(c.disconnect_button->isEnabled());
}

TEST_F(grbl_actuator_test, the_stream_keeps_the_homing_selection_only_above_5_24)
{
    auto& from = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("a"));
    auto& to = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("b"));
    from.grbl_control->home_position = {1.0f, 2.0f, 3.0f};
    from.grbl_control->port_list->setCurrentIndex(12);
    from.grbl_control->home_all_box->setChecked(false);
    from.grbl_control->home_y_box->setChecked(true);
    from.grbl_control->grbl_parameters->setPlainText(QStringLiteral("$110=500\n$111=400"));
    round_trip(from, to);
    EXPECT_EQ(to.grbl_control->home_label->text(), QStringLiteral("1.0,2.0,3.0"));
    EXPECT_EQ(to.grbl_control->comm_port_index, 12);
    EXPECT_EQ(to.grbl_control->grbl_parameters->toPlainText(), QStringLiteral("$110=500\n$111=400"));
    EXPECT_TRUE(to.grbl_control->home_all_box->isChecked());
    EXPECT_FALSE(to.grbl_control->home_y_box->isChecked());

    program_object_version = file_object_version = 5.25f;
    round_trip(from, to);
    EXPECT_FALSE(to.grbl_control->home_all_box->isChecked());
    EXPECT_TRUE(to.grbl_control->home_y_box->isChecked());
}

TEST_F(grbl_actuator_test, set_small_step_width_needs_its_third_item)
{
    auto& actuator = add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive"));
    EXPECT_TRUE(actuator.object_command(QStringLiteral("drive"), QStringLiteral("set small step width,x,2.5")));
    EXPECT_EQ(actuator.grbl_control->small_step_width, 2.5f);
    EXPECT_THROW(actuator.object_command(QStringLiteral("drive"), QStringLiteral("set small step width,2.5")),
                 conversion_error);
    EXPECT_FALSE(actuator.object_command(QStringLiteral("other"), QStringLiteral("homing")));
    EXPECT_FALSE(actuator.object_command(QStringLiteral("drive"), QStringLiteral("acquire")));
}

}  // namespace
