#pragma once

// Analysis methods: one numbered set of the method files of every measuring head of the product
// ("zuna.mvd", "fit_parameters.fps", "first_position.fps", "other_position.fps" in the head's
// folder), stored in the folder tree "analysis_methods/<index>/<head>/" of the product or as a
// row of the table "<product>_analysis_method" of the mirror's database. That table is reached
// through a connection of the menu entry's own on a thread of its own: the window goes on (its tick
// and intake included) while the database answers, and the entry started again or a product switch
// meanwhile is refused with a message. A server that has not answered a step within the mirror's
// answer_wait_ms ends the entry with one message naming it; nothing is committed after. In that table the k-th measuring head of the line keeps its files in the
// binary columns "VN<k>_zuna", "VN<k>_fit_parameters", "VN<k>_first_position" and
// "VN<k>_other_position"; a head whose columns the table lacks is refused with a message.

#include <QString>
#include <QStringList>

#include <cstdint>

class coating_line;
class sql_mirror;

namespace analysis_methods {

// The method files in their order.
extern const char* const method_files[4];

QString head_folder(const QString& head);
QString method_folder(int32_t index);
QString sql_table();

// Copies the heads' method files into the method's folders; missing files are left out. Gives the
// number of files copied.
int32_t save_analytical_method_to_folder(const coating_line& line, int32_t index);
// Copies the method's files into the heads' folders; true when any file was copied.
bool load_analytical_method_from_folder(const coating_line& line, int32_t index);
// Stores the heads' method files as the row of the index (updated, or appended when there is
// none), in one transaction; asks for the description. false with a message on failure or when
// refused.
bool save_analytical_method_to_sql(const sql_mirror& mirror, const coating_line& line, int32_t index);
// Writes the files of the index's row into the heads' folders; true when any file was written.
bool load_analytical_method_from_sql(const sql_mirror& mirror, const coating_line& line, int32_t index);

// "New analysis method files have been loaded. Please re-start all Varnel applications!"
void show_restart_message();

}  // namespace analysis_methods
