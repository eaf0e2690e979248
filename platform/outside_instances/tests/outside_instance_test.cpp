// The messages byte for byte, and member calls on a real instance process over its socket.

#include "platform/outside_instances/instance_channel.h"
#include "platform/outside_instances/instance_messages.h"
#include "platform/outside_instances/outside_instance.h"
#include "platform/outside_instances/tests/thread_instance.h"

#include "foundation/message_board.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Fixes the layout byte by byte, since both processes must agree on it. The name has 7 letters of
// two bytes each, hence the count 0x0e, and the whole request takes 1 + 4 + 14 + 4 = 23 bytes. The
// explicit lengths given to QByteArray are needed because the literals contain zero bytes.
TEST(instance_messages, request_and_reply_layout)
{
    const QByteArray request = encode_request({member_kind::method, QStringLiteral("fitting"), {}});
    // Kind 0, the name as a QString (byte count, UTF-16LE), an empty QVariantList (count 0).
    QByteArray expected("\x00\x0e\x00\x00\x00", 5);
    // For an ASCII letter the low byte is the letter itself and the high byte, which follows it,
    // is zero.
    for (char c : QByteArray("fitting"))
        expected.append(c).append('\0');
    expected.append(QByteArray("\x00\x00\x00\x00", 4));
    EXPECT_EQ(request.toHex(), expected.toHex());

    instance_request back;
    ASSERT_TRUE(decode_request(encode_request({member_kind::assign, QStringLiteral("fit_ticks"), {7}}), back));
    EXPECT_EQ(back.kind, member_kind::assign);
    EXPECT_EQ(back.member, QStringLiteral("fit_ticks"));
    EXPECT_EQ(back.arguments, QVariantList{7});

    // A failed reply must keep its error text and a successful one its value, line ends included.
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
    // In order: nothing at all, one byte short, one byte too many, and a first byte of 3, which is
    // no known kind.
    for (const QByteArray& bad : {QByteArray(), whole.left(whole.size() - 1), whole + '\0',
                                  QByteArray("\x03") + whole.mid(1)})
        EXPECT_FALSE(decode_request(bad, request)) << bad.toHex().toStdString();
    instance_reply reply;
    // A first byte of 2 is refused, and so is a reply that stops after its first byte.
    EXPECT_FALSE(decode_reply(QByteArray("\x02", 1), reply));
    EXPECT_FALSE(decode_reply(QByteArray("\x00", 1), reply));

    // A peer may announce no more than its bytes hold, and only values a member call takes.
    const auto u32 = [](uint32_t v) {
        // Least significant byte first: 1u << 30 becomes 00 00 00 40.
        return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF) + char((v >> 16) & 0xFF) + char(v >> 24);
    };
    // The head of a QVariant in a QDataStream: the type id, then the null flag, here 0 for a value
    // that is not null.
    const auto value_head = [&](uint32_t type) { return u32(type) + QByteArray(1, '\0'); };
    // Cuts off the four bytes of the argument count, so that the cases below can append a count of
    // their own.
    const QByteArray name = encode_request({member_kind::method, QStringLiteral("f"), {}}).chopped(4);
    const QByteArray one_argument = name + u32(1);
    // In order: a huge argument count with no arguments behind it, a string list announcing 2^30
    // entries, an image, which is not an accepted type, and a string of 3 bytes, which cannot be
    // whole UTF-16 units.
    for (const QByteArray& bad : {name + u32(0x7ffffff0), one_argument + value_head(QMetaType::QStringList) + u32(1u << 30),
                                  one_argument + value_head(QMetaType::QImage) + u32(0),
                                  one_argument + value_head(QMetaType::QString) + u32(3) + "abc"})
        EXPECT_FALSE(decode_request(bad, request)) << bad.toHex().toStdString();
    // One level to begin with; the four wraps below make five, which is still accepted, and the
    // extra list around it in the second check makes the sixth, which is refused.
    QVariant deep = QVariantList{1};
    for (int level = 0; level < 4; ++level)
        deep = QVariantList{deep};
    EXPECT_TRUE(decode_reply(encode_reply({true, deep, {}}), reply)) << "five levels of lists";
    EXPECT_FALSE(decode_reply(encode_reply({true, QVariantList{deep}, {}}), reply)) << "six levels of lists";
    EXPECT_FALSE(decode_reply(QByteArray(1, '\0') + value_head(QMetaType::QByteArray) + u32(0xC0000000), reply));
    // The empty string and the invalid QVariant belong here too: they must pass the same decoding
    // that refused the image above.
    const QVariantList every_kind{true, 1.5f, 2.5, qlonglong(-7), 3u, QByteArray("ab"),
                                  QStringList{QStringLiteral("x")}, QString(), QVariant()};
    ASSERT_TRUE(decode_request(encode_request({member_kind::assign, QStringLiteral("m"), every_kind}), request));
    EXPECT_EQ(request.arguments, every_kind);
}

