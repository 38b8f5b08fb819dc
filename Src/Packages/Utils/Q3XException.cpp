#include "Packages/Utils/Q3XException.h"

#include <vector>

#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

std::string CutExceptionText(std::string_view AText) {
  const std::string_view kept = Utf8Truncate(AText, kExceptionTextLimit);
  if (kept.size() == AText.size()) return std::string(AText);
  std::string out;
  out.reserve(kept.size() + kExceptionTextCutMark.size());
  out += kept;
  out += kExceptionTextCutMark;
  return out;
}

EQ3XException::EQ3XException(std::string_view Msg) : Exception(CutExceptionText(Msg)) {}

namespace {

// Formats with a copy of the arguments whose texts are cut; each text keeps
// its kind (UTF-8, 8-bit bytes, UTF-16). 8-bit texts count bytes.
std::string FormatCut(std::string_view Fmt, TFormatArgs Args) {
  using K = TFormatArg::TKind;
  std::vector<TFormatArg> copy(Args.begin(), Args.end());
  // Storage for the cut texts; reserved up front so the views stay valid.
  std::vector<std::string> texts;
  std::vector<RawByteString> ansi;
  std::vector<std::u16string> texts16;
  texts.reserve(copy.size());
  ansi.reserve(copy.size());
  texts16.reserve(copy.size());
  for (TFormatArg& a : copy) {
    switch (a.Kind()) {
      case K::String:
        if (a.AsString().size() > kExceptionTextLimit) {
          texts.push_back(CutExceptionText(a.AsString()));
          a = TFormatArg(std::string_view(texts.back()));
        }
        break;
      case K::AnsiString:
        if (a.AsString().size() > kExceptionTextLimit) {
          ansi.emplace_back(a.AsString().substr(0, kExceptionTextLimit));
          ansi.back().append(kExceptionTextCutMark.data(), kExceptionTextCutMark.size());
          a = TFormatArg(ansi.back());
        }
        break;
      case K::String16:
        if (a.AsString16().size() > kExceptionTextLimit) {
          std::u16string cut(Utf16Truncate(a.AsString16(), kExceptionTextLimit));
          for (char c : kExceptionTextCutMark) cut += static_cast<char16_t>(c);
          texts16.push_back(std::move(cut));
          a = TFormatArg(std::u16string_view(texts16.back()));
        }
        break;
      default:
        break;
    }
  }
  return FormatArgs(Fmt, TFormatArgs(copy));
}

}  // namespace

EQ3XException::EQ3XException(std::string_view Fmt, TFormatArgs Args) : Exception(FormatCut(Fmt, Args)) {}

}  // namespace q3x
