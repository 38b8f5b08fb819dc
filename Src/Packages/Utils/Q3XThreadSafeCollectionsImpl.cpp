#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

#include <locale.h>
#include <string.h>

#include <algorithm>

namespace q3x {

template class TQ3XThreadSafeDictionary<std::string, std::string>;
template class TQ3XThreadSafeDictionary<std::string, IInterfacePtr>;
template class TQ3XThreadSafeDictionary<RawByteString, IInterfacePtr>;
template class TQ3XThreadSafeList<std::string>;

namespace {

// The collation of the user's locale, from the environment (LC_ALL,
// LC_COLLATE, LANG) as the process found it; the C locale when that one is
// not installed. Made on first use and kept until the process ends; the
// process-wide C locale is never changed.
locale_t CollationLocale() {
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_COLLATE_MASK, "", locale_t(0));
    if (!l) l = newlocale(LC_COLLATE_MASK, "C", locale_t(0));
    return l;
  }();
  return loc;
}

// Length in UTF-16 code units of UTF-8 text: one per character, two for
// characters outside the basic plane.
size_t Utf16Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

}  // namespace

namespace detail {

std::string DictionaryDump(std::vector<std::pair<std::string, std::string>>& ALines) {
  const locale_t loc = CollationLocale();
  std::sort(ALines.begin(), ALines.end(), [loc](const auto& a, const auto& b) {
    int c = loc ? strcoll_l(a.first.c_str(), b.first.c_str(), loc) : strcmp(a.first.c_str(), b.first.c_str());
    // Texts that collate level (ignorable characters) keep a fixed order.
    return c != 0 ? c < 0 : a.first < b.first;
  });
  size_t width = 0;
  for (const auto& l : ALines) width = std::max(width, Utf16Length(l.first));
  std::string out;
  for (size_t i = 0; i < ALines.size(); ++i) {
    if (i > 0) out += '\n';
    // "%-*s %s" with the width W + 1 and the key followed by ":".
    const auto& [key, value] = ALines[i];
    out += key;
    out += ':';
    for (size_t n = Utf16Length(key) + 1; n < width + 1; ++n) out += ' ';
    out += ' ';
    out += value;
  }
  return out;
}

void RaiseDuplicatesNotAllowed() { throw EListError("Duplicates not allowed"); }
void RaiseItemNotFound() { throw EListError("Item not found"); }
void RaiseInvalidCast() { throw EInvalidCast("Invalid class typecast"); }

void RaiseListIndexOutOfRange(int32_t AIndex, std::string_view AListTypeName, int32_t ACount) {
  std::string msg = Format("List index out of bounds (%d)", AIndex);
  if (ACount == 0)
    msg += Format(".  %s is empty", AListTypeName);
  else
    msg += Format(".  %s range is 0..%d", AListTypeName, ACount - 1);
  throw EArgumentOutOfRangeException(std::move(msg));
}

}  // namespace detail

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameTextAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace

bool TQztUStrUStrMap::ContainsValue(const std::string& Value) {
  if (FValueCaseSensitive) return TQ3XThreadSafeDictionary::ContainsValue(Value);
  std::lock_guard g(FLock);
  for (const auto& kv : FDictionary)
    if (SameTextAscii(kv.second, Value)) return true;
  return false;
}

IQ3XDictionaryPtr<std::string, std::string> NewUStrUStrMap(bool AValueCaseSensitive) {
  return Make<TQztUStrUStrMap>(AValueCaseSensitive);
}

IQ3XDictionaryPtr<std::string, IInterfacePtr> NewStringInterfaceDictionary() {
  return Make<TQ3XThreadSafeDictionary<std::string, IInterfacePtr>>();
}

IQ3XDictionaryPtr<RawByteString, IInterfacePtr> NewRawByteStringInterfaceDictionary() {
  return Make<TQ3XThreadSafeDictionary<RawByteString, IInterfacePtr>>();
}

Ptr<IQztList<std::string>> NewThreadSafeStringList() { return Make<TQ3XThreadSafeList<std::string>>(); }

}  // namespace q3x
