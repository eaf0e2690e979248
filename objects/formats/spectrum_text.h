#pragma once

// Numbers in the text files of spectra: the forms the text writers give them, the reading of
// numbers from a text file the way the standard and Hitachi readers do it, and the conversion of
// the pieces into which the line-based readers cut their lines. The decimal point is always ".",
// whatever the regional settings say.

#include <QByteArray>
#include <QString>

#include <cstdint>

// ---- Numbers as text ----

// The value with decimals decimals, preceded by blanks up to width characters (a longer text is
// not cut); a negative decimals gives the exponent form of single_to_string.
QString fixed_number_text(float value, int32_t width, int32_t decimals);
// 23 characters: a blank (or "-"), one digit, ".", 14 digits, "E", the exponent's sign and four
// digits; 400 gives " 4.00000000000000E+0002".
QString long_exponent_text(float value);

// A piece of a line as a number: leading blanks, then an optional sign, digits with an optional
// "." and an optional exponent must fill the rest (a trailing blank is an error). The piece is cut
// to 255 characters first.
bool number_from_piece(const QString& piece, float& value);

// ---- Reading numbers from a text file ----

// A text file read number by number and line by line. Before a number, blanks, tabs and line ends
// are skipped; the number ends at the next blank, tab or line end and must follow the number
// syntax (a decimal comma is no number). A read that fails, a number missing at the end of the
// file and a file that does not open set the error state, which stays: every later read fails
// too and gives 0 or an empty text, so that a reader can finish its loops and look at the state
// once. Lines end at CR LF, LF or CR; the text is in the system's single-byte character set.
class text_number_reader {
public:
    explicit text_number_reader(const QString& path);

    bool read_number(float& value);
    bool read_integer(int32_t& value);
    // The rest of the current line, up to its end (which is not consumed).
    QString read_line_rest();
    // Discards the rest of the current line and its line end.
    void skip_line();

    bool failed() const { return failed_; }
    bool at_end() const { return position_ >= bytes_.size(); }
    // Bytes not yet read.
    qsizetype bytes_left() const { return bytes_.size() - position_; }

private:
    // The next token after blanks, tabs and line ends; empty (and the error state set) at the end.
    QByteArray next_token();

    QByteArray bytes_;
    qsizetype position_ = 0;
    bool failed_ = false;
};
