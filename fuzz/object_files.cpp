#include "fuzz/object_files.h"

#include "fuzz/fuzz_environment.h"
#include "objects/generic_keldo_object.h"

#include <QBuffer>

#include <map>
#include <utility>

bool load_object_from_bytes(generic_keldo_object& object, const uint8_t* data, size_t size)
{
    object.take_load_file(fuzz_input_file(data, size, QStringLiteral("object.q98")));
    return object.load_configuration();
}

QByteArray saved_object_file(generic_keldo_object& object)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.q98"));
    object.take_save_file(path);
    object.save_configuration();
    return file_bytes(path);
}

QByteArray stream_of(generic_keldo_object& object)
{
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return stream;
}

reused_object::reused_object(std::unique_ptr<generic_keldo_object> object)
    : object_(std::move(object)), built_(*object_), built_stream_(stream_of(*object_))
{
}

generic_keldo_object& reused_object::fresh()
{
    // Most inputs are refused and leave the object as it was built; reading it back would cost more
    // than such an input.
    if (stream_of(*object_) != built_stream_)
        built_.restore();
    return *object_;
}

namespace {

// The kind's object kept for the run when it is its own window, else null: such an object is made
// once, the others for each input.
reused_object* window_of_kind(object_of_kind make, int32_t kind)
{
    // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
    static auto& windows = *new std::map<std::pair<object_of_kind, int32_t>, std::unique_ptr<reused_object>>;
    const std::pair key(make, kind);
    if (const auto found = windows.find(key); found != windows.end())
        return found->second.get();
    std::unique_ptr<generic_keldo_object> object = make(kind);
    std::unique_ptr<reused_object>& window = windows[key];
    if (dynamic_cast<Tgeneric_keldo_object*>(object.get()))
        window = std::make_unique<reused_object>(std::move(object));
    return window.get();
}

}  // namespace

void load_object_of_kind(const uint8_t* data, size_t size, int32_t kinds, object_of_kind make)
{
    const fuzz_choice input = pick_kind(data, size, kinds);
    if (reused_object* const window = window_of_kind(make, input.kind)) {
        load_object_from_bytes(window->fresh(), input.data, input.size);
        return;
    }
    load_object_from_bytes(*make(input.kind), input.data, input.size);
}

void prepare_object_kinds(int32_t kinds, object_of_kind make)
{
    for (int32_t kind = 0; kind < kinds; ++kind)
        window_of_kind(make, kind);
}

void add_object_seeds(seed_files& seeds, int32_t kinds, object_of_kind make)
{
    for (int32_t kind = 0; kind < kinds; ++kind)
        seeds.add(QStringLiteral("kind_%1.q98").arg(kind), QByteArray(1, char(kind)) + saved_object_file(*make(kind)));
}
