#include "Packages/Utils/VariantsUtil.h"

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

TVariantArray ConstsToVariants(std::span<const TVarRec> Args) {
  TVariantArray result;
  result.reserve(Args.size());
  for (const TVarRec& a : Args) {
    switch (a.VType()) {
      case vtInteger:
        result.emplace_back(static_cast<int32_t>(a.AsInt()));
        break;
      case vtBoolean:
        result.emplace_back(a.AsInt() != 0);
        break;
      case vtExtended:
        result.emplace_back(a.AsFloat());
        break;
      case vtPointer:
      case vtObject:
      case vtClass:
        // All 64 bits, so the address can be turned back into the pointer.
        result.emplace_back(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.AsPointer())));
        break;
      case vtWideChar: {
        char16_t c = static_cast<char16_t>(a.AsInt());
        result.emplace_back(Utf16ToUtf8(std::u16string_view(&c, 1)));
        break;
      }
      case vtPWideChar: {
        auto* p = static_cast<const char16_t*>(a.AsPointer());
        size_t n = 0;
        if (p)
          while (p[n]) ++n;
        result.push_back(TQ3XVariant::FromOleStr(p ? Utf16ToUtf8(std::u16string_view(p, n)) : std::string()));
        break;
      }
      case vtAnsiString: {
        auto* s = static_cast<const RawByteString*>(a.AsPointer());
        result.emplace_back(s ? *s : RawByteString());
        break;
      }
      case vtCurrency:
        result.emplace_back(TCurrency{a.AsInt()});
        break;
      case vtVariant: {
        auto* v = static_cast<const TQ3XVariant*>(a.AsPointer());
        result.push_back(v ? *v : TQ3XVariant());
        break;
      }
      case vtInterface:
        result.emplace_back(IInterfacePtr(static_cast<IInterface*>(const_cast<void*>(a.AsPointer()))));
        break;
      case vtInt64:
        result.emplace_back(static_cast<int64_t>(a.AsInt()));
        break;
      case vtUnicodeString:
        result.emplace_back(std::string(a.AsText()));
        break;
      default:
        throw Exception("invalid data type " + std::to_string(a.VType()));
    }
  }
  return result;
}

IInterfacePtr VarToIntf(const TQ3XVariant& V) {
  if (auto* p = V.TryGet<IInterfacePtr>()) return Query<IInterface>(*p);
  return nullptr;
}

}  // namespace q3x
