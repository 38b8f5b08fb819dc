// In the test program a fixture failure (a request no route matches) fails
// the running test.
#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"

namespace q3x::test {
namespace {

void FailRunningTest(const std::string& AMessage) { ADD_FAILURE() << AMessage; }

const bool GInstalled = [] {
  SetHttpFixtureFailureReporter(&FailRunningTest);
  return true;
}();

}  // namespace
}  // namespace q3x::test
