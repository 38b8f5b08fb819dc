#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"

#include <locale.h>
#include <string.h>

#include <algorithm>

#include "Packages/Utils/Q3XUnicode.h"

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
  std::string msg = ListIndexOutOfBoundsText(AIndex);
  if (ACount == 0)
    msg += Format(".  %s is empty", AListTypeName);
  else
    msg += Format(".  %s range is 0..%d", AListTypeName, ACount - 1);
  throw EArgumentOutOfRangeException(std::move(msg));
}

}  // namespace detail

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