TEST(instance_channel, frames_over_a_socket_and_an_oversized_header)
{
    const QString path = private_socket_path();
    const socket_handle listener = listen_at(path);
    ASSERT_TRUE(listener.valid());
    // Client and server share this thread. That works because the system completes a connection to
    // a listening socket before it is accepted.
    const socket_handle client = connect_to(path);
    ASSERT_TRUE(client.valid());
    const socket_handle server = accept_from(listener, 1000);
    ASSERT_TRUE(server.valid());

    ASSERT_TRUE(send_frame(client, QByteArray("hello"), for_at_most(1000)));
    QByteArray payload;
    EXPECT_EQ(receive_frame(server, payload, for_at_most(1000)), frame_result::done);
    EXPECT_EQ(payload, QByteArray("hello"));
    // Nothing more was sent, so the 50 ms run out. The connection is still open, which is why the
    // result is given_up and not closed.
    EXPECT_EQ(receive_frame(server, payload, for_at_most(50)), frame_result::given_up);

    // A byte count beyond the limit is refused before anything is allocated for it.
    ASSERT_EQ(::write(client.fd(), "\xff\xff\xff\x7f", 4), 4);
    // The four bytes written are a header announcing 2147483647 bytes, least significant byte
    // first. They bypass send_frame so that no payload has to exist.
    EXPECT_EQ(receive_frame(server, payload, for_at_most(1000)), frame_result::malformed);
    EXPECT_FALSE(connect_to(path + QStringLiteral("_none")).valid());
    ::unlink(QFile::encodeName(path).constData());
}

class outside_instance_test : public testing::Test {
protected:
    // One process serves all tests of this fixture, so whatever a test assigns is still there for
    // the next one. The pointer is released from its unique_ptr and deleted after the last test,
    // which ends the process.
    static void SetUpTestSuite()
    {
        instance = outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE)).release();
    }
    static void TearDownTestSuite()
    {
        delete instance;
        instance = nullptr;
    }
    // Makes a test fail here, before its body uses the pointer, when the program could not be
    // started.
    void SetUp() override { ASSERT_NE(instance, nullptr); }
    static outside_engine_instance* instance;
};

outside_engine_instance* outside_instance_test::instance = nullptr;

TEST_F(outside_instance_test, members_are_answered_in_order)
{
    // This goes first because the fake instance resets its whole state on fit_ticks; parameter
    // names assigned earlier would be lost.
    instance->assign(QStringLiteral("fit_ticks"), 2);
    instance->assign(QStringLiteral("fit_parameter_names"), QStringList{QStringLiteral("d"), QStringLiteral("e")});
    // With fit_ticks 2 the fit lasts two polls, so fitting gives 1, 1 and then 0. Sample 3 makes
    // the values 10 x 3 + 1 = 31 and 10 x 3 + 2 = 32.
    instance->invoke(QStringLiteral("batch_fit_single_sample"), {int32_t(3)});
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 1);
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 1);
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 0);
    EXPECT_EQ(instance->invoke(QStringLiteral("fit_parameter_values_as_text")).toString(),
              QStringLiteral("d\r\n31\r\ne\r\n32\r\n"));
}

TEST_F(outside_instance_test, failures_a_dropped_connection_and_reconnection)
{
    // The fake instance clears this name when it is used, so only the next call of fitting fails.
    instance->assign(QStringLiteral("fail_next"), QStringLiteral("fitting"));
    try {
        instance->invoke(QStringLiteral("fitting"));
        ADD_FAILURE() << "no error";
    } catch (const outside_instance_error& error) {
        // Only the end is compared, since the text begins with the socket path, which differs
        // between runs.
        EXPECT_TRUE(error.text().endsWith(QStringLiteral("member fitting: The instance failed on purpose.")))
            << error.text().toStdString();
    }
    EXPECT_THROW(instance->invoke(QStringLiteral("no_such_member")), outside_instance_error);

    instance->assign(QStringLiteral("drop_next"), QStringLiteral("fitting"));
    try {
        instance->invoke(QStringLiteral("fitting"));
        ADD_FAILURE() << "no error";
    } catch (const outside_instance_error& error) {
        // The process still runs, so the reason given is the connection and not the end of the
        // instance.
        EXPECT_TRUE(error.text().endsWith(QStringLiteral("the connection was closed."))) << error.text().toStdString();
    }
    // The next call connects again and gets its own answer.
    EXPECT_EQ(instance->invoke(QStringLiteral("fitting")).toInt(), 0);

    // No process belongs to this object, so it tries to connect once and fails instead of waiting
    // for a listener.
    outside_engine_instance nobody(private_socket_path());
    EXPECT_THROW(nobody.invoke(QStringLiteral("fitting")), outside_instance_error);
}

