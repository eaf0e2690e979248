#pragma once

// The answer of an HTTP/1.1 server as it arrives: the head up to the empty line, then a body whose
// end is given by its length (Content-Length), by its chunks ("Transfer-Encoding: chunked") or by
// the server closing the connection. Sizes come from the peer: each is compared with what is left of
// the answer, and no answer may grow beyond http_answer_limit.

#include <QByteArray>

#include <cstdint>

// The longest answer taken, head and framing included, in bytes; a longer one counts as malformed.
inline constexpr int64_t http_answer_limit = int64_t(32) << 20;

// How far the answer has come: its body once it is complete.
enum class answer_progress { complete, incomplete, until_closed, malformed };

// Reads the answer received so far; body is the body when complete (until_closed: so far).
answer_progress read_http_answer(const QByteArray& answer, QByteArray& body);

// The status code of the answer's first line; 0 when it is no HTTP/1 status line.
int http_status(const QByteArray& answer);
