#pragma once

// An object's configuration stream written at a generation, and read back at one.

#include "foundation/object_generation.h"

#include <QBuffer>
#include <QByteArray>

template <class Object>
QByteArray stored_bytes(Object& object, float generation)
{
    program_generation_scope scope(generation);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

// The file generation is restored afterwards, also when the read raises.
template <class Object>
void load_from(Object& object, QByteArray bytes, float generation)
{
    const float saved = file_object_version;
    file_object_version = generation;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        object.load_config(buffer);
    } catch (...) {
        file_object_version = saved;
        throw;
    }
    file_object_version = saved;
}
