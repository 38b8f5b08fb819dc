// Test program entry: runs the tests between the foundation's start-up and
// shutdown, as the program does, with HOME pointing at a fresh temporary
// folder so that no test touches the real user's configuration.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Q3XFoundation.h"
#include "Common/Q3XIniConfigProxy.h"
#include "UI/Q3XSceneRouting.h"

// The undefined-behaviour checker's suppressions (Tests/ubsan.supp) also
// when the test program is run by hand; UBSAN_OPTIONS adds to these.
extern "C" const char* __ubsan_default_options() {
  return "print_stacktrace=1:suppressions=" VEXLO_SOURCE_DIR "/Tests/ubsan.supp";
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string home = (std::filesystem::temp_directory_path() / "vexlo-test-home-XXXXXX").string();
  if (!mkdtemp(home.data())) return 2;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("VEXLO_CONFIG_FILE");
  q3x::FoundationInitialize(argc, argv);
  q3x::InitializeVideoRendererUnit();
  // No test reaches the desktop keyring of the session it runs in: the tests
  // of the keyring install the real store on a private bus of their own.
  q3x::SetIniConfigPasswordStore(nullptr);
  int rc = RUN_ALL_TESTS();
  q3x::UIFrameworkShutdown();
  q3x::FoundationFinalize();
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  return rc;
}
