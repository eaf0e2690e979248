#pragma once

// What both programs, the operator window and the engine on its own, set up before their first window
// and take down after their last: the foundation, the services and object kinds every layer registers
// from above, the colour tables and the cloud access dialog.

void start_program();
void stop_program();
