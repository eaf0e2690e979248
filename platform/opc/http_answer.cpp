/*
 * Reads an HTTP answer piece by piece and reports after each piece how far it has come. take
 * appends the bytes and calls read_head until the empty line ends the head and decides the
 * framing. From then on the framing says how the end is found: by counting bytes, by read_chunks,
 * or by the connection closing. Positions into answer_ are kept between calls, so work resumes
 * where it stopped. Complete and malformed are final.
 */
#include "platform/opc/http_answer.h"

#include <QByteArrayView>

#include <algorithm>

namespace {
namespace http_answer_unit {

// A chunk's size line, extensions included, is no longer than this.
constexpr qsizetype longest_size_line = 1024;

// The value of a field of the head (lower case, with the CR LF before it), trimmed; empty when the
// head lacks it.
QByteArray head_field(const QByteArray& head, const QByteArray& field)
{
    // The CR LF in front ties the match to the start of a line, so "x-content-length" is not taken
    // for "content-length".
    const qsizetype at = head.indexOf("\r\n" + field + ":");
    if (at < 0)
        return {};
    // 3 skips the CR LF and the colon around the name.
    const qsizetype value = at + 3 + field.size();
    const qsizetype line_end = head.indexOf("\r\n", value);
    // The last field has no CR LF after it, because the head is cut before the empty line; -1 then
    // takes the rest.
    return head.mid(value, line_end < 0 ? -1 : line_end - value).trimmed();
}

// The size of a chunk's size line: hexadecimal digits between blanks, perhaps followed by
// extensions after ";"; -1 when it is none or above the limit of an answer. Read without copies:
// an answer of small chunks has millions of them.
qsizetype chunk_size(QByteArrayView line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    qsizetype at = 0;
    while (at < line.size() && blank(line[at]))
        ++at;
    const qsizetype digits = at;
    int64_t size = 0;
    for (; at < line.size(); ++at) {
        const char c = line[at];
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            break;
        size = size * 16 + digit;
        // Checked after each digit, so size stays small enough that the next * 16 cannot overflow.
        // "1a;x" gives 1 * 16 + 10 = 26 and stops at the ";".
        if (size > http_answer_limit)
            return -1;
    }
    if (at == digits)
        return -1;
    while (at < line.size() && blank(line[at]))
        ++at;
    return at == line.size() || line[at] == ';' ? qsizetype(size) : -1;
}

}  // namespace http_answer_unit
}  // namespace

answer_progress http_answer_reader::take(const char* bytes, qsizetype count)
{
    if (progress_ == answer_progress::complete || progress_ == answer_progress::malformed)
        return progress_;
    // Tested before appending, so the buffer never exceeds the limit.
    if (answer_.size() + count > http_answer_limit)
        return progress_ = answer_progress::malformed;
    answer_.append(bytes, count);
    // Once the head is read, the switch below handles body bytes that came in the same piece. A
    // bad length leaves the framing unknown, so the malformed result stands.
    if (framing_ == framing::unknown)
        progress_ = read_head();
    switch (framing_) {
    case framing::unknown:
        break;
    case framing::length:
        // Bytes beyond the length still count as complete; body() cuts them off.
        if (answer_.size() - body_start_ >= length_)
            progress_ = answer_progress::complete;
        break;
    case framing::chunks:
        progress_ = read_chunks();
        break;
    case framing::until_closed:
        progress_ = answer_progress::until_closed;
        break;
    }
    return progress_;
}

QByteArray http_answer_reader::body() const
{
    switch (framing_) {
    case framing::length:
        return answer_.mid(body_start_, length_);
    case framing::chunks:
        return chunked_body_;
    case framing::until_closed:
        return answer_.mid(body_start_);
    case framing::unknown:
        break;
    }
    return {};
}

int http_answer_reader::status() const
{
    // In "HTTP/1.1 200 OK" the code is the three characters from position 9; toInt gives 0 when
    // they are no number.
    return answer_.startsWith("HTTP/1.") ? answer_.mid(9, 3).toInt() : 0;
}

qsizetype http_answer_reader::empty_line(qsizetype from)
{
    const qsizetype found = answer_.indexOf("\r\n\r\n", std::max(from, searched_));
    // The last 3 bytes are searched again, since they may begin a CR LF CR LF cut between two
    // pieces: with 100 bytes held, the next search starts at 97.
    searched_ = found >= 0 ? found : std::max(from, answer_.size() - 3);
    return found;
}

answer_progress http_answer_reader::read_head()
{
    using namespace http_answer_unit;
    const qsizetype head_end = empty_line(0);
    if (head_end < 0)
        return answer_progress::incomplete;
    const QByteArray head = answer_.left(head_end).toLower();
    body_start_ = head_end + 4;
    searched_ = body_start_;
    // Looked at before Content-Length, so chunked framing wins when both are present.
    if (head_field(head, "transfer-encoding").contains("chunked")) {
        framing_ = framing::chunks;
        next_chunk_ = body_start_;
        return answer_progress::incomplete;
    }
    const QByteArray length_text = head_field(head, "content-length");
    if (length_text.isEmpty()) {
        framing_ = framing::until_closed;
        return answer_progress::until_closed;
    }
    bool ok = false;
    const qlonglong length = length_text.toLongLong(&ok);
    // The body may use what the head leaves of the limit, so an oversized answer is refused before
    // its body arrives.
    if (!ok || length < 0 || length > http_answer_limit - body_start_)
        return answer_progress::malformed;
    framing_ = framing::length;
    length_ = qsizetype(length);
    return answer_progress::incomplete;
}

answer_progress http_answer_reader::read_chunks()
{
    using namespace http_answer_unit;
    for (;;) {
        const qsizetype line_end = answer_.indexOf("\r\n", next_chunk_);
        if (line_end < 0)
            return answer_.size() - next_chunk_ > longest_size_line ? answer_progress::malformed
                                                                     : answer_progress::incomplete;
        const qsizetype size = chunk_size(QByteArrayView(answer_.constData() + next_chunk_, line_end - next_chunk_));
        if (size < 0)
            return answer_progress::malformed;
        const qsizetype data = line_end + 2;
        if (size == 0) {
            // Trailer lines, if any, end with an empty line.
            if (answer_.mid(data, 2) == "\r\n")
                return answer_progress::complete;
            // next_chunk_ stays on the zero-size line, so the next piece reads it again and goes
            // on looking for the end.
            return empty_line(data) >= 0 ? answer_progress::complete : answer_progress::incomplete;
        }
        // A chunk is taken whole with its closing CR LF, so chunked_body_ never holds part of one.
        if (answer_.size() - data < size + 2)
            return answer_progress::incomplete;
        if (answer_[data + size] != '\r' || answer_[data + size + 1] != '\n')
            return answer_progress::malformed;
        chunked_body_.append(answer_.constData() + data, qsizetype(size));
        // For "5", CR LF, "hello", CR LF at position 0, data is 3 and the next size line starts at
        // 3 + 5 + 2 = 10.
        next_chunk_ = data + size + 2;
    }
}
