#pragma once

// A zip archive opened for reading its parts whole (workbooks, Word documents). Every failure
// goes to the reader's own function with the archive's path and the reason; it does not return.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <zip.h>

class zip_archive {
public:
    using failure = void (*)(const QString& path, const QString& reason);
    zip_archive(const QString& path, failure fail);
    ~zip_archive();
    zip_archive(const zip_archive&) = delete;
    zip_archive& operator=(const zip_archive&) = delete;

    bool contains(const QString& name) const;
    // The names of all parts, in the archive's order.
    QStringList names() const;
    QByteArray entry(const QString& name) const;

private:
    [[noreturn]] void fail(const QString& reason) const;
    QString path_;
    failure fail_;
    zip_t* archive_ = nullptr;
};
