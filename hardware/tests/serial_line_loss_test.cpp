#include "hardware/corvus_control_form.h"
#include "hardware/grbl_actuator.h"
#include "hardware/grbl_actuator_form.h"
#include "hardware/maestro_control_form.h"
#include "hardware/maestro_shutter.h"
#include "hardware/micos_corvus_x_y_table.h"
#include "hardware/qarn_linear_actuator.h"
#include "hardware/qarn_linear_actuator_form.h"
#include "hardware/qarn_x_y_table.h"
#include "hardware/qarn_x_y_table_form.h"
#include "hardware/tests/hardware_fixture.h"
#include "hardware/trinamic_control_form.h"
#include "hardware/trinamic_traverse.h"
#include "test_support/fake_grbl.h"
#include "test_support/pty_peer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace {

// The serial windows on a device that goes away (its peer hangs the line up, as a pulled cable
// does): idle, during a move, or while a request waits for its answer. The port must close at once
// and stay quiet, the window must say so and a new device must connect again.

enum class window_kind { grbl_actuator, qarn_x_y_table, qarn_linear_actuator, micos_corvus, trinamic, maestro };
enum class moment { idle, moving, request };

struct loss_case {
    window_kind kind;
    moment when;
};

std::string case_name(const ::testing::TestParamInfo<loss_case>& info)
{
    static const char* const kinds[] = {"grbl_actuator", "qarn_x_y_table", "qarn_linear_actuator",
                                        "micos_corvus",  "trinamic",       "maestro"};
    static const char* const moments[] = {"idle", "moving", "request"};
    return std::string(kinds[int(info.param.kind)]) + "_" + moments[int(info.param.when)];
}

// The descriptors of this process open on the character device (a hung-up pseudo terminal's name
// may be gone already, so the device number tells).
int descriptors_on(dev_t device)
{
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        struct stat opened {};
        if (::stat(entry.path().c_str(), &opened) == 0 && S_ISCHR(opened.st_mode) && opened.st_rdev == device)
            ++count;
    }
    return count;
}

dev_t device_of(const QString& path)
{
    struct stat file {};
    return ::stat(path.toLocal8Bit().constData(), &file) == 0 ? file.st_rdev : dev_t(-1);
}

// The events the main thread handles while its event loop runs a second without work. A port
// that keeps waking the loop, or a timer that keeps asking it, brings hundreds of them.
int64_t events_in_an_idle_second()
{
    struct counter : QObject {
        int64_t count = 0;
        bool eventFilter(QObject*, QEvent*) override
        {
            ++count;
            return false;
        }
    } events;
    QCoreApplication::instance()->installEventFilter(&events);
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&events);
    return events.count;
}

// What the table needs of a window.
struct window_under_test {
    std::function<bool()> open;
    std::function<void()> initialize;
    std::function<QString()> status;
    std::function<QString()> position;
    QPushButton* initialize_button = nullptr;
    QPushButton* disconnect_button = nullptr;
    // Asks for the position and waits for the answer; true when it came.
    std::function<bool()> request;
    // Starts a move and waits for the arrival; none for a window without such a wait.
    std::function<void()> move_and_wait;
    // Whether the device has been asked whether it arrived.
    std::function<bool(const QList<QByteArray>& received)> asked_for_arrival;
    QPlainTextEdit* log = nullptr;
};

class serial_line_loss_test : public hardware_test, public ::testing::WithParamInterface<loss_case> {
protected:
    // The peers answer nothing while silent. The TMCL module reports its target never reached.
    inline static std::atomic<bool> silent{false};

    serial_line_loss_test()
    {
        silent = false;
        ticks.source().moved = [this] {
            // The device has read and answered what it was sent before the wait ends, however busy
            // the machine is; then whether to hang up depends on the window alone.
            for (int i = 0; i < 100 && peer && !peer->caught_up(); ++i) {
            }
            if (hang_up_when && hang_up_when()) {
                hang_up_when = nullptr;
                peer->hang_up();
                hung_up_at = ticks.source().now;
            }
        };
        grbl.set_feed(1.0);
    }

