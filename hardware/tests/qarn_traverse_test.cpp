#include "hardware/qarn_color_sensor.h"
#include "hardware/qarn_traverse.h"
#include "hardware/tests/hardware_fixture.h"
#include "foundation/byte_stream.h"
#include "objects/fields/generic_xy_field.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Stands in for the QARN camera: its focus contrast peaks where the traverse stands at 120.
class camera_stand_in : public generic_spectrometer {
public:
    explicit camera_stand_in(fake_brick_daemon& daemon) : daemon_(daemon)
    {
        type_spec.assign(QStringLiteral("QARN camera"));
        set_new_name(QStringLiteral("QARN camera"));
    }
    bool evaluate_request(const QString& request, float& number) override
    {
        if (request != u"autofocus contrast")
            return false;
        number = 1000.0f - float(std::abs(daemon_.stepper_position(QStringLiteral("st1")) - 120));
        return true;
    }

private:
    fake_brick_daemon& daemon_;
};

// Time in which the waits really pass, sped up by the factor that also speeds up the fake's
// stepper, so that a sweep lasts long enough to be sampled and the waits still see it arrive.
class paced_tick_source final : public tick_source {
public:
    explicit paced_tick_source(double factor) : factor_(factor) {}
    uint32_t ticks() override { return now_; }
    bool handle_events(int64_t ms) override
    {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(int64_t(double(ms) * 1000.0 / factor_)));
        now_ += uint32_t(ms);
        return true;
    }

private:
    double factor_;
    uint32_t now_ = 0;
};

class qarn_traverse_test : public hardware_test {
protected:
    // Red / blue is 0.5 below the edge and 1 at and above it; clear 200 dark and 40000 lit.
    static constexpr fake_brick_daemon::color_values below{500, 0, 1000, 200, 40000};
    static constexpr fake_brick_daemon::color_values above{1000, 0, 1000, 200, 40000};

