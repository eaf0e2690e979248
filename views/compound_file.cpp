/*
 * Builds and reads containers whose data lies in numbered sectors, where an allocation table names
 * for each sector the one that follows it. Writing fixes the layout first, because the header and
 * the table state sector numbers, and then emits the bytes in just that order: header, stream,
 * directory, allocation table, extension. Reading takes two steps: the constructor of
 * compound_reader checks the header and loads the table, and stream() then follows chains through
 * it. A check that fails while reading raises compound_file_error.
 */
#include "views/compound_file.h"

#include "foundation/byte_stream.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace compound_file_detail {

constexpr uint32_t sector_size = 512;
constexpr uint32_t entries_per_sector = sector_size / 4;
constexpr uint32_t header_fat_entries = 109;
constexpr uint32_t mini_stream_cutoff = 4096;

// These marks share the number range of the sectors but lie at its very top. When chain() meets
// one other than end_of_chain, its range check reports a broken chain.
constexpr uint32_t free_sector = 0xFFFFFFFF;
constexpr uint32_t end_of_chain = 0xFFFFFFFE;
constexpr uint32_t fat_sector = 0xFFFFFFFD;
constexpr uint32_t difat_sector = 0xFFFFFFFC;
constexpr uint32_t no_stream = 0xFFFFFFFF;

constexpr uint8_t unused_entry = 0;
constexpr uint8_t stream_entry = 2;
constexpr uint8_t root_entry = 5;

uint32_t sectors_for(uint64_t bytes)
{
    // Rounds up: 4096 bytes take 8 sectors, 4097 take 9.
    return uint32_t((bytes + sector_size - 1) / sector_size);
}

void write_zeros(QIODevice& out, qint64 count)
{
    const QByteArray zeros(count, '\0');
    write_bytes(out, zeros.constData(), zeros.size());
}

// Writes exactly 128 bytes, so four entries fill one sector. The child is an index into the
// directory, while start is a sector number.
void write_directory_entry(QIODevice& out, const QString& name, uint8_t type, uint32_t child, uint32_t start,
                           uint64_t size)
{
    // The name field holds 32 UTF-16 units including the terminating zero, which leaves 31 for the
    // name.
    const QString short_name = name.left(31);
    for (const QChar c : short_name)
        write_uint16(out, c.unicode());
    write_zeros(out, 64 - 2 * short_name.size());
    // The length is in bytes and counts the terminating zero: "Book" gives (4 + 1) * 2 = 10. An
    // unused entry states 0.
    write_uint16(out, short_name.isEmpty() ? 0 : uint16_t((short_name.size() + 1) * 2));
    write_uint8(out, type);
    write_uint8(out, type == unused_entry ? 0 : 1);  // black: a tree of one entry needs no balancing
    write_uint32(out, no_stream);                   // left sibling
    write_uint32(out, no_stream);                   // right sibling
    write_uint32(out, child);
    write_zeros(out, 16 + 4 + 8 + 8);  // class id, state bits, creation and modification time
    write_uint32(out, start);
    write_int64(out, int64_t(size));
}

}  // namespace compound_file_detail

