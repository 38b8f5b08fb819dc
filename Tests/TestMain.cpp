// Test program entry: runs the tests between the foundation's start-up and
// shutdown, as the program does.
#include <gtest/gtest.h>

#include "Common/Q3XFoundation.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  q3x::FoundationInitialize(argc, argv);
  int rc = RUN_ALL_TESTS();
  q3x::FoundationFinalize();
  return rc;
}
