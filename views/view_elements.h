#pragma once

// Registers the element classes of this library with the element factory; the program calls it at
// start-up, tests where they create elements by type name. Installs the metafile drawing of the
// virtual tower's pictures as well.
void register_view_elements();
// Takes them away again.
void unregister_view_elements();
