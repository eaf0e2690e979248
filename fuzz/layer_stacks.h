#pragma once

// Layer stacks for the stack targets: entries of the kinds given top-down, every entry linked to
// the program's materials list.

#include "layers/layer_controller.h"

#include <QStringList>

#include <memory>

std::unique_ptr<Tlayer_controller> fuzz_stack_of(const QStringList& kinds);
