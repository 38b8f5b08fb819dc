// The names the operating system shows for the threads of this process.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace q3x::test {

inline std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream f(task.path() / "comm");
    std::string name;
    if (std::getline(f, name)) names.push_back(name);
  }
  return names;
}

}  // namespace q3x::test
