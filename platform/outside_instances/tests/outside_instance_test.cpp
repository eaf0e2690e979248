// The messages byte for byte, and member calls on a real instance process over its socket.

#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"
#include "platform/outside_instances/outside_instance.h"
#include "platform/outside_instances/tests/thread_instance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <csignal>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(instance_messages, request_and_reply_layout)
{
    const QByteArray request = encode_request({member_kind::method, QStringLiteral("fitting"), {}});
    // Kind 0, the name as a QString (byte count, UTF-16LE), an empty QVariantList (count 0).
    QByteArray expected("\x00\x0e\x00\x00\x00", 5);
    for (char c : QByteArray("fitting"))
        expected.append(c).append('\0');
    expected.append(QByteArray("\x00\x00\x00\x00", 4));
    EXPECT_EQ(request.toHex(), expected.toHex());

    instance_request back;
    ASSERT_TRUE(decode_request(encode_request({member_kind::assign, QStringLiteral("fit_ticks"), {7}}), back));
    EXPECT_EQ(back.kind, member_kind::assign);
    EXPECT_EQ(back.member, QStringLiteral("fit_ticks"));
    EXPECT_EQ(back.arguments, QVariantList{7});

    instance_reply reply;
    ASSERT_TRUE(decode_reply(encode_reply({false, {}, QStringLiteral("no")}), reply));
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(reply.error, QStringLiteral("no"));
    ASSERT_TRUE(decode_reply(encode_reply({true, QStringLiteral("a\r\n1\r\n"), {}}), reply));
    EXPECT_TRUE(reply.done);
    EXPECT_EQ(reply.value.toString(), QStringLiteral("a\r\n1\r\n"));
}

TEST(instance_messages, malformed_payloads_are_refused)
{
    const QByteArray whole = encode_request({member_kind::read, QStringLiteral("calls"), {}});
    instance_request request;
    for (const QByteArray& bad : {QByteArray(), whole.left(whole.size() - 1), whole + '\0',
                                  QByteArray("\x03") + whole.mid(1)})
        EXPECT_FALSE(decode_request(bad, request)) << bad.toHex().toStdString();
    instance_reply reply;
    EXPECT_FALSE(decode_reply(QByteArray("\x02", 1), reply));
    EXPECT_FALSE(decode_reply(QByteArray("\x00", 1), reply));
}

TEST(instance_channel, frames_over_a_socket_and_an_oversized_header)
{
    const QString path = new_instance_socket_path();
    const socket_handle listener = listen_at(path);
    ASSERT_TRUE(listener.valid());
    const socket_handle client = connect_to(path);
    ASSERT_TRUE(client.valid());
    const socket_handle server = accept_from(listener, 1000);
    ASSERT_TRUE(server.valid());

    ASSERT_TRUE(send_frame(client, QByteArray("hello"), for_at_most(1000)));
    QByteArray payload;
    EXPECT_EQ(receive_frame(server, payload, for_at_most(1000)), frame_result::done);
    EXPECT_EQ(payload, QByteArray("hello"));
    EXPECT_EQ(receive_frame(server, payload, for_at_most(50)), frame_result::given_up);

    // A byte count beyond the limit is refused before anything is allocated for it.
    ASSERT_EQ(::write(client.fd(), "\xff\xff\xff\x7f", 4), 4);
    EXPECT_EQ(receive_frame(server, payload, for_at_most(1000)), frame_result::malformed);
    EXPECT_FALSE(connect_to(path + QStringLiteral("_none")).valid());
    ::unlink(QFile::encodeName(path).constData());
}

class outside_instance_test : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        instance = outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE)).release();
    }
    static void TearDownTestSuite()
    {
        delete instance;
        instance = nullptr;
    }
    void SetUp() override { ASSERT_NE(instance, nullptr); }
    static outside_engine_instance* instance;
};

outside_engine_instance* outside_instance_test::instance = nullptr;

TEST_F(outside_instance_test, members_are_answered_in_order)
{
    instance->assign(QStringLiteral("fit_ticks"), 2);
    instance->assign(QStringLiteral("fit_parameter_names"), QStringList{QStringLiteral("d"), QStringLiteral("e")});
    instance->invoke(QStringLiteral("batch_fit_single_sample"), {int32_t(3)});
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 1);
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 1);
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 0);
    EXPECT_EQ(instance->invoke(QStringLiteral("fit_parameter_values_as_text")).toString(),
              QStringLiteral("d\r\n31\r\ne\r\n32\r\n"));
}

