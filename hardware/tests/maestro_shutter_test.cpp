#include "hardware/maestro_shutter.h"
#include "hardware/tests/hardware_fixture.h"

#include "test_support/pty_peer.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <thread>

namespace {

// A Maestro controller: set position takes three bytes, get position two and is answered with
// the two reply bytes a test gives it (none while they are empty).
class maestro_shutter_test : public hardware_test {
protected:
    maestro_shutter_test()
    {
        peer.map_entry();
        ticks.source().moved = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    }

    maestro_shutter& connected_shutter()
    {
        auto& shutter = add<maestro_shutter>(QStringLiteral("Maestro shutter controller"), QStringLiteral("Shutter A"));
        shutter.control()->initialize();
        return shutter;
    }
    QByteArray commands_received(qsizetype count) const
    {
        for (int i = 0; i < 2000 && peer.texts().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 100 && !peer.caught_up(); ++i) {
        }
        return peer.texts().join();
    }

    inline static QByteArray reply;
    pty_peer peer{pty_peer::framed, [](const QByteArray& pending, QByteArray& answer) -> qsizetype {
                      if (uint8_t(pending[0]) == 255)
                          return pending.size() >= 3 ? 3 : 0;
                      if (uint8_t(pending[0]) == 144) {
                          if (pending.size() < 2)
                              return 0;
                          answer = reply;
                          return 2;
                      }
                      return 1;
                  }};
};

TEST_F(maestro_shutter_test, script_commands_send_the_controller_bytes)
{
    maestro_shutter& shutter = connected_shutter();
    ASSERT_TRUE(shutter.control()->Comm32_control.Enabled());
    EXPECT_FALSE(shutter.control()->initialize_button->isEnabled());
    EXPECT_TRUE(shutter.control()->move_button->isEnabled());
    const struct {
        const char* command;
        QByteArray bytes;
    } cases[] = {
        {"open 3", QByteArray("\xFF\x03\xFE", 3)},
        {"CLOSE 3", QByteArray("\xFF\x03\x00", 3)},
        {"move 2 100", QByteArray("\xFF\x02\x64", 3)},
        {"moveto 5 200", QByteArray("\xFF\x05\xC8", 3)},
    };
    for (const auto& c : cases) {
        peer.clear_lines();
        EXPECT_TRUE(shutter.object_command(QStringLiteral(" shutter a "), QString::fromLatin1(c.command)));
        EXPECT_EQ(commands_received(1), c.bytes) << c.command;
    }
}

TEST_F(maestro_shutter_test, a_number_out_of_range_sends_nothing)
{
    maestro_shutter& shutter = connected_shutter();
    for (const char* command : {"open", "open x", "close 256", "move 2", "move -1 5", "move 2 300"}) {
        scripted_dialogs().log.clear();
        EXPECT_FALSE(shutter.object_command(QStringLiteral("Shutter A"), QString::fromLatin1(command))) << command;
        ASSERT_EQ(messages().size(), 1) << command;
        EXPECT_TRUE(messages().at(0).contains(QStringLiteral("range error"))) << command;
    }
    EXPECT_FALSE(shutter.object_command(QStringLiteral("Shutter A"), QStringLiteral("turn 3")));
    EXPECT_FALSE(shutter.object_command(QStringLiteral("other"), QStringLiteral("open 3")));
    shutter.object_command(QStringLiteral("Shutter A"), QStringLiteral("open 1"));
    EXPECT_EQ(commands_received(1), QByteArray("\xFF\x01\xFE", 3)) << "only the valid command reached the line";
}

TEST_F(maestro_shutter_test, get_position_shows_the_reply_low_byte_first)
{
    maestro_shutter& shutter = connected_shutter();
    Tmaestro_control_form& window = *shutter.control();
    for (const auto& [bytes, shown] : {std::pair{QByteArray("\x70\x2E", 2), QStringLiteral("11888")},
                                       std::pair{QByteArray("\x10\x27", 2), QStringLiteral("10000")}}) {
        reply = bytes;
        peer.clear_lines();
        window.channel_edit->setText(QStringLiteral("4"));
        window.get_position_command(4);
        EXPECT_EQ(commands_received(1), QByteArray("\x90\x04", 2));
        EXPECT_TRUE(window.show_response_from_maestro());
        EXPECT_EQ(window.position_label->text(), shown);
    }
    reply.clear();
    window.get_position_command(4);
    commands_received(1);
    EXPECT_FALSE(window.show_response_from_maestro());
    EXPECT_EQ(window.position_label->text(), QStringLiteral("---"));
}

TEST_F(maestro_shutter_test, the_stream_holds_the_port_index_and_loading_opens_the_port)
{
    maestro_shutter& written = connected_shutter();
    written.control()->CbCOM->setCurrentIndex(5);
    const QByteArray with_index = stored(written, 5.24f);
    written.control()->disconnect();
    EXPECT_TRUE(written.control()->initialize_button->isEnabled());
    written.control()->CbCOM->setCurrentIndex(2);
    EXPECT_EQ(stored(written, 5.24f).right(4), QByteArray("\x02\x00\x00\x00", 4));

    auto& read = add<maestro_shutter>(QStringLiteral("Maestro shutter controller"), QStringLiteral("other"));
    EXPECT_EQ(load(read, with_index, 5.24f), 0);
    EXPECT_EQ(read.control()->comm_port_index, 5);
    EXPECT_TRUE(read.control()->Comm32_control.Enabled());
    EXPECT_EQ(read.name_of_spectrum(1), QStringLiteral("Reflectance"));
    EXPECT_TRUE(read.name_of_spectrum(0).isEmpty());
}

}  // namespace
