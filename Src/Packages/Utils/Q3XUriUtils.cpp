#include "Packages/Utils/Q3XUriUtils.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

std::string Fetch(std::string& AInput, std::string_view ADelimiter) {
  const size_t at = AInput.find(ADelimiter);
  std::string before;
  if (at == std::string::npos) {
    before.swap(AInput);
    return before;
  }
  before = AInput.substr(0, at);
  AInput.erase(0, at + ADelimiter.size());
  return before;
}

int RPos(std::string_view ASub, std::string_view AText, int AFrom) {
  if (ASub.empty() || ASub.size() > AText.size()) return 0;
  int start = static_cast<int>(AText.size() - ASub.size());
  if (AFrom > 0 && AFrom - 1 < start) start = AFrom - 1;
  for (int i = start; i >= 0; --i)
    if (SameTextAscii(AText.substr(static_cast<size_t>(i), ASub.size()), ASub)) return i + 1;
  return 0;
}

void AppendByte(std::vector<uint8_t>& ABytes, uint8_t AByte) { ABytes.push_back(AByte); }

void AppendBytes(std::vector<uint8_t>& ABytes, const std::vector<uint8_t>& ASource, int AIndex, int ACount) {
  Q3X_ASSERT(AIndex >= 0);
  Q3X_ASSERT(ACount >= 0 && static_cast<size_t>(AIndex) + static_cast<size_t>(ACount) <= ASource.size());
  ABytes.insert(ABytes.end(), ASource.begin() + AIndex, ASource.begin() + AIndex + ACount);
}

}  // namespace q3x