    std::unique_ptr<pty_peer> make_peer(window_kind kind)
    {
        std::unique_ptr<pty_peer> made;
        switch (kind) {
        case window_kind::grbl_actuator:
        case window_kind::qarn_x_y_table:
        case window_kind::qarn_linear_actuator:
            made = std::make_unique<pty_peer>([this](const QByteArray& line) {
                return silent ? QByteArray() : grbl.answer(line);
            });
            break;
        case window_kind::micos_corvus:
            made = std::make_unique<pty_peer>([](const QByteArray& line) {
                return !silent && line == "p" ? QByteArray("  1.50  2.50\r\n") : QByteArray();
            });
            break;
        case window_kind::trinamic:
            made = std::make_unique<pty_peer>(pty_peer::framed, [](const QByteArray& pending, QByteArray& answer) {
                if (pending.size() < 9)
                    return qsizetype(0);
                // Position 1234; the target is never reached.
                const int32_t value = uint8_t(pending[2]) == 1 ? 1234 : 0;
                if (!silent && uint8_t(pending[1]) == 6)
                    answer = tmcl_frame(2, 1, 100, 6, value);
                return qsizetype(9);
            });
            break;
        case window_kind::maestro:
            made = std::make_unique<pty_peer>(pty_peer::framed, [](const QByteArray& pending, QByteArray& answer) {
                const qsizetype length = uint8_t(pending[0]) == 255 ? 3 : 2;
                if (pending.size() < length)
                    return qsizetype(0);
                if (!silent && uint8_t(pending[0]) == 144)
                    answer = QByteArray::fromHex("702e");
                return length;
            });
            break;
        }
        made->map_entry();
        return made;
    }

    // The parts every window shows in members of the same names; open tells whether its port is open.
    template <class form>
    static window_under_test window_parts(form& c, std::function<bool()> open)
    {
        window_under_test w;
        w.open = std::move(open);
        w.initialize = [&c] { c.initialize(); };
        w.status = [&c] { return c.status_label->text(); };
        w.position = [&c] { return c.position_label->text(); };
        w.initialize_button = c.initialize_button;
        w.disconnect_button = c.disconnect_button;
        return w;
    }

