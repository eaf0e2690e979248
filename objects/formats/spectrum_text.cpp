/*
 * Writes numbers as text of a given width and reads numbers and lines from a file held in memory.
 * text_number_reader loads the whole file when it is made and then moves one position through the
 * bytes, so calls must follow the layout of the file. The first failure sticks: later reads answer
 * false or empty text, and a caller can check once after several of them.
 */
#include "objects/formats/spectrum_text.h"

#include "foundation/ansi_charset.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"

#include <QFile>

#include <algorithm>

namespace {
namespace spectrum_text_unit {

constexpr qsizetype longest_piece = 255;
constexpr int32_t long_exponent_width = 23;

bool separates(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ends_line(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace spectrum_text_unit
}  // namespace

QString fixed_number_text(float value, int32_t width, int32_t decimals)
{
    // Negative decimals leave the padding to single_to_string, which takes the width as one byte,
    // hence the limits 0 and 255.
    if (decimals < 0)
        return single_to_string(value, static_cast<uint8_t>(std::clamp(width, 0, 255)), decimals);
    // Width 0 keeps blanks out of the comparison with "0.0" below. For -0.04, width 6 and one
    // decimal, "0.0" becomes "-0.0" and then gets two blanks in front; text longer than the width
    // is not cut.
    QString text = single_to_string(value, 0, decimals);
    // single_to_string shows a negative value that rounds to zero with one decimal without its
    // sign; the files keep it, as every other negative value.
    if (value < 0 && text == QStringLiteral("0.0"))
        text = QStringLiteral("-0.0");
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u' '));
    return text;
}

QString long_exponent_text(float value)
{
    return single_to_string(value, spectrum_text_unit::long_exponent_width, -1);
}

bool number_from_piece(const QString& piece, float& value)
{
    return number_from_string(piece.left(spectrum_text_unit::longest_piece), value);
}

// ---- text_number_reader ----

text_number_reader::text_number_reader(const QString& path)
{
    QFile file(local_path(path));
    if (!file.open(QIODevice::ReadOnly)) {
        failed_ = true;
        return;
    }
    bytes_ = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failed_ = true;
}

QByteArray text_number_reader::next_token()
{
    if (failed_)
        return {};
    while (position_ < bytes_.size() && spectrum_text_unit::separates(bytes_.at(position_)))
        ++position_;
    const qsizetype start = position_;
    while (position_ < bytes_.size() && !spectrum_text_unit::separates(bytes_.at(position_)))
        ++position_;
    // Only the end of the file gives an empty token; line ends are passed like blanks, so the next
    // number may stand on a later line.
    if (position_ == start)
        failed_ = true;
    return bytes_.mid(start, position_ - start);
}

bool text_number_reader::read_number(float& value)
{
    value = 0.0f;
    const QByteArray token = next_token();
    if (failed_ || !number_from_string(QString::fromLatin1(token), value)) {
        value = 0.0f;
        failed_ = true;
    }
    return !failed_;
}

bool text_number_reader::read_integer(int32_t& value)
{
    value = 0;
    const QByteArray token = next_token();
    if (failed_ || !integer_from_string(QString::fromLatin1(token), value)) {
        value = 0;
        failed_ = true;
    }
    return !failed_;
}

QString text_number_reader::read_line_rest()
{
    if (failed_)
        return {};
    // Starts right behind the last token: after 3 is read from "3 abc", the rest is " abc" with
    // its blank. The line end stays unread until skip_line.
    const qsizetype start = position_;
    while (position_ < bytes_.size() && !spectrum_text_unit::ends_line(bytes_.at(position_)))
        ++position_;
    return from_ansi(bytes_.mid(start, position_ - start));
}

void text_number_reader::skip_line()
{
    if (failed_)
        return;
    while (position_ < bytes_.size() && !spectrum_text_unit::ends_line(bytes_.at(position_)))
        ++position_;
    // CR LF, a lone CR and a lone LF each count as one line end; reaching the end of the file here
    // is no failure.
    if (position_ < bytes_.size() && bytes_.at(position_) == '\r')
        ++position_;
    if (position_ < bytes_.size() && bytes_.at(position_) == '\n')
        ++position_;
}
