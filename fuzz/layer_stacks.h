#pragma once

// Layer stacks for the stack targets: entries of the kinds given top-down, every entry linked to
// the program's materials list.

#include "layers/layer_controller.h"

#include <QStringList>

#include <memory>

std::unique_ptr<Tlayer_controller> fuzz_stack_of(const QStringList& kinds);
// One stack for the whole run, emptied and given entries of the kinds before each input: making a
// stack builds its window, which took longer than reading most inputs. Its entries are linked to
// the materials given, or to the program's materials list.
Tlayer_controller& reused_fuzz_stack(const QStringList& kinds, layer_material_list* materials = nullptr);