// Gives the error text of one call. Its text for a call that succeeds matches none of the endings
// the tests look for.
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
    // The clock starts only after launch has returned, when part of the 3000 ms may already have
    // passed, hence the lower bound of 2500.
    EXPECT_GE(clock.elapsed(), 2500);
    EXPECT_TRUE(slow->alive());
    ASSERT_EQ(::kill(pid_t(slow->process_id()), SIGKILL), 0);
    clock.restart();
    // The broken connection can show before the end of the process does; the call waits one more
    // slice for that end before it picks its reason.
    EXPECT_TRUE(error_of_call(*slow).endsWith(QStringLiteral("the instance has ended.")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(slow->alive());

    // A program that ends without listening.
    const auto ending = outside_engine_instance::launch(QStringLiteral("/bin/true"));
    ASSERT_NE(ending, nullptr);
    clock.restart();
    // The start itself succeeds, so launch gives an instance. The call then finds no listener and
    // stops trying once the process has ended.
    EXPECT_TRUE(error_of_call(*ending).endsWith(QStringLiteral("the instance has ended.")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(ending->alive());

    const auto never = outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE), {QStringLiteral("600000")});
    ASSERT_NE(never, nullptr);
    const qint64 pid = never->process_id();
    // The timer can fire only because the waiting call handles events on this thread. It holds the
    // process id alone, not the instance.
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
    // A well-formed frame whose content is no request, so the server's decoding is tested and not
    // the reading of frames.
    ASSERT_TRUE(send_frame(raw, QByteArray("\x07xyz", 4), while_connected));
    QByteArray payload;
    ASSERT_EQ(receive_frame(raw, payload, while_connected), frame_result::done);
    instance_reply reply;
    ASSERT_TRUE(decode_reply(payload, reply));
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(reply.error, QStringLiteral("Malformed request."));
    // The first connection must have survived the malformed request on the other one.
    EXPECT_NO_THROW(caller->assign(QStringLiteral("my_zimpa_index"), 2));

    // An instance that has ended gives its caller an error at once.
    served.reset();
    EXPECT_FALSE(QFile::exists(path));
    // This caller started no process, so it learns of the end through the connection alone.
    EXPECT_THROW(caller->invoke(QStringLiteral("show")), outside_instance_error);
}

}  // namespace

