#pragma once

// A layer stack as a record of the table "layer_stack" of the engine's SQL database: its
// description and search tags as entered, and as data the binary stack stream.

class Tlayer_controller;

// Whether the SQL material table holds the material of every entry; each missing name is
// reported. Measured kinds, superlattice marks and rough interfaces need none.
bool all_materials_in_sql_database(const Tlayer_controller& stack);

// Asks for the generation, the description and the tags and stores the stack as a new record in
// one statement; false (no record) when a material is missing, the stream fails or the database
// refuses.
bool export_stack_to_sql(Tlayer_controller& stack, bool with_halfspaces);
