#include "fuzz/object_files.h"

#include "fuzz/fuzz_environment.h"
#include "objects/generic_keldo_object.h"

bool load_object_from_bytes(generic_keldo_object& object, const uint8_t* data, size_t size)
{
    object.take_load_file(fuzz_input_file(data, size, QStringLiteral("object.q98")));
    return object.load_configuration();
}

QByteArray saved_object_seed(generic_keldo_object& object, int32_t kind)
{
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.q98"));
    object.take_save_file(path);
    object.save_configuration();
    return QByteArray(1, char(kind)) + file_bytes(path);
}
