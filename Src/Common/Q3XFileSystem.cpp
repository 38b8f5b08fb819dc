#include "Common/Q3XFileSystem.h"

#include <dirent.h>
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
  struct stat top {};
  // A link is removed by the caller's choice, never emptied from here.
  if (::lstat(ADirName.c_str(), &top) != 0 || !S_ISDIR(top.st_mode)) return false;
  const std::string dir = FileSystemWithSlash(ADirName);
  for (const std::string& name : FileSystemEntries(dir)) {
    const std::string path = dir + name;
    struct stat st {};
    // lstat: a link to a folder is an entry of its own, unlinked like a file.
    const bool isDir = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (isDir) {
      if (name[0] != '.') DeleteDirectory(path);
    } else {
      ::unlink(path.c_str());
    }
  }
  return ::rmdir(dir.c_str()) == 0;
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
