#pragma once

// The coherent layers of a stack as two small text formats for coating machines and outside
// tools, both in deposition order (the layer on the substrate first). The deposition sequence
// (".dns") holds per layer a line with the material name and a line with the thickness in nm with
// two decimals; customer format 1 (read only) holds per line the thickness in nm directly followed
// by the material name.

#include <QString>

class Tlayer_controller;

// Writes the coherent simple layers between the halfspaces, bottom-up. A stack with measured data
// or with materials the database cannot supply is refused with its message and nothing is written;
// false then, and when the file cannot be written.
bool save_dns(Tlayer_controller& stack, const QString& filename);
// Adds a "Thin film" right below the top halfspace for every name and thickness line pair, so that
// the first pair ends up lowest. A name without a thickness line is left out with a message.
// false when the file cannot be read.
bool import_dns(Tlayer_controller& stack, const QString& the_file);
// Adds a "Thin film" for every line in the same way.
bool import_customer_format_1(Tlayer_controller& stack, const QString& the_file);