QByteArray compound_file_with_stream(const QString& stream_name, const QByteArray& stream)
{
    using namespace compound_file_detail;
    QByteArray content = stream;
    // The padded size also goes into the directory entry. A reader compares that size with the
    // cutoff to decide where the stream lies, so the two must agree; the padding is therefore part
    // of what compound_file_stream returns.
    if (content.size() < qsizetype(mini_stream_cutoff))
        content.append(QByteArray(mini_stream_cutoff - content.size(), '\0'));

    // Sectors: the stream, one directory sector, the allocation table, and the extension of the
    // table's index when the header's 109 places do not suffice.
    const uint32_t stream_sectors = sectors_for(uint64_t(content.size()));
    const uint32_t directory_sector = stream_sectors;
    // The allocation table also has entries for its own sectors and those of its extension, so its
    // size is found by repetition. With 127 stream sectors, one table sector would need 129
    // entries; the second round, with two, needs 130 of 256 and ends the loop. It does end, as a
    // further table sector brings 128 entries and uses few of them.
    uint32_t fat_sectors = 1;
    uint32_t difat_sectors = 0;
    for (;;) {
        // Rounds up over 127 places per extension sector, the last of the 128 being the link: 110
        // table sectors need one extension sector, 237 need two.
        difat_sectors = fat_sectors > header_fat_entries
                            ? (fat_sectors - header_fat_entries + entries_per_sector - 2) / (entries_per_sector - 1)
                            : 0;
        const uint32_t needed = (stream_sectors + 1 + fat_sectors + difat_sectors + entries_per_sector - 1) /
                                entries_per_sector;
        if (needed <= fat_sectors)
            break;
        fat_sectors = needed;
    }
    const uint32_t first_fat_sector = directory_sector + 1;
    const uint32_t first_difat_sector = first_fat_sector + fat_sectors;

    // Entries past the last sector used keep the free mark.
    std::vector<uint32_t> fat(size_t(fat_sectors) * entries_per_sector, free_sector);
    // The stream lies in consecutive sectors from 0, so each entry simply names the next one.
    for (uint32_t i = 0; i < stream_sectors; ++i)
        fat[i] = i + 1 < stream_sectors ? i + 1 : end_of_chain;
    fat[directory_sector] = end_of_chain;
    // The table's own sectors carry marks instead of links, since they are found through the
    // header and the extension and not through a chain.
    for (uint32_t i = 0; i < fat_sectors; ++i)
        fat[first_fat_sector + i] = fat_sector;
    for (uint32_t i = 0; i < difat_sectors; ++i)
        fat[first_difat_sector + i] = difat_sector;

    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);

    // Header.
    const QByteArray signature = QByteArray::fromHex("D0CF11E0A1B11AE1");
    write_bytes(out, signature.constData(), signature.size());
    write_zeros(out, 16);
    write_uint16(out, 0x003E);  // minor version
    write_uint16(out, 0x0003);  // major version: 512-byte sectors
    write_uint16(out, 0xFFFE);  // little-endian
    write_uint16(out, 9);       // sector size 2^9
    write_uint16(out, 6);       // mini sector size 2^6
    write_zeros(out, 6);
    write_uint32(out, 0);  // directory sectors (not counted in version 3)
    write_uint32(out, fat_sectors);
    write_uint32(out, directory_sector);
    write_uint32(out, 0);  // transaction signature
    write_uint32(out, mini_stream_cutoff);
    write_uint32(out, end_of_chain);  // no mini allocation table
    write_uint32(out, 0);
    write_uint32(out, difat_sectors ? first_difat_sector : end_of_chain);
    write_uint32(out, difat_sectors);
    for (uint32_t i = 0; i < header_fat_entries; ++i)
        write_uint32(out, i < fat_sectors ? first_fat_sector + i : free_sector);

    // The stream, padded to whole sectors.
    write_bytes(out, content.constData(), content.size());
    // Writes nothing when the content already ends on a sector boundary.
    write_zeros(out, qint64(stream_sectors) * sector_size - content.size());

    // Directory: the root storage with the stream as its only child.
    write_directory_entry(out, QStringLiteral("Root Entry"), root_entry, 1, end_of_chain, 0);
    // Entry 1, which the root names as its child. It starts at sector 0, where the layout above
    // puts the stream.
    write_directory_entry(out, stream_name, stream_entry, no_stream, 0, uint64_t(content.size()));
    // Two unused entries fill the directory sector; without them the allocation table would not
    // start at first_fat_sector.
    write_directory_entry(out, QString(), unused_entry, no_stream, 0, 0);
    write_directory_entry(out, QString(), unused_entry, no_stream, 0, 0);

    for (const uint32_t entry : fat)
        write_uint32(out, entry);

    // Places of the allocation-table sectors beyond the header's, 127 per sector and a link.
    for (uint32_t d = 0; d < difat_sectors; ++d) {
        for (uint32_t i = 0; i < entries_per_sector - 1; ++i) {
            // Continues the numbering after the header's places: the first extension sector begins
            // with table sector 109, the second with 236.
            const uint32_t index = header_fat_entries + d * (entries_per_sector - 1) + i;
            write_uint32(out, index < fat_sectors ? first_fat_sector + index : free_sector);
        }
        write_uint32(out, d + 1 < difat_sectors ? first_difat_sector + d + 1 : end_of_chain);
    }
    return file;
}

