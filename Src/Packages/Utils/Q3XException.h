// EQ3XException: the base of the program's own exceptions. Messages are kept
// to a bounded size: a text longer than 256 characters (UTF-16 code units)
// becomes its first 256 characters followed by "[...]".
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

inline constexpr size_t kExceptionTextLimit = 256;
inline constexpr std::string_view kExceptionTextCutMark = "[...]";

// The cut applied to messages and to text arguments: at most 256 UTF-16 code
// units (never splitting a character), then "[...]" when something was cut.
std::string CutExceptionText(std::string_view AText);

class EQ3XException : public Exception {
 public:
  // Create: the message is Msg, cut.
  explicit EQ3XException(std::string_view Msg);
  // CreateFmt (and CreateResFmt, with the resource string's text as Fmt):
  // Fmt formatted with the arguments, every text argument cut first; the
  // format text itself is not cut.
  EQ3XException(std::string_view Fmt, TFormatArgs Args);
};

}  // namespace q3x