    window_under_test make_window(window_kind kind)
    {
        const auto grbl_window = [](Tgrbl_window& c) {
            window_under_test w = window_parts(c, [&c] { return c.my_comport.connected(); });
            w.initialize = [&c] { c.Tgrbl_window::initialize(); };
            w.request = [&c] { return c.update_status(); };
            w.asked_for_arrival = [](const QList<QByteArray>& received) { return received.contains("?"); };
            w.log = c.reception;
            return w;
        };
        switch (kind) {
        case window_kind::grbl_actuator: {
            Tgrbl_actuator_form& c =
                *add<GRBL_actuator>(QStringLiteral("GRBL actuator"), QStringLiteral("drive")).grbl_control;
            window_under_test w = grbl_window(c);
            w.move_and_wait = [&c] { c.go_to_user_position_as_strings_and_wait_for_arrival("100", "", ""); };
            return w;
        }
        case window_kind::qarn_x_y_table: {
            Tqarn_x_y_table_form& c =
                *add<QARN_x_y_table>(QStringLiteral("QARN x-y-table"), QStringLiteral("table")).table_control;
            grbl.set_work_position_key(QStringLiteral("WPos"));
            window_under_test w = grbl_window(c);
            w.move_and_wait = [&c] { c.go_to_position_and_wait_for_arrival(100.0f, 100.0f); };
            return w;
        }
        case window_kind::qarn_linear_actuator: {
            Tqarn_linear_actuator_form& c =
                *add<QARN_linear_actuator>(QStringLiteral("QARN linear actuator"), QStringLiteral("drive"))
                     .actuator_control;
            grbl.set_work_position_key(QStringLiteral("WPos"));
            window_under_test w = grbl_window(c);
            w.move_and_wait = [&c] { c.go_to_position_and_wait_for_arrival(100.0f); };
            return w;
        }
        case window_kind::micos_corvus: {
            Tcorvus_control_form& c =
                *add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("corvus"))
                     .corvus_control;
            window_under_test w = window_parts(c, [&c] { return c.my_comport.connected(); });
            w.request = [&c] {
                c.get_current_position();
                return c.position_label->text() == QStringLiteral("   1.50    2.50");
            };
            w.log = c.reception;
            return w;
        }
        case window_kind::trinamic: {
            Ttrinamic_control_form& c =
                *add<trinamic_traverse>(QStringLiteral("Trinamic traverse"), QStringLiteral("traverse")).control();
            window_under_test w = window_parts(c, [&c] { return c.Comm32_control.Enabled(); });
            w.request = [&c] {
                c.get_position_button->click();
                return c.position_label->text() != QStringLiteral("---");
            };
            w.move_and_wait = [&c] {
                c.reset_axis_position();
                c.move_to_position(100.0f);
                c.wait_for_position_reached(Ttrinamic_control_form::move_wait_ms,
                                            Ttrinamic_control_form::wait_period_ms);
            };
            w.asked_for_arrival = [](const QList<QByteArray>& received) {
                return std::any_of(received.begin(), received.end(), [](const QByteArray& frame) {
                    return frame.size() == 9 && frame[1] == 6 && frame[2] == 8;
                });
            };
            return w;
        }
        case window_kind::maestro: {
            Tmaestro_control_form& c =
                *add<maestro_shutter>(QStringLiteral("Maestro shutter controller"), QStringLiteral("shutter"))
                     .control();
            window_under_test w = window_parts(c, [&c] { return c.Comm32_control.Enabled(); });
            w.request = [&c] {
                c.get_position_button->click();
                return c.position_label->text() == QStringLiteral("11888");
            };
            return w;
        }
        }
        return {};
    }

    fake_grbl grbl;
    std::unique_ptr<pty_peer> peer;
    std::function<bool()> hang_up_when;
    uint32_t hung_up_at = 0;
};

TEST_P(serial_line_loss_test, a_device_that_goes_away_closes_the_port_and_a_new_one_connects)
{
    const loss_case c = GetParam();
    peer = make_peer(c.kind);
    window_under_test w = make_window(c.kind);
    w.initialize();
    ASSERT_TRUE(w.open());
    const dev_t device = device_of(peer->slave_path());
    ASSERT_GE(descriptors_on(device), 1);
    peer->clear_lines();

    switch (c.when) {
    case moment::idle:
        peer->hang_up();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.open(); }, 20000));
        break;
    case moment::moving:
        hang_up_when = [this, &w] { return w.asked_for_arrival(peer->texts()); };
        w.move_and_wait();
        break;
    case moment::request:
        silent = true;
        hang_up_when = [this] { return !peer->texts().isEmpty(); };
        EXPECT_FALSE(w.request());
        break;
    }
    if (c.when != moment::idle) {
        ASSERT_FALSE(hang_up_when) << "the device was never hung up";
        // The wait ended with the loss, long before its own time limit.
        EXPECT_LT(ticks.source().now - hung_up_at, 1000u);
    }

    EXPECT_FALSE(w.open());
    EXPECT_EQ(descriptors_on(device), 0);
    EXPECT_EQ(w.status(), QStringLiteral("Serial port COM6 disconnected: the device hung up"));
    EXPECT_TRUE(w.position().contains(QStringLiteral("---"))) << w.position().toStdString();
    EXPECT_TRUE(w.initialize_button->isEnabled());
    EXPECT_FALSE(w.disconnect_button->isEnabled());
    if (w.log) {
        EXPECT_FALSE(w.log->toPlainText().contains(QStringLiteral("Time out occurred ...")));
        EXPECT_TRUE(w.log->toPlainText().contains(w.status()));
    }
    EXPECT_LT(events_in_an_idle_second(), 50);

    silent = false;
    peer = make_peer(c.kind);
    w.initialize();
    ASSERT_TRUE(w.open());
    EXPECT_FALSE(w.initialize_button->isEnabled());
    EXPECT_TRUE(w.request());
}

