#include "Common/Q3XFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

std::string FileSystemWithSlash(const std::string& APath) {
  return !APath.empty() && APath.back() == '/' ? APath : APath + "/";
}

// Every entry of a folder but "." and "..", hidden ones included.
std::vector<std::string> FileSystemEntries(const std::string& ADir) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(ADir.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Empties and removes the folder AName below the folder AParent. Everything
// goes through descriptors opened without following links: a link, given or
// found, is never entered, and one swapped in for a folder meanwhile is not
// followed either; a link to a folder is unlinked like a file.
bool FileSystemDeleteAt(int AParent, const char* AName) {
  const int fd = ::openat(AParent, AName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  for (const std::string& name : names) {
    struct stat st {};
    const bool isDir = ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    if (isDir) {
      if (name[0] != '.') FileSystemDeleteAt(fd, name.c_str());
    } else {
      ::unlinkat(fd, name.c_str(), 0);
    }
  }
  ::closedir(dir);
  return ::unlinkat(AParent, AName, AT_REMOVEDIR) == 0;
}

// The two paths name the same folder once every "/" and "\" is dropped and
// ASCII letter case ignored.
bool FileSystemSamePath(std::string A, std::string B) {
  std::erase_if(A, [](char c) { return c == '/' || c == '\\'; });
  std::erase_if(B, [](char c) { return c == '/' || c == '\\'; });
  return SameTextAscii(A, B);
}

}  // namespace

bool TQ3XFileSystem::CopyFile(const std::string& ASource, const std::string& ADest, bool AOverwrite) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::copy_file(ASource, ADest, AOverwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none,
                ec);
  if (ec) throw EInOutError("Cannot copy " + ASource + " to " + ADest + ": " + ec.message());
  return FileExists(ADest);
}

bool TQ3XFileSystem::CopyDir(const std::string& ASource, const std::string& ADest, bool AOverwrite) {
  const std::string source = FileSystemWithSlash(ASource);
  const std::string dest = FileSystemWithSlash(ADest);
  if (!DirExists(dest) && ::mkdir(dest.c_str(), 0777) != 0) return false;
  for (const std::string& name : FileSystemEntries(source)) {
    const std::string from = source + name;
    if (!DirExists(from)) {
      CopyFile(from, dest + name, AOverwrite);
    } else if (name[0] != '.' && !FileSystemSamePath(from, dest)) {
      CopyDir(from, dest + name, AOverwrite);
    }
  }
  return true;
}

bool TQ3XFileSystem::DeleteDirectory(const std::string& ADirName) {
  // Trailing slashes would make the last link of the path followed.
  std::string dir = ADirName;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) return false;
  return FileSystemDeleteAt(AT_FDCWD, dir.c_str());
}

bool TQ3XFileSystem::FileExists(const std::string& AFileName) { return q3x::FileExists(AFileName); }

bool TQ3XFileSystem::DirExists(const std::string& ADirName) {
  struct stat st {};
  return !ADirName.empty() && ::stat(ADirName.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool TQ3XFileSystem::RenameFile(const std::string& AOldName, const std::string& ANewName) {
  return ::rename(AOldName.c_str(), ANewName.c_str()) == 0;
}

bool TQ3XFileSystem::CreateDir(const std::string& ADirName) {
  if (ADirName.empty()) throw EInOutError("Cannot create a folder without a name");
  std::error_code ec;
  std::filesystem::create_directories(ADirName, ec);
  return DirExists(ADirName);
}

}  // namespace q3x
