/*
 * Keeps a named block of bytes in memory and stores it as name, byte count and bytes. The memory
 * stream is open for reading and writing from construction on, and load_config restores that state
 * after replacing the content. Column 1, the name, is the only one shown or edited.
 */
#include "fitting/fp_set_in_pool.h"

#include "foundation/byte_stream.h"
#include "foundation/stream_string.h"

namespace {
namespace fp_set_in_pool_unit {

constexpr int name_capacity = 30;

}  // namespace fp_set_in_pool_unit
}  // namespace

fp_set_in_pool::fp_set_in_pool()
{
    my_memory_stream.open(QIODevice::ReadWrite);
}

void fp_set_in_pool::store_config(QIODevice& stream)
{
    save_short_string(name, stream, fp_set_in_pool_unit::name_capacity);
    const QByteArray& bytes = my_memory_stream.data();
    write_int32(stream, int32_t(bytes.size()));
    write_bytes(stream, bytes.constData(), bytes.size());
}

void fp_set_in_pool::load_config(QIODevice& stream)
{
    name = load_short_string(stream, fp_set_in_pool_unit::name_capacity);
    const int32_t count = read_int32(stream);
    // The count comes from the stream, so it is checked before any memory is reserved. A negative
    // count, or one beyond the bytes left, ends in stream_read_error with the old content still in
    // place.
    if (count < 0 || count > bytes_left(stream))
        throw stream_read_error();
    QByteArray bytes(count, '\0');
    read_bytes(stream, bytes.data(), count);
    // QBuffer ignores setData while it is open, so it has to be closed first. Opening it again
    // puts the position at the start of the new bytes.
    my_memory_stream.close();
    my_memory_stream.setData(bytes);
    my_memory_stream.open(QIODevice::ReadWrite);
}

QString fp_set_in_pool::string_out(int32_t column) const
{
    return column == 1 ? name : QString();
}

bool fp_set_in_pool::accept_value(int32_t column, const QString& text)
{
    if (column != 1)
        return false;
    name = text.left(fp_set_in_pool_unit::name_capacity);
    return true;
}
