#include "Common/Q3XFoundation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Packages/Utils/Q3XPath.h"

namespace q3x {
namespace foundation_test {

// The test program runs between the foundation's start-up and shutdown, so
// the program paths are in place.
TEST(FoundationTest, StartUpComputedTheProgramPaths) {
  const std::string exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(TQ3XPathManager::ProgramDir, exeDir);
  EXPECT_FALSE(TQ3XPathManager::ConfigDir.empty());
  EXPECT_FALSE(TQ3XPathManager::UserConfigIniFile.empty());
  EXPECT_FALSE(TQ3XPathManager::StyleFile.empty());
}

}  // namespace foundation_test
}  // namespace q3x
