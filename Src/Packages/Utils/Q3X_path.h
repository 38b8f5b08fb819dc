// A folder path with "/" for joining and "+" for plain concatenation:
//   _path(ConfigDir) / "themes"   -> ConfigDir + "/themes"
//   _path(ResourceDir) + "logo.png"
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace q3x {

struct _path {
  std::string FDir;

  _path() = default;
  _path(std::string ADir) : FDir(std::move(ADir)) {}
  _path(std::string_view ADir) : FDir(ADir) {}
  _path(const char* ADir) : FDir(ADir ? ADir : "") {}

  operator const std::string&() const noexcept { return FDir; }

  // Joins like the platform's path combination: an empty part gives the
  // other one, an absolute B replaces A, otherwise one "/" between them
  // unless A ends with one. Raises EArgumentException ("Invalid characters
  // in path") when either part holds a character no path may hold.
  friend _path operator/(const _path& A, std::string_view B);
  friend _path operator+(const _path& A, std::string_view B) {
    std::string r = A.FDir;
    r += B;
    return _path(std::move(r));
  }
};

}  // namespace q3x
