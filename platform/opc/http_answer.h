#pragma once

// The answer of an HTTP/1.1 server as it arrives: the head up to the empty line, then a body whose
// end is given by its length (Content-Length), by its chunks ("Transfer-Encoding: chunked") or by
// the server closing the connection. Sizes come from the peer: each is compared with what is left of
// the answer, and no answer may grow beyond http_answer_limit. The reader goes on from where the
// bytes before stopped, so reading an answer takes time in proportion to its size however it is cut.

#include <QByteArray>

#include <cstdint>

// The longest answer taken, head and framing included, in bytes; a longer one counts as malformed.
inline constexpr int64_t http_answer_limit = int64_t(32) << 20;

// How far the answer has come: its body once it is complete.
enum class answer_progress { complete, incomplete, until_closed, malformed };

class http_answer_reader {
public:
    // Takes the bytes that came next and reads on.
    answer_progress take(const char* bytes, qsizetype count);
    answer_progress take(const QByteArray& bytes) { return take(bytes.constData(), bytes.size()); }
    answer_progress progress() const { return progress_; }
    // The body when complete (until_closed: so far).
    QByteArray body() const;
    // The status code of the answer's first line; 0 when it is no HTTP/1 status line.
    int status() const;

private:
    enum class framing { unknown, length, chunks, until_closed };
    answer_progress read_head();
    answer_progress read_chunks();
    // The first CR LF CR LF at or after from, searching each byte once over all calls; -1 when
    // none came yet.
    qsizetype empty_line(qsizetype from);

    QByteArray answer_;
    answer_progress progress_ = answer_progress::incomplete;
    framing framing_ = framing::unknown;
    qsizetype body_start_ = 0;
    qsizetype length_ = 0;
    // The chunks: the body so far and where the next chunk's size line starts.
    QByteArray chunked_body_;
    qsizetype next_chunk_ = 0;
    // How far the search for an empty line has looked.
    qsizetype searched_ = 0;
};
