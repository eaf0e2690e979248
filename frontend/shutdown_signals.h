#pragma once

// SIGTERM, SIGINT and the desktop session's end close the window the way its own shut-down does:
// the signal handler only writes a byte into a pipe, which the event loop reads.

class QWidget;

// Installs the handlers for the window; a second call moves them to another window. A signal also
// ends the modal windows open at that moment, so that a shut-down during the start-up's questions
// does not wait for an answer.
void close_on_shutdown_signals(QWidget& window);
// Whether a signal or the session's end has asked the window to close.
bool shutdown_requested();
// Puts the default handlers back.
void release_shutdown_signals();
