#pragma once

// SIGTERM, SIGINT and the desktop session's end close the window the way its own shut-down does:
// the signal handler only writes a byte into a pipe, which the event loop reads.

class QWidget;

// Installs the handlers for the window; a second call moves them to another window.
void close_on_shutdown_signals(QWidget& window);
// Puts the default handlers back.
void release_shutdown_signals();
