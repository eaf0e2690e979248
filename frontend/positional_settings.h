#pragma once

// Helpers of the display settings files that are read by line position (each value on the line
// after its key line) and written by the display dialogs.

#include "foundation/plot/drawing_target.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Line i; empty beyond the end.
QString line_at(const QStringList& lines, int64_t i);
// Line i as a count: 0 for a line that is no integer, and for a negative one.
int32_t count_at(const QStringList& lines, int64_t i);
// What the lines from `first` on can hold of `wanted` items at `per_item` lines each (0 to wanted).
int32_t limited_count(int32_t wanted, int64_t size, int64_t first, int64_t per_item);
// A colour component line: 255 for a line that is no integer, limited to 0..255.
uint8_t settings_color_component(const QString& line);
// The key and value lines of a group's name and background colour ("Name group <n>", then
// "Background color group <n> R", G and B).
void append_group_lines(QStringList& lines, const QString& group_number, const QString& name, color_ref color);

// Writes the lines as the product's display settings file of that name, replacing it; a message
// names the file when it cannot be written.
void save_display_settings(const QString& file_name, const QStringList& lines);
