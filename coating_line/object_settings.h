#pragma once

// The key-line settings files of the coating-line objects: geometry and colour lines, the number
// form of parameter values, and writing a file into a folder that may not exist yet.

#include "coating_line/base_object.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The colour from the keys prefix + "_R", "_G", "_B" (each default_value when missing), each
// component kept within 0..255.
color_ref colour_from_settings(const QString& prefix, const QStringList& lines, int32_t default_value);
// "BKcolor_R" ... "Edgecolor_B" with the components of the object's colours.
void write_colours_to_strings(const base_object& object, QStringList& lines);
// "Left", "Top", "Height", "Width" read (missing: the defaults given) and written.
void read_geometry_from_strings(base_object& object, const QStringList& lines, float left, float top, float height,
                                float width);
void write_geometry_to_strings(const base_object& object, QStringList& lines);
// A parameter value as the settings files hold it: fixed-point with the decimals, right-aligned in
// 10 characters ("-0.0" written as "0.0").
QString parameter_number_text(float value, int32_t decimals);
// Saves the lines, creating the file's folder when it is missing; a failure is reported
// "File <path> could not be written!" and answered false.
bool save_settings_file(const QStringList& lines, const QString& path);
