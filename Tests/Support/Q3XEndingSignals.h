// For the tests' helper programs: SIGTERM and SIGINT arrive as readable
// data on a descriptor from here on, also in the threads started later, so
// that a program ends in order at any moment; SIGPIPE is ignored.
#pragma once

#include <signal.h>
#include <sys/signalfd.h>

namespace q3x::test {

// Blocks the signals in the calling thread (call it before any other
// thread starts) and returns the descriptor they are read from.
inline int BlockEndingSignals() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGPIPE);
  ::sigprocmask(SIG_BLOCK, &mask, nullptr);
  sigdelset(&mask, SIGPIPE);
  return ::signalfd(-1, &mask, SFD_CLOEXEC);
}

}  // namespace q3x::test
