#pragma once

// The info line of a stack entry (its kind name, its material by name and its few numbers, tab
// separated) and the text stack file ".ls" made of such lines: line 1 the number of entry lines,
// then one line per entry, top entry first. A file whose first line is "Binary" points to the
// binary file of the same name with the extension ".lsb". Besides the files: the rule that a
// stack begins and ends with a halfspace, and the reversal of part of a stack.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class Tlayer_controller;
class generic_layer;

// Whether the entry is a measured coating or of a kind derived from it (plate, glass coating).
bool is_measured_entry(const generic_layer* entry);

// The material name written for the entry: its material's name for the layer kinds that have
// one, "OK!" for the measured kinds, empty for superlattice marks and rough interfaces. Any other
// kind is reported and gives "__DF_NOT_FOUND".
QString name_of_df(generic_layer* entry);

// The entry's info line; null is reported and gives an empty line.
QString write_infoline(generic_layer* entry);

// Creates the entry of the line before the stack's current row and moves the row behind it. False
// (with a message unless silent) for an empty line, an unknown kind or a material not found; an
// entry already created then stays with the vacuum material. A field that must be a plain integer
// or decimal number and is not raises conversion_error.
bool read_infoline(Tlayer_controller& stack, const QString& line, bool silent, float external_thermal_conductivity);

// Loads a text stack file (or the binary file a pointer names) into the stack: with clear in
// place of every entry, otherwise before the current row; inverse turns the inserted entries
// upside down. False when a line failed or the file could not be read.
bool import_text_as_stack(Tlayer_controller& stack, const QString& file_name, bool inverse, bool clear, bool silent,
                          float external_thermal_conductivity);

// The entries of the stack, top-down.
std::vector<generic_layer*> stack_entries(const Tlayer_controller& stack);

// The material names the entries need from a material database: both materials of an anisotropic
// layer, the name_of_df of other entries. Measured kinds, superlattice marks and rough interfaces
// need none; included stacks none with included_stacks_pass.
QStringList needed_material_names(const std::vector<generic_layer*>& entries, bool included_stacks_pass);

// Whether the folder database holds the material of every entry of the list; each missing name is
// reported, then the mismatch. Measured kinds, superlattice marks and rough interfaces need none;
// included stacks pass only with included_stacks_pass.
bool materials_in_folder_database(const Tlayer_controller& stack, const std::vector<generic_layer*>& entries,
                                  bool included_stacks_pass);

// Writes the entries as a text stack file, with or without the first and the last (the
// halfspaces). An entry with measured data refuses the file; with check_materials so does a
// material the folder database lacks. False when nothing was written.
bool export_layer_list_as_text(const Tlayer_controller& stack, const std::vector<generic_layer*>& entries,
                               const QString& file_name, bool with_halfspaces, bool check_materials);
bool export_stack_as_text(Tlayer_controller& stack, const QString& file_name, bool with_halfspaces);
// The flattened stack, top-down: superlattices become their repeated layers.
bool export_simple_layer_list_as_text(Tlayer_controller& stack, const QString& file_name, bool with_halfspaces,
                                      bool check_materials);

// Gives the stack a "Halfspace" of the vacuum material at the top and at the bottom where it lacks one.
void check_for_halfspaces(Tlayer_controller& stack);

// Reverses the entries top .. bottom (0-based, inclusive), keeping every superlattice's begin mark
// before its end mark. Nothing happens for a part that holds one halfspace without the other or
// cuts a superlattice.
void flip_layerstack(Tlayer_controller& stack, int32_t top, int32_t bottom);

// The program folder followed by "/layerstacks/".
QString filepath_layerstacks();
