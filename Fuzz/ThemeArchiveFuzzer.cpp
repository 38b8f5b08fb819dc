// Feeds arbitrary bytes as a server's theme archive to the unpacker. It must
// write nothing outside its folder, stay within its limits whatever the
// member headers claim, and leave the folder empty whenever it fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Client/Src/impl/Q3XThemeArchive.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
  static const fs::path root = fs::temp_directory_path() / ("theme-archive-fuzz-" + std::to_string(getpid()));
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const fs::path zip = Root() / "in.zip";
  const fs::path folder = Root() / "box" / "out";
  std::error_code ec;
  fs::remove_all(Root(), ec);
  fs::create_directories(folder);
  {
    std::ofstream out(zip, std::ios::binary);
    out.write(reinterpret_cast<const char*>(AData), static_cast<std::streamsize>(ASize));
  }
  std::string error;
  // Small limits, so that the fuzzer reaches them.
  q3x::TQ3XThemeArchiveLimits limits;
  limits.MaxTotalBytes = 1 << 20;
  limits.MaxMembers = 64;
  const bool ok = q3x::UnpackThemeArchive(zip.string(), folder.string(), "theme.zip", error, limits);
  // Nothing beside the folder, and nothing in it after a failure.
  for (const fs::directory_entry& e : fs::directory_iterator(Root() / "box"))
    if (e.path() != folder) std::abort();
  if (!ok && !fs::is_empty(folder)) std::abort();
  uint64_t total = 0;
  for (fs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    if (fs::is_symlink(it->symlink_status())) std::abort();
    if (it->is_regular_file()) total += it->file_size();
  }
  if (total > limits.MaxTotalBytes) std::abort();
  return 0;
}
