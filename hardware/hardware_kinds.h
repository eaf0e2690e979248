#pragma once

// Gives the device list the makers of the hardware kinds of this folder (their rows of the kind
// table) and the camera window the webcam spectrometer uses; called once at start-up.
void provide_hardware_kinds();
