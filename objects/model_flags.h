#pragma once

// Process-wide flags of the model, read by recomputation, plotting and drawing everywhere.
// loading_configuration: an engine configuration is being loaded; recompute, plot and paint nothing.
// configuration_still_ok: cleared by any step of a recomputation pass that finds the model
//   inconsistent; the further steps of the pass then do nothing.
// display_blocked: plot updates and view drawing do nothing.
// study_running: a parameter study varies the model and yields to the event loop meanwhile; a
//   second study and edits of the model are refused until it ends.
// study_stop_requested: the running study is asked to end at its next progress point.
extern bool loading_configuration;
extern bool configuration_still_ok;
extern bool display_blocked;
extern bool study_running;
extern bool study_stop_requested;

// Gives the flags their start value, false.
void reset_model_flags();
