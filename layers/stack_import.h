#pragma once

// Stack files imported into a stack that holds entries are read into a scratch stack first
// (whole_replacement): a file that is refused or read in part changes nothing, and the entries an
// import replaces are asked through the stack's one removal path (entries_may_go) before they go.

#include <functional>

class Tlayer_controller;

// Where the entries read go.
enum class stack_import_place {
    // The file's stack, halfspaces included, replaces every entry.
    replacing_the_stack,
    // The file's entries between its halfspaces replace those between the stack's halfspaces.
    between_the_halfspaces,
    // The file's entries between its halfspaces go before the current row, which stays on its entry.
    before_the_current_row,
};

// Reads with read into an empty scratch stack of the same materials and stacks list (the reader
// gives it its two halfspaces), then, when read succeeded and the entries that go may go, puts the
// entries read in their place. True when the stack took them.
bool import_through_scratch(Tlayer_controller& stack, stack_import_place place,
                            const std::function<bool(Tlayer_controller& scratch)>& read);
