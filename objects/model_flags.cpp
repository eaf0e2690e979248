/*
 * Defines the storage of the model's process-wide flags and can set all of them back to their
 * initial false.
 */
#include "objects/model_flags.h"

bool loading_configuration = false;
bool configuration_still_ok = false;
bool display_blocked = false;
bool study_running = false;
bool study_stop_requested = false;

void reset_model_flags()
{
    loading_configuration = false;
    configuration_still_ok = false;
    display_blocked = false;
    study_running = false;
    study_stop_requested = false;
}
