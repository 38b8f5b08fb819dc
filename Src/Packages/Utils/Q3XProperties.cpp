#include "Packages/Utils/Q3XProperties.h"

#include <utility>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {
// The source path the helper's check reports.
constexpr const char* kPropertiesSource = "Src/Packages/Utils/Q3XProperties";
}  // namespace

TQ3XPropertiesHelper::TQ3XPropertiesHelper(Ptr<IQ3XProperties> AProperties)
    : FProperties(std::move(AProperties)) {
  if (!FProperties) AssertionFailed("p", kPropertiesSource, __LINE__);
}

TQ3XPropertiesHelper TQ3XPropertiesHelper::Put(const RawByteString& AName, const TQ3XVariant& AValue) const {
  FProperties->SetParam(AName, AValue);
  return *this;
}

double PropertyToFloat(const TQ3XVariant& AValue) {
  static const TFormatSettings kDot{};
  auto withDot = [](std::string text) {
    for (char& c : text)
      if (c == ',') c = '.';
    return text;
  };
  // The copy keeps the text's own kind, so a conversion error names it.
  if (auto* r = AValue.TryGet<RawByteString>())
    return TQ3XVariant(RawByteString(withDot(r->str()))).ToDouble(kDot);
  if (auto* u = AValue.TryGet<std::string>()) return TQ3XVariant(withDot(*u)).ToDouble(kDot);
  if (auto* o = AValue.TryGet<TQ3XVariant::TOleStrValue>())
    return TQ3XVariant::FromOleStr(withDot(o->Text)).ToDouble(kDot);
  return AValue.ToDouble();
}

}  // namespace q3x
