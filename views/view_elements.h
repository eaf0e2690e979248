#pragma once

// Registers the element classes of this library with the element factory; the program calls it at
// start-up, tests where they create elements by type name.
void register_view_elements();
// Takes them away again.
void unregister_view_elements();
