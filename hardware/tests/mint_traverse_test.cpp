#include "hardware/mint_traverse.h"
#include "hardware/tests/hardware_fixture.h"
#include "test_support/instrument_library_files.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <optional>

namespace {

// The traverse on the simulated controller at the default address; time passes only as a test
// moves the ticks on.
class mint_traverse_test : public hardware_test {
protected:
    instrument_library_setting simulator{QStringLiteral("mint"), QStringLiteral("simulator")};

    mint_traverse_test()
    {
        reset_mint_network();
        traverse = &add<mint_traverse>(QStringLiteral("MINT traverse"), QStringLiteral("Traverse"));
        control = traverse->control();
        control->initialize();
    }
    ~mint_traverse_test() override { reset_mint_network(); }

    void pass(uint32_t ms) { ticks.source().now += ms; }
    mint_simulated_controller& simulated() { return *mint_network().at(mint_default_address); }
    std::optional<float> request(const char* text)
    {
        float number = 0.0f;
        if (!traverse->evaluate_request(QString::fromLatin1(text), number))
            return std::nullopt;
        return number;
    }

    mint_traverse* traverse = nullptr;
    TMint_control_form* control = nullptr;
};

TEST_F(mint_traverse_test, commands_move_the_axis_in_millimetres)
{
    EXPECT_EQ(control->communication_label->text(), QStringLiteral("Communication OK"));
    EXPECT_TRUE(control->Timer1.isActive());
    EXPECT_TRUE(simulated().drive_enabled());
    EXPECT_TRUE(simulated().errors_cleared());
    EXPECT_EQ(simulated().speed(), 100.0f);
    EXPECT_EQ(mint_control_form, control);

    control->dark_position = 30.0f;
    control->reference_position = 70.0f;
    const struct {
        const char* command;
        float position;
    } cases[] = {
        {"move to mm 250", 250.0f},          {" Move To Position 120 ", 120.0f}, {"move to dark position", 30.0f},
        {"move to reference position", 70.0f}, {"move to home position", 0.0f},    {"move to mm 250x", 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(traverse->object_command(QStringLiteral(" traverse"), QString::fromLatin1(c.command))) << c.command;
        pass(5000);
        EXPECT_EQ(request("position_mm"), c.position) << c.command;
    }
    EXPECT_FALSE(traverse->object_command(QStringLiteral("traverse"), QStringLiteral("move to 5")));
    EXPECT_FALSE(traverse->object_command(QStringLiteral("other"), QStringLiteral("move to mm 5")));

    control->speed_edit->setText(QStringLiteral("fast"));
    control->set_speed();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().at(0), QStringLiteral("fast could not be converted to a number. Enter again ..."));
    EXPECT_EQ(simulated().speed(), 100.0f);
    control->controls_to_parameters();
    control->enable_drive();
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().at(1).contains(QStringLiteral("is no number"))) << "the controller refuses a speed of no number";
    EXPECT_EQ(simulated().speed(), 100.0f);
}

TEST_F(mint_traverse_test, a_controller_that_does_not_open_shows_the_error_and_answers_no_position)
{
    control->address_edit->setText(QStringLiteral("10.1.2.3"));
    control->controls_to_parameters();
    control->initialize();
    EXPECT_EQ(control->communication_label->text(), QStringLiteral("Axis communication error!"));
    EXPECT_FALSE(control->manual_group->isEnabled());
    EXPECT_FALSE(request("position").has_value());
    EXPECT_FALSE(request("trigger value").has_value());
    control->timer_event();
    EXPECT_EQ(control->position_label->text(), QStringLiteral("---")) << "failed reads leave the display";
}

TEST_F(mint_traverse_test, without_the_simulator_chosen_no_controller_answers)
{
    const instrument_library_setting none(QStringLiteral("mint"), QStringLiteral("none"));
    reset_mint_network();
    control->initialize();
    EXPECT_EQ(control->communication_label->text(), QStringLiteral("Axis communication error!"));
    EXPECT_FALSE(control->manual_group->isEnabled());
    EXPECT_FALSE(request("position").has_value());
}

