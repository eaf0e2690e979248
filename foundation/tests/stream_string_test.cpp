#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>

namespace {

class generation_guard {
public:
    generation_guard() : program_(program_object_version), file_(file_object_version) {}
    ~generation_guard()
    {
        program_object_version = program_;
        file_object_version = file_;
    }

private:
    float program_;
    float file_;
};

QByteArray written_with(float generation, const QString& text)
{
    generation_guard guard;
    program_object_version = generation;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    save_string_to_stream(text, buffer);
    return buffer.data();
}

QString read_with(float generation, QByteArray bytes, qint64* position = nullptr)
{
    generation_guard guard;
    file_object_version = generation;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString text = "previous";
    load_string_from_stream(text, buffer);
    if (position)
        *position = buffer.pos();
    return text;
}

}  // namespace

TEST(ObjectGeneration, GatesCompareTheStoredSingleWithTheExactDecimal)
{
    struct row {
        float stored;
        long double threshold;
        bool at_least;
        bool above;
    };
    const row rows[] = {
        {3.18f, 3.18L, true, true},    // 3.1800000668 lies above 3.18
        {3.17f, 3.18L, false, false},
        {3.3f, 3.3L, false, false},    // 3.2999999523 lies below 3.3
        {5.24f, 5.24L, false, false},  // 5.2399997711 lies below 5.24
        {5.25f, 5.24L, true, true},
        {4.0f, 4.0L, true, false},     // exact in both
        {2.5f, 3.0L, false, false},
    };
    for (const row& r : rows) {
        EXPECT_EQ(generation_at_least(r.stored, r.threshold), r.at_least) << r.stored;
        EXPECT_EQ(generation_above(r.stored, r.threshold), r.above) << r.stored;
    }
}

TEST(ObjectGeneration, ScopeRestoresTheWrittenGeneration)
{
    const float before = program_object_version;
    {
        program_generation_scope scope(3.3f);
        EXPECT_EQ(program_object_version, 3.3f);
    }
    EXPECT_EQ(program_object_version, before);
    EXPECT_EQ(before, 5.24f);
}

TEST(StreamString, FormBIsByteCountAndUtf16)
{
    const QByteArray bytes = written_with(5.24f, "abc");
    EXPECT_EQ(bytes, QByteArray::fromHex("06000000610062006300"));
    EXPECT_EQ(written_with(5.24f, ""), QByteArray::fromHex("00000000"));
    EXPECT_EQ(read_with(5.24f, bytes), "abc");
}

TEST(StreamString, FormAIsCountAndBlocksOf256Bytes)
{
    const QByteArray bytes = written_with(3.17f, "abc");
    ASSERT_EQ(bytes.size(), 4 + 256);
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0300000003616263"));
    EXPECT_EQ(read_with(3.17f, bytes), "abc");

    const QByteArray empty = written_with(3.17f, "");
    EXPECT_EQ(empty.size(), 4 + 256);
    EXPECT_EQ(empty.left(5), QByteArray::fromHex("0000000000"));
}

TEST(StreamString, FormASizesAtBlockBoundaries)
{
    struct row {
        int characters;
        int size;
    };
    for (const row r : {row{254, 4 + 256}, row{255, 4 + 512}, row{256, 4 + 512}, row{510, 4 + 768}}) {
        QString text;
        for (int i = 0; i < r.characters; ++i)
            text += QChar('a' + i % 26);
        const QByteArray bytes = written_with(3.0f, text);
        EXPECT_EQ(bytes.size(), r.size) << r.characters;
        EXPECT_EQ(read_with(3.0f, bytes), text) << r.characters;
    }
    // The second block of a 255-character text is empty; its filler repeats the first block.
    const QByteArray bytes = written_with(3.0f, QString(255, 'x'));
    EXPECT_EQ(uint8_t(bytes.at(4)), 255);
    EXPECT_EQ(uint8_t(bytes.at(4 + 256)), 0);
    EXPECT_EQ(bytes.at(4 + 256 + 1), 'x');
}

TEST(StreamString, AGenerationStoredAs318ReadsFormB)
{
    EXPECT_EQ(written_with(3.18f, "abc"), QByteArray::fromHex("06000000610062006300"));
    EXPECT_EQ(read_with(3.18f, QByteArray::fromHex("06000000610062006300")), "abc");
}

TEST(StreamString, ShortFormBStreamsGiveEmptyTexts)
{
    qint64 position = -1;
    EXPECT_EQ(read_with(5.24f, QByteArray::fromHex("060000"), &position), "");
    EXPECT_EQ(position, 0);

    QByteArray announced_100 = QByteArray::fromHex("64000000") + QByteArray(50, 'x');
    EXPECT_EQ(read_with(5.24f, announced_100, &position), "");
    EXPECT_EQ(position, 4);

    EXPECT_EQ(read_with(5.24f, QByteArray::fromHex("f6ffffff6100"), &position), "");
    EXPECT_EQ(position, 4);
}

TEST(StreamString, ShortFormAStreamKeepsWhatWasRead)
{
    QByteArray bytes = written_with(3.0f, "abcdef");
    bytes.truncate(4 + 4);  // the count byte and three characters
    EXPECT_EQ(read_with(3.0f, bytes), "abc");
    EXPECT_EQ(read_with(3.0f, QByteArray::fromHex("ffffffff")), "");
}

TEST(StreamString, CharactersOutsideTheSingleByteSetSurviveOnlyFormB)
{
    const QString text = QString::fromUtf8("Ω ä € \xF0\x9F\x98\x80");
    EXPECT_EQ(read_with(5.24f, written_with(5.24f, text)), text);
    EXPECT_EQ(read_with(3.0f, written_with(3.0f, text)), QString::fromUtf8("? ä € ?"));
}

TEST(ByteStream, FieldsAreLittleEndianAndShortReadsRaise)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    write_int32(buffer, -2);
    write_uint16(buffer, 0x1234);
    write_single(buffer, 1.5f);
    write_double(buffer, -0.25);
    write_extended(buffer, 1.0L);
    write_bool(buffer, true);
    EXPECT_EQ(buffer.data().toHex(), "feffffff3412"
                                     "0000c03f"
                                     "000000000000d0bf"
                                     "0000000000000080ff3f"
                                     "01");
    buffer.seek(0);
    EXPECT_EQ(read_int32(buffer), -2);
    EXPECT_EQ(read_uint16(buffer), 0x1234);
    EXPECT_EQ(read_single(buffer), 1.5f);
    EXPECT_EQ(read_double(buffer), -0.25);
    EXPECT_EQ(read_extended(buffer), 1.0L);
    EXPECT_TRUE(read_bool(buffer));
    EXPECT_THROW(read_uint8(buffer), stream_read_error);

    QByteArray three = QByteArray::fromHex("010203");
    QBuffer short_buffer(&three);
    short_buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(read_int32(short_buffer), stream_read_error);
}

TEST(ByteStream, ExtendedKeepsEveryBitOfTheValue)
{
    const long double values[] = {3.18L, -1e4000L, std::numeric_limits<long double>::denorm_min(),
                                  std::numeric_limits<long double>::infinity()};
    for (long double v : values) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        write_extended(buffer, v);
        EXPECT_EQ(buffer.size(), 10);
        buffer.seek(0);
        EXPECT_EQ(read_extended(buffer), v);
    }
}

TEST(ByteStream, WritingToAReadOnlyStreamRaises)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(write_int32(buffer, 1), stream_write_error);
}
