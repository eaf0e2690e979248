#pragma once

// The windows that a maker's library posts its messages to, from whatever thread it calls back on.
// The library is given an id instead of a window's address and hands it back with each message;
// the id is looked up in the table of live windows, so that a message for a window that is gone
// (its device deleted while the library still measures) is dropped. Ids are never used again.

#include <QObject>

#include <cstdint>

class QEvent;

// The window's id, the same for as long as it lives; 0 for none.
intptr_t library_window_id(QObject* window);
// Posts the event to the window of that id while it lives; otherwise the event is deleted. Any
// thread may call it.
void post_to_library_window(intptr_t id, QEvent* event);
