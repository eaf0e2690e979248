#pragma once

// Helpers of the file tests: files written and read as bytes, folders whose entries are
// listed, folders that cannot take files even for root, a limit on the size of written files, and
// a message board that lives for one test.

#include "foundation/message_board.h"
#include "objects/fields/generic_y_field.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace spectrum_file_test_support {

inline QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Gives the spectrum a grid and its values.
template <class spectrum>
void fill(spectrum& field, float min, float max, std::vector<float> values,
          spec_unit_type unit = spec_unit_type::nanometer)
{
    field.set_range(min, max, static_cast<int32_t>(values.size()), unit);
    field.y_data = std::move(values);
}

// Makes a folder immutable for its lifetime: nothing can be created, renamed or removed in it,
// not even by root. Not every file system offers it.
class immutable_folder {
public:
    explicit immutable_folder(const QString& path) : path_(path) { applied_ = set(true); }
    ~immutable_folder()
    {
        if (applied_)
            set(false);
    }
    immutable_folder(const immutable_folder&) = delete;
    immutable_folder& operator=(const immutable_folder&) = delete;

    bool applied() const { return applied_; }

private:
    bool set(bool on)
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString path_;
    bool applied_ = false;
};

// Files of the process may not grow beyond the limit for the guard's lifetime; writes beyond it
// fail instead of raising the signal.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~file_size_limit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

// An empty message board for the lifetime of the guard.
class fresh_message_board {
public:
    fresh_message_board()
    {
        create_message_board();
        message_board->clear();
    }
    ~fresh_message_board() { destroy_message_board(); }
    fresh_message_board(const fresh_message_board&) = delete;
    fresh_message_board& operator=(const fresh_message_board&) = delete;

    QStringList lines() const { return message_board->lines(); }
    bool shown() const { return message_board->isVisible(); }
};

// A test with a folder of its own for the files it writes and reads.
class scratch_folder_test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    QString file(const QString& name) const { return scratch.path() + u'/' + name; }
    // The file of the name holding the contents.
    QString file_with(const QByteArray& contents, const QString& name = QStringLiteral("in"))
    {
        const QString path = file(name);
        EXPECT_TRUE(write_file(path, contents));
        return path;
    }

    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/spectrum-files-XXXXXX")};
};

}  // namespace spectrum_file_test_support
