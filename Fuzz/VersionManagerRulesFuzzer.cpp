// Feeds arbitrary bytes to the version manager's readers: as the content of
// "QMDS_versions.txt" (a file of the user's cache folder) and as a client
// build's program file searched for a method's code address. The list must
// come back as one sorted line per host, and the search must stay inside
// the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Q3XVersionManagerRules.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  q3x::TQ3XServerVersionList list;
  list.LoadFromText(input);
  const std::string saved = list.SaveToText();
  q3x::TQ3XServerVersionList again;
  again.LoadFromText(saved);
  if (again.SaveToText() != saved || again.Count() != list.Count()) std::abort();

  const int fd = memfd_create("program", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size())) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    q3x::TQ3XExePlorer::MethodAddress(path, "TQ3XServerSelectionSceneController.Activate");
    q3x::TQ3XExePlorer::MethodAddress(path, input.substr(0, 12));
  }
  close(fd);
  return 0;
}
