#pragma once

// Where each instrument layer gets its instruments from: a maker's library file, the simulator, or
// nothing (no device). The user names them in "instrument_libraries.ini" in the application folder,
// one `layer=value` line per layer set (the first line of a layer counts): a library file,
// "simulator" or "none". A layer without a line, or with nothing after the '=', follows the
// process's choice (instrument_backend.h). The file is read once per process, so a change applies
// from the next start.

#include <QString>
#include <QStringList>

#include <map>

enum class instrument_source_kind { none, simulator, library };

struct instrument_source {
    instrument_source_kind kind = instrument_source_kind::none;
    // The library file, for kind library.
    QString file;
};

// Where a layer's source comes from: its line in the file, the process's choice, or the default.
enum class instrument_source_origin { settings_file, environment, default_choice };

// The layers that can be given a source, in the order the settings list them.
const QStringList& instrument_layers();

QString instrument_libraries_file();
// The values the file holds, by layer, without the empty ones; an unreadable or missing file holds
// none.
std::map<QString, QString> read_instrument_libraries();
// Sets the given layers' lines, key by key (key_value_lines.h): an empty value removes the layer's
// line, and every other line of the file (comments, other keys) stays as it stands. false when the
// file could not be read or written.
bool write_instrument_libraries(const std::map<QString, QString>& values);

// The source a layer gets from the value of its line: "none" and "simulator" (any case) are
// themselves, anything else is a library file; empty (no line) is the process's choice.
instrument_source instrument_source_from_value(const QString& value);
instrument_source_origin instrument_source_origin_of_value(const QString& value);
instrument_source instrument_source_of(const QString& layer);
// Forgets what was read, so that the next question reads the file again (tests).
void reset_instrument_sources();
