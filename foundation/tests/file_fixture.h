#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/time.h>

#include <ctime>

// Files and folders for the tests of the folder, listing and copy routines, all below the test home.
namespace file_fixture {

class scratch_folder {
public:
    scratch_folder() : dir_(QDir::homePath() + QStringLiteral("/scratch-XXXXXX")) {}

    bool valid() const { return dir_.isValid(); }
    const QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

inline bool write_file(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

inline QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Sets the last access and last write time of the file to the given number of seconds ago.
inline bool set_age(const QString& path, long seconds_ago)
{
    const timeval written{std::time(nullptr) - seconds_ago, 0};
    const timeval times[2] = {written, written};
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

inline QStringList entries_of(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

}  // namespace file_fixture
