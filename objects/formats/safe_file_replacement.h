#pragma once

// Files of spectra written for others: the whole file is written under a temporary name in the
// destination's folder, and only a complete file takes the destination's name, in one step.

#include <QByteArray>
#include <QString>

// What a failed export shows besides the message-board line.
enum class failure_display { show_board, board_line_only };

// Writes the contents under a free temporary name in the destination's folder, checks every
// write and the close, waits 200 ms (handling the application's events) when the destination
// exists, and renames the file over the destination. When a step fails the temporary file is
// removed, the destination stays as it was, the line "Error - file not exported!" goes to the
// message board (which is shown unless board_line_only) and the result is false.
bool replace_file_safely(const QString& destination, const QByteArray& contents,
                         failure_display display = failure_display::show_board);
