// Helpers shared by the container's tests.
#pragma once

#include <string>

namespace q3x {

// The message of the E that AFunction raises, or "(nothing raised)". An
// exception of another class passes through and fails the test.
template <class E, class F>
std::string MessageOf(F&& AFunction) {
  try {
    AFunction();
  } catch (const E& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

}  // namespace q3x
