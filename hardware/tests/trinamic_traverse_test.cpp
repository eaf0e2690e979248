/*
 * Tests a motor traverse that is driven by binary frames over a serial port and finds its origin
 * with a colour sensor. The fixture plays the motor module on a pty: a move frame changes a shared
 * position and recolours the fake sensor, so the search sees an edge as it would on a real axis.
 * Tests give commands through the device or its form, then check the frames received, the form's
 * state and the messages. The port mapping, sensor and client device must exist before the form is
 * initialized, so the constructor sets them up in that order.
 */
#include "hardware/qarn_color_sensor.h"
#include "hardware/trinamic_traverse.h"
#include "hardware/tests/hardware_fixture.h"

#include "foundation/number_text.h"
#include "test_support/pty_peer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

QByteArray tmcl_hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A TMCL module on a pty: moves arrive at once, every command is answered with a reply frame
// (none while silent), and the colour bricklet "tmC" of the fake daemon reads blue / red 0.2 below
// the edge position and 1 at and above it.
class trinamic_traverse_test : public hardware_test {
protected:
    // The first number is red and the third blue, so the ratio is 200 / 1000 = 0.2 here and 1000 /
    // 1000 = 1 for the colour above the edge.
    static constexpr fake_brick_daemon::color_values below{1000, 0, 200, 200, 40000};
    static constexpr fake_brick_daemon::color_values above{1000, 0, 1000, 200, 40000};
    static constexpr int32_t edge = 30000;

    trinamic_traverse_test()
    {
        // The entry has to lead to the pty before initialize() opens the port at the end of the
        // constructor.
        peer.map_entry();
        // Each wait gives the pty time to pass what was written to the module and the module time
        // to answer it.
        ticks.source().moved = [this] {
            // The number of tries is limited, so a module that does not catch up cannot hang the
            // test.
            for (int i = 0; i < 100 && !peer.caught_up(); ++i) {
            }
        };
        // Text that is not a number evaluates to 0, which is why "move to position nothing" below
        // goes to the origin.
        engine.values = [](const QString& text) -> long double {
            float value = 0.0f;
            return number_from_string(text, value) ? value : 0.0f;
        };
        daemon->add_color(QStringLiteral("tmC"), below);
        auto& sensor = add<qarn_color_sensor>(QStringLiteral("QARN color sensor"), QStringLiteral("cs"));
        connect_to_daemon(*sensor.the_control, QStringLiteral("tmC"));
        // The answer is queued first because edit() opens the sensor's window and waits for it to
        // close.
        runner.queue([](QDialog& window) { static_cast<Tshutter_control&>(window).ok_button->click(); });
        sensor.edit();
        opc = &add_recorder(QStringLiteral("Line OPC"));
        traverse = &add<trinamic_traverse>(QStringLiteral("Trinamic traverse"), QStringLiteral("Traverse"));
        control = traverse->control();
        control->opc_client_edit->setText(QStringLiteral("Line OPC"));
        control->initialize();
    }

    // The frames the module received since the last call, waiting for at least the count of them.
    QList<QByteArray> frames(qsizetype count = 0)
    {
        // Waits at most about two seconds for the count, then lets the pty settle, so frames still
        // on their way are included. Called without a count, it serves to discard what earlier
        // steps sent.
        for (int i = 0; i < 2000 && peer.texts().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 100 && !peer.caught_up(); ++i) {
        }
        QList<QByteArray> all = peer.texts();
        peer.clear_lines();
        return all;
    }
    void command(const char* text, bool accepted = true)
    {
        // The device is named "Traverse", so the lower case and trailing space used here also
        // check that its name is matched loosely.
        EXPECT_EQ(traverse->object_command(QStringLiteral("traverse "), QString::fromLatin1(text)), accepted) << text;
    }

