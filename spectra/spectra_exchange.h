#pragma once

// The automatic spectrum file names: folder, sample, spectrum name and sample position.

#include <QString>

// folder + "/" + sample + "___" + name + "___" + X + "___" + Y + "___" + Z + extension, with X, Y
// and Z the positions rounded to integers (halves to the even neighbour).
QString automatic_spectrum_file_name(const QString& folder, const QString& sample, const QString& name, float x,
                                     float y, float z, const QString& extension);
