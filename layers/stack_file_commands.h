#pragma once

// The stack window's commands on stack files: saving and importing through the stack-file dialogs
// of the layer-stack folder, the coating import between the halfspaces, the deposition-sequence
// export and the reversal of part of the stack.

class Tlayer_controller;

// "Save layer stack definition": text without halfspaces, or binary; the deposition-sequence
// filter writes nothing here.
void save_layer_stack_definition(Tlayer_controller& stack);
// "Save As Text incl. HS".
void save_as_text_including_halfspaces(Tlayer_controller& stack);
// "Save layer stack definition, turning superlattices into thin films".
void save_turning_superlattices_into_thin_films(Tlayer_controller& stack);
// "Import layer stack definition": asks whether to clear the stack and whether to turn the file
// upside down, then loads the chosen file by its filter.
void import_layer_stack_definition(Tlayer_controller& stack);
// Loads a stack file before the current row without clearing, upside down when the user says so.
bool load_coating_between_existing_halfspaces(Tlayer_controller& stack);
// Keeps only the halfspaces and loads a coating between them.
bool import_coating_with_user_interaction(Tlayer_controller& stack);
// "Export DNS": the deposition sequence through the save dialog's deposition-sequence filter.
void export_dns(Tlayer_controller& stack);
// "Flip part of layer stack": asks for the top and the bottom entry (1-based).
void flip_part_of_layer_stack(Tlayer_controller& stack);
