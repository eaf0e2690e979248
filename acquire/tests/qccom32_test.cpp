#include "acquire/qccom32.h"
#include "acquire/tests/serial_line_fixture.h"

#include <QComboBox>

namespace {

class qccom32_test : public serial_line_test {
protected:
    qccom32_test() { com.SetTimeout(1000); }

    // Waits (in real time) until the instrument got the line.
    void wait_for_line(const QByteArray& text) const
    {
        for (int i = 0; i < 2000 && !lines().contains(text); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void wait_for_bytes(uint32_t count)
    {
        for (int i = 0; i < 2000 && com.GetInCount() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    T_QCCom32 com;
};

TEST_F(qccom32_test, writes_end_with_one_line_feed_and_a_closed_port_sends_nothing)
{
    EXPECT_FALSE(com.Write(QStringLiteral("lost")));
    ASSERT_TRUE(com.Open());
    EXPECT_TRUE(com.IsOpen());
    EXPECT_TRUE(com.Write(QString()));
    EXPECT_TRUE(com.Write(QStringLiteral("CPS,0,0")));
    EXPECT_TRUE(com.Write(QString(QChar(0xAA))));
    wait_for_line("\xAA");
    EXPECT_EQ(lines(), (QList<QByteArray>{"", "CPS,0,0", "\xAA"}));
    com.Close();
    EXPECT_FALSE(com.IsOpen());
    EXPECT_EQ(com.GetInCount(), 0u);
}

TEST_F(qccom32_test, read_attempt_returns_the_line_with_its_end_and_leaves_what_is_missing)
{
    answer("CPR", "OK00,0,0\r\n");
    ASSERT_TRUE(com.Open());
    com.Write(QStringLiteral("CPR"));
    QString text;
    EXPECT_TRUE(com.Read_attempt(text));
    EXPECT_EQ(text, QStringLiteral("OK00,0,0\r\n"));

    peer.send("OK00,0,0\r");
    wait_for_bytes(9);
    EXPECT_TRUE(com.Read_attempt(text));
    EXPECT_EQ(text, QStringLiteral("OK00,0,0\r"));
    peer.send("\n");
    wait_for_bytes(1);
    EXPECT_TRUE(com.Read_attempt(text));
    EXPECT_EQ(text, QStringLiteral("\n"));
    EXPECT_FALSE(com.InUse());
}

TEST_F(qccom32_test, read_attempt_gives_up_silently_after_seventeen_polls)
{
    ASSERT_TRUE(com.Open());
    peer.send("no line end");
    wait_for_bytes(11);
    const uint32_t before = ticks.source().now;
    QString text = QStringLiteral("old");
    EXPECT_FALSE(com.Read_attempt(text));
    EXPECT_EQ(ticks.source().now - before, 8500u);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(com.TimedOut());
    EXPECT_TRUE(messages().isEmpty());

    // Without error reports the reader ends the same way.
    com.boolShowErrors = false;
    EXPECT_FALSE(com.Read_attempt(text));
    EXPECT_FALSE(com.InUse());
}

TEST_F(qccom32_test, a_closed_port_reads_nothing_at_once)
{
    QString text = QStringLiteral("old");
    EXPECT_TRUE(com.Read_attempt(text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(com.Read_miniscan_ok().isEmpty());
    EXPECT_TRUE(com.Read_miniscan_data().isEmpty());
    EXPECT_EQ(ticks.source().now, 0u);
}

TEST_F(qccom32_test, the_handshake_ends_at_a_byte_0_or_0xaa_and_leaves_the_rest)
{
    ASSERT_TRUE(com.Open());
    for (const QByteArray& reply : {QByteArray("ab\xAA" "cd", 5), QByteArray("x\0yz", 4)}) {
        com.Flush();
        peer.send(reply);
        wait_for_bytes(uint32_t(reply.size()));
        EXPECT_EQ(com.Read_miniscan_ok(), T_QCCom32::miniscan_ready);
        EXPECT_EQ(com.GetInCount(), 2u);
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(qccom32_test, the_data_reader_takes_exactly_219_characters)
{
    ASSERT_TRUE(com.Open());
    const QByteArray block = QByteArray(219, 'a') + "more";
    peer.send(block.left(100));
    during_wait = [this, &block] {
        peer.send(block.mid(100));
        during_wait = nullptr;
    };
    const QString data = com.Read_miniscan_data();
    EXPECT_EQ(data, QString(219, u'a'));
    wait_for_bytes(4);
    EXPECT_EQ(com.GetInCount(), 4u);
}

TEST_F(qccom32_test, time_outs_of_the_miniscan_readers_ask_abort_or_retry)
{
    ASSERT_TRUE(com.Open());
    int timeouts = 0;
    com.pmOnTimeout = [&timeouts](T_QCCom32&) { ++timeouts; };
    // Retry once: the collected text stays and the rest completes it.
    peer.send(QByteArray(200, ' '));
    wait_for_bytes(200);
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_button(dialog_answer::retry);
    during_wait = [this] {
        if (messages().size() == 2) {
            peer.send(QByteArray(19, '1'));
            during_wait = nullptr;
        }
    };
    const uint32_t before = ticks.source().now;
    EXPECT_EQ(com.Read_miniscan_data(), QString(200, u' ') + QString(19, u'1'));
    EXPECT_GE(ticks.source().now - before, 1000u);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Timeout of serial port"),
                                       QStringLiteral("Timeout waiting for response.")}));
    EXPECT_EQ(timeouts, 1);

    scripted_dialogs().clear();
    EXPECT_EQ(com.Read_miniscan_ok(), T_QCCom32::incorrect_response);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Timeout of serial port"),
                                       QStringLiteral("Timeout waiting for response.")}));

    scripted_dialogs().clear();
    com.boolShowErrors = false;
    EXPECT_EQ(com.Read_miniscan_data(), T_QCCom32::incorrect_response);
    EXPECT_EQ(com.Read(), QString());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(timeouts, 4);
}

TEST_F(qccom32_test, a_second_reader_during_a_read_is_refused)
{
    ASSERT_TRUE(com.Open());
    QString inner = QStringLiteral("untouched");
    bool inner_result = true;
    during_wait = [this, &inner, &inner_result] {
        inner_result = com.Read_attempt(inner);
        EXPECT_EQ(com.Read_miniscan_ok(), QString());
        peer.send("line\n");
        during_wait = nullptr;
    };
    QString text;
    EXPECT_TRUE(com.Read_attempt(text));
    EXPECT_EQ(text, QStringLiteral("line\n"));
    EXPECT_FALSE(inner_result);
    EXPECT_TRUE(inner.isEmpty());
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Port is in use -- operation aborted"),
                                       QStringLiteral("Port is in use -- operation aborted")}));
}

