#pragma once

// The files of the complex spectrum fields, apart from the field itself: the column format of the
// text exports, the lines of every text format written, the SPC file, the NanoCalc table, the
// splitting of the lines of the tables read, and the resampling of scattered points onto the
// equidistant grid. The field (generic_complex_field.h) reads and writes its files through these.

#include "foundation/spectral_unit.h"
#include "objects/fields/equidistant_grid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

// ---- Writing ----

// Width and decimals of a column of the text exports.
struct complex_column_format {
    int32_t size = 10;
    int32_t decimals = 5;
};

// The value with the decimals, right-aligned in at least size characters; negative decimals give
// the 23-character exponent form (" 4.00000000000000E+0002").
QString complex_column_text(float value, complex_column_format format);

// The grid and the values of a field as the writers read them; both spans hold at least
// grid.no_points values.
struct complex_field_values {
    equidistant_grid grid;
    std::span<const float> real;
    std::span<const float> imag;
};

// The standard format with an x value in every line: "0.0", "0.0", the number of points and 2,
// the comment (line breaks in it become blanks), then per point x in the exponent form and the two
// parts in their formats, each number followed by a blank.
QStringList complex_standard_lines(const complex_field_values& values, const QString& comment,
                                   complex_column_format real, complex_column_format imag);

// What the three columns of a table hold besides x.
enum class complex_table_columns {
    // The real and the imaginary part.
    parts,
    // n and k of n + ik = c_sqrt(real part + i imaginary part).
    n_and_k,
};

// Per point x, then the two columns, each in its format and followed by a blank; no header.
QStringList complex_table_lines(const complex_field_values& values, complex_column_format x,
                                complex_column_format real, complex_column_format imag,
                                complex_table_columns columns);

// The table with the header "<unit> eps_real  eps_imag": x and the real part 12 characters wide,
// the imaginary part imag_size wide, with the decimals given (negative: exponent form).
QStringList complex_header_table_lines(const complex_field_values& values, spec_unit_type unit, int32_t nd_x,
                                       int32_t nd_re, int32_t nd_im, int32_t imag_size);

// The DDSCAT file: the name, the column assignment "1 0 0 2 3", then the table with header.
QStringList complex_ddscat_lines(const QString& name, const complex_field_values& values, spec_unit_type unit,
                                 int32_t nd_x, int32_t nd_re, int32_t nd_im, int32_t imag_size);

// The NanoCalc table covers every whole wavelength from 150 to 1100 nm.
inline constexpr int32_t nanocalc_first_wavelength = 150;
inline constexpr int32_t nanocalc_last_wavelength = 1100;
inline constexpr int32_t nanocalc_wavelengths = nanocalc_last_wavelength - nanocalc_first_wavelength + 1;

// The NanoCalc file: the name with blanks as "_", the line for 633 nm, the covered range "a,b",
// "Table", and a line "w,n,k" per wavelength. real and imag hold the field's values at the
// wavenumbers 1E7 / w of the wavelengths from 150 nm on (nanocalc_wavelengths each); n and k are
// their c_sqrt. The range holds the smallest and the largest wavelength whose wavenumber lies
// within [wavenumber_low, wavenumber_high]; 1101 and 149 when none does.
QStringList nanocalc_lines(const QString& name, float wavenumber_low, float wavenumber_high,
                           std::span<const float> real, std::span<const float> imag);

// The text of the lines as a file: code page 1252, CR LF after every line.
QByteArray complex_text_file(const QStringList& lines);

// The SPC file (version "K", exponent 16) of the values on the grid from min to max: a 512-byte
// header, a 32-byte subfile header, and per value the int32 nearest to value x 65536 (ties to
// even). False, with file untouched, when a value does not fit the int32 range (magnitude 32768
// and more) or is not a number.
bool complex_spc_file(float min, float max, std::span<const float> values, QByteArray& file);
inline constexpr int32_t complex_spc_header_size = 544;

// ---- Reading ----

// Why a line of a table was left out.
enum class table_line_fault { none, no_x_separator, no_real_separator, not_a_number };

struct complex_table_line {
    float x = 0;
    float re = 0;
    float im = 0;
    table_line_fault fault = table_line_fault::none;
    // The piece that did not convert.
    QString bad_piece;
};

// Where the imaginary part of a table line ends.
enum class imaginary_piece {
    // At the line end: a further value makes it unreadable (the tables).
    rest_of_line,
    // At a further separator when there is one (customer format 1).
    up_to_separator,
};

// Reads x, real and imaginary part from a line. The line is trimmed and cut at its first ","
// (without one at its first tab, without one at its first blank); the piece before is x, taken
// as it stands; the rest is trimmed and cut the same way into the real part and the rest, which,
// trimmed, is the imaginary part.
complex_table_line read_complex_table_line(const QString& line, imaginary_piece imag);
// "No separator between the x- and the real value has been identified!", "No separator between
// real and imaginary value has been identified!" or "Error converting the string <piece> to a
// floating point number!"; empty for a line without fault.
QString table_line_fault_message(const complex_table_line& line);

// The x position of the value v of customer format 1: 1E3 / v x 2 pi.
float customer_format_1_x(float v);

// ---- Resampling onto the grid ----

struct complex_point {
    float x = 0;
    float re = 0;
    float im = 0;
};

// The most points the finest interval may give.
inline constexpr int32_t complex_resampling_limit = 10000;

// Reverses the points when the first x lies above the last, then sorts them by x in exchange
// passes; points of equal x keep their order.
void order_complex_points(std::vector<complex_point>& points);
// For ordered points: the span of x divided by the smallest step between neighbours, truncated,
// plus 1, at most complex_resampling_limit; 0 when the smallest step is not positive (or fewer
// than two points).
int32_t finest_interval_count(const std::vector<complex_point>& ordered);
// The values of the ordered points on the grid of real.size() points from grid_min to grid_max
// (imag of the same size): point 0 takes the first point's values, every further grid point is
// interpolated between the points around it, found by an index that only moves forward; between
// points of equal x the left one's values are taken. Nothing is written for fewer than two points.
void resample_complex_points(const std::vector<complex_point>& ordered, float grid_min, float grid_max,
                             std::span<float> real, std::span<float> imag);
