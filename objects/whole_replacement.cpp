#include "objects/whole_replacement.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "objects/generic_keldo_object.h"
#include "objects/generic_list.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_file.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>

namespace {
namespace whole_replacement_unit {

constexpr qint64 generation_bytes = 4;
constexpr qint64 type_bytes = 31;
// The type name that the base sections of configurations and of plain objects (a layer stack) store.
const QString common_kind = QStringLiteral("Keldo object");
// A configuration goes on with the materials list, behind a reserved string from this generation on.
const QString configuration_follower = QStringLiteral("Dielectric function list");
constexpr long double reserved_string_above = 4.44L;

float generation_at_head(const QByteArray& head)
{
    float generation = 0.0f;
    std::memcpy(&generation, head.constData(), sizeof generation);
    return generation;
}

// What a stream of the common kind holds, told by what follows its base section: a configuration
// or a plain object; none when the stream ends before that can be told.
std::optional<QString> kind_behind_common_head(QIODevice& stream, float generation)
{
    const file_generation_scope written(generation);
    try {
        nv_generic_keldo_object base{QString()};
        base.generic_keldo_object::load_config(stream);
        if (generation_above(generation, reserved_string_above)) {
            QString reserved;
            load_string_from_stream(reserved, stream);
        }
        type_name follower;
        read_bytes(stream, follower.bytes.data(), type_bytes);
        return follower.text() == configuration_follower ? configuration_kind : common_kind;
    } catch (const stream_read_error&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return common_kind;
    }
}

// A stored type name is letters, digits, blanks and punctuation.
bool readable_kind(const QString& kind)
{
    return !kind.isEmpty() && std::all_of(kind.begin(), kind.end(), [](QChar c) { return c.isPrint(); });
}

generic_list* owning_list(const generic_keldo_object& object)
{
    if (auto* list = dynamic_cast<generic_list*>(object.forwarding_owner()))
        return list;
    if (const auto* older = dynamic_cast<const Tgeneric_keldo_object*>(&object))
        return dynamic_cast<generic_list*>(older->owner_object);
    return nullptr;
}

// The file the object names for reading, given back when a read over it fails: the older model's
// open dialog as a whole, the newer model's file name.
class load_file_memory {
public:
    explicit load_file_memory(generic_keldo_object& object) : object_(object)
    {
        if (auto* older = dynamic_cast<Tgeneric_keldo_object*>(&object))
            dialog_ = older->OpenDialog1;
        else if (auto* newer = dynamic_cast<nv_generic_keldo_object*>(&object))
            file_ = newer->configuration_filename;
    }
    void give_back() const
    {
        if (auto* older = dynamic_cast<Tgeneric_keldo_object*>(&object_))
            older->OpenDialog1 = dialog_;
        else if (auto* newer = dynamic_cast<nv_generic_keldo_object*>(&object_))
            newer->configuration_filename = file_;
    }

private:
    generic_keldo_object& object_;
    object_file_dialog dialog_;
    QString file_;
};

}  // namespace whole_replacement_unit
}  // namespace

QString object_file_kind_refusal(const generic_keldo_object& object, const QString& source)
{
    return object_file_kind_refusal(object, source, object.type_spec.text());
}

QString object_file_kind_refusal(const generic_keldo_object& object, const QString& source, const QString& own_kind)
{
    using namespace whole_replacement_unit;
    QFile file(local_path(source));
    // A file that cannot be opened is the reader's to report, after its second attempt.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = file.read(generation_bytes + type_bytes);
    if (head.isEmpty())
        return empty_file_message(source);
    if (object.reads_headless_file(head))
        return QString();
    if (head.size() < generation_bytes || !generation_ever_written(generation_at_head(head)))
        return not_a_file_of_kind_message(source, own_kind);
    std::optional<QString> kind = object.kind_at_stream_head(head.mid(generation_bytes));
    if (kind && *kind == common_kind && file.seek(generation_bytes))
        kind = kind_behind_common_head(file, generation_at_head(head));
    if (!kind || *kind == own_kind)
        return QString();
    if (!readable_kind(*kind))
        return not_a_file_of_kind_message(source, own_kind);
    return file_of_other_kind_message(source, *kind, own_kind);
}

std::optional<QString> kind_named_by_object_file(const QString& source)
{
    using namespace whole_replacement_unit;
    QFile file(local_path(source));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(generation_bytes + type_bytes);
    if (head.size() < generation_bytes + type_bytes || !generation_ever_written(generation_at_head(head)))
        return std::nullopt;
    type_name kind;
    std::memcpy(kind.bytes.data(), head.constData() + generation_bytes, type_bytes);
    if (kind.text() != common_kind || !file.seek(generation_bytes))
        return kind.text();
    return kind_behind_common_head(file, generation_at_head(head));
}

std::unique_ptr<generic_keldo_object> scratch_of_kind(const generic_keldo_object& object)
{
    generic_list* list = whole_replacement_unit::owning_list(object);
    return list ? list->make_item(object.type_spec.text()) : nullptr;
}

bool replace_object_from_file(generic_keldo_object& object, const QString& source, const QString& action)
{
    if (const QString refusal = object_file_kind_refusal(object, source); !refusal.isEmpty()) {
        show_message(refusal);
        return false;
    }
    const whole_replacement_unit::load_file_memory named_before(object);
    const auto read_over_object = [&] {
        object.take_load_file(source);
        if (object.load_configuration())
            return true;
        named_before.give_back();
        return false;
    };
    const auto replace = [&] {
        const std::unique_ptr<generic_keldo_object> scratch = scratch_of_kind(object);
        // An object of no list's kinds is read over itself once the holders agree; its reader puts
        // it back as it was when the file cannot be read.
        if (!scratch)
            return object.may_be_replaced(action) && read_over_object();
        const whole_replacement<generic_keldo_object> steps{
            .read =
                [&source](generic_keldo_object& scratch_object) {
                    scratch_object.take_load_file(source);
                    return scratch_object.load_configuration();
                },
            .holders_agree = [&] { return object.may_be_replaced(action); },
            .take = [&](generic_keldo_object&) { return read_over_object(); },
        };
        return steps.run(*scratch);
    };
    try {
        return replace();
    } catch (const std::exception& error) {
        // The readers turn faults of the file into messages; what still comes through is raised by
        // an object that cannot be stored for the snapshot taken before it is read, so nothing
        // has been read yet.
        named_before.give_back();
        show_message(QStringLiteral("Error: The file ") + source + QStringLiteral(" could not be read into ") +
                     object.name() + QStringLiteral(": ") + QString::fromStdString(error.what()));
        return false;
    }
}