TEST_F(qccom32_test, the_line_reader_stops_before_the_line_end)
{
    ASSERT_TRUE(com.Open());
    peer.send("12.5\r\nnext");
    wait_for_bytes(10);
    EXPECT_EQ(com.Read(), QStringLiteral("12.5"));
    EXPECT_EQ(com.GetInCount(), 5u);
}

TEST_F(qccom32_test, an_unmapped_port_asks_abort_or_retry_and_a_new_port_reopens)
{
    com.SetPort(2);
    scripted_dialogs().queue_button(dialog_answer::retry);
    EXPECT_FALSE(com.Open());
    const QString refusal = QStringLiteral("Error opening COM2: ") + serial_port::unmapped_message(QStringLiteral("COM2"));
    EXPECT_EQ(messages(), (QStringList{refusal, refusal}));
    EXPECT_FALSE(com.IsOpen());
    com.boolShowErrors = false;
    scripted_dialogs().clear();
    EXPECT_FALSE(com.Open());
    EXPECT_TRUE(messages().isEmpty());

    // The same number leaves an open port alone; another one reopens it.
    com.SetPort(1);
    ASSERT_TRUE(com.Open());
    peer.send("waiting");
    wait_for_bytes(7);
    com.SetPort(1);
    EXPECT_EQ(com.GetInCount(), 7u);
    com.SetBaud(9600);
    EXPECT_EQ(com.GetInCount(), 7u);
    com.SetPort(2);
    EXPECT_FALSE(com.IsOpen());
    EXPECT_EQ(com.nPort, 2);
}

TEST_F(qccom32_test, the_settings_dialog_takes_over_only_the_port)
{
    com.lBaud = 4800;
    runner.queue([](QDialog& dialog) {
        auto& form = dynamic_cast<TformPickCom&>(dialog);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Serial Port Settings"));
        EXPECT_EQ(form.Port_editor->currentText(), QStringLiteral("Com1"));
        EXPECT_EQ(form.baudrate_editor->currentText(), QStringLiteral("4800"));
        EXPECT_EQ(form.Bits_editor->currentText(), QStringLiteral("8"));
        EXPECT_EQ(form.parity_editor->currentText(), QStringLiteral("No"));
        EXPECT_EQ(form.stopbits_editor->currentText(), QStringLiteral("1"));
        form.Port_editor->setCurrentIndex(2);
        form.baudrate_editor->setCurrentIndex(0);
        dialog.accept();
    });
    com.Pick();
    EXPECT_EQ(com.nPort, 3);
    EXPECT_EQ(com.lBaud, 4800);

    com.lBaud = 12345;
    runner.queue([](QDialog& dialog) {
        auto& form = dynamic_cast<TformPickCom&>(dialog);
        EXPECT_EQ(form.baudrate_editor->currentIndex(), -1);
        EXPECT_TRUE(form.baudrate_editor->isHidden());
        EXPECT_FALSE(form.Port_editor->isHidden());
        form.Port_editor->setCurrentIndex(0);
        dialog.reject();
    });
    com.Pick_port_only();
    EXPECT_EQ(com.nPort, 3);
    EXPECT_TRUE(runner.all_steps_taken());
}

}  // namespace