namespace {

// Sets an environment variable for the life of the object.
class scoped_environment {
public:
    // The former state is read in the initializers, before the body overwrites the variable. The
    // name is kept as a pointer and must outlive the object, as a literal does.
    scoped_environment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), kept_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~scoped_environment()
    {
        // A variable that was not set is removed again, since an empty value would still count as
        // set.
        if (had_)
            qputenv(name_, kept_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray kept_;
};

QStringList instance_sockets_in_temporary_folder()
{
    // Sockets are listed only with QDir::System; QDir::Files adds regular files of that name.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("tovra_instance_*")}, QDir::System | QDir::Files);
}

// The sockets lie in a folder of the runtime folder that only this user can enter; when that
// entry is anything else, no instance starts and no socket goes anywhere else.
TEST(instance_socket_folder, an_unusable_private_folder_refuses_the_instance)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Declared after the temporary folder, so the variable is restored before the folder is
    // deleted.
    const scoped_environment environment("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString folder = runtime.filePath(QStringLiteral("tovra_instances"));
    // Other programs may have sockets there already, so the test compares with this list instead
    // of expecting none.
    const QStringList sockets_before = instance_sockets_in_temporary_folder();

    QString refusal;
    const QString path = new_instance_socket_path(refusal);
    EXPECT_EQ(QFileInfo(path).path(), folder);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: everything for the
    // owner, nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // Checks the refusal on both levels: launch must throw, and the path function must return an
    // empty path with a reason. Both texts must name the folder.
    const auto refused_with = [&](const char* what) {
        try {
            outside_engine_instance::launch(QStringLiteral(FAKE_ENGINE_INSTANCE));
            ADD_FAILURE() << what << ": started";
        } catch (const outside_instance_error& error) {
            EXPECT_TRUE(error.text().contains(folder)) << what << ": " << error.text().toStdString();
        }
        QString said;
        EXPECT_TRUE(new_instance_socket_path(said).isEmpty()) << what;
        EXPECT_TRUE(said.contains(folder)) << what;
    };
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    refused_with("a folder others may enter");
    // The folder has to go before a file can take its name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile file_in_its_place(folder);
    ASSERT_TRUE(file_in_its_place.open(QIODevice::WriteOnly));
    file_in_its_place.close();
    refused_with("a file in its place");
    // Neither refusal may have led to a socket in the temporary folder instead.
    EXPECT_EQ(instance_sockets_in_temporary_folder(), sockets_before);
}

// A caller of another user id is closed at once without an answer and said on the board; this
// user's own caller is served. The other user is a child process that drops to "nobody".
TEST(instance_server, a_caller_of_another_user_is_closed_unanswered)
{
    // Changing to another user id needs root, so the test is skipped elsewhere.
    if (::getuid() != 0)
        GTEST_SKIP() << "only a process run as root can become another user";
    constexpr uid_t nobody = 65534;
    QTemporaryDir open_folder;
    ASSERT_TRUE(open_folder.isValid());
    // The folder and the socket are open to all, so that only the server's own check keeps the
    // other user out.
    ASSERT_EQ(::chmod(QFile::encodeName(open_folder.path()).constData(), 0755), 0);
    const QString path = open_folder.filePath(QStringLiteral("instance"));
    QStringList served;
    // The server runs on this thread and answers only while events are handled. It is declared
    // after the list its function writes to, so it is destroyed first.
    instance_server server(path, [&served](const instance_request& request) {
        served << request.member;
        return instance_reply{true, 5, {}};
    });
    ASSERT_TRUE(server.listening());
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    create_message_board();
    message_board->clear();

    const QByteArray request = encode_request({member_kind::method, QStringLiteral("fitting"), {}});
    QByteArray frame;
    // Builds the frame header by hand, least significant byte first: the 23 bytes of this request
    // give 17 00 00 00. Frame and address are made before the fork, so that the child only has to
    // send them.
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((uint32_t(request.size()) >> shift) & 0xFFu));
    frame.append(request);
    const QByteArray address = QFile::encodeName(path);

    // The child makes only system calls: 0 closed without an answer, 1 answered, 2 no end within
    // the watchdog, 3 could not become the other user or connect.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after giving up root the process may no longer
        // change it.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0 || ::getuid() != nobody)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un target{};
        target.sun_family = AF_UNIX;
        // The structure was zeroed, so the copied path is followed by a terminating zero.
        std::memcpy(target.sun_path, address.constData(), size_t(address.size()));
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)
            ::_exit(3);
        (void)::send(fd, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
        pollfd entry{fd, POLLIN, 0};
        // Zero means that 60 seconds passed with neither data nor a close; a close also wakes the
        // poll.
        if (::poll(&entry, 1, 60000) <= 0)
            ::_exit(2);
        // Receiving 0 bytes is an orderly close and a negative result a reset connection; both
        // count as closed without an answer.
        char byte = 0;
        ::_exit(::recv(fd, &byte, 1, 0) > 0 ? 1 : 0);
    }
    int status = 0;
    // WNOHANG keeps this from blocking, as the server needs the events handled between the checks.
    // The 90 seconds exceed the child's own 60, so its exit code 2 can still arrive.
    const bool ended = QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 90000);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "0 closed unanswered, 1 answered, 2 no end, 3 no connection";
    EXPECT_TRUE(served.isEmpty());
    // Filtered by the user id, so other lines on the board do not disturb the count; the refusal
    // must be said exactly once.
    const QStringList board = message_board->lines().filter(QStringLiteral("user id %1").arg(nobody));
    EXPECT_EQ(board.size(), 1) << message_board->lines().join(u'\n').toStdString();

    outside_engine_instance ours(path);
    // Call and server share this thread: the server answers from the events handled while the call
    // waits.
    EXPECT_EQ(ours.invoke(QStringLiteral("fitting")).toInt(), 5);
    EXPECT_EQ(served, QStringList{QStringLiteral("fitting")});
    destroy_message_board();
}

}  // namespace
