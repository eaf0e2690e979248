/*
 * Checks the process queries against answers obtained another way: the `id` command, a block of
 * memory the test touches itself, and child processes run from a private copy of /bin/sleep. The
 * fixture puts the process id into the name of that copy, so counts by name start from zero.
 * Children started through start_child stay in the fixture, and TearDown ends those still running
 * before the folder holding their executable is removed.
 */
#include "foundation/process_info.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

QString output_of(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Copies of "sleep" under an executable name in upper case, unique to this test run.
class ProcessInfo : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        name_ = QString("COUNTED_SLEEP_%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(QFile::copy("/bin/sleep", folder_.filePath(name_)));
    }
    void TearDown() override
    {
        // Waiting after the kill reaps the child, so it is gone from the process table before
        // another test counts.
        for (auto& child : children_) {
            child->kill();
            child->waitForFinished();
        }
    }

    QProcess& start_child()
    {
        children_.push_back(std::make_unique<QProcess>());
        QProcess& child = *children_.back();
        child.start(folder_.filePath(name_), {"60"});
        EXPECT_TRUE(child.waitForStarted());
        return child;
    }

    QTemporaryDir folder_;
    QString name_;
    // Held by pointer because QProcess cannot be moved; references from start_child stay valid
    // when the vector grows.
    std::vector<std::unique_ptr<QProcess>> children_;
};

TEST_F(ProcessInfo, UserIsTheAccountRunningTheProgram)
{
    EXPECT_EQ(GetUserFromWindows(), output_of("id", {"-un"}));
}

TEST_F(ProcessInfo, MemoryUsageGrowsWithTouchedMemory)
{
    const int64_t before = currentmemoryusage();
    EXPECT_GT(before, 0);
    constexpr size_t size = 64 * 1024 * 1024;
    std::vector<char> block(size);
    // Writing to the pages makes them resident. The check asks for three quarters of the 64 MiB,
    // that is 48 MiB, since other memory may be given back meanwhile.
    std::memset(block.data(), 1, size);
    const int64_t after = currentmemoryusage();
    EXPECT_GE(after - before, int64_t(size) * 3 / 4);

    const QString text = memory_info();
    bool ok = false;
    const qint64 shown = text.toLongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    // Converting back must give the same text, which rules out units, separators and padding.
    EXPECT_EQ(text, QString::number(shown));
    EXPECT_NEAR(double(shown), double(after), 8.0 * 1024 * 1024);
    EXPECT_EQ(block[size - 1], 1);
}

TEST_F(ProcessInfo, CountsProcessesByExecutableNameWithoutRegardToCase)
{
    const QString lower = name_.toLower();
    EXPECT_EQ(process_count(lower), 0);
    start_child();
    QProcess& second = start_child();

    EXPECT_EQ(process_count(lower), 2);
    EXPECT_EQ(process_count(name_), 2);
    EXPECT_EQ(process_count(lower + ".EXE"), 2);
    // One character short must count nothing: the whole name has to match, not its beginning.
    EXPECT_EQ(process_count(lower.left(lower.size() - 1)), 0);

    const QString user = GetUserFromWindows();
    EXPECT_EQ(user_process_count(lower, user.toUpper()), 2);
    EXPECT_EQ(user_process_count(lower, user.toLower()), 2);
    EXPECT_EQ(user_process_count(lower, "no_such_account_here"), 0);

    second.kill();
    second.waitForFinished();
    EXPECT_EQ(process_count(lower), 1);
}

TEST_F(ProcessInfo, OwnerOfAProcess)
{
    const QProcess& child = start_child();
    QString user = "unchanged";
    QString domain = "unchanged";
    ASSERT_TRUE(GetUserAndDomainFromPID(child.processId(), user, domain));
    EXPECT_EQ(user, GetUserFromWindows());
    EXPECT_EQ(domain, QSysInfo::machineHostName());

    // pid_max itself is never given to a process.
    const qint64 pid_max = output_of("cat", {"/proc/sys/kernel/pid_max"}).toLongLong();
    // Empty output converts to 0, so a limit that could not be read stops the test here.
    ASSERT_GT(pid_max, 0);
    user = domain = "unchanged";
    EXPECT_FALSE(GetUserAndDomainFromPID(pid_max, user, domain));
    EXPECT_FALSE(GetUserAndDomainFromPID(0, user, domain));
    EXPECT_EQ(user, "unchanged");
    EXPECT_EQ(domain, "unchanged");
}

}  // namespace
