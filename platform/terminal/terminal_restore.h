#pragma once
// Gives the terminal back on every way out: the signals that end a program
// from outside (SIGTERM, SIGINT, SIGHUP, SIGQUIT) and the crashes (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT). The handler restores the terminal
// modes saved at start and writes the sequence that leaves full-screen
// mode, both async-signal-safe, then lets the signal take its normal course.

#include <string>

namespace platform::terminal {

// Keeps the terminal modes of standard input as they are now, before the
// program changes them, for every later restore.
void save_terminal_modes();

// Installs the handlers; restores put the saved modes back and write
// `leave_sequence` to standard output.
void arm_restore(const std::string& leave_sequence);

// Puts the saved modes back and writes the leave sequence (safe to call
// from a signal handler). Does nothing before arm_restore.
void restore_now();

// The normal way out took care of the terminal; the handlers go.
void disarm_restore();

}  // namespace platform::terminal