    qarn_traverse_test()
    {
        daemon->add_stepper(QStringLiteral("st1"));
        daemon->add_color(QStringLiteral("xTK"), below);
        daemon->set_stepper_stuck(QStringLiteral("st1"), false);
        provide_device_kind(QStringLiteral("qarn_camera"), [this] { return std::make_unique<camera_stand_in>(*daemon); });
        auto& sensor = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), QStringLiteral("CSZ"));
        connect_to_daemon(*sensor.the_control, QStringLiteral("xTK"));
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        sensor.edit();
        traverse = &add<qarn_traverse>(QStringLiteral("QARN traverse"), QStringLiteral("Traverse"));
        control = traverse->the_control.get();
        connect_to_daemon(*control, QStringLiteral("st1"));
        control->mm_per_step_edit->setText(QStringLiteral("0.01"));
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        traverse->edit();
        control->set_home();
        daemon->clear_calls();
    }

    QStringList steps_sent() const
    {
        QStringList steps;
        for (const QString& call : daemon->calls(QStringLiteral("st1")))
            if (call.startsWith(u"set_steps"))
                steps << call.mid(10);
        return steps;
    }
    int32_t position() const { return daemon->stepper_position(QStringLiteral("st1")); }
    // The moves started by go_to end at once at the fake's speed; let them.
    void arrive()
    {
        for (int i = 0; i < 1000 && control->stepper->get_remaining_steps() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    void command(const QString& text, bool accepted = true)
    {
        EXPECT_EQ(list.object_command(QStringLiteral("traverse"), text), accepted) << text.toStdString();
        arrive();
    }

    qarn_traverse* traverse = nullptr;
    Ttraverse_control* control = nullptr;
};

TEST_F(qarn_traverse_test, nothing_moves_before_homing_and_homing_halves_its_step_at_each_crossing)
{
    EXPECT_EQ(control->windowTitle(), QStringLiteral("QARN traverse control"));
    command(QStringLiteral("move to position 100"));
    EXPECT_EQ(position(), 0);
    EXPECT_TRUE(steps_sent().isEmpty()) << "no move before homing";
    EXPECT_TRUE(control->wait_timer.isActive()) << "the timer starts even for a refused position";

    // Every move crosses the edge at 1330.
    daemon->follow_stepper(QStringLiteral("xTK"), QStringLiteral("st1"), 1330, below, above);
    ASSERT_TRUE(control->homing()) << messages().join(u'|').toStdString();
    EXPECT_EQ(steps_sent(), (QStringList{"2000", "-1000", "500", "-250", "125", "-63", "31", "-16"}))
        << "steps of 2000, -1000, 500, -250, 125, -62.5, 31.25, -15.625 from the rounded positions";
    EXPECT_EQ(position(), 0) << "the spot found becomes the origin";
    EXPECT_TRUE(control->origin_found);
    EXPECT_FALSE(control->finding_origin);
    EXPECT_EQ(control->position_label->text(), QStringLiteral("Homing successfully finished!"));
    const QStringList sensor_calls = daemon->calls(QStringLiteral("xTK"));
    EXPECT_EQ(sensor_calls.mid(0, 1), QStringList{"light_off"});
    EXPECT_TRUE(sensor_calls.contains(QStringLiteral("light_on")));

    daemon->clear_calls();
    command(QStringLiteral("move to position 4000"));
    command(QStringLiteral("move to position -3001"));
    EXPECT_TRUE(steps_sent().isEmpty()) << "outside -3000..3000";
    command(QStringLiteral("move to position 2*1500"));
    EXPECT_EQ(position(), 3000);
    command(QStringLiteral("move to mm 15"));
    EXPECT_EQ(position(), 1500) << "15 mm at 0.01 mm per step";
    command(QStringLiteral("move to position wait until arrived,-20"));
    EXPECT_EQ(position(), -20);
    EXPECT_EQ(control->position_label->text(), QStringLiteral("-20   (0)"));
    command(QStringLiteral("move to position x+"), false);
    EXPECT_TRUE(messages().last().contains(QStringLiteral("gives no position"))) << messages().last().toStdString();
}

TEST_F(qarn_traverse_test, homing_gives_up_without_an_edge_a_blue_channel_or_an_arriving_stepper)
{
    struct fault_case {
        const char* fault;
        std::function<void()> arrange;
        const char* message;
    };
    const fault_case cases[] = {
        {"no edge", [] {}, "twice the total step range"},
        {"no blue", [this] { daemon->set_color(QStringLiteral("xTK"), {500, 0, 0, 200, 40000}); },
         "Do not believe position information!!!"},
        {"stuck stepper", [this] { daemon->set_stepper_stuck(QStringLiteral("st1"), true); },
         "did not reach position 2000"},
        {"Panic!", [this] { QTimer::singleShot(0, control->panic_button, &QPushButton::click); },
         "homing was given up at position"},
    };
    for (const fault_case& c : cases) {
        daemon->set_color(QStringLiteral("xTK"), below);
        daemon->set_stepper_stuck(QStringLiteral("st1"), false);
        control->set_home();
        scripted_dialogs().clear();
        c.arrange();
        EXPECT_FALSE(control->homing()) << c.fault;
        EXPECT_FALSE(control->origin_found) << c.fault;
        EXPECT_FALSE(control->finding_origin) << c.fault;
        ASSERT_FALSE(messages().isEmpty()) << c.fault;
        EXPECT_TRUE(messages().join(u'|').contains(QString::fromLatin1(c.message)))
            << c.fault << ": " << messages().join(u'|').toStdString();
    }
    daemon->set_stepper_stuck(QStringLiteral("st1"), false);
    EXPECT_LE(std::abs(position()), 2 * 6000 + 2000) << "bounded travel";

    scripted_dialogs().clear();
    control->color_sensor_edit->setText(QStringLiteral("nobody"));
    EXPECT_FALSE(control->homing());
    EXPECT_EQ(messages(), (QStringList{"Warning! No color sensor in operation for traverse system!",
                                       "Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position "
                                       "information!!!"}));
}

TEST_F(qarn_traverse_test, homing_asks_before_each_move_when_safety_checks_are_on)
{
    daemon->follow_stepper(QStringLiteral("xTK"), QStringLiteral("st1"), 1330, below, above);
    control->safety_checks->setChecked(true);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::no);
    EXPECT_TRUE(control->homing());
    EXPECT_EQ(steps_sent(), QStringList{"2000"});
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Verify next move ..."));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Go to new position 2000?"));
    EXPECT_EQ(scripted_dialogs().log[1].text, QStringLiteral("Go to new position 1000?"));
    EXPECT_EQ(position(), 0) << "the position reached on No is the origin all the same";
}

