#pragma once

// The demonstration's acquisition device, so that the demonstration measures with one click on
// "Acquire new spectra": a "Virtual array spectrometer" over the spectra's range (300 to 2500 nm in
// 221 points) whose sample is the measured data of "R" (the model with the thicker film), its dark
// and background spectra recorded, its recording 1 assigned to "R".

#include <QByteArray>

class Tkeldo_main_window;

// Adds the device to a window holding the demonstration model (build_demo_configuration).
void add_demo_device(Tkeldo_main_window& window);
// The bytes of "start.kq2": the demonstration model and its device, written in demo_generation by
// a window of its own.
QByteArray demo_configuration_bytes();