    // The module's state is static because the static reply_to() uses it, and it therefore
    // outlives a single test; module_reset clears it. The atomics allow the answering side to run
    // on another thread than the test.
    inline static std::atomic<int32_t> position{0};
    inline static std::atomic<bool> silent{false};
    inline static std::atomic<bool> frozen{false};
    inline static fake_brick_daemon* sensor_daemon = nullptr;
    // Acts on one nine-byte frame and builds its reply. Byte 1 is the command number, byte 2 its
    // type, and bytes 4 to 7 hold the value, most significant first.
    static QByteArray reply_to(const QByteArray& frame)
    {
        const uint8_t number = uint8_t(frame[1]);
        int32_t value = 0;
        // The shift is done unsigned so that negative values do not overflow a signed integer. The
        // bytes 00 00 c8 64 give 51300.
        for (int i = 4; i < 8; ++i)
            value = int32_t((uint32_t(value) << 8) | uint8_t(frame[i]));
        // Command 4 moves at once and, unless frozen, recolours the sensor for the new side of the
        // edge. Command 6 with type 1 reads the position; other types read 1. The remaining
        // commands get their own value back.
        if (number == 4) {
            position = value;
            if (!frozen)
                sensor_daemon->set_color(QStringLiteral("tmC"), value >= edge ? above : below);
        } else if (number == 6)
            value = uint8_t(frame[2]) == 1 ? position.load() : 1;
        // Checked only after the command has been carried out: a silent module still moves, it
        // just does not say so.
        if (silent)
            return {};
        return tmcl_frame(2, 1, 100, number, value);
    }

    pty_peer peer{pty_peer::framed, [](const QByteArray& pending, QByteArray& answer) -> qsizetype {
                      // Returning 0 leaves an incomplete frame pending until more bytes arrive;
                      // otherwise the nine bytes that were answered are consumed.
                      if (pending.size() < 9)
                          return 0;
                      answer = reply_to(pending.left(9));
                      return 9;
                  }};
    trinamic_traverse* traverse = nullptr;
    Ttrinamic_control_form* control = nullptr;
    recording_device* opc = nullptr;

    // As a member it is built before the constructor body runs, so the static state is fresh
    // before the first frame is sent.
    struct module_reset {
        explicit module_reset(fake_brick_daemon* daemon)
        {
            position = 0;
            silent = false;
            frozen = false;
            sensor_daemon = daemon;
        }
    } reset{daemon};
};

TEST_F(trinamic_traverse_test, frames_carry_the_value_most_significant_byte_first_and_their_sum)
{
    // The last byte is the sum of the others, cut to eight bits: 1 + 4 + 0xc8 + 0x64 = 0x131,
    // which leaves 0x31. For -1 the sum is 0x401, which leaves 0x01.
    EXPECT_EQ(tmcl_frame(1, 4, 0, 0, 51300), tmcl_hex("010400000000c86431"));
    EXPECT_EQ(tmcl_frame(1, 5, 4, 0, 200000), tmcl_hex("0105040000030d405a"));
    EXPECT_EQ(tmcl_frame(1, 4, 0, 0, -1), tmcl_hex("01040000ffffffff01"));
}

TEST_F(trinamic_traverse_test, moves_wait_for_the_origin_and_then_go_relative_to_it)
{
    ASSERT_TRUE(control->Comm32_control.Enabled());
    // Once the port is open, only the origin search is offered; moves stay locked until an origin
    // is known.
    EXPECT_FALSE(control->initialize_button->isEnabled());
    EXPECT_TRUE(control->find_origin_button->isEnabled());
    EXPECT_FALSE(control->move_button->isEnabled());
    // Discards the frames of the initialization, so the check below sees only what the refused
    // move might have sent.
    frames();

    command("move to position 100");
    EXPECT_EQ(control->error_code, 1);
    EXPECT_EQ(control->activity, 1u);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("Origin of traverse needs to be determined.")));
    for (const QByteArray& frame : frames())
        EXPECT_NE(frame[1], char(4)) << "a move before the origin sends nothing";

    // The module's present position becomes the origin, so later targets are counted from 51200.
    position = 51200;
    control->reset_axis_position();
    EXPECT_FLOAT_EQ(control->trinamic_offset, 51200.0f);
    EXPECT_TRUE(control->move_button->isEnabled());
    EXPECT_TRUE(control->ready_flag);
    frames();
    // Position 100 becomes 51200 + 100 = 51300, or 0xc864. Glass positions are in mm with 1000 at
    // the origin and 0.00390625 mm per step, so 1010 becomes 51200 + 10 / 0.00390625 = 53760, or
    // 0xd200. A target beyond the 32-bit range is held at 0x7fffffff.
    const struct {
        const char* command;
        QByteArray frame;
    } cases[] = {
        {"Move to position 100", tmcl_hex("010400000000c86431")},
        {"set speed, 200000", tmcl_hex("0105040000030d405a")},
        {"move to position nothing", tmcl_hex("010400000000c800cd")},
        {"move to glass position 1010", tmcl_hex("010400000000d200d7")},
        {"move to glass position and wait 1000", tmcl_hex("010400000000c800cd")},
        {"move to position 1e30", tmcl_hex("010400007fffffff81")},
    };
    for (const auto& c : cases) {
        command(c.command);
        // Looks for the frame among all those received, since a command may also send others, such
        // as position queries while waiting.
        EXPECT_TRUE(frames(1).contains(c.frame)) << c.command;
    }
    EXPECT_EQ(control->max_positioning_speed, 200000u);
    EXPECT_EQ(control->speed_edit->text(), QStringLiteral("200000"));
    command("jump", false);
    EXPECT_FALSE(traverse->object_command(QStringLiteral("other"), QStringLiteral("move to position 5")));
}

