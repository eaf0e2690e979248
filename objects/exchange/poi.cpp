/*
 * Stores exchange objects as files made of a generation number followed by the object's
 * configuration, and reads them back. Both directions pass through a memory buffer, so parsing and
 * serialising never work on the open file. The outcome is left in state: 0 for success, -1 for a
 * failed read, -2 for a failed write. The two functions at the end let loading code reject bad
 * counts and strings by throwing stream_read_error, which load_config turns into state -1.
 */
#include "objects/exchange/poi.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/temporary_file_writing.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>

float poi_generation = current_poi_generation;
// Set by each read before the version check, so it also holds the number of a file refused as too
// new.
float file_poi_generation = 0.0f;

namespace {
namespace poi_unit {

constexpr int32_t retry_delay_ms = 100;

}  // namespace poi_unit
}  // namespace

QString poi_type_string(int32_t type_number)
{
    // The position in the list is the type number, so the order is fixed: 0 gives "POI", 13 the
    // ring buffer.
    static const std::array<const char*, 14> texts = {
        "POI",
        "POI generic spectrum",
        "POI single spectrum",
        "POI RT spectra",
        "POI n and k data",
        "POI tanPsi cosDelta spectra",
        "POI substrate",
        "POI Mivrex request",
        "POI Mivrex result",
        "POI fit parameters",
        "POI fit parameter correction data",
        "POI TOVRA result",
        "POI TOVRA results",
        "POI spectrum ring buffer",
    };
    if (type_number < 0 || type_number >= int32_t(texts.size()))
        return QStringLiteral("Not defined");
    return QString::fromLatin1(texts[size_t(type_number)]);
}

QString poi_number_text(long double value)
{
    return float_to_text_general(value, 15);
}

void POI::load_config(QIODevice& stream)
{
    // Reading goes into a clone, so a stream that breaks off midway leaves this object's content
    // untouched and changes only state.
    std::unique_ptr<POI> copy = clone();
    try {
        copy->read_config(stream);
    } catch (const stream_read_error&) {
        state = -1;
        return;
    }
    take_content(std::move(*copy));
    // Set after the content is taken over, since the assignment could bring along the clone's
    // earlier state.
    state = 0;
}

void POI::read_config(QIODevice& stream)
{
    poi_type = read_int32(stream);
}

void POI::store_config(QIODevice& stream) const
{
    write_int32(stream, poi_type);
}

void POI::writetoreportwindow(report_window_service&) {}

QString POI::info() const
{
    return poi_type_string(poi_type);
}

std::unique_ptr<POI> POI::clone() const
{
    return std::unique_ptr<POI>(new POI(*this));
}

void POI::take_content(POI&& other)
{
    *this = std::move(other);
}

void POI::writetofile(const QString& file_name)
{
    const program_generation_scope generation(exchange_file_object_generation);
    state = 0;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_single(buffer, poi_generation);
    // The configuration is complete in memory before anything reaches the disk.
    store_config(buffer);
    const QString destination = local_path(file_name);
    // The temporary file lies in the destination's own folder, so the move stays within one volume
    // and readers do not meet a half-written file under the final name.
    const QString temporary = write_temporary_file(QFileInfo(destination).path(), bytes);
    if (temporary.isEmpty()) {
        state = -2;
    } else if (!move_file_replacing(temporary, destination)) {
        QFile::remove(temporary);
        state = -2;
    }
}

bool POI::read_exchange_file_once(const QString& local_copy, const QString& file_name)
{
    // QFile::copy does not overwrite, so a leftover copy must go first. If copying fails, the
    // original is read directly.
    QFile::remove(local_copy);
    QFile file(QFile::copy(file_name, local_copy) ? local_copy : file_name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        file_poi_generation = read_single(buffer);
    } catch (const stream_read_error&) {
        return false;
    }
    if (generation_above(file_poi_generation, poi_generation)) {
        show_message(QStringLiteral("Error: File version younger than current POI version!"));
        return false;
    }
    load_config(buffer);
    return state == 0;
}

void POI::readfromfile(const QString& file_name)
{
    const file_generation_scope generation(exchange_file_object_generation);
    const QString source = local_path(file_name);
    const QString local_copy = local_path(temporary_filename_in_user_folder());
    bool read = read_exchange_file_once(local_copy, source);
    // One more attempt after a pause covers a file that is briefly unavailable; it starts from a
    // fresh copy.
    if (!read) {
        Delay(poi_unit::retry_delay_ms);
        read = read_exchange_file_once(local_copy, source);
    }
    QFile::remove(local_copy);
    // Some failures return false without touching state, so it is set here for all of them.
    state = read ? 0 : -1;
}

void check_stream_count(const QIODevice& stream, int64_t count, int64_t bytes_each, int64_t maximum)
{
    // Dividing the remaining bytes avoids the overflow a product could cause. With 10 bytes left
    // and 4 per element, 10 / 4 = 2, so a count of 3 is refused. A bytes_each of 0 leaves only the
    // range check.
    if (count < 0 || count > maximum || (bytes_each > 0 && count > bytes_left(stream) / bytes_each))
        throw stream_read_error();
}

void load_checked_string(QString& text, QIODevice& stream)
{
    int32_t announced = 0;
    // Peeking leaves the position unchanged, so load_string_from_stream still finds the length in
    // front of the text.
    if (stream.peek(reinterpret_cast<char*>(&announced), 4) != 4)
        throw stream_read_error();
    announced = qFromLittleEndian(announced);
    load_string_from_stream(text, stream);
    // An empty result is valid only for an announced length of 0; with a positive length it means
    // that the text could not be read.
    if (announced < 0 || (announced > 0 && text.isEmpty()))
        throw stream_read_error();
}