TEST_F(qarn_traverse_test, the_move_commands_go_where_their_words_say)
{
    control->origin_found = true;
    control->shutter_open_position = 100;
    control->shutter_closed_position = -50;
    control->dark_position = 200;
    control->reference_position = 300;
    struct move_case {
        const char* command;
        int32_t reached;
    };
    for (const move_case& c : {move_case{"Move up", 100}, {"move down", 50}, {"move to dark position", 200},
                               {"move to reference position", 300}, {"move to home position", 0},
                               {"move to position 2 * 7", 14}, {"move to mm,1", 100}}) {
        command(QString::fromLatin1(c.command));
        EXPECT_EQ(position(), c.reached) << c.command;
    }
    command(QStringLiteral("move upwards"), false);
    command(QStringLiteral("disable motor"));
    EXPECT_TRUE(daemon->calls(QStringLiteral("st1")).contains(QStringLiteral("disable")));
    EXPECT_FALSE(traverse->object_command(QStringLiteral("other"), QStringLiteral("move up")));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(qarn_traverse_test, a_traverse_without_connection_refuses_moves_with_one_message)
{
    auto& lone = add<qarn_traverse>(QStringLiteral("QARN traverse"), QStringLiteral("Lone"));
    EXPECT_TRUE(list.object_command(QStringLiteral("Lone"), QStringLiteral("move to position 5")))
        << "refused silently before homing";
    lone.the_control->wait_timerTimer();
    EXPECT_FALSE(lone.the_control->wait_timer.isActive()) << "nothing to watch";
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(list.object_command(QStringLiteral("Lone"), QStringLiteral("move up")));
    EXPECT_EQ(messages().size(), 1);
    float number = 0.0f;
    EXPECT_FALSE(lone.evaluate_request(QStringLiteral("position"), number));
}

TEST_F(qarn_traverse_test, requests_and_the_autofocus_sweep)
{
    control->origin_found = true;
    command(QStringLiteral("move to position 250"));
    float number = 0.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Traverse"), QStringLiteral("position_mm"), number));
    EXPECT_EQ(number, 250 * 0.01f);
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Traverse"), QStringLiteral("Position"), number));
    EXPECT_EQ(number, 250.0f);
    EXPECT_EQ(list.traverse_position(QStringLiteral("traverse")), 2.0f);

    scripted_dialogs().clear();
    daemon->clear_calls();
    command(QStringLiteral("autofocus nocam 2"));
    EXPECT_EQ(messages(), QStringList{"Camera object could not be generated!"});
    EXPECT_TRUE(steps_sent().isEmpty());

    add<generic_spectrometer>(QStringLiteral("QARN camera"), QStringLiteral("Cam1"));
    constexpr double pace = 1.0;
    std::unique_ptr<tick_source> manual = install_tick_source(std::make_unique<paced_tick_source>(pace));
    // The sweep of 2000 steps takes 500 ms, so that even a loaded machine samples it often.
    daemon->set_speed_factor(0.1);
    EXPECT_TRUE(list.object_command(QStringLiteral("Traverse"), QStringLiteral("autofocus Cam1 2")));
    EXPECT_TRUE(control->searching_autofocus);
    for (int i = 0; i < 2000 && control->searching_autofocus; ++i) {
        control->wait_timerTimer();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    install_tick_source(std::move(manual));
    daemon->set_speed_factor(1000.0);
    EXPECT_FALSE(control->searching_autofocus);
    EXPECT_EQ(steps_sent(), (QStringList{"1000", "-2000"})) << "up 1000 and wait, then sweep down 2000";
    EXPECT_EQ(position(), -750);
    const nv_generic_xy_field& data = *control->position_data;
    EXPECT_EQ(static_cast<view_traverse_device*>(traverse)->traverse_position_data(), control->position_data.get())
        << "what the spectrometer view plots";
    // At least six samples over the 2000 steps: one lies within 200 steps of the sharpest point.
    ASSERT_GT(data.no_points, 5);
    EXPECT_GT(data.maximum(), 750.0f);
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("Traverse"), QStringLiteral("position data maximum"), number));
    EXPECT_EQ(number, data.maximum());
    command(QStringLiteral("move to position data maximum"));
    EXPECT_EQ(position(), int32_t(data.maximum_position()));
    EXPECT_LT(std::abs(position() - 120), 300);
    EXPECT_TRUE(messages().size() == 1) << messages().join(u'|').toStdString();
}

TEST_F(qarn_traverse_test, the_stream_gates_the_sensor_settings_and_the_position_data)
{
    control->color_sensor_edit->setText(QStringLiteral("csz"));
    control->total_step_range_edit->setText(QStringLiteral("8000"));
    control->the_position_data().add_pair_from_strings(QStringLiteral("5"), QStringLiteral("7"));
    const QByteArray current = stored(*traverse, 5.24f);
    const QByteArray before_position_data = stored(*traverse, 5.20f);
    const QByteArray before_sensor = stored(*traverse, 5.18f);
    EXPECT_EQ(before_position_data.size() - before_sensor.size(), 8 + 4 * 4 + 3 * 2);

    auto& read = add<qarn_traverse>(QStringLiteral("HV-SP traverse"), QStringLiteral("x"));
    EXPECT_EQ(load(read, current, 5.24f), 0);
    EXPECT_EQ(read.the_control->total_step_range, 8000u);
    EXPECT_EQ(read.the_control->color_sensor_name, QStringLiteral("csz"));
    EXPECT_EQ(read.the_control->position_data->no_points, 1);
    EXPECT_EQ(read.the_control->mm_per_step_edit->text(), QStringLiteral("  0.010000"));
    EXPECT_EQ(load(read, before_sensor, 5.18f), 0);
    EXPECT_EQ(read.the_control->color_sensor_function_threshold, 0.5f);
    EXPECT_EQ(read.the_control->total_step_range, 6000u);
    EXPECT_EQ(read.the_control->step_range_minimum, -3000);
    EXPECT_TRUE(read.the_control->color_sensor_name.isEmpty());
    EXPECT_EQ(read.the_control->position_data->no_points, 0);
    EXPECT_EQ(read.get_subobject(), read.the_control.get());

    // The sample count stands behind the base block, the connection block and five numbers.
    QByteArray corrupt = before_sensor;
    const qsizetype count_at = corrupt.size() - 8;
    for (const int32_t bad : {-1, 0x7FFFFFFF}) {
        qToLittleEndian(bad, corrupt.data() + count_at);
        EXPECT_THROW(load(read, corrupt, 5.18f), stream_read_error) << bad;
    }
    EXPECT_EQ(read.no_spectra, 0);
}

}  // namespace
