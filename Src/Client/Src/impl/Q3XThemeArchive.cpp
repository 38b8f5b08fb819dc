/*
 * Extracts a zip archive into a folder under limits on member names, member types, member count
 * and inflated size. Each member passes the header, name and type checks before anything of it is
 * written, and its data is then copied in chunks that are counted as they arrive. Failures inside
 * the extraction go through one helper, which records the reason and empties the folder except for
 * the kept file. The caller therefore finds either a complete extraction or a folder that has been
 * cleared.
 */
#include "Client/Src/impl/Q3XThemeArchive.h"

#include <sys/stat.h>
#include <unzip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace q3x {

namespace fs = std::filesystem;

namespace {

// The made-by systems whose external attributes hold a Unix mode in their
// upper half.
constexpr unsigned kMadeByUnix = 3;
constexpr unsigned kMadeByMacOSX = 19;

struct TUnzCloser {
  void operator()(void* AFile) const noexcept { unzClose(AFile); }
};
using TUnzFile = std::unique_ptr<void, TUnzCloser>;

// True when the member's recorded mode, where the archive records one, is
// that of a regular file or a folder.
bool PlainMember(const unz_file_info64& AInfo) {
  // The upper byte of the made-by field names the system and the lower byte the zip version:
  // 0x031E gives 3, Unix. For other systems the attributes hold no Unix mode, so the member counts
  // as plain.
  const unsigned system = static_cast<unsigned>(AInfo.version >> 8) & 0xFF;
  if (system != kMadeByUnix && system != kMadeByMacOSX) return true;
  // The mode sits in the upper 16 bits: 0x81A40000 gives octal 100644, a regular file, while
  // 0xA1FF0000 gives octal 120777, a symbolic link, which is refused.
  const mode_t mode = static_cast<mode_t>((AInfo.external_fa >> 16) & 0xFFFF);
  // Archivers that record no mode leave it 0.
  if (mode == 0) return true;
  return S_ISREG(mode) || S_ISDIR(mode);
}

// Always answers false, so that a caller can record the reason, clear the folder and leave in one
// return statement.
bool Fail(std::string& AError, std::string AWhy, const std::string& AFolder, const std::string& AKeepName) {
  AError = std::move(AWhy);
  EmptyThemeFolder(AFolder, AKeepName);
  return false;
}

}  // namespace

// Works component by component: "a//./b/" becomes "a/b/", and "./" names nothing and gives "". A
// ".." is refused even where it would stay inside, as in "a/../b".
std::string SafeThemeMemberPath(const std::string& AName) {
  if (AName.empty() || AName.front() == '/' || AName.find('\0') != std::string::npos) return {};
  std::string result;
  size_t start = 0;
  // The bound includes the size itself because a name ending in "/" leaves start there: "a/"
  // yields "a" and then one empty part, which is dropped.
  while (start <= AName.size()) {
    size_t end = AName.find('/', start);
    if (end == std::string::npos) end = AName.size();
    const std::string part = AName.substr(start, end - start);
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!result.empty()) result += '/';
      result += part;
    }
    start = end + 1;
  }
  if (result.empty()) return {};
  if (AName.back() == '/') result += '/';
  return result;
}

