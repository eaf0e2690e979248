#pragma once
// The files of outside measuring systems as the engine main window reads and writes them: Optoplex
// csv result files split into single x-y files, Woollam ".dat" positions, the positions of Von
// Ardenne ex-situ and in-situ files, the Von Ardenne ex-situ file written from simulated spectra,
// and the JSON exchange file of fit-parameter values. Lines are the lines of a text file; items are
// 1-based and trimmed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace outside_files {

// ---- Optoplex csv result files ----

// pane + "___" + channel + "___" + x + "___" + y + "___0.xy", x and y rounded to whole numbers
// (ties to even); empty when x or y is no number or rounds beyond the 32-bit range.
QString optoplex_single_file_name(const QString& pane, const QString& channel, float x, float y);

// Writes every spectrum line of the file (all panes, or only the one of pane_id) as a single x-y
// file ("wavelength,value" lines) into folder; a file without its "Result Channel" or "Plate Id"
// line gives nothing. The number of files written.
int32_t extract_optoplex_csv_lines(const QStringList& lines, const QString& folder, std::optional<int32_t> pane_id);

// The same for every "*.csv" file of every subfolder of root.
int32_t extract_optoplex_csv_folders(const QString& root, const QString& folder, std::optional<int32_t> pane_id);

// Splits a single Optoplex csv file (lines read from a file in file_folder) into x-y files
// ("wavelength;value") in the folder file_folder + pane id, which it creates. False, with nothing
// written, without the "stamp" line or with a pane id that is no plain folder name. Names from the
// file that would reach outside the folder (a folder separator in them) are skipped, in both
// extractions.
bool extract_single_optoplex_csv_lines(const QStringList& lines, const QString& file_folder, QString& pane_id,
                                       QString& folder);

// ---- Woollam ".dat" files ----

// The positions of the ellipsometry lines ("E"), fields 8 and 9 joined by a blank, each once, in the
// order of their first occurrence.
QStringList woollam_positions(const QStringList& lines);
// The ellipsometry lines of that position.
QStringList woollam_ellipsometry_lines(const QStringList& lines, const QString& position);

// ---- Position-resolved files ----

// From the first "Plate", or from the beginning when there is none, up to the first "." after
// that; empty when there is no ".".
QString plate_number(const QString& file_name);

// The positions a Von Ardenne file offers.
struct von_ardenne_positions {
    int32_t first_column = 0;
    // One entry per position column: its text, or "---" for a position the glass detection rejects.
    QStringList texts;
    // The messages of a missing structure, in order; empty when the positions were found.
    QStringList errors;
};
// Ex-situ files: the position line begins with "Measurement position", a position needs its
// transmittance Y below yt_maximum and its coating reflectance Y above yr_minimum. In-situ files:
// the position line begins with "Sub-ID", and only the transmittance Y counts.
von_ardenne_positions find_von_ardenne_positions(const QStringList& lines, bool insitu, float yt_maximum,
                                                 float yr_minimum);

// The positions after the "stamp" line of an Optoplex NGQ or IIC file: item 4 of each following line
// while it is an integer.
QStringList optoplex_exsitu_positions(const QStringList& lines);

// The header lines of a Von Ardenne ex-situ file written by the engine.
QStringList von_ardenne_exsitu_header();
// One spectrum block: the name, "Wave length [nm]", 380 to 980 nm in steps of 5 nm with the value at
// the wavenumber 10000000 / wavelength (4 decimals), and an empty line.
QStringList von_ardenne_exsitu_block(const QString& name, const std::function<float(float wavenumber)>& value);

// ---- JSON exchange of fit-parameter values ----

// One member per parameter, in order; the value a JSON string holding the number.
QByteArray fit_parameters_to_json(const std::vector<std::pair<QString, float>>& parameters);
// The members of a JSON object whose value (a string or a number) reads as a number; nullopt when
// the text is no JSON object.
std::optional<std::vector<std::pair<QString, double>>> fit_parameters_from_json(const QByteArray& json);

}  // namespace outside_files
