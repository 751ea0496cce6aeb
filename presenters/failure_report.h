#pragma once
// How a program on a presenter ends. By the time a failure escapes the
// program, the presenter has given the terminal (or the display) back, so
// one line on standard error says what happened, its text made visible.

#include <cstdio>
#include <exception>
#include <new>

#include "pc/run_program.h"
#include "host/visible_text.h"

namespace platform {

// Runs `body`, which gives the program's status, and then writes out what
// the run left for standard output and standard error. A failure escaping
// `body` is said instead and gives status 1 when memory ran out, 2 for any
// other.
template <typename Body>
int run_reporting_failures(const char* program_name, Body&& body) {
  int status = 0;
  try {
    status = body();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program_name);
    return 1;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", program_name, visible_text(failure.what()).c_str());
    return 2;
  }
  write_out_the_run();
  return status;
}

}  // namespace platform
