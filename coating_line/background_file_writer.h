#pragma once

// Writes a file safely on a thread of its own, one write at a time: the bytes go complete and
// flushed to the disk under a fresh name beside the file, which then takes the file's name in one
// step; the folder is flushed after, so that the new name is on the disk too. A kill at any
// instant leaves the old file or the new one, never a part.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

struct file_write {
    QString file;
    // A name not in use in the file's folder (the writer creates it and fails when it exists).
    QString temporary;
    // A file flushed to the disk before the new bytes are written; none when empty.
    QString flush_first;
    // The file's bytes, one part after the other.
    std::vector<QByteArray> parts;
};

// On the calling thread; false (and nothing left under the temporary name) when any step fails.
bool write_file_safely(const file_write& write);

class background_file_writer {
public:
    background_file_writer() = default;
    // Waits for the write in progress.
    ~background_file_writer();
    background_file_writer(const background_file_writer&) = delete;
    background_file_writer& operator=(const background_file_writer&) = delete;

    // A write was started and its result has not been taken yet.
    bool busy() const { return thread_.joinable(); }
    // Starts the write; only while not busy.
    void start(file_write write);
    // The result of the started write once it has ended, which makes the writer free again;
    // nothing while it runs or when none was started.
    std::optional<bool> finished();
    // Waits for the started write and takes its result; nothing when none was started.
    std::optional<bool> wait();

private:
    std::thread thread_;
    std::atomic<bool> done_ {false};
    bool written_ = false;
};