TEST_F(outside_instance_test, failures_a_dropped_connection_and_reconnection)
{
    instance->assign(QStringLiteral("fail_next"), QStringLiteral("fitting"));
    try {
        instance->invoke(QStringLiteral("fitting"));
        ADD_FAILURE() << "no error";
    } catch (const outside_instance_error& error) {
        EXPECT_TRUE(error.text().endsWith(QStringLiteral("member fitting: The instance failed on purpose.")))
            << error.text().toStdString();
    }
    EXPECT_THROW(instance->invoke(QStringLiteral("no_such_member")), outside_instance_error);

    instance->assign(QStringLiteral("drop_next"), QStringLiteral("fitting"));
    try {
        instance->invoke(QStringLiteral("fitting"));
        ADD_FAILURE() << "no error";
    } catch (const outside_instance_error& error) {
        EXPECT_TRUE(error.text().endsWith(QStringLiteral("the connection was closed."))) << error.text().toStdString();
    }
    // The next call connects again and gets its own answer.
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 0);

    outside_engine_instance nobody(new_instance_socket_path());
    EXPECT_THROW(nobody.invoke(QStringLiteral("fitting")), outside_instance_error);
}

QString error_of_call(outside_engine_instance& instance)
{
    try {
        instance.invoke(QStringLiteral("fitting"));
    } catch (const outside_instance_error& error) {
        return error.text();
    }
    return QStringLiteral("no error");
}

// A call waits as long as the instance's process runs, however long it takes to listen, and
// fails at once when the process is gone: ended by itself, killed while serving, or killed by a
// timer of the caller while the call waits for it to listen.
TEST(outside_instance_liveness, calls_wait_while_the_process_runs_and_fail_when_it_is_gone)
{
    const auto slow = outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE), {QStringLiteral("3000")});
    ASSERT_NE(slow, nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(slow->invoke(QStringLiteral("fitting")).toInt(), 0);
    EXPECT_GE(clock.elapsed(), 2500);
    EXPECT_TRUE(slow->alive());
    ASSERT_EQ(::kill(pid_t(slow->process_id()), SIGKILL), 0);
    clock.restart();
    EXPECT_TRUE(error_of_call(*slow).endsWith(QStringLiteral("the instance has ended.")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(slow->alive());

    // A program that ends without listening.
    const auto ending = outside_engine_instance::launch(QStringLiteral("/bin/true"));
    ASSERT_NE(ending, nullptr);
    clock.restart();
    EXPECT_TRUE(error_of_call(*ending).endsWith(QStringLiteral("the instance has ended.")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(ending->alive());

    const auto never = outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE), {QStringLiteral("600000")});
    ASSERT_NE(never, nullptr);
    const qint64 pid = never->process_id();
    QTimer::singleShot(500, [pid] { ::kill(pid_t(pid), SIGKILL); });
    clock.restart();
    EXPECT_TRUE(error_of_call(*never).endsWith(QStringLiteral("the instance has ended.")));
    EXPECT_LT(clock.elapsed(), 10000);
}

}  // namespace

namespace {

TEST(instance_server, malformed_requests_a_new_connection_and_an_ended_instance)
{
    call_log log;
    auto served = std::make_unique<thread_instance>(QStringLiteral("s"), log);
    const std::unique_ptr<outside_engine_instance> caller = served->caller();
    caller->invoke(QStringLiteral("show"), {1, QStringLiteral("a")});
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("s show 1,a")});

    // Bytes that are no request get an error reply on a connection of their own, while the
    // caller's connection is still served.
    const QString path = served->socket_path();
    const socket_handle raw = connect_to(path);
    ASSERT_TRUE(send_frame(raw, QByteArray("\x07xyz", 4), while_connected));
    QByteArray payload;
    ASSERT_EQ(receive_frame(raw, payload, while_connected), frame_result::done);
    instance_reply reply;
    ASSERT_TRUE(decode_reply(payload, reply));
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(reply.error, QStringLiteral("Malformed request."));
    EXPECT_NO_THROW(caller->assign(QStringLiteral("my_zimpa_index"), 2));

    // An instance that has ended gives its caller an error at once.
    served.reset();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_THROW(caller->invoke(QStringLiteral("show")), outside_instance_error);
}

}  // namespace
