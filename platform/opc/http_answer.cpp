#include "platform/opc/http_answer.h"

namespace {
namespace http_answer_unit {

// The value of a field of the head (lower case, with the CR LF before it), trimmed; empty when the
// head lacks it.
QByteArray head_field(const QByteArray& head, const QByteArray& field)
{
    const qsizetype at = head.indexOf("\r\n" + field + ":");
    if (at < 0)
        return {};
    const qsizetype value = at + 3 + field.size();
    const qsizetype line_end = head.indexOf("\r\n", value);
    return head.mid(value, line_end < 0 ? -1 : line_end - value).trimmed();
}

// The body of an answer sent in chunks, from the first chunk at from: complete, incomplete while
// more must come, or malformed.
enum class chunked_body { complete, incomplete, malformed };

chunked_body decode_chunks(const QByteArray& answer, qsizetype from, QByteArray& body)
{
    body.clear();
    for (;;) {
        const qsizetype line_end = answer.indexOf("\r\n", from);
        if (line_end < 0)
            return chunked_body::incomplete;
        // A chunk's size may be followed by extensions after ";".
        QByteArray size_text = answer.mid(from, line_end - from);
        const qsizetype extensions = size_text.indexOf(';');
        if (extensions >= 0)
            size_text.truncate(extensions);
        size_text = size_text.trimmed();
        bool ok = false;
        const qlonglong size = size_text.toLongLong(&ok, 16);
        if (!ok || size < 0 || size > http_answer_limit)
            return chunked_body::malformed;
        from = line_end + 2;
        if (size == 0) {
            // Trailer lines, if any, end with an empty line.
            if (answer.mid(from, 2) == "\r\n")
                return chunked_body::complete;
            return answer.indexOf("\r\n\r\n", from) >= 0 ? chunked_body::complete : chunked_body::incomplete;
        }
        if (answer.size() - from < size + 2)
            return chunked_body::incomplete;
        if (answer.mid(from + size, 2) != "\r\n")
            return chunked_body::malformed;
        body.append(answer.constData() + from, qsizetype(size));
        from += size + 2;
    }
}

}  // namespace http_answer_unit
}  // namespace

answer_progress read_http_answer(const QByteArray& answer, QByteArray& body)
{
    using namespace http_answer_unit;
    if (answer.size() > http_answer_limit)
        return answer_progress::malformed;
    const qsizetype head_end = answer.indexOf("\r\n\r\n");
    if (head_end < 0)
        return answer_progress::incomplete;
    const QByteArray head = answer.left(head_end).toLower();
    const qsizetype body_start = head_end + 4;
    if (head_field(head, "transfer-encoding").contains("chunked")) {
        switch (decode_chunks(answer, body_start, body)) {
        case chunked_body::complete:
            return answer_progress::complete;
        case chunked_body::incomplete:
            return answer_progress::incomplete;
        case chunked_body::malformed:
            return answer_progress::malformed;
        }
    }
    const QByteArray length_text = head_field(head, "content-length");
    if (length_text.isEmpty()) {
        body = answer.mid(body_start);
        return answer_progress::until_closed;
    }
    bool ok = false;
    const qlonglong length = length_text.toLongLong(&ok);
    if (!ok || length < 0 || length > http_answer_limit - body_start)
        return answer_progress::malformed;
    if (answer.size() - body_start < length)
        return answer_progress::incomplete;
    body = answer.mid(body_start, qsizetype(length));
    return answer_progress::complete;
}

int http_status(const QByteArray& answer)
{
    return answer.startsWith("HTTP/1.") ? answer.mid(9, 3).toInt() : 0;
}
