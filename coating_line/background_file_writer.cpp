/*
 * Puts a file in place through POSIX calls, with each stage flushed before the next relies on it.
 * The class runs that function on a thread: start launches it, and finished or wait joins it and
 * hands over the result. A joinable thread is what marks the writer as busy, so a result must be
 * taken before the next start.
 */
#include "coating_line/background_file_writer.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
namespace background_file_writer_unit {

QByteArray native(const QString& path)
{
    return QFile::encodeName(QString(path).replace(u'\\', u'/'));
}

bool flush_to_disk(const QByteArray& path, int flags)
{
    // Opening for reading is enough for fsync, and lets the same function flush a folder.
    const int descriptor = ::open(path.constData(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

bool write_all(int descriptor, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    // write may take only part: of 10000 bytes with 4096 taken, 5904 remain for the next turn. A
    // signal's interruption is retried.
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

}  // namespace background_file_writer_unit
}  // namespace

bool write_file_safely(const file_write& write)
{
    using namespace background_file_writer_unit;
    if (!write.flush_first.isEmpty())
        flush_to_disk(native(write.flush_first), O_RDONLY);
    const QByteArray temporary = native(write.temporary);
    const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    bool written = true;
    for (const QByteArray& part : write.parts)
        written = written && write_all(descriptor, part);
    written = written && ::fsync(descriptor) == 0;
    // close stands first so that the descriptor is released even after a failed write.
    written = ::close(descriptor) == 0 && written;
    if (!written || ::rename(temporary.constData(), native(write.file).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return flush_to_disk(native(QFileInfo(write.file).path()), O_RDONLY | O_DIRECTORY);
}

background_file_writer::~background_file_writer()
{
    wait();
}

void background_file_writer::start(file_write write)
{
    done_ = false;
    thread_ = std::thread([this, write = std::move(write)] {
        // Must be set before done_, whose atomic store makes it visible to the thread that polls.
        written_ = write_file_safely(write);
        done_ = true;
    });
}

std::optional<bool> background_file_writer::finished()
{
    if (!busy() || !done_)
        return std::nullopt;
    return wait();
}

std::optional<bool> background_file_writer::wait()
{
    if (!busy())
        return std::nullopt;
    thread_.join();
    return written_;
}
