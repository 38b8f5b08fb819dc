// PLACEHOLDER: minimal formatter, replaced by the full implementation.
#include "Packages/Utils/Q3XFormat.h"

#include <cstdio>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {
TFormatSettings GSettings;
}

const TFormatSettings& FormatSettings() { return GSettings; }
void SetFormatSettings(const TFormatSettings& fs) { GSettings = fs; }

std::string FormatArgs(std::string_view fmt, TFormatArgs args) { return FormatArgs(fmt, args, GSettings); }

std::string FormatArgs(std::string_view fmt, TFormatArgs args, const TFormatSettings&) {
  std::string out;
  size_t ai = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') { out += fmt[i]; continue; }
    ++i;
    if (i < fmt.size() && fmt[i] == '%') { out += '%'; continue; }
    while (i < fmt.size() && !isalpha(static_cast<unsigned char>(fmt[i]))) ++i;
    if (i >= fmt.size() || ai >= args.size()) throw EConvertError("Format invalid");
    const TFormatArg& a = args[ai++];
    char buf[64];
    switch (fmt[i]) {
      case 'd': snprintf(buf, sizeof buf, "%lld", (long long)a.AsInt()); out += buf; break;
      case 'p': snprintf(buf, sizeof buf, "%016llX", (unsigned long long)a.AsInt()); out += buf; break;
      case 's': out += a.AsString(); break;
      default: throw EConvertError("Format invalid");
    }
  }
  return out;
}

}  // namespace q3x
