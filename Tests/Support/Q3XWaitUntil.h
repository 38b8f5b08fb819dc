// Waits on another thread's event by looking again until it has happened,
// with a generous limit that only a hang reaches.
#pragma once

#include <chrono>
#include <thread>

namespace q3x::test {

template <class P>
bool WaitUntil(P APredicate, std::chrono::seconds ALimit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + ALimit;
  while (!APredicate()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace q3x::test
