/*
 * Parses the stored table into rows keyed by lower-cased key and answers text lookups from them. A
 * load builds its result in local containers and installs it only at the end, so a load that
 * raises leaves the previous table in place. Every lookup goes through Find, which folds the key
 * just as the load did. Nothing here locks, so a load must not overlap lookups from another
 * thread.
 */
#include "Packages/Utils/impl/Q3XTranslationStore.h"
#include "Packages/Utils/Q3XAsciiText.h"

#include <fstream>
#include <sstream>

#include "Packages/Utils/Q3XException.h"

namespace q3x {

namespace translation_store_detail {

std::string LowerKey(std::string_view AKey) {
  std::string r(AKey);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

// Characters 25 and 26 back to CR and LF.
std::string DecodeText(std::string_view AText) {
  std::string r(AText);
  for (char& c : r) {
    if (c == '\x19')
      c = '\r';
    else if (c == '\x1A')
      c = '\n';
  }
  return r;
}

}  // namespace translation_store_detail

void TQ3XTranslationStore::LoadFromText(std::string_view AData) {
  std::vector<std::string> keys;
  std::unordered_map<std::string, TRow> rows;
  size_t rowNo = 0;
  while (!AData.empty()) {
    // Without a further CR LF, end is npos: substr takes all that remains and the loop ends, so
    // the last row needs no terminator.
    const size_t end = AData.find("\r\n");
    std::string_view line = AData.substr(0, end);
    AData.remove_prefix(end == std::string_view::npos ? AData.size() : end + 2);
    // Counted before empty lines are skipped, so the number in a message is the line's position in
    // the data.
    ++rowNo;
    if (line.empty()) continue;
    // With \x01 shown as |, "Ok|Yes|Oui|" splits into "Ok", "Yes", "Oui" and "", which gives
    // texts[0] = "Yes" and texts[1] = "Oui".
    std::vector<std::string_view> fields;
    while (true) {
      const size_t d = line.find('\x01');
      fields.push_back(line.substr(0, d));
      if (d == std::string_view::npos) break;
      line.remove_prefix(d + 1);
    }
    // The delimiter after the last text leaves an empty last field.
    if (fields.size() > 1 && fields.back().empty()) fields.pop_back();
    if (fields[0].empty()) throw EQ3XException("Translation row " + std::to_string(rowNo) + " has no key");
    TRow texts(StoreLanguageCount);
    for (size_t i = 1; i < fields.size() && i <= StoreLanguageCount; ++i)
      texts[i - 1] = translation_store_detail::DecodeText(fields[i]);
    if (!rows.emplace(translation_store_detail::LowerKey(fields[0]), std::move(texts)).second)
      throw EQ3XException("Translation row " + std::to_string(rowNo) + " repeats the key " +
                          std::string(fields[0]));
    keys.emplace_back(fields[0]);
  }
  FKeys = std::move(keys);
  FRows = std::move(rows);
}

bool TQ3XTranslationStore::LoadFromFile(const std::string& AFileName) {
  // Binary mode keeps the CR LF pairs that LoadFromText splits on; text mode on Windows would turn
  // them into bare LF.
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) return false;
  LoadFromText(data.str());
  return true;
}

// The pointer leads into FRows and is good only until the next load replaces the map.
const TQ3XTranslationStore::TRow* TQ3XTranslationStore::Find(std::string_view AKey) const {
  auto it = FRows.find(translation_store_detail::LowerKey(AKey));
  return it == FRows.end() ? nullptr : &it->second;
}

bool TQ3XTranslationStore::Contains(std::string_view AKey) const { return Find(AKey) != nullptr; }

std::string TQ3XTranslationStore::GetOwnText(std::string_view AKey, int ALanguage) const {
  const TRow* row = Find(AKey);
  if (!row || ALanguage < 1 || ALanguage > StoreLanguageCount) return {};
  return (*row)[ALanguage - 1];
}

std::string TQ3XTranslationStore::GetText(std::string_view AKey, int ALanguage) const {
  const TRow* row = Find(AKey);
  if (!row) return {};
  if (ALanguage >= 1 && ALanguage <= StoreLanguageCount && !(*row)[ALanguage - 1].empty())
    return (*row)[ALanguage - 1];
  return (*row)[DefaultLanguage - 1];
}

}  // namespace q3x
