// Log levels and their five-character names.
#pragma once

#include <cstdint>
#include <string_view>

namespace q3x {

enum class TQ3XLogLevel : uint8_t { lvDebug = 0, lvInfo = 1, lvWarning = 2, lvError = 3, lvFatal = 4 };
using enum TQ3XLogLevel;

// "DEBUG", "INFO ", "WARN ", "ERROR", "FATAL"; every name is five characters.
constexpr std::string_view LogLevelName(TQ3XLogLevel lv) {
  switch (lv) {
    case lvDebug:
      return "DEBUG";
    case lvInfo:
      return "INFO ";
    case lvWarning:
      return "WARN ";
    case lvError:
      return "ERROR";
    case lvFatal:
      return "FATAL";
  }
  return "?????";
}

}  // namespace q3x