TEST_F(mint_traverse_test, homing_and_the_timer_display)
{
    control->move_to_mm(50.0f);
    pass(1000);
    control->timer_event();
    EXPECT_EQ(control->position_label->text(), QStringLiteral("50.0"));
    EXPECT_EQ(control->home_status_label->text(), QStringLiteral("Homing is required"));
    control->home_button->click();
    control->timer_event();
    EXPECT_EQ(control->home_status_val, 2);
    EXPECT_EQ(control->home_status_label->text(), QStringLiteral("Homing in progress ..."));
    pass(1000);
    control->timer_event();
    EXPECT_EQ(control->home_status_label->text(), QStringLiteral("Homing complete"));
    EXPECT_EQ(control->axis_position, 0.0f);
    EXPECT_EQ(control->drive_label->text(), QStringLiteral("Drive enabled"));
}

TEST_F(mint_traverse_test, jogging_needs_the_drive_and_stops_at_the_limit)
{
    simulated().set_drive_enabled(false);
    control->jog_minus_button->pressed();
    pass(1000);
    control->jog_minus_button->released();
    EXPECT_EQ(simulated().position(), 0.0f) << "JOG - with the drive off does nothing";
    control->timer_event();
    EXPECT_EQ(control->drive_label->text(), QStringLiteral("Drive disabled"));

    control->enable_drive();
    control->jog_minus_button->pressed();
    pass(50);
    control->jog_minus_button->released();
    pass(1000);
    EXPECT_FLOAT_EQ(simulated().position(), -5.0f);
    control->jog_minus_button->pressed();
    pass(1000);
    control->timer_event();
    EXPECT_TRUE(control->reverse_limit);
    EXPECT_FALSE(control->forward_limit);
    EXPECT_EQ(control->axis_position, mint_simulated_controller::reverse_limit_position);
}

TEST_F(mint_traverse_test, trigger_requests_read_the_variable_each_time)
{
    EXPECT_EQ(request("trigger threshold"), 0.5f);
    EXPECT_EQ(request("Trigger value"), 0.0f);
    simulated().set_variable(QStringLiteral("ParentTask"), QStringLiteral("gbStart_trig"), 1.0);
    EXPECT_EQ(request("trigger value"), 1.0f);
    control->trigger_variable_edit->setText(QStringLiteral("missing"));
    EXPECT_FALSE(request("trigger value").has_value()) << "a read that fails is not answered";
    EXPECT_FALSE(request("speed").has_value());
}

TEST_F(mint_traverse_test, the_trigger_block_follows_the_generation)
{
    control->trigger_threshold_edit->setText(QStringLiteral("0.75"));
    control->trigger_variable_edit->setText(QStringLiteral("start"));
    control->dark_position = 12.0f;
    const QByteArray current = stored(*traverse, 4.09f);
    const QByteArray old = stored(*traverse, 4.08f);
    EXPECT_GT(current.size(), old.size()) << "a stored 4.09 lies above 4.09 and holds the trigger block";

    auto& read = add<mint_traverse>(QStringLiteral("MINT traverse"), QStringLiteral("other"));
    EXPECT_EQ(mint_control_form, read.control()) << "the newest window is the process's one";
    EXPECT_EQ(load(read, old, 4.08f), 0);
    EXPECT_EQ(read.control()->trigger_variable_edit->text(), QStringLiteral("glStart_trig"));
    EXPECT_EQ(read.control()->trigger_program_edit->text(), QStringLiteral("ParentTask"));
    EXPECT_EQ(read.control()->trigger_threshold_edit->text(), QStringLiteral("0.50"));
    EXPECT_EQ(read.control()->dark_position, 12.0f);
    EXPECT_EQ(read.control()->communication_label->text(), QStringLiteral("Communication OK")) << "loading connects";
    EXPECT_EQ(load(read, current, 4.09f), 0);
    EXPECT_EQ(read.control()->trigger_variable_edit->text(), QStringLiteral("start"));
    EXPECT_EQ(read.control()->trigger_threshold, 0.75f);
    EXPECT_EQ(TMint_control_form().trigger_variable_edit->text(), QStringLiteral("gbStart_trig"));
}

}  // namespace
