#pragma once

// Engine main windows for the engine targets, each built once and kept for the whole run: a window
// per input would spend the time on building windows.

class TKELDO_98_main;

// A window as the program starts it (FormCreate done), which inputs load configurations into.
TKELDO_98_main& fuzz_configuration_window();
// A window holding the demonstration configuration.
TKELDO_98_main& fuzz_demonstration_window();

// Puts one of the two windows back as it was before the first input, once an input was read into
// it: the configuration it held then, and no history line or undo snapshot file of the input's
// loads. What an input leaves would otherwise be what the next one meets, so that an input's
// outcome would depend on the inputs before it, and each load's snapshot file and history line
// would grow the undo folder and make libFuzzer scan the heap for leaks after every input.
void set_window_back(TKELDO_98_main& window);
