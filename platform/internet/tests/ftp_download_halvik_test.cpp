/*
 * Runs real FTP and HTTP transfers against the servers of transfer_servers and compares the files
 * on both sides, the results and the messages caught by scripted_dialogs(). Each test has its own
 * temporary folder for local files, while the servers are one shared object. Tests lower the
 * global limits to reach them quickly, and TearDown() puts them back, so that no test runs under
 * the limits of another. Where one test goes through several cases, it clears the messages before
 * each case whose message it checks.
 */
#include "platform/internet/ftp_download_halvik.h"

#include "test_support/scripted_user_dialogs.h"
#include "test_support/transfer_servers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Since 7 is odd, each full block of 256 bytes holds every value once, and i / 256 shifts each
// block by one: byte 0 is 0 and byte 256 is 1. A lost or swapped block or a changed line ending
// therefore shows. The pattern repeats after 65536 bytes.
QByteArray every_byte(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

QByteArray read_file(const QString& name)
{
    QFile file(name);
    // The marker tells a file that cannot be opened from an empty one, which matters where an
    // empty download is expected.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write_file(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    // A failed assertion leaves only this helper. The test is marked as failed but goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class internet_transfer : public ::testing::Test {
protected:
    // A fatal failure here skips the body of the test, so no transfer is tried without servers or
    // a folder.
    void SetUp() override
    {
        ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // These repeat the starting values in ftp_download_halvik.cpp and must be changed together
        // with them.
        http_download_time_limit_ms = 20000;
        ftp_transfer_time_limit_ms = 120000;
        download_size_limit = int64_t(256) << 20;
    }
    QString local(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    transfer_servers& servers = transfer_servers::shared();
    QTemporaryDir folder;
};

TEST_F(internet_transfer, an_upload_downloaded_again_is_byte_identical_and_replaces_the_remote_file)
{
    // Longer than the 65536 bytes after which the pattern repeats, and enough to arrive in several
    // blocks.
    const QByteArray content = every_byte(70000);
    // The first upload places different content under the remote name, so the second one has
    // something to replace. The space in that name also exercises the encoding of the URL.
    write_file(local("up.kq2"), "old content");
    ASSERT_TRUE(ftp_upload_general(servers.ftp_server(), servers.user(), local("up.kq2"), QStringLiteral("a b.kq2"),
                                   servers.password()));
    write_file(local("up.kq2"), content);
    ASSERT_TRUE(ftp_upload_general(servers.ftp_server(), servers.user(), local("up.kq2"), QStringLiteral("a b.kq2"),
                                   servers.password()));
    // Read straight from the server's folder, so the upload is checked without relying on the
    // download.
    EXPECT_EQ(read_file(servers.ftp_root() + QStringLiteral("/a b.kq2")), content);

    // Goes to a new local name, because ftp_download_general() refuses a file that already exists.
    ASSERT_TRUE(ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("down.kq2"),
                                     QStringLiteral("a b.kq2")));
    EXPECT_EQ(read_file(local("down.kq2")), content);
}

TEST_F(internet_transfer, ftp_failures_report_false_and_leave_no_partial_file)
{
    // The remote file exists, so the first download can fail only because of the local file.
    write_file(servers.ftp_root() + QStringLiteral("/there.bin"), "remote");
    write_file(local("existing.bin"), "mine");
    EXPECT_FALSE(ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("existing.bin"),
                                      QStringLiteral("there.bin")));
    EXPECT_EQ(read_file(local("existing.bin")), QByteArray("mine")) << "an existing local file is never replaced";

    EXPECT_FALSE(ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("a.bin"),
                                      QStringLiteral("missing.bin")));
    EXPECT_FALSE(QFile::exists(local("a.bin")));
    // Asks for the file that does exist, so the wrong password is the only cause of failure.
    EXPECT_FALSE(ftp_download_general(servers.ftp_server(), servers.user(), QStringLiteral("wrong"), local("b.bin"),
                                      QStringLiteral("there.bin")));
    EXPECT_FALSE(QFile::exists(local("b.bin")));
    EXPECT_FALSE(ftp_upload_general(servers.ftp_server(), servers.user(), local("no such file"),
                                    QStringLiteral("x.bin"), servers.password()));
    // Here the local file is present, unlike in the call before, so the upload gets as far as the
    // login.
    EXPECT_FALSE(ftp_upload_general(servers.ftp_server(), servers.user(), local("existing.bin"),
                                    QStringLiteral("x.bin"), QStringLiteral("wrong")));
    EXPECT_FALSE(QFile::exists(servers.ftp_root() + QStringLiteral("/x.bin")));
    // A failed download says why, once; an upload's caller tells its own failure.
    const QString failed = QStringLiteral("The download of %1 from ") + servers.ftp_server() + QStringLiteral(" failed: %2.");
    // Five calls failed but three messages are expected: one for each download, none for the two
    // uploads. The last two reasons are libcurl's own error texts, so they depend on its wording.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList({failed.arg(QStringLiteral("there.bin"), QStringLiteral("the local file ") + local("existing.bin") +
                                                                      QStringLiteral(" cannot be made")),
                           failed.arg(QStringLiteral("missing.bin"), QStringLiteral("Remote file not found")),
                           failed.arg(QStringLiteral("there.bin"), QStringLiteral("Login denied"))}));
}

