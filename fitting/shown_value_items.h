#pragma once

// Whether an item of the engine's plain lists (an optical function, a final number, a special
// computation) may be deleted while view elements may show it. The engine main window answers;
// a list without such an owner has no views to ask.

#include "foundation/user_dialogs.h"
#include "materials/engine_main_window_service.h"

class shown_value_items {
public:
    virtual ~shown_value_items() = default;
    // False, after the elements showing it have said so, while one shows the item (compared by
    // its address).
    virtual bool value_item_delete_ok(const void* item) = 0;
};

// The owner's answer; true for an owner that shows no views.
inline bool value_item_delete_ok(engine_main_window_service* owner, const void* item)
{
    auto* views = dynamic_cast<shown_value_items*>(owner);
    return !views || views->value_item_delete_ok(item);
}

// The same, and when it refuses the lists' own "Object could not be deleted - it is probably
// still in use by another object."
inline bool value_item_delete_ok_or_in_use(engine_main_window_service* owner, const void* item)
{
    if (value_item_delete_ok(owner, item))
        return true;
    show_message(QStringLiteral("Object could not be deleted - it is probably still in use by another object."));
    return false;
}
