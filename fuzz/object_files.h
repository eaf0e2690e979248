#pragma once

// Object files for the targets of objects, models and layer stacks: the input read as the object's
// file the way its window opens one, and the files the objects save for the seeds.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class generic_keldo_object;

// Makes the bytes the object's file and loads it; true when the object took it.
bool load_object_from_bytes(generic_keldo_object& object, const uint8_t* data, size_t size);

// The file the object saves, with the kind byte of its target in front.
QByteArray saved_object_seed(generic_keldo_object& object, int32_t kind);
