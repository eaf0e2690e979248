#pragma once

// Flattening a stack: the top-down editable list of entries (marks, compound entries, layers)
// becomes the bottom-up sequence of flattened records that the computations work on. Superlattices
// are expanded, rough interfaces are attached to the layer below them, and each kind is taken,
// skipped or reported as the flattening in use wants it.

#include "layers/flattened_stack.h"

#include <span>

class generic_layer;

enum class flattening_kind {
    // The group-based computation: every kind it computes.
    current,
    // The older engines: incoherent and variable-thickness layers counted; measured kinds reported
    // and skipped; screen prints, scattering and anisotropic layers skipped; thick layers always
    // incoherent.
    older,
    // The older master list: as the older one, but measured kinds are skipped without a message
    // and thick layers keep their own coherence.
    master,
};

// Replaces stack.layers by the records of the entries given top-down: the last entry (the bottom
// halfspace) first, then the entries from the second-to-last up to the first. Counts the
// incoherent layers (coherent off) and the variable-thickness layers into the stack; the grouping
// of the current computation counts them anew. The messages of misplaced superlattice marks, of a
// halfspace inside a superlattice and (older kind) of measured kinds are shown only when report is
// on, in a message box while error pop-ups are on, else on the message board; the walk goes on
// after each. A superlattice repeats at least once whatever its count says.
void flatten_entries(std::span<generic_layer* const> top_down, flattening_kind kind, bool report,
                     flattened_stack& stack);

// Whether the current flattening of the entries gives one record for each layer entry, made from
// the entry's kind and coherence alone, with rough interfaces attached: no marks, included stacks,
// gradients or measured kinds, whose flattening reads more of the entries or reports. Such a
// flattening may be kept and reused while the entries, their kinds and coherence stay the same.
bool flattening_follows_entries(std::span<generic_layer* const> top_down);

// Whether records kept from such a flattening still have their entries' kinds and coherence.
bool records_follow_entries(std::span<const flattened_layer> records);

// The record of an entry with the entry's current values; no rough interface attached.
flattened_layer flattened_record(simple_layer& entry);

// The entries' values at the current point into their records: the dielectric function, the
// factors of the attached rough interfaces, and what may have changed since the flattening without
// changing the sequence (thickness, orders of multiple reflection, area fraction). The entries have
// been updated for the point.
void take_point_values(flattened_stack& stack);

// Every glass coating needs a halfspace beyond it and gas or vacuum on exactly one side: gas
// above leaves it as it is, gas below flips it. The first coating that fails is reported (in the
// user's language in a message box while error pop-ups are on, for languages 1 and 2; in English
// on the message board otherwise), switches configuration_still_ok off and gives false. Nothing is
// checked while configuration_still_ok is off.
bool check_glass_coatings(flattened_stack& stack);

// Turns the list upside down. A rough interface stays at its physical boundary: every record but
// the last takes the rough interface of its new upper neighbour; the last keeps its own.
void flip_layer_stack(flattened_stack& stack);
