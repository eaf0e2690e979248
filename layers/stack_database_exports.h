#pragma once

// The exports of stack parts into the database folders: the entry of the current row as a pane,
// foil or screen print (a ".ls" file of that one entry), the whole stack as a coating (a ".lsb"
// file with its pointer and an optional emissivity file ".emi"), and the stack as an optical
// material table of the outside ray tracer Ocean (".ocxml").

#include <QString>
#include <QStringList>

class Tlayer_controller;

// Each asks for the description and the folder; false when nothing was written.
bool export_layer_as_pane(Tlayer_controller& stack);
bool export_layer_as_foil(Tlayer_controller& stack);
bool export_layer_as_screenprint(Tlayer_controller& stack);
bool export_layer_as_coating(Tlayer_controller& stack);

// The lines of the Ocean file of the stack: R and T for s and p, from the front and from the back,
// at 0, 5, .. 90 degrees and 380, 385, .. 780 nm.
QStringList ocean_xml_lines(Tlayer_controller& stack, const QString& material_name);
// "Ocean export": asks for the file and the material name and writes the file in UTF-8.
bool ocean_export(Tlayer_controller& stack);
