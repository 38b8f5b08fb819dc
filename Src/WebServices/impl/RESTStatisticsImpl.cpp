#include "WebServices/impl/RESTStatisticsImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

void TTNumberDictionary::Add(const std::string& AKey, TNumber AValue) {
  if (ContainsKey(AKey)) throw EListError("Duplicates not allowed");
  FItems.emplace_back(AKey, AValue);
}

void TTNumberDictionary::AddOrSetValue(const std::string& AKey, TNumber AValue) {
  for (TPair& p : FItems)
    if (p.first == AKey) {
      p.second = AValue;
      return;
    }
  FItems.emplace_back(AKey, AValue);
}

bool TTNumberDictionary::TryGetValue(const std::string& AKey, TNumber& AValue) const {
  for (const TPair& p : FItems)
    if (p.first == AKey) {
      AValue = p.second;
      return true;
    }
  return false;
}

bool TTNumberDictionary::ContainsKey(const std::string& AKey) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](const TPair& p) { return p.first == AKey; });
}

TJson TTNumberDictionaryConv::ToJSON(const TTNumberDictionary& AValue) {
  TJson out = TJson::object();
  for (const auto& [key, value] : AValue) out[key] = TNumberConv::ToJSON(value);
  return out;
}

TTNumberDictionary TTNumberDictionaryConv::FromJSON(const TJson& AJson) {
  TTNumberDictionary dict;
  if (!AJson.is_object()) return dict;
  // The parsed object keeps one member per name: a repeated name is known
  // from the document only.
  if (JsonHasRepeatedKey(AJson)) throw EListError("Duplicates not allowed");
  for (const auto& [key, value] : AJson.items()) dict.Add(key, TNumberConv::FromJSON(value));
  return dict;
}

TJson TStatistics::AsJSON() { return JsonWrite(*this); }

Ptr<IStatistics> TStatistics::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TStatistics, IStatistics>(AJSON);
}

}  // namespace q3x