// A download ends at its size limit or its time limit with a message naming the limit, and the
// window's timers run meanwhile: a file above the limit on the FTP server, an FTP "server" that
// takes the connection and never greets, a file above the limit over HTTP.
TEST_F(internet_transfer, downloads_end_at_their_limits_with_a_message_while_the_window_lives)
{
    // Both files are larger than the 200000 bytes set as the limit below.
    write_file(servers.ftp_root() + QStringLiteral("/large.bin"), every_byte(300000));
    write_file(servers.http_root() + QStringLiteral("/large.bin"), every_byte(300000));
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one in bind(), and
    // getsockname() reads it back for the server text.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening is enough for a client to connect, as the system completes the connection without
    // accept(). The client then waits for a greeting that never comes.
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString silent_server = QStringLiteral("127.0.0.1:%1").arg(ntohs(address.sin_port));

    download_size_limit = 200000;
    // Holds for both FTP rows, so the file above the limit has to be stopped before these 1.5 s
    // are over.
    ftp_transfer_time_limit_ms = 1500;
    const QString too_large = QStringLiteral("the file is larger than the limit of 200000 bytes");
    struct case_row {
        const char* what;
        std::function<bool()> download;
        QString message;
        // True only for the row that lasts the full time limit; the others may end before the
        // timer has fired even once.
        bool waits_out_the_limit;
    };
    const case_row rows[] = {
        {"FTP file above the limit",
         [&] { return ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("a.bin"),
                                           QStringLiteral("large.bin")); },
         QStringLiteral("The download of large.bin from ") + servers.ftp_server() + QStringLiteral(" failed: ") + too_large +
             QStringLiteral("."),
         false},
        {"FTP server that never greets",
         [&] { return ftp_download_general(silent_server, servers.user(), servers.password(), local("a.bin"),
                                           QStringLiteral("large.bin")); },
         QStringLiteral("The download of large.bin from ") + silent_server +
             QStringLiteral(" failed: it did not end within the time limit of 1.5 s."),
         true},
        {"HTTP file above the limit",
         [&] { return http_download(servers.http_address() + QStringLiteral("large.bin"), local("a.bin")); },
         QStringLiteral("Error: The download of the requested file failed! Sorry that it did not work out this time.\n\r"
                        "File: ") + servers.http_address() + QStringLiteral("large.bin\n\rReason: ") + too_large,
         false},
    };
    for (const case_row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared for each row, so that the comparison below also proves that exactly one message
        // was shown.
        scripted_dialogs().clear();
        int ticks = 0;
        // The transfer runs on this same thread, so the timer can fire only when perform() serves
        // events between its steps.
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        EXPECT_FALSE(row.download());
        EXPECT_FALSE(QFile::exists(local("a.bin")));
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{row.message});
        if (row.waits_out_the_limit) {
            // In 1500 ms a 20 ms timer could fire about 75 times; asking for 10 leaves room for a
            // slow machine.
            EXPECT_GE(ticks, 10) << "the window's timer stood still during the transfer";
        }
    }
    ::close(silent);
}

TEST_F(internet_transfer, http_success_is_an_answer_of_the_200s_with_its_whole_body)
{
    const QByteArray small = every_byte(500);
    const QByteArray large = every_byte(100000);
    write_file(servers.http_root() + QStringLiteral("/small.kq2"), small);
    write_file(servers.http_root() + QStringLiteral("/large.kq2"), large);
    // An empty body is a success too and must leave an empty file, not a deleted one.
    write_file(servers.http_root() + QStringLiteral("/empty.txt"), QByteArray());
    struct case_row {
        const char* path;
        QByteArray expected;
    };
    // The redirect row expects the same bytes as the direct one, so the redirect must have been
    // followed and its own body not stored.
    const case_row rows[] = {
        {"small.kq2", small},
        {"large.kq2", large},
        {"redirect/small.kq2", small},
        {"empty.txt", QByteArray()},
    };
    for (const case_row& row : rows) {
        // The old content is written anew for each row, so a download that left the file untouched
        // would be noticed.
        write_file(local("target"), "old content");
        EXPECT_TRUE(http_download(servers.http_address() + QString::fromLatin1(row.path), local("target"))) << row.path;
        EXPECT_EQ(read_file(local("target")), row.expected) << row.path;
    }
    // Checked once after all rows: none of the successful downloads may have shown a message.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(internet_transfer, a_failed_http_download_deletes_the_local_file_and_says_so)
{
    write_file(servers.http_root() + QStringLiteral("/slow.bin"), every_byte(3000));
    // Short enough to run out while the slow address is still sending its 3000 bytes; the message
    // gives it as 0.4 s.
    http_download_time_limit_ms = 400;
    // The limit that ended a download is told with it.
    const std::pair<QString, QString> urls[] = {
        {servers.http_address() + QStringLiteral("missing.kq2"), QString()},
        {servers.http_address() + QStringLiteral("slow/slow.bin"),
         QStringLiteral("\n\rReason: it did not end within the time limit of 0.4 s")},
        {QStringLiteral("http://127.0.0.1:1/nothing"), QString()},
    };
    // The row with the time limit expects a reason, while the missing file and the address without
    // a server expect the URL alone.
    for (const auto& [url, reason] : urls) {
        scripted_dialogs().clear();
        // The file exists before each call, so its absence afterwards shows that the failed
        // download deleted it.
        write_file(local("target"), "old content");
        EXPECT_FALSE(http_download(url, local("target"))) << url.toStdString();
        EXPECT_FALSE(QFile::exists(local("target"))) << url.toStdString();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Error: The download of the requested file failed! Sorry that it did "
                                             "not work out this time.\n\rFile: ") +
                              url + reason});
    }
}

}  // namespace
