#pragma once

// Object files for the targets of objects, models and layer stacks: the input read as the object's
// file the way its window opens one, and the files the objects save for the seeds.

#include "fuzz/fuzz_target.h"
#include "objects/object_file.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>

class generic_keldo_object;

// Makes the bytes the object's file and loads it; true when the object took it.
bool load_object_from_bytes(generic_keldo_object& object, const uint8_t* data, size_t size);
// The file the object saves.
QByteArray saved_object_file(generic_keldo_object& object);
// The stream the object stores of itself.
QByteArray stream_of(generic_keldo_object& object);

// An object built once per process and set back before each input by reading back the stream it
// stored when built, unless its stream shows it unchanged: building its window for every input cost
// several times the reading of the input, and reading the stream from memory skips the file the
// input's own load goes through.
class reused_object {
public:
    explicit reused_object(std::unique_ptr<generic_keldo_object> object);
    // The object as it was built.
    generic_keldo_object& fresh();

private:
    std::unique_ptr<generic_keldo_object> object_;
    object_snapshot built_;
    QByteArray built_stream_;
};

// A sample object of each kind of a target, numbered from 0.
using object_of_kind = std::unique_ptr<generic_keldo_object> (*)(int32_t kind);
// The first byte picks one of `kinds` kinds; the rest is loaded as that object's file. An object of
// the older model, which is its own window, is made once per kind and set back before each input;
// the others are made for each input.
void load_object_of_kind(const uint8_t* data, size_t size, int32_t kinds, object_of_kind make);
// Makes the objects that load_object_of_kind keeps, before the first input.
void prepare_object_kinds(int32_t kinds, object_of_kind make);
// One seed per kind: the file its sample saves, behind the kind's byte.
void add_object_seeds(seed_files& seeds, int32_t kinds, object_of_kind make);
