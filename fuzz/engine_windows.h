#pragma once

// Engine main windows for the engine targets, each built once and kept for the whole run: a window
// per input would spend the time on building windows.

class TKELDO_98_main;

// A window as the program starts it (FormCreate done), which inputs load configurations into.
TKELDO_98_main& fuzz_configuration_window();
// A window holding the demonstration configuration.
TKELDO_98_main& fuzz_demonstration_window();