INSTANTIATE_TEST_SUITE_P(serial_windows, serial_line_loss_test,
                         ::testing::Values(loss_case{window_kind::grbl_actuator, moment::idle},
                                           loss_case{window_kind::grbl_actuator, moment::moving},
                                           loss_case{window_kind::grbl_actuator, moment::request},
                                           loss_case{window_kind::qarn_x_y_table, moment::idle},
                                           loss_case{window_kind::qarn_x_y_table, moment::moving},
                                           loss_case{window_kind::qarn_x_y_table, moment::request},
                                           loss_case{window_kind::qarn_linear_actuator, moment::idle},
                                           loss_case{window_kind::qarn_linear_actuator, moment::moving},
                                           loss_case{window_kind::qarn_linear_actuator, moment::request},
                                           loss_case{window_kind::micos_corvus, moment::idle},
                                           loss_case{window_kind::micos_corvus, moment::request},
                                           loss_case{window_kind::trinamic, moment::idle},
                                           loss_case{window_kind::trinamic, moment::moving},
                                           loss_case{window_kind::trinamic, moment::request},
                                           loss_case{window_kind::maestro, moment::idle},
                                           loss_case{window_kind::maestro, moment::request}),
                         case_name);

// A device that stays but does not answer: the reading fails visibly and the stored position
// stays what it was.
class unanswered_position_test : public serial_line_loss_test {};

TEST_F(unanswered_position_test, the_micos_corvus_shows_dashes_and_keeps_its_position)
{
    peer = make_peer(window_kind::micos_corvus);
    auto& table = add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("corvus"));
    Tcorvus_control_form& c = *table.corvus_control;
    c.initialize();
    c.get_current_position();
    ASSERT_EQ(c.current_position_x, 1.5f);
    silent = true;
    const uint32_t before = ticks.source().now;
    c.get_current_position();
    EXPECT_GE(ticks.source().now - before, uint32_t(Tcorvus_control_form::position_reply_limit_ms));
    EXPECT_TRUE(c.reception->toPlainText().endsWith(QStringLiteral("Time out occurred ...")));
    EXPECT_EQ(c.position_label->text(), QStringLiteral("---"));
    EXPECT_EQ(c.current_position_x, 1.5f);
    EXPECT_EQ(c.current_position_y, 2.5f);
    float number = 0.0f;
    EXPECT_TRUE(table.evaluate_request(QStringLiteral("position_x_mm"), number));
    EXPECT_EQ(number, 1.5f);
    EXPECT_TRUE(table.evaluate_request(QStringLiteral("error_code"), number));
    EXPECT_EQ(number, 2.0f);
    EXPECT_TRUE(c.my_comport.connected());
}

TEST_F(unanswered_position_test, the_trinamic_shows_dashes_and_keeps_its_positions)
{
    peer = make_peer(window_kind::trinamic);
    Ttrinamic_control_form& c =
        *add<trinamic_traverse>(QStringLiteral("Trinamic traverse"), QStringLiteral("traverse")).control();
    c.initialize();
    c.reset_axis_position();
    ASSERT_EQ(c.trinamic_offset, 1234.0f);
    c.get_position_button->click();
    ASSERT_EQ(c.position_label->text(), QStringLiteral("0"));
    silent = true;
    c.current_position = 7.0f;
    c.home_position = 5.0f;
    for (QPushButton* reading : {c.get_position_button, c.set_home_button}) {
        c.position_label->setText(QStringLiteral("7"));
        reading->click();
        EXPECT_EQ(c.position_label->text(), QStringLiteral("---")) << reading->text().toStdString();
    }
    EXPECT_EQ(c.current_position, 7.0f);
    EXPECT_EQ(c.home_position, 5.0f);
    c.reset_axis_position();
    EXPECT_EQ(c.trinamic_offset, 1234.0f);
    c.get_position_mm();
    EXPECT_EQ(c.glass_position_label->text(), QStringLiteral("Position [mm]: ---"));
    EXPECT_TRUE(c.Comm32_control.Enabled());
}

}  // namespace