TEST_F(trinamic_traverse_test, a_missing_reply_shows_dashes_and_keeps_the_position)
{
    position = 2560;
    control->reset_axis_position();
    // Changes the position behind the form's back, so the right answer requires a fresh query. It
    // is (5120 - 2560) * 0.00390625 + 1000 = 1010 mm.
    position = 5120;
    float mm = 0.0f;
    ASSERT_TRUE(traverse->evaluate_request(QStringLiteral("Position_mm"), mm));
    EXPECT_FLOAT_EQ(mm, 1010.0f);
    EXPECT_EQ(control->reply_labels[3]->text(), QStringLiteral("6"));
    EXPECT_EQ(control->reply_labels[4]->text(), QStringLiteral("5120"));

    silent = true;
    EXPECT_FALSE(control->get_position());
    for (QLabel* label : control->reply_labels)
        EXPECT_EQ(label->text(), QStringLiteral("---"));
    // Still the 5120 - 2560 steps of the last answered query; a missing reply must not turn into
    // position 0.
    EXPECT_FLOAT_EQ(control->current_position, 2560.0f);
    control->safety_checks->setChecked(true);
    // With no replies the target can never be seen as reached, so the wait has to end by its time
    // limit.
    control->wait_for_position_reached(1000, 100);
    EXPECT_EQ(control->error_code, 2) << "a time-out with safety checks";
    EXPECT_EQ(control->activity, 2u);

    float port = 0.0f;
    EXPECT_TRUE(traverse->evaluate_request(QStringLiteral("commport"), port));
    // The request gives the number in the port's name, here COM6, not the index in the list.
    EXPECT_EQ(port, 6.0f);
    EXPECT_TRUE(traverse->evaluate_request(QStringLiteral("error_code"), port));
    EXPECT_EQ(port, 2.0f);
    EXPECT_FALSE(traverse->evaluate_request(QStringLiteral("speed"), port));
}

TEST_F(trinamic_traverse_test, the_origin_search_halves_its_step_until_one_and_takes_the_edge_as_origin)
{
    // Starts below the edge at 30000, so the search has to cross it and then close in from both
    // sides.
    position = 1000;
    control->search_threshold_edit->setText(QStringLiteral("0"));
    command("find origin");
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    EXPECT_TRUE(control->ready_flag);
    EXPECT_TRUE(control->go_home_button->isEnabled());
    // The last step is a single unit, so the origin may lie just beside the edge, on either side.
    EXPECT_LE(std::fabs(control->trinamic_offset - float(edge)), 2.0f);
    float f = 0.0f;
    ASSERT_TRUE(traverse->evaluate_request(QStringLiteral("position function"), f));
    // The search may end on either side of the edge, so both ratios are right.
    EXPECT_TRUE(f == 0.2f || f == 1.0f);

    // The sensor never changes sides: the search gives up instead of stepping on.
    frozen = true;
    // Frozen only keeps moves from changing the colour. The search before may have ended above the
    // edge, so the colour is set explicitly.
    daemon->set_color(QStringLiteral("tmC"), below);
    EXPECT_FALSE(control->find_origin());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().contains(QStringLiteral("gave up after 100 moves")));
}

TEST_F(trinamic_traverse_test, opc_commands_hand_the_values_to_the_client_device)
{
    position = 2560;
    control->reset_axis_position();
    // At the origin the glass position is 1000. Item names reach the client in lower case, and a
    // status is sent as an item set to true.
    command("opc send position, Glass_Pos");
    command("opc send status, READY");
    command("opc send error code, err");
    command("opc send activity, act");
    // An unknown item is refused and must not reach the client, hence only four calls below.
    command("opc send nothing, act", false);
    EXPECT_EQ(opc->calls, QStringList({QStringLiteral("opc glass_pos 1000"), QStringLiteral("opc ready true"),
                                       QStringLiteral("opc err 0"), QStringLiteral("opc act 0")}));
}

