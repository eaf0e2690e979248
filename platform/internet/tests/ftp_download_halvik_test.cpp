#include "platform/internet/ftp_download_halvik.h"

#include "test_support/scripted_user_dialogs.h"
#include "test_support/transfer_servers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write_file(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class internet_transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servers.running()) << servers.failure().toStdString();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { http_download_time_limit_ms = 20000; }
    QString local(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    transfer_servers& servers = transfer_servers::shared();
    QTemporaryDir folder;
};

TEST_F(internet_transfer, an_upload_downloaded_again_is_byte_identical_and_replaces_the_remote_file)
{
    const QByteArray content = every_byte(70000);
    write_file(local("up.kq2"), "old content");
    ASSERT_TRUE(ftp_upload_general(servers.ftp_server(), servers.user(), local("up.kq2"), QStringLiteral("a b.kq2"),
                                   servers.password()));
    write_file(local("up.kq2"), content);
    ASSERT_TRUE(ftp_upload_general(servers.ftp_server(), servers.user(), local("up.kq2"), QStringLiteral("a b.kq2"),
                                   servers.password()));
    EXPECT_EQ(read_file(servers.ftp_root() + QStringLiteral("/a b.kq2")), content);

    ASSERT_TRUE(ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("down.kq2"),
                                     QStringLiteral("a b.kq2")));
    EXPECT_EQ(read_file(local("down.kq2")), content);
}

TEST_F(internet_transfer, ftp_failures_report_false_and_leave_no_partial_file)
{
    write_file(servers.ftp_root() + QStringLiteral("/there.bin"), "remote");
    write_file(local("existing.bin"), "mine");
    EXPECT_FALSE(ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("existing.bin"),
                                      QStringLiteral("there.bin")));
    EXPECT_EQ(read_file(local("existing.bin")), QByteArray("mine")) << "an existing local file is never replaced";

    EXPECT_FALSE(ftp_download_general(servers.ftp_server(), servers.user(), servers.password(), local("a.bin"),
                                      QStringLiteral("missing.bin")));
    EXPECT_FALSE(QFile::exists(local("a.bin")));
    EXPECT_FALSE(ftp_download_general(servers.ftp_server(), servers.user(), QStringLiteral("wrong"), local("b.bin"),
                                      QStringLiteral("there.bin")));
    EXPECT_FALSE(QFile::exists(local("b.bin")));
    EXPECT_FALSE(ftp_upload_general(servers.ftp_server(), servers.user(), local("no such file"),
                                    QStringLiteral("x.bin"), servers.password()));
    EXPECT_FALSE(ftp_upload_general(servers.ftp_server(), servers.user(), local("existing.bin"),
                                    QStringLiteral("x.bin"), QStringLiteral("wrong")));
    EXPECT_FALSE(QFile::exists(servers.ftp_root() + QStringLiteral("/x.bin")));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << "FTP failures show no message";
}

TEST_F(internet_transfer, http_success_is_an_answer_of_the_200s_with_its_whole_body)
{
    const QByteArray small = every_byte(500);
    const QByteArray large = every_byte(100000);
    write_file(servers.http_root() + QStringLiteral("/small.kq2"), small);
    write_file(servers.http_root() + QStringLiteral("/large.kq2"), large);
    write_file(servers.http_root() + QStringLiteral("/empty.txt"), QByteArray());
    struct case_row {
        const char* path;
        QByteArray expected;
    };
    const case_row rows[] = {
        {"small.kq2", small},
        {"large.kq2", large},
        {"redirect/small.kq2", small},
        {"empty.txt", QByteArray()},
    };
    for (const case_row& row : rows) {
        write_file(local("target"), "old content");
        EXPECT_TRUE(http_download(servers.http_address() + QString::fromLatin1(row.path), local("target"))) << row.path;
        EXPECT_EQ(read_file(local("target")), row.expected) << row.path;
    }
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(internet_transfer, a_failed_http_download_deletes_the_local_file_and_says_so)
{
    write_file(servers.http_root() + QStringLiteral("/slow.bin"), every_byte(3000));
    http_download_time_limit_ms = 400;
    const QString urls[] = {
        servers.http_address() + QStringLiteral("missing.kq2"),
        servers.http_address() + QStringLiteral("slow/slow.bin"),
        QStringLiteral("http://127.0.0.1:1/nothing"),
    };
    for (const QString& url : urls) {
        scripted_dialogs().clear();
        write_file(local("target"), "old content");
        EXPECT_FALSE(http_download(url, local("target"))) << url.toStdString();
        EXPECT_FALSE(QFile::exists(local("target"))) << url.toStdString();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Error: The download of the requested file failed! Sorry that it did "
                                             "not work out this time.\n\rFile: ") +
                              url});
    }
}

}  // namespace
