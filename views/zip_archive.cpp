#include "views/zip_archive.h"

#include <QFile>

#include <array>
#include <cstdlib>

namespace {
namespace zip_archive_unit {

// No part of a file this system reads comes near this size; larger entries are damage.
constexpr zip_uint64_t max_entry_size = zip_uint64_t(1) << 30;

}  // namespace zip_archive_unit
}  // namespace

using namespace zip_archive_unit;

zip_archive::zip_archive(const QString& path, failure fail) : path_(path), fail_(fail)
{
    int error = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive_) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const QString reason = QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        this->fail(reason);
    }
}

zip_archive::~zip_archive()
{
    zip_discard(archive_);
}

void zip_archive::fail(const QString& reason) const
{
    fail_(path_, reason);
    std::abort();
}

bool zip_archive::contains(const QString& name) const
{
    return zip_name_locate(archive_, name.toUtf8().constData(), 0) >= 0;
}

QStringList zip_archive::names() const
{
    QStringList list;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(archive_, zip_uint64_t(i), 0))
            list << QString::fromUtf8(name);
    return list;
}

QByteArray zip_archive::entry(const QString& name) const
{
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), 0);
    if (index < 0)
        fail(QStringLiteral("the part %1 is missing").arg(name));
    zip_stat_t stat;
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > max_entry_size)
        fail(QStringLiteral("the part %1 is damaged").arg(name));
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        fail(QStringLiteral("the part %1 cannot be opened").arg(name));
    // The part grows with what really comes out of the archive, never by the size its entry
    // claims; reading on to the end makes the library check the part's checksum.
    QByteArray data;
    std::array<char, 65536> chunk;
    bool complete = false;
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
        if (n <= 0 || zip_uint64_t(data.size()) + zip_uint64_t(n) > stat.size) {
            complete = n == 0 && zip_uint64_t(data.size()) == stat.size;
            break;
        }
        data.append(chunk.data(), qsizetype(n));
    }
    zip_fclose(file);
    if (!complete)
        fail(QStringLiteral("the part %1 is damaged").arg(name));
    return data;
}
