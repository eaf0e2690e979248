#include "hardware/micos_corvus_x_y_table.h"
#include "hardware/tests/hardware_fixture.h"

#include "foundation/object_generation.h"
#include "test_support/pty_peer.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A Corvus controller that answers "p" with the reply a test gives it and everything else with
// nothing.
class micos_corvus_test : public hardware_test {
protected:
    micos_corvus_test()
    {
        peer.map_entry();
        ticks.source().moved = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    }

    void answer_p_with(const QByteArray& reply)
    {
        std::lock_guard lock(mutex_);
        p_reply_ = reply;
    }
    micos_corvus_x_y_table& connected_table()
    {
        auto& table = add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("corvus"));
        table.corvus_control->initialize();
        return table;
    }
    void wait_for_line(const QByteArray& text) const
    {
        for (int i = 0; i < 2000 && !peer.texts().contains(text); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QByteArray stored(micos_corvus_x_y_table& table)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        table.store_config(buffer);
        return buffer.data();
    }
    void load(micos_corvus_x_y_table& table, const QByteArray& bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        table.load_config(buffer);
        EXPECT_TRUE(buffer.atEnd());
    }

    std::mutex mutex_;
    QByteArray p_reply_;
    pty_peer peer{[this](const QByteArray& line) {
        std::lock_guard lock(mutex_);
        return line == "p" ? p_reply_ : QByteArray();
    }};
};

TEST_F(micos_corvus_test, user_positions_go_out_with_the_origin_and_replies_give_the_position)
{
    micos_corvus_x_y_table& table = connected_table();
    Tcorvus_control_form& c = *table.corvus_control;
    c.user_origin_x = 1.0f;
    c.user_origin_y = 2.0f;
    EXPECT_TRUE(list.object_command(QStringLiteral("corvus"), QStringLiteral("Go to user position,10 20")));
    EXPECT_EQ(c.current_position_x, 11.0f);
    EXPECT_EQ(c.current_position_y, 22.0f);
    wait_for_line("  11.00   22.00 m");
    EXPECT_EQ(peer.texts(), QList<QByteArray>{"  11.00   22.00 m"});

    answer_p_with("   12.5    7.25\r\n");
    EXPECT_TRUE(list.object_command(QStringLiteral("corvus"), QStringLiteral("get position")));
    EXPECT_EQ(c.current_position_x, 12.5f);
    EXPECT_EQ(c.current_position_y, 7.25f);
    EXPECT_EQ(c.position_label->text(), QStringLiteral("  11.50    5.25"));
    EXPECT_TRUE(c.reception->toPlainText().endsWith(QStringLiteral("p\n   12.5    7.25\n")))
        << c.reception->toPlainText().toStdString();
    float number = 0.0f;
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("corvus"), QStringLiteral("user_position_y_mm"), number));
    EXPECT_EQ(number, 5.25f);
    EXPECT_TRUE(list.evaluate_string(QStringLiteral("corvus"), QStringLiteral("position_x_mm"), number));
    EXPECT_EQ(number, 12.5f);
    EXPECT_FALSE(table.evaluate_request(QStringLiteral("position"), number));
}

TEST_F(micos_corvus_test, every_matching_command_runs_and_speed_is_only_kept)
{
    micos_corvus_x_y_table& table = connected_table();
    Tcorvus_control_form& c = *table.corvus_control;
    EXPECT_TRUE(list.object_command(QStringLiteral("corvus"), QStringLiteral("set speed,1500")));
    EXPECT_TRUE(list.object_command(QStringLiteral("corvus"), QStringLiteral("set acceleration,x")));
    EXPECT_TRUE(list.object_command(QStringLiteral("corvus"), QStringLiteral("send command,cal")));
    EXPECT_FALSE(list.object_command(QStringLiteral("corvus"), QStringLiteral("homing")));
    EXPECT_EQ(c.max_positioning_speed, 1500);
    EXPECT_EQ(c.max_positioning_acceleration, 0);
    wait_for_line("cal");
    EXPECT_EQ(peer.texts(), QList<QByteArray>{"cal"});
}

TEST_F(micos_corvus_test, the_stream_gates_its_blocks_and_loading_opens_the_port)
{
    auto& from = add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("a"));
    auto& to = add<micos_corvus_x_y_table>(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("b"));
    Tcorvus_control_form& f = *from.corvus_control;
    f.range_edit->setText(QStringLiteral("1234"));
    f.sensor_name_edit->setText(QStringLiteral("edge"));
    f.glass_position_mm_factor = 2.0f;
    f.opc_tag_ready = QStringLiteral("ready");
    f.user_origin_x = 4.0f;
    f.max_positioning_speed = 77;

    load(to, stored(from));
    const Tcorvus_control_form& t = *to.corvus_control;
    EXPECT_EQ(t.position_range, 1234.0f);
    EXPECT_EQ(t.color_sensor_name, QStringLiteral("edge"));
    EXPECT_EQ(t.glass_position_mm_factor, 2.0f);
    EXPECT_EQ(t.opc_tag_ready, QStringLiteral("ready"));
    EXPECT_EQ(t.user_origin_x, 4.0f);
    EXPECT_EQ(t.speed_edit->text(), QStringLiteral("77"));
    EXPECT_TRUE(t.my_comport.connected());

    // A stored 4.23 lies above 4.23: the sensor block is there, the glass block is not.
    program_object_version = file_object_version = 4.23f;
    load(to, stored(from));
    EXPECT_EQ(t.position_range, 1234.0f);
    EXPECT_EQ(t.glass_position_mm_factor, 0.00390625f);
    EXPECT_EQ(t.glass_position_mm_offset, 1000.0f);
    EXPECT_EQ(t.user_origin_x, 4.0f);

    program_object_version = file_object_version = 4.22f;
    load(to, stored(from));
    EXPECT_EQ(t.position_range, 400000.0f);
    EXPECT_EQ(t.color_sensor_name, QStringLiteral("cs"));
    EXPECT_EQ(t.position_reference_value, 0.5f);
    EXPECT_EQ(t.sensor_intensity_threshold, 5000.0f);

    program_object_version = file_object_version = current_program_object_version;
    f.port_list->setCurrentIndex(20);
    QBuffer buffer;
    buffer.setData(stored(from));
    buffer.open(QIODevice::ReadOnly);
    // A configuration naming a port without its device stays readable: the port error is shown.
    scripted_dialogs().clear();
    EXPECT_NO_THROW(to.load_config(buffer));
    EXPECT_EQ(buffer.bytesAvailable(), 0);
    EXPECT_FALSE(t.my_comport.connected());
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages().front().contains(QStringLiteral("has no device")));
}

}  // namespace
