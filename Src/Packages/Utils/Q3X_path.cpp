#include "Packages/Utils/Q3X_path.h"

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

_path operator/(const _path& A, std::string_view B) {
  // A zero byte is the one character a Linux path cannot hold.
  if (A.FDir.find('\0') != std::string::npos || B.find('\0') != std::string_view::npos)
    throw EArgumentException("Invalid characters in path");
  if (B.empty()) return A;
  if (A.FDir.empty() || B.front() == '/') return _path(B);
  std::string r = A.FDir;
  if (r.back() != '/') r += '/';
  r += B;
  return _path(std::move(r));
}

}  // namespace q3x
