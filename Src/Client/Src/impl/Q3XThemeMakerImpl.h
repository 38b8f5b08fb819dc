// The theme maker. A template line holding "{" and "}" carries a
// placeholder from its first "{" to its end: "|"-separated tokens, each a
// value name, a default colour ("#…") or a default vector path ("'M…").
// Value names compare without letter case. The tokens file is a JSON
// object of text members; a text longer than KMaxTokensSize, one that is
// no JSON object or one nested deeper than KMaxTokensDepth counts as no
// tokens file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Client/Src/Q3XThemeMaker.h"

namespace q3x {

// Name=value lines, names compared without letter case, in the order they
// were added; lookups cost the same whatever the number of names.
class TQ3XThemeValues {
 public:
  // Nil when the name is absent.
  const std::string* Find(std::string_view AName) const;
  bool Has(std::string_view AName) const { return Find(AName) != nullptr; }
  // Adds the name when absent, else replaces its value.
  void Set(std::string_view AName, std::string_view AValue);
  void Remove(std::string_view AName);
  void Clear();
  size_t Count() const { return FIndex.size(); }

 private:
  struct TEntry {
    std::string Name, Value;
    bool Removed = false;
  };
  std::vector<TEntry> FEntries;
  std::unordered_map<std::string, size_t> FIndex;
};

class TQ3XThemeMaker : public TInterfacedObject, public IQ3XThemeMaker {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeMaker)
  TQ3XThemeMaker() = default;
  std::string ClassName() const override { return "TQ3XThemeMaker"; }

  bool Make(const std::string& AJson, const std::string& ATemplate, const std::string& AOutput,
            const std::string& AVersion) override;

  static constexpr size_t KMaxTokensSize = 1024 * 1024;
  static constexpr int KMaxTokensDepth = 64;

  // The colour ARGB (six hexadecimal digits, "#" removed) made lighter
  // (APercent > 0) or darker (APercent < 0) by |APercent| per cent, each
  // channel rounded half to even; upper-case digits. A digit that is not
  // hexadecimal raises EConvertError.
  static std::string Variant(std::string_view ARGB, int APercent);
  // The text members of a JSON object (name and value trimmed), in order;
  // false when AText is no JSON object, is longer than KMaxTokensSize or
  // nests deeper than KMaxTokensDepth. Arrays of objects are read into
  // AArrayMembers (the first member of each object); other members are
  // skipped.
  static bool ParseTokens(std::string_view AText, std::vector<std::pair<std::string, std::string>>& AMembers,
                          std::vector<std::string>* AArrayMembers = nullptr);

  // What the last Make read, for tests.
  const TQ3XThemeValues& Custom() const { return FListCustom; }

 private:
  void LoadTemplate(const std::string& ATemplate);
  void LoadTokens(const std::string& AJson);
  void ExpandColour(const std::string& AName, const std::string& AValue);
  bool Write(const std::string& AOutput, const std::string& AVersion);

  std::vector<std::string> FList;
  TQ3XThemeValues FListCustom;
  std::vector<std::string> FListField;
  // The members of array-valued tokens; nothing reads them.
  std::vector<std::string> FListArray;
};

}  // namespace q3x