namespace compound_file_detail {

// Being noreturn, it lets the checks below go on without a return value of their own.
[[noreturn]] void damaged(const char* what)
{
    throw compound_file_error(std::string("the compound file is damaged: ") + what);
}

// Reads byte by byte, so neither the alignment nor the byte order of the machine matters. The
// unsigned bytes keep values above 127 from being sign-extended. Offsets taken from the file may
// be passed in unchecked, since the range is checked here.
uint32_t u32_at(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 4 > bytes.size())
        damaged("a field lies beyond its end");
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16_at(const QByteArray& bytes, qint64 at)
{
    if (at < 0 || at + 2 > bytes.size())
        damaged("a field lies beyond its end");
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + at);
    return uint16_t(p[0] | p[1] << 8);
}

// Holds a reference to the file's bytes, so these must outlive the reader. Once constructed, it
// has the whole allocation table in memory and stream() changes nothing.
class compound_reader {
public:
    explicit compound_reader(const QByteArray& file) : file_(file)
    {
        if (!file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
            throw compound_file_error("the file is no compound file");
        const uint16_t shift = u16_at(file, 30);
        if (shift != 9 && shift != 12)
            damaged("unknown sector size");
        // Must be set before sector_count_ and the calls of offset(), which both depend on it.
        sector_size_ = qint64(1) << shift;
        if (u16_at(file, 32) != 6)
            damaged("unknown mini sector size");
        const uint32_t fat_count = u32_at(file, 44);
        first_directory_ = u32_at(file, 48);
        mini_cutoff_ = u32_at(file, 56);
        first_mini_fat_ = u32_at(file, 60);
        const uint32_t difat_count = u32_at(file, 72);
        // Leaves out the header and counts a partial last sector: 5120 bytes in sectors of 512
        // give 9, and 5000 bytes give 9 too. A read past the real end is still caught by u32_at().
        sector_count_ = uint32_t(std::max<qint64>(0, (file.size() - 1) / sector_size_));

        // The places of the allocation-table sectors: 109 in the header, the rest in a chain. No
        // count can exceed the sectors the file holds, and no sector of the chain comes twice.
        if (fat_count > sector_count_ || difat_count > sector_count_)
            damaged("the allocation table is larger than the file");
        std::vector<uint32_t> fat_sectors;
        for (uint32_t i = 0; i < header_fat_entries && fat_sectors.size() < fat_count; ++i)
            fat_sectors.push_back(u32_at(file, 76 + 4 * qint64(i)));
        uint32_t difat = u32_at(file, 68);
        const auto per_sector = uint32_t(sector_size_ / 4);
        std::vector<bool> visited(sector_count_, false);
        for (uint32_t d = 0; d < difat_count && fat_sectors.size() < fat_count; ++d) {
            // offset() has to come before the look into visited: it rejects numbers outside the
            // file, among them end_of_chain, which would index past the vector.
            const qint64 at = offset(difat);
            if (visited[difat])
                damaged("the chain of the allocation table returns to a sector");
            visited[difat] = true;
            for (uint32_t i = 0; i + 1 < per_sector && fat_sectors.size() < fat_count; ++i)
                fat_sectors.push_back(u32_at(file, at + 4 * qint64(i)));
            // The last place of an extension sector is the link to the next one.
            difat = u32_at(file, at + 4 * qint64(per_sector - 1));
        }
        if (fat_sectors.size() < fat_count)
            damaged("allocation table incomplete");
        fat_.reserve(fat_sectors.size() * per_sector);
        // The order of the sectors matters: entry n of the joined table belongs to sector n of the
        // file.
        for (const uint32_t sector : fat_sectors) {
            const qint64 at = offset(sector);
            for (uint32_t i = 0; i < per_sector; ++i)
                fat_.push_back(u32_at(file, at + 4 * qint64(i)));
        }
    }

    QByteArray stream(const QString& name) const
    {
        const QByteArray directory = chain(first_directory_, fat_, sector_size_, file_, sector_base());
        QByteArray root_stream;
        // Goes through the entries in stored order, without following the tree links, and returns
        // the first stream whose name matches.
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const uint8_t type = uint8_t(directory[at + 66]);
            // Limited to the 64 bytes of the name field, so that a wrong length cannot take the
            // following fields for characters.
            const uint16_t name_bytes = std::min<uint16_t>(u16_at(directory, at + 64), 64);
            QString entry_name;
            // Stops before the terminating zero: a length of 10 gives four characters.
            for (qint64 i = 0; i + 2 < name_bytes; i += 2)
                entry_name += QChar(u16_at(directory, at + i));
            const uint32_t start = u32_at(directory, at + 116);
            const uint32_t size = u32_at(directory, at + 120);
            // The root entry's chain holds the mini stream, from which small streams are cut.
            // Entry 0 is visited first, so it is ready when a stream entry is reached.
            if (type == root_entry && at == 0)
                root_stream = chain(start, fat_, sector_size_, file_, sector_base());
            if (type != stream_entry || entry_name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QByteArray bytes;
            if (size < mini_cutoff_) {
                // The mini allocation table itself lies in ordinary sectors; its entries number
                // the 64-byte pieces of the mini stream, which has no header and so starts at 0.
                const QByteArray mini_fat_bytes = chain(first_mini_fat_, fat_, sector_size_, file_, sector_base());
                std::vector<uint32_t> mini_fat;
                for (qint64 i = 0; i + 4 <= mini_fat_bytes.size(); i += 4)
                    mini_fat.push_back(u32_at(mini_fat_bytes, i));
                bytes = chain(start, mini_fat, 64, root_stream, 0);
            } else {
                bytes = chain(start, fat_, sector_size_, file_, sector_base());
            }
            if (bytes.size() < qint64(size))
                damaged("a stream is shorter than its entry says");
            // Chains yield whole sectors: a stream of 100 bytes arrives as two mini sectors, 128
            // bytes, and is cut to 100.
            bytes.truncate(size);
            return bytes;
        }
        throw compound_file_error(QStringLiteral("the file holds no stream \"%1\"").arg(name).toStdString());
    }

private:
    // Sector n lies at (n + 1) sectors: the header takes the place of one.
    qint64 sector_base() const { return sector_size_; }

    // With 512-byte sectors, sector 2 lies at 512 + 2 * 512 = 1536.
    qint64 offset(uint32_t sector) const
    {
        if (sector >= sector_count_)
            damaged("a sector lies beyond the end of the file");
        return sector_base() + qint64(sector) * sector_size_;
    }

    // The sectors of a chain, in order, from a container whose first sector lies at base. A chain
    // holds each sector of the container once at most.
    static QByteArray chain(uint32_t start, const std::vector<uint32_t>& table, qint64 size,
                            const QByteArray& container, qint64 base)
    {
        QByteArray bytes;
        const qint64 container_sectors = std::max<qint64>(0, (container.size() - base) / size);
        // The smaller of the two sizes, so one comparison below guards both the table lookup and
        // the position in the container.
        std::vector<bool> visited(std::min<size_t>(table.size(), size_t(container_sectors)), false);
        // A start of end_of_chain gives an empty result, as for the root entry written above.
        // Because no sector may come twice, even a damaged table ends the loop.
        for (uint32_t sector = start; sector != end_of_chain; sector = table[sector]) {
            if (sector >= visited.size())
                damaged("a sector chain is broken");
            if (visited[sector])
                damaged("a sector chain returns to a sector");
            visited[sector] = true;
            const qint64 at = base + qint64(sector) * size;
            if (at + size > container.size())
                damaged("a sector lies beyond the end of the file");
            bytes.append(container.constData() + at, size);
        }
        return bytes;
    }

    const QByteArray& file_;
    qint64 sector_size_ = sector_size;
    uint32_t sector_count_ = 0;
    uint32_t first_directory_ = end_of_chain;
    uint32_t mini_cutoff_ = mini_stream_cutoff;
    uint32_t first_mini_fat_ = end_of_chain;
    // The sector that follows, by sector number, or one of the marks.
    std::vector<uint32_t> fat_;
};

}  // namespace compound_file_detail

QByteArray compound_file_stream(const QByteArray& file, const QString& stream_name)
{
    // The reader lives until the end of this statement, so its reference to the file stays valid
    // throughout.
    return compound_file_detail::compound_reader(file).stream(stream_name);
}
