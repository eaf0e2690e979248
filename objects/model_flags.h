#pragma once

// Process-wide flags of the model, read by recomputation, plotting and drawing everywhere.
// loading_configuration: an engine configuration is being loaded; recompute, plot and paint nothing.
// configuration_still_ok: cleared by any step of a recomputation pass that finds the model
//   inconsistent; the further steps of the pass then do nothing.
// display_blocked: plot updates and view drawing do nothing.
extern bool loading_configuration;
extern bool configuration_still_ok;
extern bool display_blocked;

// Gives the three flags their start value, false.
void reset_model_flags();
