// A private temporary folder for one test, removed with everything in it at
// the end, with small helpers to write and read its files.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace q3x::test {

class TTempDir {
 public:
  TTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vexlo-test-XXXXXX").string();
    FPath = ::mkdtemp(tmpl.data());
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string File(const std::string& AName) const { return (FPath / AName).string(); }
  bool Exists(const std::string& AName) const { return std::filesystem::exists(FPath / AName); }
  std::string Write(const std::string& AName, const std::string& AText) const {
    std::filesystem::create_directories((FPath / AName).parent_path());
    std::ofstream(File(AName), std::ios::binary) << AText;
    return File(AName);
  }
  std::string Read(const std::string& AName) const {
    std::ifstream in(File(AName), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  std::filesystem::path FPath;
};

}  // namespace q3x::test
