#pragma once

// The signals that ask a program to end (SIGTERM from a shutdown or `kill`, SIGINT from Ctrl+C,
// SIGHUP when the terminal goes), turned into bytes on a pipe that an event loop can watch, so
// that the program ends in order instead of at once.

namespace velmor::platform {

/// From now on SIGTERM, SIGINT and SIGHUP each write their number to a pipe instead of ending
/// the program; one that was ignored when the program started (nohup, a background job) stays
/// ignored. Returns the pipe's read end (non-blocking, closed on exec), or -1 with errno set and
/// the signals left as they were. Call once.
int CatchStopSignals();

/// The number of the first stop signal waiting on fd (from CatchStopSignals), after reading
/// every byte waiting there; 0 when none was waiting.
int TakeStopSignal(int fd);

}  // namespace velmor::platform
