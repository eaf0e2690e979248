#pragma once

// Which instruments the vendor layers talk to, one choice for the whole process. Without vendor
// hardware on this platform a layer either finds no device at all (none) or answers with the
// simulated spectrometers of spectrometer_simulator.h (simulator). The choice is read once from
// the environment variable TOVRA_INSTRUMENTS ("simulator"; anything else or unset: none); tests
// and the start-up code may set it, standing in for the environment.

enum class instrument_backend { none, simulator };

instrument_backend instrument_backend_choice();
void set_instrument_backend_choice(instrument_backend choice);
// True when the choice came from TOVRA_INSTRUMENTS or was set; false for the default (unset).
bool instrument_backend_chosen_explicitly();
// Forgets the choice, so that the next question reads the environment again (tests).
void reset_instrument_backend_choice();
