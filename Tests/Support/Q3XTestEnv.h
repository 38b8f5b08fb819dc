// Environment variables changed for the scope of a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace q3x::test {

// Sets an environment variable for one test and puts the old value back.
class TEnvGuard {
 public:
  TEnvGuard(const char* AName, const char* AValue) : FName(AName) {
    if (const char* old = std::getenv(AName)) FOld = old;
    if (AValue)
      setenv(AName, AValue, 1);
    else
      unsetenv(AName);
  }
  ~TEnvGuard() {
    if (FOld)
      setenv(FName.c_str(), FOld->c_str(), 1);
    else
      unsetenv(FName.c_str());
  }

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

}  // namespace q3x::test