TEST_F(trinamic_traverse_test, the_stream_gates_sensor_glass_and_opc_settings)
{
    control->position_range_edit->setText(QStringLiteral("1234"));
    control->search_threshold_edit->setText(QStringLiteral("7"));
    control->opc_client_edit->setText(QStringLiteral("plc"));
    control->glass_position_mm_factor = 0.5f;
    control->speed_edit->setText(QStringLiteral("300"));
    // Takes the typed speed over into max_positioning_speed, which is checked after each load.
    control->set_speed();
    // Stores and loads at the same generation. 5.24 keeps every setting; 4.23 loses the factor,
    // the client and the threshold; 4.22 loses the position range as well. What is not in the
    // stream must come back as its default, such as 400000 for the range.
    for (const auto& [generation, range, factor, client, threshold] :
         {std::tuple{5.24f, 1234.0f, 0.5f, "plc", 7.0f}, std::tuple{4.23f, 1234.0f, 0.00390625f, "", 0.0f},
          std::tuple{4.22f, 400000.0f, 0.00390625f, "", 0.0f}}) {
        const QByteArray bytes = stored(*traverse, generation);
        auto& read = add<trinamic_traverse>(QStringLiteral("Trinamic traverse"), QStringLiteral("other"));
        EXPECT_EQ(load(read, bytes, generation), 0) << generation;
        EXPECT_EQ(read.control()->position_range, range) << generation;
        EXPECT_EQ(read.control()->glass_position_mm_factor, factor) << generation;
        EXPECT_EQ(read.control()->opc_client_edit->text(), QString::fromLatin1(client)) << generation;
        EXPECT_EQ(read.control()->search_threshold, threshold) << generation;
        EXPECT_EQ(read.control()->max_positioning_speed, 300u) << generation;
        EXPECT_EQ(read.control()->speed_edit->text(), QStringLiteral("300"));
        EXPECT_TRUE(read.control()->Comm32_control.Enabled()) << "loading opens the port";
        // Closes the port before the next pass loads another device onto the same entry.
        read.control()->disconnect();
    }
}

TEST_F(trinamic_traverse_test, a_port_that_does_not_drain_refuses_the_frame_with_error_code_2)
{
    // A module that never reads: its pty fills up until a pause moves nothing more.
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    // Raw mode keeps the terminal layer from changing or echoing bytes, so they simply pile up.
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, name, &raw, nullptr), 0);
    // COM6 now leads to the new pty, and initialize() has to run again to open it in place of the
    // fixture's peer.
    map_serial_entry(QStringLiteral("COM6"), QString::fromLocal8Bit(name));
    control->initialize();
    ASSERT_TRUE(control->Comm32_control.Enabled());
    // The fixture's peer is no longer on the line, so waits should not poll it.
    ticks.source().moved = nullptr;
    const QByteArray block(4096, 'a');
    int32_t queued = -1;
    // Writes until a block is refused, then pauses 20 ms so the system can move bytes on. The pty
    // counts as full once the output queue is not empty and has the same length after two such
    // pauses. Starting from -1 keeps the first pause from ending the loop.
    for (int i = 0; i < 1000; ++i) {
        if (control->Comm32_control.Write(block.constData(), int32_t(block.size())) > 0)
            continue;
        usleep(20000);
        const int32_t now = control->Comm32_control.OutQueCount();
        if (now > 0 && now == queued)
            break;
        queued = now;
    }
    ASSERT_GT(queued, 0);
    // Nine more bytes cannot leave the full queue, so the send has to fail. Purging then keeps the
    // stale bytes from going out ahead of a later command.
    EXPECT_FALSE(control->SendTMCL(1, 6, 1, 0, 0));
    EXPECT_EQ(control->error_code, 2);
    EXPECT_EQ(control->Comm32_control.OutQueCount(), 0) << "the queues were purged";
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("Trinamic motion control: the serial port did not send")));
    // The form lets go of its port before the test closes both ends of the pty.
    control->disconnect();
    close(master);
    close(slave);
}

}  // namespace
