// A library of our own opened at run time by its full path in the program's
// folder (never by the loader's search: sanitizer builds' dlopen ignores the
// program's RUNPATH) while it has users. The use that makes the count 1
// opens it and resolves its entry points, the release that brings it back
// to 0 closes it; both run under one mutex, so a first use on one thread
// never overlaps a last release on another.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/MediaGraph/Q3XLibYuv.h"

namespace q3x {

class TQ3XCountedLibrary {
 public:
  // AFileName beside the program; AEntryPoints resolved in this order. With
  // ALogFailure a file that cannot be opened logs the ERROR line
  // "Unable to load %s" with the full path and no sender.
  TQ3XCountedLibrary(std::string AFileName, std::vector<std::string> AEntryPoints, bool ALogFailure);

  // Takes one use. Opening fails with EOSError (the loader's error); a
  // missing entry point is the assertion "Assertion failure". Either way the
  // use is given back and the library closed, so the next use tries again.
  void Acquire();
  // Gives one use back; false when there were more releases than uses (the
  // count then stays 0).
  bool Release() noexcept;
  // Release, then the assertion "unpaired addref/release dll" when unpaired.
  void ReleaseChecked();
  // The entry point of that index while the library is open, else nil.
  void* EntryPoint(size_t AIndex);
  int32_t UseCount() const { return FUseCount.load(); }
  // Replaces the loader (nil: the system's); set it while no use is held.
  void SetLoader(TQ3XDynamicLoader* ALoader);

 private:
  void OpenLocked();
  void CloseLocked();
  bool ReleaseLocked();

  const std::string FFileName;
  const std::vector<std::string> FEntryNames;
  const bool FLogFailure;
  std::mutex FLock;
  std::atomic<int32_t> FUseCount{0};
  void* FHandle = nullptr;
  std::vector<void*> FEntries;
  std::atomic<TQ3XDynamicLoader*> FLoader;
};

}  // namespace q3x
