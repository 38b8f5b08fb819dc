// xclip owning the X clipboard with given data, from another process, until
// it is stopped: a real clipboard owner for the tests that read it.
#pragma once

#include <fcntl.h>
#include <spawn.h>

#include <fstream>
#include <string>

#include "Support/Q3XChildProcess.h"
#include "Support/Q3XTempDir.h"

namespace q3x::test {

class TXclip {
 public:
  // AData as the target AType; the data goes through a file in ADir.
  TXclip(const TTempDir& ADir, const std::string& AData, const std::string& AType = "UTF8_STRING")
      : FFile(ADir.File("clip")) {
    std::ofstream(FFile, std::ios::binary) << AData;
    // In the foreground (so that it can be stopped), without its messages.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    FOk = FProcess.Start({"xclip", "-quiet", "-selection", "clipboard", "-t", AType, "-i", FFile}, {}, -1,
                         &actions);
    posix_spawn_file_actions_destroy(&actions);
  }
  bool Ok() const { return FOk; }

 private:
  std::string FFile;
  bool FOk = false;
  TChildProcess FProcess;
};

}  // namespace q3x::test
