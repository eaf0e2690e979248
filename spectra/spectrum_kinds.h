#pragma once

// The spectrum kinds the spectra list creates, by the exact type text the user chooses or a
// stream stores: one row per kind, with every text that names it.

#include "objects/generic_list.h"

#include <QStringList>

#include <vector>

std::vector<list_item_kind> spectrum_kinds();
// The entries of the list window's type selection, empty lines included.
QStringList spectrum_type_selection();
