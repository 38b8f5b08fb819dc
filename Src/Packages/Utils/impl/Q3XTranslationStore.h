// The translation table: one row per language-string key with its text in
// each of the store's nine languages (numbered from 1: English, French,
// Arabic, Greek, Chinese, German, Spanish, Czech, Hungarian).
//
// Stored form: rows separated by CR LF; a row is the key followed by the
// delimiter character 1, then each text followed by the delimiter. Inside a
// text a CR is stored as character 25 and a LF as character 26. The file is
// UTF-8. Keys are unique without regard to ASCII letter case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace q3x {

class TQ3XTranslationStore {
 public:
  static constexpr int StoreLanguageCount = 9;
  static constexpr int DefaultLanguage = 1;  // English

  // Reads the stored form. A row without a key, or a key already read,
  // raises EQ3XException naming the row; a row with fewer texts leaves the
  // rest empty, and texts past the ninth are ignored.
  void LoadFromText(std::string_view AData);
  // LoadFromText of the file's contents; false (and the store left as it
  // was) when the file cannot be read.
  bool LoadFromFile(const std::string& AFileName);

  int Count() const { return static_cast<int>(FKeys.size()); }
  // The keys in table order.
  const std::vector<std::string>& Keys() const { return FKeys; }
  bool Contains(std::string_view AKey) const;
  // The key's text in language ALanguage (1 to 9), the default language's
  // text when that one is empty or ALanguage is out of range; empty for a
  // key the table lacks.
  std::string GetText(std::string_view AKey, int ALanguage) const;
  // The key's own text in ALanguage, without the fall-back.
  std::string GetOwnText(std::string_view AKey, int ALanguage) const;

 private:
  using TRow = std::vector<std::string>;
  const TRow* Find(std::string_view AKey) const;

  std::vector<std::string> FKeys;
  std::unordered_map<std::string, TRow> FRows;  // by lower-cased key
};

}  // namespace q3x