bool EmptyThemeFolder(const std::string& AFolder, const std::string& AKeepName) {
  std::error_code ec;
  bool ok = true;
  // The entries are collected first, so that nothing is removed from the folder while it is being
  // listed.
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(AFolder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  if (ec) return false;
  for (const fs::path& entry : entries) {
    // symlink_status looks at the entry itself, so a link that bears the kept name is removed like
    // the rest.
    if (entry.filename() == AKeepName && fs::is_regular_file(fs::symlink_status(entry, ec))) continue;
    // remove_all removes a link itself, never what it points at.
    fs::remove_all(entry, ec);
    if (ec) ok = false;
  }
  return ok;
}

bool UnpackThemeArchive(const std::string& AZipPath, const std::string& AFolder, const std::string& AKeepName,
                        std::string& AError, const TQ3XThemeArchiveLimits& ALimits) {
  TUnzFile zip(unzOpen64(AZipPath.c_str()));
  if (!zip) return Fail(AError, "not a zip archive", AFolder, AKeepName);
  const fs::path root(AFolder);
  uint64_t total = 0;
  uint32_t members = 0;
  std::vector<char> buffer(64 * 1024);
  int rc = unzGoToFirstFile(zip.get());
  while (rc == UNZ_OK) {
    // The count is raised before the test: with a limit of 1000, the 1001st member fails before
    // its header is read.
    if (++members > ALimits.MaxMembers) return Fail(AError, "too many members", AFolder, AKeepName);
    unz_file_info64 info{};
    char name[4096];
    if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
      return Fail(AError, "damaged member header", AFolder, AKeepName);
    // size_filename is the full length recorded in the archive, even when the buffer took only
    // part of the name, so a cut name is caught here.
    if (info.size_filename >= sizeof name) return Fail(AError, "member name too long", AFolder, AKeepName);
    // Built from the recorded length and not up to the first NUL, so that a NUL inside the name
    // reaches the check in SafeThemeMemberPath.
    const std::string rawName(name, info.size_filename);
    const std::string relative = SafeThemeMemberPath(rawName);
    if (relative.empty())
      return Fail(AError, "member name outside the folder: " + rawName, AFolder, AKeepName);
    if (!PlainMember(info))
      return Fail(AError, "member is no file or folder: " + rawName, AFolder, AKeepName);
    std::error_code ec;
    if (relative.back() == '/') {
      fs::create_directories(root / relative.substr(0, relative.size() - 1), ec);
      if (ec) return Fail(AError, "cannot create " + relative + ": " + ec.message(), AFolder, AKeepName);
    } else if (relative != AKeepName) {
      const fs::path target = root / relative;
      // An archive may list a file without listing its folder first, so the parents are made here.
      fs::create_directories(target.parent_path(), ec);
      if (ec) return Fail(AError, "cannot create " + relative + ": " + ec.message(), AFolder, AKeepName);
      // A folder of that name made by an earlier member is not replaced.
      if (fs::is_directory(fs::symlink_status(target, ec)))
        return Fail(AError, "member is also a folder: " + relative, AFolder, AKeepName);
      if (unzOpenCurrentFile(zip.get()) != UNZ_OK)
        return Fail(AError, "cannot read member " + relative, AFolder, AKeepName);
      std::ofstream out(target, std::ios::binary | std::ios::trunc);
      bool written = static_cast<bool>(out);
      int n = 0;
      while (written &&
             (n = unzReadCurrentFile(zip.get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        // Counts the bytes really inflated, over all members, and not the sizes the headers claim.
        // The test comes before the write, so a chunk that passes the limit never reaches the
        // disk.
        total += static_cast<uint64_t>(n);
        if (total > ALimits.MaxTotalBytes) {
          unzCloseCurrentFile(zip.get());
          return Fail(AError, "archive inflates past its limit", AFolder, AKeepName);
        }
        written = static_cast<bool>(out.write(buffer.data(), n));
      }
      out.close();
      // The CRC is checked when the member is closed.
      const int closed = unzCloseCurrentFile(zip.get());
      // The stream is tested again after close, because buffered bytes may be written only then
      // and a full disk can show up that late.
      if (!written || !out) return Fail(AError, "cannot write " + relative, AFolder, AKeepName);
      if (n < 0 || closed != UNZ_OK) return Fail(AError, "damaged member " + relative, AFolder, AKeepName);
    }
    rc = unzGoToNextFile(zip.get());
  }
  // The loop ends on any code but UNZ_OK; only the end-of-list code means that every member was
  // visited.
  if (rc != UNZ_END_OF_LIST_OF_FILE) return Fail(AError, "damaged archive directory", AFolder, AKeepName);
  return true;
}

}  // namespace q3x
